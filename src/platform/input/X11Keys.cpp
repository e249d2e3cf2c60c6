#include "platform/input/X11Keys.h"

#include "platform/input/VirtualKey.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <array>
#include <utility>

namespace {

// Keys other than letters, digits and function keys.
constexpr std::array<std::pair<int, unsigned long>, 25> NamedKeys{{
    {8, XK_BackSpace}, {9, XK_Tab},        {13, XK_Return},    {16, XK_Shift_L},  {17, XK_Control_L},
    {18, XK_Alt_L},    {19, XK_Pause},     {20, XK_Caps_Lock}, {27, XK_Escape},   {32, XK_space},
    {33, XK_Page_Up},  {34, XK_Page_Down}, {35, XK_End},       {36, XK_Home},     {37, XK_Left},
    {38, XK_Up},       {39, XK_Right},     {40, XK_Down},      {45, XK_Insert},   {46, XK_Delete},
    {91, XK_Super_L},  {93, XK_Menu},      {144, XK_Num_Lock}, {160, XK_Shift_L}, {162, XK_Control_L},
}};

} // namespace

unsigned long X11KeySym(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return XK_a + static_cast<unsigned long>(virtualKey - 'A');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return XK_0 + static_cast<unsigned long>(virtualKey - '0');
    }
    if (virtualKey >= VirtualKey::F1 && virtualKey < VirtualKey::F1 + 12) {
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
