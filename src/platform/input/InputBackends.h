#pragma once

#include "platform/input/GlobalHotKeys.h"
#include "platform/input/KeyPresser.h"

#include <memory>

// The backends for the desktop the program runs on: X11 when Qt runs on xcb, otherwise the null backends that
// report every request as failed. Call after the QGuiApplication is made.
std::unique_ptr<GlobalHotKeys> CreateGlobalHotKeys();
std::unique_ptr<KeyPresser> CreateKeyPresser();
