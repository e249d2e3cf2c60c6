/*
 * Checks how the program's key codes become X keysyms and how its modifier bits become X masks,
 * with table-driven cases. It checks the order in which a key presser sends its events, using a
 * recording presser. It checks that the null backends refuse every request. Finally, it checks
 * that the backend factories pick the X11 classes only on Qt's xcb platform.
 */
#include "platform/input/InputBackends.h"
#include "platform/input/NullHotKeys.h"
#include "platform/input/NullKeyPresser.h"
#include "platform/input/RecordingKeyPresser.h"
#include "platform/input/VirtualKey.h"
#include "platform/input/X11HotKeys.h"
#include "platform/input/X11Keys.h"
#include "platform/input/XTestKeyPresser.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// Xlib's constants last: X.h defines macros with common names.
#include <X11/X.h>
#include <X11/keysym.h>

namespace {

TEST(X11Keys, TheProgramsKeysMapToTheirKeysyms)
{
    struct Case
    {
        int virtualKey;
        unsigned long keySym;
    };
    // A keysym of 0 marks a code with no key, and IsKnownVirtualKey must agree with X11KeySym on
    // every entry. Letters are upper-case codes that map to lower-case keysyms ('A' gives XK_a),
    // so 'a' itself is unknown. Shift and LeftShift both give XK_Shift_L.
    const Case cases[] = {
        {VirtualKey::Control, XK_Control_L},
        {VirtualKey::V, XK_v},
        {VirtualKey::Tab, XK_Tab},
        {VirtualKey::Q, XK_q},
        {VirtualKey::Up, XK_Up},
        {VirtualKey::Down, XK_Down},
        {VirtualKey::Left, XK_Left},
        {VirtualKey::Right, XK_Right},
        {VirtualKey::Shift, XK_Shift_L},
        {VirtualKey::Alt, XK_Alt_L},
        {'A', XK_a},
        {'Z', XK_z},
        {'0', XK_0},
        {'9', XK_9},
        {VirtualKey::F1, XK_F1},
        {VirtualKey::F12, XK_F12},
        {VirtualKey::Backspace, XK_BackSpace},
        {VirtualKey::Pause, XK_Pause},
        {VirtualKey::CapsLock, XK_Caps_Lock},
        {VirtualKey::Space, XK_space},
        {VirtualKey::PageUp, XK_Page_Up},
        {VirtualKey::PageDown, XK_Page_Down},
        {VirtualKey::End, XK_End},
        {VirtualKey::Home, XK_Home},
        {VirtualKey::Insert, XK_Insert},
        {VirtualKey::Delete, XK_Delete},
        {VirtualKey::LeftWin, XK_Super_L},
        {VirtualKey::ContextMenu, XK_Menu},
        {VirtualKey::NumLock, XK_Num_Lock},
        {VirtualKey::LeftShift, XK_Shift_L},
        {VirtualKey::LeftControl, XK_Control_L},
        {VirtualKey::Return, XK_Return},
        {VirtualKey::Escape, XK_Escape},
        // Codes without a key here.
        {0, 0},
        {7, 0},
        {'A' - 1, 0},
        {92, 0},
        {VirtualKey::F12 + 1, 0},
        {-1, 0},
        {'a', 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(X11KeySym(c.virtualKey), c.keySym) << "virtual key " << c.virtualKey;
        EXPECT_EQ(IsKnownVirtualKey(c.virtualKey), c.keySym != 0) << "virtual key " << c.virtualKey;
    }
}

TEST(X11Keys, ModifierCodesMapToMasks)
{
    struct Case
    {
        int modifiers;
        // nullopt is the refusal, distinct from 0, which is the valid mask of no modifiers.
        std::optional<unsigned int> mask;
    };
    // Any bit beyond HotKeyModifier::All refuses the whole code: Ctrl|32 gives nullopt although
    // Ctrl alone maps to ControlMask.
    const Case cases[] = {
        {0, 0u},
        {HotKeyModifier::Ctrl, ControlMask},
        {HotKeyModifier::Shift, ShiftMask},
        {HotKeyModifier::Alt, Mod1Mask},
        {HotKeyModifier::Win, Mod4Mask},
        {HotKeyModifier::Ctrl | HotKeyModifier::Alt, ControlMask | Mod1Mask},
        {HotKeyModifier::All, ControlMask | ShiftMask | Mod1Mask | Mod4Mask},
        {16, std::nullopt},
        {HotKeyModifier::Ctrl | 32, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(X11ModifierMask(c.modifiers), c.mask) << "modifiers " << c.modifiers;
    }
}

TEST(KeyPresser, PressesInOrderThenReleasesInTheSameOrder)
{
    using VirtualKey::Control, VirtualKey::Shift, VirtualKey::Tab, VirtualKey::V;
    struct Case
    {
        std::initializer_list<int> keys;
        std::vector<RecordingKeyPresser::KeyEvent> expected; // empty: refused, nothing sent
    };
    // Releases follow the press order rather than reversing it: Control, V is sent as Control
    // down, V down, Control up, V up. Four keys are refused, and so is a set holding unknown code
    // 7, with not even Control sent.
    const Case cases[] = {
        {{Tab}, {{Tab, true}, {Tab, false}}},
        {{Control, V}, {{Control, true}, {V, true}, {Control, false}, {V, false}}},
        {{Shift, Control, V},
         {{Shift, true}, {Control, true}, {V, true}, {Shift, false}, {Control, false}, {V, false}}},
        {{}, {}},
        {{Shift, Control, Tab, V}, {}},
        {{Control, 7}, {}},
    };
    for (const Case &c : cases) {
        RecordingKeyPresser presser;
        EXPECT_EQ(presser.PressKeys(c.keys), !c.expected.empty()) << c.keys.size() << " keys";
        EXPECT_EQ(presser.events, c.expected) << c.keys.size() << " keys";
    }
}

TEST(NullBackends, RefuseEverything)
{
    NullHotKeys hotKeys;
    EXPECT_FALSE(hotKeys.Register(1, HotKeyModifier::Ctrl, VirtualKey::Q));
    EXPECT_FALSE(hotKeys.Unregister(1));
    int pressed = 0;
    // The test expects a real handler to be refused, yet an empty one to be accepted, and the
    // handler is never called.
    EXPECT_FALSE(hotKeys.SetPressHandler([&](int) { ++pressed; }));
    EXPECT_TRUE(hotKeys.SetPressHandler({})); // the handler is kept like any other backend's
    EXPECT_EQ(pressed, 0);

    NullKeyPresser presser;
    EXPECT_FALSE(presser.SendKey(VirtualKey::Tab, true));
    EXPECT_FALSE(presser.PressKeys({VirtualKey::Control, VirtualKey::V}));
}

TEST(InputBackends, X11OnXcbOtherwiseNull)
{
    const bool onXcb = QGuiApplication::platformName() == QStringLiteral("xcb");
    const auto hotKeys = CreateGlobalHotKeys();
    const auto presser = CreateKeyPresser();
    // Each pair of casts checks that exactly one of the two classes was created, chosen by whether
    // the platform is xcb.
    EXPECT_EQ(dynamic_cast<X11HotKeys *>(hotKeys.get()) != nullptr, onXcb);
    EXPECT_EQ(dynamic_cast<NullHotKeys *>(hotKeys.get()) != nullptr, !onXcb);
    EXPECT_EQ(dynamic_cast<XTestKeyPresser *>(presser.get()) != nullptr, onXcb);
    EXPECT_EQ(dynamic_cast<NullKeyPresser *>(presser.get()) != nullptr, !onXcb);
}

} // namespace
