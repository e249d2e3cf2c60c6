#include "platform/kit/KitWindowManager.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib last: its macros (None, Bool, KeyPress, ...) would break the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long withdrawnState = 0;

// The window's parent; None when the server did not say.
Window ParentOf(Display *display, Window window, Window &root)
{
    Window parent = None;
    Window *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &childCount)) {
        return None;
    }
    if (children) {
        XFree(children);
    }
    return parent;
}

bool HasFrame(Display *display, Window window)
{
    Window root = None;
    const Window parent = ParentOf(display, window, root);
    return parent != None && parent != root;
}

// The ancestor of window whose parent is the root window: the window manager's frame, or the window itself; None
// when the server did not say.
Window TopLevelOf(Display *display, Window window)
{
    Window root = None;
    Window frame = window;
    for (Window parent = ParentOf(display, frame, root); parent != None; parent = ParentOf(display, frame, root)) {
        if (parent == root) {
            return frame;
        }
        frame = parent;
    }
    return None;
}

bool IsManaged(Display *display, Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) !=
        Success) {
        return false;
    }
    bool managed = false;
    if (data) {
        managed = type == wmState && format == 32 && count >= 1 && reinterpret_cast<long *>(data)[0] != withdrawnState;
        XFree(data);
    }
    return managed;
}

Display *X11Display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool WindowManagerHasLetGo(const QWindow *window)
{
    Display *display = X11Display();
    if (!window || !window->handle() || !display) {
        return true;
    }
    const auto id = static_cast<Window>(window->winId());
    return !HasFrame(display, id) && !IsManaged(display, id);
}

std::optional<QRect> ShownFrameGeometry(const QWindow *window)
{
    Display *display = X11Display();
    if (!window || !window->handle() || !display) {
        return window ? std::optional<QRect>(window->frameGeometry()) : std::nullopt;
    }
    const auto id = static_cast<Window>(window->winId());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, id, &attributes) || attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    const Window frame = TopLevelOf(display, id);
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    // The frame's parent is the root window: its place is in root coordinates.
    if (frame == None || !XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth)) {
        return std::nullopt;
    }
    return QRect(x, y, static_cast<int>(width), static_cast<int>(height));
}
