#pragma once

#include "platform/input/GlobalHotKeys.h"

// Without an X11 display no key can be grabbed: every registration fails, and no press ever arrives.
class NullHotKeys : public GlobalHotKeys
{
public:
    bool Register(int id, int modifiers, int virtualKey) override;
    bool Unregister(int id) override;
    PressHandler SetPressHandler(PressHandler handler) override;

private:
    PressHandler handler;
};
