#include "platform/input/HotKeyFacility.h"

#include <set>
#include <utility>

struct HotKeyFacility::State
{
    std::set<int> ids;
    Feedback feedback;
};

HotKeyFacility::HotKeyFacility(GlobalHotKeys &hotKeys) : hotKeys(hotKeys), state(std::make_shared<State>()) {}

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
        // The handler holds the state weakly and the replaced handler strongly: a layer that kept it after this
        // facility is gone only passes presses on.
        std::weak_ptr<State> weakState = state;
        previous = std::make_shared<GlobalHotKeys::PressHandler>();
        *previous = hotKeys.SetPressHandler([weakState, next = previous](int pressed) {
            if (const std::shared_ptr<State> alive = weakState.lock(); alive && alive->ids.contains(pressed)) {
                // Copies: the routine may replace the feedback or the facility while it runs.
                const Feedback feedback = alive->feedback;
                if (feedback) {
                    feedback(pressed);
                }
                return;
            }
            const GlobalHotKeys::PressHandler passOn = *next;
            if (passOn) {
                passOn(pressed);
            }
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
