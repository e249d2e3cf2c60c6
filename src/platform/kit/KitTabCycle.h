#pragma once

#include <initializer_list>

class KitEditBox;

// The order Tab moves the keyboard focus in among a window's edit boxes: from each box to the next, and from the
// last back to the first. The kit reports Shift+Tab with Tab's key code, so it moves forward too. Enter and the
// other keys stay with the window's own handlers.
void SetTabCycle(std::initializer_list<KitEditBox *> boxes);
