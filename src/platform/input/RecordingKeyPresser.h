#pragma once

#include "platform/input/KeyPresser.h"

#include <vector>

// Test backend: records the keys it was asked to send, in order, and sends nothing.
class RecordingKeyPresser : public KeyPresser
{
public:
    struct KeyEvent
    {
        int virtualKey = 0;
        bool down = false;
        bool operator==(const KeyEvent &) const = default;
    };

    bool SendKey(int virtualKey, bool down) override;

    std::vector<KeyEvent> events; // every key that was sent; unknown keys are not
};
