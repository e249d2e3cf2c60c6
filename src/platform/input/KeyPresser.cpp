#include "platform/input/KeyPresser.h"

#include "platform/input/VirtualKey.h"

#include <algorithm>

bool KeyPresser::PressKeys(std::initializer_list<int> keys)
{
    if (keys.size() == 0 || keys.size() > MaxKeys || !std::ranges::all_of(keys, IsKnownVirtualKey)) {
        return false;
    }
    bool sent = true;
    for (int key : keys) {
        sent = SendKey(key, true) && sent;
    }
    for (int key : keys) {
        sent = SendKey(key, false) && sent;
    }
    return sent;
}
