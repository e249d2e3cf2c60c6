#include "platform/input/VirtualKey.h"

#include "platform/input/X11Keys.h"

bool IsKnownVirtualKey(int virtualKey)
{
    return X11KeySym(virtualKey) != 0;
}
