#pragma once

// The virtual-key code (text/VirtualKeyCodes.h) of a Qt key, as the program's key handlers expect them; 0 for a key
// without one. Shift+Tab gives Tab's code.
int ToVirtualKey(int qtKey);
