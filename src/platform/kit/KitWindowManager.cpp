#include "platform/kit/KitWindowManager.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib last: its macros (None, Bool, KeyPress, ...) would break the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long withdrawnState = 0;

bool HasFrame(Display *display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &childCount)) {
        return false;
    }
    if (children) {
        XFree(children);
    }
    return parent != root;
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

} // namespace

bool WindowManagerHasLetGo(const QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !window->handle() || !x11 || !x11->display()) {
        return true;
    }
    Display *display = x11->display();
    const auto id = static_cast<Window>(window->winId());
    return !HasFrame(display, id) && !IsManaged(display, id);
}
