#include "platform/input/PressHandlerLayer.h"

#include <utility>

std::shared_ptr<GlobalHotKeys::PressHandler> PutLayerInFront(GlobalHotKeys &hotKeys, std::function<bool(int id)> answer)
{
    auto previous = std::make_shared<GlobalHotKeys::PressHandler>();
    *previous = hotKeys.SetPressHandler([answer = std::move(answer), next = previous](int pressed) {
        if (answer(pressed)) {
            return;
        }
        // A copy: the handler passed to may replace itself while it runs.
        const GlobalHotKeys::PressHandler passOn = *next;
        if (passOn) {
            passOn(pressed);
        }
    });
    return previous;
}
