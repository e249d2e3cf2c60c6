#include "platform/input/X11HotKeys.h"

#include "platform/input/X11Keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <map>
#include <set>
#include <utility>
#include <xcb/xcb.h>

// Xlib last: its macros (None, Bool, KeyPress, ...) would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

struct X11HotKeys::Grab
{
    int keyCode = 0;
    unsigned int mask = 0;
    unsigned int numLockMask = 0; // the modifier NumLock sat on when the key was grabbed
};

struct X11HotKeys::Connection
{
    Display *display = nullptr;
    Window root = 0;
    std::map<int, Grab> grabs;
};

namespace {

// Error codes seen by the trap; Xlib's error handler is process-wide, so the trap is only in place for the
// duration of one checked batch of requests.
int trappedError = 0;

int TrapError(Display *, XErrorEvent *event)
{
    if (trappedError == 0) {
        trappedError = event->error_code;
    }
    return 0;
}

// Runs requests and tells whether the server refused any of them, without Qt's handler seeing the errors.
template <typename Requests> int CheckedRequests(Display *display, Requests requests)
{
    XSync(display, False); // earlier errors belong to whoever caused them
    trappedError = 0;
    XErrorHandler previous = XSetErrorHandler(TrapError);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return std::exchange(trappedError, 0);
}

unsigned int FindNumLockMask(Display *display)
{
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap *map = XGetModifierMapping(display);
    unsigned int mask = 0;
    for (int modifier = 0; numLock != 0 && map && modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask = 1u << modifier;
            }
        }
    }
    if (map) {
        XFreeModifiermap(map);
    }
    return mask;
}

std::set<unsigned int> LockVariants(unsigned int mask, unsigned int numLockMask)
{
    return {mask, mask | numLockMask, mask | LockMask, mask | numLockMask | LockMask};
}

void UngrabVariants(Display *display, Window root, int keyCode, unsigned int mask, unsigned int numLockMask)
{
    for (unsigned int variant : LockVariants(mask, numLockMask)) {
        XUngrabKey(display, keyCode, variant, root);
    }
}

unsigned int KeyModifiers(unsigned int state, unsigned int numLockMask)
{
    const unsigned int modifierBits = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
    return state & modifierBits & ~numLockMask;
}

} // namespace

std::unique_ptr<X11HotKeys> X11HotKeys::Create()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) {
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->display = x11->display();
    connection->root = DefaultRootWindow(connection->display);
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(std::move(connection)));
}

X11HotKeys::X11HotKeys(std::unique_ptr<Connection> xConnection) : connection(std::move(xConnection))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeys::~X11HotKeys()
{
    if (!QCoreApplication::instance()) {
        return; // Qt's X connection, and with it every grab, is already gone
    }
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto &[id, grab] : connection->grabs) {
        UngrabVariants(connection->display, connection->root, grab.keyCode, grab.mask, grab.numLockMask);
    }
    XSync(connection->display, False); // the keys are free for other clients once the backend is gone
}

bool X11HotKeys::Register(int id, int modifiers, int virtualKey)
{
    const unsigned long keySym = X11KeySym(virtualKey);
    const std::optional<unsigned int> mask = X11ModifierMask(modifiers);
    Display *display = connection->display;
    const int keyCode = keySym != 0 ? XKeysymToKeycode(display, keySym) : 0;
    if (id == 0 || !mask || keyCode == 0 || connection->grabs.contains(id)) {
        return false;
    }
    for (const auto &[heldId, held] : connection->grabs) {
        if (held.keyCode == keyCode && held.mask == *mask) {
            return false; // X would let this client grab it again; one combination has one id
        }
    }
    const unsigned int numLockMask = FindNumLockMask(display);
    const Window root = connection->root;
    const int error = CheckedRequests(display, [&] {
        for (unsigned int variant : LockVariants(*mask, numLockMask)) {
            XGrabKey(display, keyCode, variant, root, False, GrabModeAsync, GrabModeAsync);
        }
    });
    if (error != 0) {
        // BadAccess: another client holds at least one variant; give back the ones this client got.
        CheckedRequests(display, [&] { UngrabVariants(display, root, keyCode, *mask, numLockMask); });
        return false;
    }
    connection->grabs[id] = Grab{keyCode, *mask, numLockMask};
    return true;
}

bool X11HotKeys::Unregister(int id)
{
    const auto found = connection->grabs.find(id);
    if (found == connection->grabs.end()) {
        return false;
    }
    const Grab &grab = found->second;
    CheckedRequests(connection->display, [&] {
        UngrabVariants(connection->display, connection->root, grab.keyCode, grab.mask, grab.numLockMask);
    });
    connection->grabs.erase(found);
    return true;
}

GlobalHotKeys::PressHandler X11HotKeys::SetPressHandler(PressHandler newHandler)
{
    return std::exchange(handler, std::move(newHandler));
}

bool X11HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
        return false;
    }
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    if (press->event != connection->root) {
        return false; // a grab of one of our own windows (a pop-up menu, say) sees the key as a plain key
    }
    for (const auto &[id, grab] : connection->grabs) {
        if (grab.keyCode == press->detail && grab.mask == KeyModifiers(press->state, grab.numLockMask)) {
            // The passive grab has become a grab of the whole keyboard until the key is released; let go of it
            // at once so that keys the handler simulates reach the focused program.
            XUngrabKeyboard(connection->display, CurrentTime);
            XFlush(connection->display);
            // From the event loop, as a window message would come: the handler may wait and process events.
            QMetaObject::invokeMethod(
                &deliveries, [this, pressed = id] { Deliver(pressed); }, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

void X11HotKeys::Deliver(int id) const
{
    // A copy: the handler may replace itself while it runs. A key released since the press stays quiet.
    const PressHandler current = handler;
    if (current && connection->grabs.contains(id)) {
        current(id);
    }
}
