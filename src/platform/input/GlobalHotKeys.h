#pragma once

#include <functional>

// The system's global hot keys: a key combination grabbed for the whole desktop under an id that the caller
// chooses, and one press handler that receives the id at each press. Like a window procedure, the handler can be
// replaced, and the replacement gets the handler it replaced, so that layers can sit in front of one another
// and pass on what they do not answer.
class GlobalHotKeys
{
public:
    using PressHandler = std::function<void(int id)>;

    virtual ~GlobalHotKeys() = default;

    // Grabs modifiers (HotKeyModifier codes) + virtualKey under id. False when the id is 0 or already grabbed
    // here, the key or modifiers are unknown, another program holds the combination, or there is no desktop.
    virtual bool Register(int id, int modifiers, int virtualKey) = 0;
    // Releases the grab of id; false when id holds none.
    virtual bool Unregister(int id) = 0;
    // Installs handler for every later press and returns the one it replaces (empty at first). Presses are
    // delivered from the event loop, never from inside Register or Unregister.
    virtual PressHandler SetPressHandler(PressHandler handler) = 0;
};
