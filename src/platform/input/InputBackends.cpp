#include "platform/input/InputBackends.h"

#include "platform/input/NullHotKeys.h"
#include "platform/input/NullKeyPresser.h"
#include "platform/input/X11HotKeys.h"
#include "platform/input/XTestKeyPresser.h"

std::unique_ptr<GlobalHotKeys> CreateGlobalHotKeys()
{
    if (std::unique_ptr<GlobalHotKeys> x11 = X11HotKeys::Create()) {
        return x11;
    }
    return std::make_unique<NullHotKeys>();
}

std::unique_ptr<KeyPresser> CreateKeyPresser()
{
    if (std::unique_ptr<KeyPresser> xtest = XTestKeyPresser::Create()) {
        return xtest;
    }
    return std::make_unique<NullKeyPresser>();
}
