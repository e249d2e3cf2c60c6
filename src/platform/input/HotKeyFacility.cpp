#include "platform/input/HotKeyFacility.h"

#include "platform/input/PressHandlerLayer.h"

#include <set>
#include <utility>

struct HotKeyFacility::State
{
    std::set<int> ids;
    Feedback feedback;
};

HotKeyFacility::HotKeyFacility(GlobalHotKeys &globalHotKeys) : hotKeys(globalHotKeys), state(std::make_shared<State>())
{
}

HotKeyFacility::~HotKeyFacility()
{
    for (int id : state->ids) {
        hotKeys.Unregister(id);
    }
    if (previous) {
        hotKeys.SetPressHandler(*previous);
    }
}

int HotKeyFacility::Register(int modifiers, int virtualKey)
{
    const int id = nextId;
    if (!hotKeys.Register(id, modifiers, virtualKey)) {
        return 0;
    }
    ++nextId;
    state->ids.insert(id);
    if (!previous) {
        // The layer holds the state weakly: a layer that was kept after this facility is gone only passes on.
        previous = PutLayerInFront(hotKeys, [weakState = std::weak_ptr<State>(state)](int pressed) {
            const std::shared_ptr<State> alive = weakState.lock();
            if (!alive || !alive->ids.contains(pressed)) {
                return false;
            }
            // A copy: the routine may replace the feedback or the facility while it runs.
            const Feedback feedback = alive->feedback;
            if (feedback) {
                feedback(pressed);
            }
            return true;
        });
    }
    return id;
}

bool HotKeyFacility::Unregister(int id)
{
    if (state->ids.erase(id) == 0) {
        return false;
    }
    hotKeys.Unregister(id);
    return true;
}

void HotKeyFacility::SetFeedback(Feedback feedback)
{
    state->feedback = std::move(feedback);
}
