#pragma once

#include "platform/input/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

// Global hot keys on X11: each key is grabbed on the root window through Qt's own X connection, four times
// (plain, with NumLock, with CapsLock, with both) so that the lock keys do not disable it. A combination that
// another client holds makes the registration fail instead of raising an X error. Presses are read from Qt's
// xcb events and handed to the handler from the event loop.
class X11HotKeys : public GlobalHotKeys, private QAbstractNativeEventFilter
{
public:
    // Empty unless Qt runs on X11 (the xcb platform).
    static std::unique_ptr<X11HotKeys> Create();

    ~X11HotKeys() override;
    X11HotKeys(const X11HotKeys &) = delete;
    X11HotKeys &operator=(const X11HotKeys &) = delete;

    bool Register(int id, int modifiers, int virtualKey) override;
    bool Unregister(int id) override;
    PressHandler SetPressHandler(PressHandler handler) override;

private:
    struct Connection;
    struct Grab;

    explicit X11HotKeys(std::unique_ptr<Connection> xConnection);
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void Deliver(int id) const;

    std::unique_ptr<Connection> connection;
    PressHandler handler;
    QObject deliveries; // pending deliveries die with the backend
};
