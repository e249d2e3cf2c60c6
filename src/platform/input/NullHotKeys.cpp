#include "platform/input/NullHotKeys.h"

#include <utility>

bool NullHotKeys::Register(int, int, int)
{
    return false;
}

bool NullHotKeys::Unregister(int)
{
    return false;
}

GlobalHotKeys::PressHandler NullHotKeys::SetPressHandler(PressHandler newHandler)
{
    return std::exchange(handler, std::move(newHandler));
}
