#pragma once

#include "platform/input/GlobalHotKeys.h"

#include <functional>
#include <memory>

// Puts a layer in front of the hot keys' press handler, as a window procedure is subclassed: answer(id) sees every
// press first and returns true when it took it; every other press passes on to the handler the layer replaced.
// The result holds that replaced handler, which the layer's owner puts back with SetPressHandler when it goes.
std::shared_ptr<GlobalHotKeys::PressHandler> PutLayerInFront(GlobalHotKeys &hotKeys,
                                                             std::function<bool(int id)> answer);
