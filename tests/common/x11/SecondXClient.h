#pragma once

#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Another X client beside the program: its own connection to the display, for grabbing keys the way another
// program would, typing and moving the pointer through XTest, and reading the keyboard's and the pointer's state. Its
// interface keeps Xlib's headers out of the tests.
class SecondXClient
{
public:
    SecondXClient();
    ~SecondXClient();
    SecondXClient(const SecondXClient &) = delete;
    SecondXClient &operator=(const SecondXClient &) = delete;

    bool Connected() const;

    // Grabs modifiers (HotKeyModifier codes) + virtualKey on the root window, plain only or with every NumLock
    // and CapsLock variant. False when the server refused any of the grabs (another client holds it).
    bool Grab(int modifiers, int virtualKey, bool lockVariants);
    void Ungrab(int modifiers, int virtualKey, bool lockVariants);

    // Types through XTest: the modifiers go down, the key goes down and up, the modifiers go up.
    void Type(int modifiers, int virtualKey);
    // One key down or up through XTest, for a key held while something else happens.
    void SendKey(int virtualKey, bool down);
    bool KeyIsDown(int virtualKey);

    // The process's Xlib error handler as it stands, as a number to compare.
    static std::uintptr_t CurrentErrorHandler();

    // Toggles CapsLock and NumLock through XTest until their state is as asked.
    void SetLocks(bool capsLock, bool numLock);

    // Moves the pointer through XTest to a point of screen 0, as the user's mouse would.
    void MovePointer(int x, int y);
    // Moves the pointer there and clicks the left button.
    void Click(int x, int y);
    // Where the pointer is on the root window; false when the server did not say.
    bool PointerPosition(int &x, int &y);
    // The name (UTF-8) of the top-level window that holds the keyboard focus; "" when none has or it has no name.
    std::string FocusedWindowName();
    // Where the X server has the top-level window that holds window (the window manager's frame around it, or the
    // window itself when nothing frames it), in root coordinates; empty when the server did not say.
    std::optional<QRect> FrameGeometry(unsigned long window);
    // Whether a window manager holds window in a frame of its own (the window's parent is not the root window).
    bool Framed(unsigned long window);
    // Whether window is on the screen: mapped, and so is every window around it.
    bool Viewable(unsigned long window);
    // Whether the top-level window holding upper (its frame, or itself) stands above the one holding lower.
    bool StacksAbove(unsigned long upper, unsigned long lower);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
