#pragma once

#include "platform/input/GlobalHotKeys.h"

#include <map>
#include <utility>
#include <vector>

// Test backend: keeps the grabs in memory, records every request, and lets a test press a combination.
class RecordingHotKeys : public GlobalHotKeys
{
public:
    struct Grab
    {
        int modifiers = 0;
        int virtualKey = 0;
        bool operator==(const Grab &) const = default;
    };

    bool Register(int id, int modifiers, int virtualKey) override;
    bool Unregister(int id) override;
    PressHandler SetPressHandler(PressHandler handler) override;

    // Presses a combination: the handler gets the id that grabbed it, at once (the X11 backend delivers from the
    // event loop). False when nothing grabbed it or no handler is installed.
    bool Press(int modifiers, int virtualKey);

    std::map<int, Grab> grabs;                  // id -> combination, as held now
    std::vector<std::pair<int, Grab>> requests; // every Register call, accepted or not
    std::vector<int> releases;                  // every Unregister call
    std::vector<Grab> heldElsewhere;            // combinations another program holds: Register fails on them
    int handlerChanges = 0;                     // SetPressHandler calls

private:
    PressHandler handler;
};
