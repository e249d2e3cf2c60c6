#pragma once

#include <gtest/gtest.h>

class DisplayLock;
class SecondXClient;

// Whether a test can use the X display: Qt runs on xcb, the test holds the display's lock and the second client is
// connected. The failure says which one is missing.
::testing::AssertionResult X11Ready(const DisplayLock &displayLock, const SecondXClient &other);
