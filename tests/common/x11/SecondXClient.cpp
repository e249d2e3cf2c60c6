/*
 * A second X connection, apart from the app's own, through which a test grabs keys, types and
 * clicks with XTest, sets Caps Lock and Num Lock, and queries focus, the pointer, stacking and
 * frames. Every method uses the one Display opened in the constructor without checking it, so
 * Connected() must be true first. Methods that change server state end with XSync, so the server
 * has handled the requests before the test looks at the result. X errors are trapped only in Grab,
 * through the process-wide error handler swapped in and out around the grabs.
 */
#include "SecondXClient.h"

#include "platform/input/VirtualKey.h"
#include "platform/input/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

struct SecondXClient::Connection
{
    // Null when XOpenDisplay failed; otherwise the destructor closes it.
    Display *display = nullptr;
};

namespace {

// Set by TrapError; it is global because an Xlib error handler takes no user data.
int trappedError = 0;

int TrapError(Display *, XErrorEvent *event)
{
    // Records the error code instead of leaving it to Xlib's default handler, which would end the
    // process.
    trappedError = event->error_code;
    return 0;
}

unsigned int NumLockMask(Display *display)
{
    // The modifier map lists max_keypermod keycodes for each of the eight modifiers in turn, so
    // index i belongs to modifier i / max_keypermod. With 4 keycodes per modifier, Num Lock found
    // at index 17 gives bit 4 (Mod2Mask). The mask is 0 when no key maps to Num_Lock.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap *map = XGetModifierMapping(display);
    unsigned int mask = 0;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        if (numLock != 0 && map->modifiermap[i] == numLock) {
            mask = 1u << (i / map->max_keypermod);
        }
    }
    XFreeModifiermap(map);
    return mask;
}

std::set<unsigned int> Variants(Display *display, int modifiers, bool lockVariants)
{
    // Modifiers the X11 mapping cannot express fall back to 0, meaning no modifier.
    const unsigned int mask = X11ModifierMask(modifiers).value_or(0);
    if (!lockVariants) {
        return {mask};
    }
    const unsigned int numLock = NumLockMask(display);
    // A passive grab matches only the exact modifier state, so with lockVariants the key is also
    // grabbed with Num Lock, Caps Lock and both on. The set drops duplicates, for example when Num
    // Lock has no mask.
    return {mask, mask | numLock, mask | LockMask, mask | numLock | LockMask};
}

std::vector<int> ModifierKeys(int modifiers)
{
    std::vector<int> keys;
    // Ctrl, Shift and Alt in that order; Type presses them in this order and releases them in the
    // same order.
    for (const auto &[bit, key] :
         {std::pair{HotKeyModifier::Ctrl, VirtualKey::Control}, std::pair{HotKeyModifier::Shift, VirtualKey::Shift},
          std::pair{HotKeyModifier::Alt, VirtualKey::Alt}}) {
        if (modifiers & bit) {
            keys.push_back(key);
        }
    }
    return keys;
}

void FakeKey(Display *display, unsigned long keySym, bool down)
{
    // CurrentTime as the delay sends the event at once.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keySym), down ? True : False, CurrentTime);
}

} // namespace

SecondXClient::SecondXClient() : connection(std::make_unique<Connection>())
{
    connection->display = XOpenDisplay(nullptr);
}

SecondXClient::~SecondXClient()
{
    if (connection->display) {
        XCloseDisplay(connection->display);
    }
}

bool SecondXClient::Connected() const
{
    return connection->display != nullptr;
}

bool SecondXClient::Grab(int modifiers, int virtualKey, bool lockVariants)
{
    Display *display = connection->display;
    const KeyCode keyCode = XKeysymToKeycode(display, X11KeySym(virtualKey));
    // The first XSync processes earlier requests and their errors before the trap is set, so only
    // the grabs' errors are counted. The second XSync makes the server answer the grabs while the
    // trap is still in place.
    XSync(display, False);
    trappedError = 0;
    XErrorHandler previous = XSetErrorHandler(TrapError);
    for (unsigned int variant : Variants(display, modifiers, lockVariants)) {
        // A key that another client already grabbed with the same modifiers fails with BadAccess,
        // which lands in trappedError.
        XGrabKey(display, keyCode, variant, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    // True only when no variant's grab failed.
    return trappedError == 0;
}

void SecondXClient::Ungrab(int modifiers, int virtualKey, bool lockVariants)
{
    Display *display = connection->display;
    const KeyCode keyCode = XKeysymToKeycode(display, X11KeySym(virtualKey));
    for (unsigned int variant : Variants(display, modifiers, lockVariants)) {
        XUngrabKey(display, keyCode, variant, DefaultRootWindow(display));
    }
    XSync(display, False);
}

void SecondXClient::Type(int modifiers, int virtualKey)
{
    Display *display = connection->display;
    const std::vector<int> held = ModifierKeys(modifiers);
    // Modifiers go down first and up last around one press and release of the key. Ctrl+Shift+S
    // gives Control down, Shift down, S down, S up, Control up, Shift up.
    for (int key : held) {
        FakeKey(display, X11KeySym(key), true);
    }
    FakeKey(display, X11KeySym(virtualKey), true);
    FakeKey(display, X11KeySym(virtualKey), false);
    for (int key : held) {
        FakeKey(display, X11KeySym(key), false);
    }
    XSync(display, False);
}

void SecondXClient::SendKey(int virtualKey, bool down)
{
    FakeKey(connection->display, X11KeySym(virtualKey), down);
    XSync(connection->display, False);
}

bool SecondXClient::KeyIsDown(int virtualKey)
{
    // XQueryKeymap fills 256 bits, one per keycode, and keycode k is bit k % 8 of byte k / 8; for
    // example, keycode 38 is bit 6 of byte 4.
    char keys[32] = {};
    const KeyCode keyCode = XKeysymToKeycode(connection->display, X11KeySym(virtualKey));
    XQueryKeymap(connection->display, keys);
    return (keys[keyCode / 8] >> (keyCode % 8)) & 1;
}

void SecondXClient::SetLocks(bool capsLock, bool numLock)
{
    Display *display = connection->display;
    const unsigned int numLockMask = NumLockMask(display);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    // Only the modifier state is used from XQueryPointer; it shows which locks are on now.
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state);
    for (const auto &[wanted, mask, keySym] : {std::tuple{capsLock, static_cast<unsigned int>(LockMask), XK_Caps_Lock},
                                               std::tuple{numLock, numLockMask, XK_Num_Lock}}) {
        // A lock key is tapped only when its current state differs from the wanted one, because
        // tapping toggles it: Caps Lock on but wanted off gives one press and one release.
        if (((state & mask) != 0) != wanted) {
            FakeKey(display, keySym, true);
            FakeKey(display, keySym, false);
        }
    }
    XSync(display, False);
}

void SecondXClient::MovePointer(int x, int y)
{
    // Absolute coordinates on screen 0.
    XTestFakeMotionEvent(connection->display, 0, x, y, CurrentTime);
    XSync(connection->display, False);
}

void SecondXClient::Click(int x, int y)
{
    Display *display = connection->display;
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    // Moves the pointer first, so the press and release of button 1 land at x, y.
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

bool SecondXClient::PointerPosition(int &x, int &y)
{
    Window root = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int state = 0;
    Display *display = connection->display;
    // x and y receive root coordinates; XQueryPointer returns false when the pointer is on another
    // screen.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &state);
}

std::string SecondXClient::FocusedWindowName()
{
    Display *display = connection->display;
    Window window = 0;
    int revertTo = 0;
    XGetInputFocus(display, &window, &revertTo);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The focus may sit on a child of the top-level window: walk up until a window carries a name.
    while (window != None && window != PointerRoot && window != DefaultRootWindow(display)) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        // Asks for the name as UTF8_STRING; a value of another type is freed and skipped, and the
        // walk goes on to the parent.
        if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr) {
            // count is in 8-bit items for UTF8_STRING, so it is the byte length.
            std::string name(reinterpret_cast<const char *>(data), count);
            XFree(data);
            if (type == utf8) {
                return name;
            }
        }
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int childCount = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &childCount)) {
            break;
        }
        if (children) {
            XFree(children);
        }
        // Climbs one level and tries again.
        window = parent;
    }
    return {};
}

namespace {

// The window's parent; None when the server did not say.
Window ParentOf(Display *display, Window window)
{
    Window root = 0;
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

// The ancestor of window whose parent is the root window: the window manager's frame, or the window itself.
Window TopLevelOf(Display *display, Window window)
{
    const Window root = DefaultRootWindow(display);
    Window frame = window;
    // A failed query at any level gives None rather than a partial ancestor.
    for (Window parent = ParentOf(display, frame); parent != root; parent = ParentOf(display, frame)) {
        if (parent == None) {
            return None;
        }
        frame = parent;
    }
    return frame;
}

} // namespace

std::optional<QRect> SecondXClient::FrameGeometry(unsigned long window)
{
    Display *display = connection->display;
    // XSync first so that this connection's earlier requests and errors are processed before the
    // tree is walked.
    XSync(display, False);
    const Window root = DefaultRootWindow(display);
    const Window frame = TopLevelOf(display, window);
    if (frame == None) {
        return std::nullopt;
    }
    Window geometryRoot = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = 0;
    if (!XGetGeometry(display, frame, &geometryRoot, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display, frame, root, 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return QRect(x, y, static_cast<int>(width), static_cast<int>(height));
}

bool SecondXClient::StacksAbove(unsigned long upper, unsigned long lower)
{
    Display *display = connection->display;
    XSync(display, False);
    const Window upperTop = TopLevelOf(display, upper);
    const Window lowerTop = TopLevelOf(display, lower);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int childCount = 0;
    if (upperTop == None || lowerTop == None ||
        !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &childCount)) {
        return false;
    }
    // The root's children come bottom first.
    int upperAt = -1;
    int lowerAt = -1;
    for (unsigned int i = 0; i < childCount; ++i) {
        // Each index keeps its last match and stays -1 when the window is not a child of the root,
        // and then the answer is false.
        upperAt = children[i] == upperTop ? static_cast<int>(i) : upperAt;
        lowerAt = children[i] == lowerTop ? static_cast<int>(i) : lowerAt;
    }
    if (children) {
        XFree(children);
    }
    // With children [A, upperTop, lowerTop], the indices are 1 and 2, so the result is false
    // because lower is above.
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

bool SecondXClient::Framed(unsigned long window)
{
    Display *display = connection->display;
    XSync(display, False);
    // True when the window has been reparented, that is, when its parent is a window other than
    // the root.
    const Window parent = ParentOf(display, window);
    return parent != None && parent != DefaultRootWindow(display);
}

bool SecondXClient::Viewable(unsigned long window)
{
    XWindowAttributes attributes{};
    // IsViewable needs the window and all its ancestors mapped; a failed query counts as not
    // viewable.
    return XGetWindowAttributes(connection->display, window, &attributes) && attributes.map_state == IsViewable;
}

std::uintptr_t SecondXClient::CurrentErrorHandler()
{
    // Xlib has no getter for the handler, so it is read by setting null, which puts back the
    // default handler and returns the old one; the old one is then restored at once.
    const XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    return reinterpret_cast<std::uintptr_t>(current);
}
