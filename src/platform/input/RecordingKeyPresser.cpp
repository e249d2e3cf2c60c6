#include "platform/input/RecordingKeyPresser.h"

#include "platform/input/VirtualKey.h"

bool RecordingKeyPresser::SendKey(int virtualKey, bool down)
{
    if (!IsKnownVirtualKey(virtualKey)) {
        return false;
    }
    events.push_back({virtualKey, down});
    return true;
}
