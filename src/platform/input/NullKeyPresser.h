#pragma once

#include "platform/input/KeyPresser.h"

// Without an X11 display there is nowhere to send keys: every key fails.
class NullKeyPresser : public KeyPresser
{
public:
    bool SendKey(int virtualKey, bool down) override;
};
