#include "platform/input/XTestKeyPresser.h"

#include "platform/input/X11Keys.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, KeyPress, ...) would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

struct XTestKeyPresser::Connection
{
    Display *display = nullptr;
};

std::unique_ptr<XTestKeyPresser> XTestKeyPresser::Create()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(x11->display(), &eventBase, &errorBase, &major, &minor)) {
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->display = x11->display();
    return std::unique_ptr<XTestKeyPresser>(new XTestKeyPresser(std::move(connection)));
}

XTestKeyPresser::XTestKeyPresser(std::unique_ptr<Connection> xConnection) : connection(std::move(xConnection)) {}

XTestKeyPresser::~XTestKeyPresser() = default;

bool XTestKeyPresser::SendKey(int virtualKey, bool down)
{
    const unsigned long keySym = X11KeySym(virtualKey);
    const KeyCode keyCode = keySym != 0 ? XKeysymToKeycode(connection->display, keySym) : 0;
    if (keyCode == 0) {
        return false;
    }
    const bool sent = XTestFakeKeyEvent(connection->display, keyCode, down ? True : False, CurrentTime) != 0;
    // Sent now, not with Qt's next request: the target may be waiting for it.
    XFlush(connection->display);
    return sent;
}
