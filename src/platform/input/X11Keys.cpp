#include "platform/input/X11Keys.h"

#include "platform/input/VirtualKey.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <array>
#include <utility>

namespace {

// Keys other than letters, digits and function keys.
constexpr std::array<std::pair<int, unsigned long>, 25> NamedKeys{{
    {VirtualKey::Backspace, XK_BackSpace},
    {VirtualKey::Tab, XK_Tab},
    {VirtualKey::Return, XK_Return},
    {VirtualKey::Shift, XK_Shift_L},
    {VirtualKey::Control, XK_Control_L},
    {VirtualKey::Alt, XK_Alt_L},
    {VirtualKey::Pause, XK_Pause},
    {VirtualKey::CapsLock, XK_Caps_Lock},
    {VirtualKey::Escape, XK_Escape},
    {VirtualKey::Space, XK_space},
    {VirtualKey::PageUp, XK_Page_Up},
    {VirtualKey::PageDown, XK_Page_Down},
    {VirtualKey::End, XK_End},
    {VirtualKey::Home, XK_Home},
    {VirtualKey::Left, XK_Left},
    {VirtualKey::Up, XK_Up},
    {VirtualKey::Right, XK_Right},
    {VirtualKey::Down, XK_Down},
    {VirtualKey::Insert, XK_Insert},
    {VirtualKey::Delete, XK_Delete},
    {VirtualKey::LeftWin, XK_Super_L},
    {VirtualKey::ContextMenu, XK_Menu},
    {VirtualKey::NumLock, XK_Num_Lock},
    {VirtualKey::LeftShift, XK_Shift_L},
    {VirtualKey::LeftControl, XK_Control_L},
}};

} // namespace

unsigned long X11KeySym(int virtualKey)
{
    if (virtualKey >= VirtualKey::A && virtualKey <= VirtualKey::Z) {
        return XK_a + static_cast<unsigned long>(virtualKey - VirtualKey::A);
    }
    if (virtualKey >= VirtualKey::Digit0 && virtualKey <= VirtualKey::Digit9) {
        return XK_0 + static_cast<unsigned long>(virtualKey - VirtualKey::Digit0);
    }
    if (virtualKey >= VirtualKey::F1 && virtualKey <= VirtualKey::F12) {
        return XK_F1 + static_cast<unsigned long>(virtualKey - VirtualKey::F1);
    }
    for (const auto &[code, keySym] : NamedKeys) {
        if (code == virtualKey) {
            return keySym;
        }
    }
    return 0;
}

std::optional<unsigned int> X11ModifierMask(int modifiers)
{
    if (modifiers < 0 || (modifiers & ~HotKeyModifier::All) != 0) {
        return std::nullopt;
    }
    unsigned int mask = 0;
    if (modifiers & HotKeyModifier::Ctrl) {
        mask |= ControlMask;
    }
    if (modifiers & HotKeyModifier::Shift) {
        mask |= ShiftMask;
    }
    if (modifiers & HotKeyModifier::Alt) {
        mask |= Mod1Mask;
    }
    if (modifiers & HotKeyModifier::Win) {
        mask |= Mod4Mask;
    }
    return mask;
}
