#pragma once

// The Windows virtual-key code of a Qt key, as the product's key handlers expect them (13 Enter, 9 Tab,
// 27 Esc, 65..90 letters, ...); 0 for a key without one.
int ToWindowsKeyCode(int qtKey);
