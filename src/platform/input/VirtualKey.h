#pragma once

#include "text/VirtualKeyCodes.h"

// Modifier codes of a hot key; a combination is their sum (3 is Ctrl+Shift).
namespace HotKeyModifier {
inline constexpr int Ctrl = 1;
inline constexpr int Shift = 2;
inline constexpr int Alt = 4;
inline constexpr int Win = 8;
inline constexpr int All = Ctrl | Shift | Alt | Win;
} // namespace HotKeyModifier

// True for the keys every backend can send or grab.
bool IsKnownVirtualKey(int virtualKey);
