#pragma once

class QWindow;

// True when no window manager holds window any more: on X11 once the window manager has taken its frame away
// (the window's parent is the root window again) and withdrawn it (no WM_STATE, or the withdrawn state). Also true
// without a native window and elsewhere than on X11, where there is nothing to wait for.
bool WindowManagerHasLetGo(const QWindow *window);
