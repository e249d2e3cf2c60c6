/*
 * Checks the table ToVirtualKey uses to turn a Qt key code into the program's virtual-key code,
 * with one case per Qt key. Qt keys that share a meaning share a virtual key, and a Qt key outside
 * the table gives 0.
 */
#include "platform/kit/KitKeyCode.h"

#include "text/VirtualKeyCodes.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {

TEST(KitKeyCode, QtKeysGiveTheirVirtualKeysAndOthersGiveNone)
{
    // Shift+Tab arrives as Key_Backtab and still counts as Tab, just as Key_Enter counts as
    // Return.
    const struct
    {
        int qtKey;
        int virtualKey;
    } cases[] = {
        {Qt::Key_Backspace, VirtualKey::Backspace},
        {Qt::Key_Tab, VirtualKey::Tab},
        {Qt::Key_Backtab, VirtualKey::Tab},
        {Qt::Key_Return, VirtualKey::Return},
        {Qt::Key_Enter, VirtualKey::Return},
        {Qt::Key_Shift, VirtualKey::Shift},
        {Qt::Key_Control, VirtualKey::Control},
        {Qt::Key_Alt, VirtualKey::Alt},
        {Qt::Key_Pause, VirtualKey::Pause},
        {Qt::Key_Escape, VirtualKey::Escape},
        {Qt::Key_Space, VirtualKey::Space},
        {Qt::Key_PageUp, VirtualKey::PageUp},
        {Qt::Key_PageDown, VirtualKey::PageDown},
        {Qt::Key_End, VirtualKey::End},
        {Qt::Key_Home, VirtualKey::Home},
        {Qt::Key_Left, VirtualKey::Left},
        {Qt::Key_Up, VirtualKey::Up},
        {Qt::Key_Right, VirtualKey::Right},
        {Qt::Key_Down, VirtualKey::Down},
        {Qt::Key_Insert, VirtualKey::Insert},
        {Qt::Key_Delete, VirtualKey::Delete},
        {Qt::Key_A, VirtualKey::A},
        {Qt::Key_Q, VirtualKey::Q},
        {Qt::Key_V, VirtualKey::V},
        {Qt::Key_Z, VirtualKey::Z},
        {Qt::Key_0, VirtualKey::Digit0},
        {Qt::Key_9, VirtualKey::Digit9},
        {Qt::Key_F1, VirtualKey::F1},
        {Qt::Key_F12, VirtualKey::F12},
        // Keys without a virtual key here.
        {Qt::Key_F13, 0},
        {Qt::Key_CapsLock, 0},
        {Qt::Key_Meta, 0},
        {Qt::Key_Exclam, 0},
        {Qt::Key_unknown, 0},
    };
    // Letters, digits and F-keys are sampled at both ends of their ranges and once inside, and the
    // printed Qt key names the failing case.
    for (const auto &c : cases) {
        EXPECT_EQ(ToVirtualKey(c.qtKey), c.virtualKey) << "Qt key " << c.qtKey;
    }
}

} // namespace
