#pragma once

#include <optional>

// Translation of the program's key and modifier codes to X11 terms. Kept free of X11 headers, whose macros
// (None, Bool, KeyPress, ...) clash with Qt's and GoogleTest's names.

// The X11 keysym of a virtual key (letters give the lower-case keysym); 0 for a key without one.
unsigned long X11KeySym(int virtualKey);

// The X11 modifier mask of a hot-key modifier code (Ctrl, Shift, Alt, Win; Win is Mod4). Empty for a code
// with bits outside those four.
std::optional<unsigned int> X11ModifierMask(int modifiers);
