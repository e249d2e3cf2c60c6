/*
 * Maps Qt key codes to virtual-key codes. Letters and digits pass through unchanged, F1 to F12 are
 * offset from VirtualKey::F1, and a fixed table covers editing, navigation and modifier keys; any
 * other key maps to 0.
 */
#include "platform/kit/KitKeyCode.h"

#include "text/VirtualKeyCodes.h"

#include <Qt>
#include <unordered_map>

int ToVirtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey; // Qt numbers upper-case letters and digits by their ASCII codes, as virtual keys do
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // Assumes VirtualKey's F1 to F12 are consecutive, as Qt's are: Key_F5 gives VirtualKey::F1
        // + 4.
        return VirtualKey::F1 + (qtKey - Qt::Key_F1);
    }
    // Built once, on the first call. The keypad Enter and Return both give Return, and Backtab
    // (Shift+Tab) gives Tab.
    static const std::unordered_map<int, int> codes = {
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
    };
    auto found = codes.find(qtKey);
    // Keys outside the table, such as F13 or punctuation, give 0.
    return found == codes.end() ? 0 : found->second;
}
