#pragma once

#include "platform/input/GlobalHotKeys.h"

#include <functional>
#include <memory>

// The program's hot-key facility on top of the system's hot keys: it hands out the ids itself and runs one
// feedback routine with the id at each press of its keys. The first registration puts its press handler in
// front of the system's; presses of ids it did not hand out pass on to the handler it replaced.
// Its keys last as long as the facility: the destructor releases them and puts the replaced handler back, so a
// registry installed in front of it must be released first.
class HotKeyFacility
{
public:
    using Feedback = std::function<void(int id)>;

    // Ids start here, above the range that callers choose for themselves, so the two never meet.
    static constexpr int FirstId = 0xC000;

    explicit HotKeyFacility(GlobalHotKeys &globalHotKeys);
    ~HotKeyFacility();
    HotKeyFacility(const HotKeyFacility &) = delete;
    HotKeyFacility &operator=(const HotKeyFacility &) = delete;

    // The new hot key's id, or 0 when it could not be registered.
    int Register(int modifiers, int virtualKey);
    // False when id is not one of this facility's keys.
    bool Unregister(int id);
    void SetFeedback(Feedback feedback);

private:
    struct State;

    GlobalHotKeys &hotKeys;
    std::shared_ptr<State> state;
    std::shared_ptr<GlobalHotKeys::PressHandler> previous;
    int nextId = FirstId;
};
