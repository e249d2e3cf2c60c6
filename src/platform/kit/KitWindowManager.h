#pragma once

#include <QRect>
#include <optional>

class QWindow;

// True when no window manager holds window any more: on X11 once the window manager has taken its frame away
// (the window's parent is the root window again) and withdrawn it (no WM_STATE, or the withdrawn state). Also true
// without a native window and elsewhere than on X11, where there is nothing to wait for.
bool WindowManagerHasLetGo(const QWindow *window);

// Where the X server shows window: the geometry of its frame (the window manager's frame around it, or the window
// itself when nothing frames it) in root coordinates. Empty while the window is not viewable: unmapped, or in a frame
// that the window manager has not shown yet. Without a native window and elsewhere than on X11, the window's own frame
// geometry.
std::optional<QRect> ShownFrameGeometry(const QWindow *window);
