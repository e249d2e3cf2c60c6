#include "platform/input/NullKeyPresser.h"

bool NullKeyPresser::SendKey(int, bool)
{
    return false;
}
