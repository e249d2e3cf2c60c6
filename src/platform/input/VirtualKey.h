#pragma once

// Keys as the product names them: the Windows virtual-key numbers its handlers were written with. Backends map
// them to what their system understands.
namespace VirtualKey {
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int A = 65; // 'A'..'Z' are 65..90, '0'..'9' are 48..57
inline constexpr int Q = 81;
inline constexpr int V = 86;
inline constexpr int F1 = 112; // F1..F12 are 112..123
} // namespace VirtualKey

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
