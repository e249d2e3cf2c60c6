#pragma once

#include <initializer_list>

// Simulated key presses into whichever window has the keyboard focus, another program's included.
class KeyPresser
{
public:
    static constexpr int MaxKeys = 3;

    virtual ~KeyPresser() = default;

    // One key goes down or up. False when the key is unknown or cannot be sent.
    virtual bool SendKey(int virtualKey, bool down) = 0;

    // Presses up to three keys in the given order, then releases them in that same order. Nothing is sent, and
    // the result is false, for no key, more than three or an unknown one; otherwise false when a key failed.
    bool PressKeys(std::initializer_list<int> keys);
};
