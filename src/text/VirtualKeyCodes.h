#pragma once

// The program's key numbers: the virtual-key codes its key handlers, hot keys and simulated key presses are written
// with. They are the PC keyboard's virtual-key codes as Windows numbers them, which Qt and X11 number otherwise (only
// letters and digits agree with Qt): the kit reports typed keys in them (KitKeyCode.cpp) and the input backends map
// them to X11 keysyms (X11Keys.cpp). Here, at the bottom of the layers, so that the kit, the input backends, core and
// the windows all take them from one list.
namespace VirtualKey {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Alt = 18;
inline constexpr int Pause = 19;
inline constexpr int CapsLock = 20;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Digit0 = 48; // '0'..'9' are 48..57, their ASCII codes
inline constexpr int Digit9 = 57;
inline constexpr int A = 65; // 'A'..'Z' are 65..90, the ASCII codes of the upper-case letters
inline constexpr int Q = 81;
inline constexpr int V = 86;
inline constexpr int Z = 90;
inline constexpr int LeftWin = 91;
inline constexpr int ContextMenu = 93;
inline constexpr int F1 = 112; // F1..F12 are 112..123
inline constexpr int F12 = 123;
inline constexpr int NumLock = 144;
inline constexpr int LeftShift = 160;
inline constexpr int LeftControl = 162;
} // namespace VirtualKey
