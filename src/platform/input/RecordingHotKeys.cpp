#include "platform/input/RecordingHotKeys.h"

#include "platform/input/VirtualKey.h"

#include <algorithm>

bool RecordingHotKeys::Register(int id, int modifiers, int virtualKey)
{
    const Grab grab{modifiers, virtualKey};
    requests.emplace_back(id, grab);
    const bool valid = id != 0 && (modifiers & ~HotKeyModifier::All) == 0 && IsKnownVirtualKey(virtualKey);
    const auto sameGrab = [&](const auto &entry) { return entry.second == grab; };
    if (!valid || grabs.contains(id) || std::ranges::any_of(grabs, sameGrab) ||
        std::ranges::find(heldElsewhere, grab) != heldElsewhere.end()) {
        return false;
    }
    grabs[id] = grab;
    return true;
}

bool RecordingHotKeys::Unregister(int id)
{
    releases.push_back(id);
    return grabs.erase(id) > 0;
}

GlobalHotKeys::PressHandler RecordingHotKeys::SetPressHandler(PressHandler newHandler)
{
    ++handlerChanges;
    return std::exchange(handler, std::move(newHandler));
}

bool RecordingHotKeys::Press(int modifiers, int virtualKey)
{
    const auto found = std::ranges::find_if(grabs, [&](const auto &entry) {
        return entry.second == Grab{modifiers, virtualKey};
    });
    if (found == grabs.end() || !handler) {
        return false;
    }
    // A copy: the handler may replace itself while it runs.
    const PressHandler current = handler;
    current(found->first);
    return true;
}
