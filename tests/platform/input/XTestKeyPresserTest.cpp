/*
 * Drives XTestKeyPresser against a live X server and checks the effect from outside the presser.
 * SecondXClient polls whether a key is held down, and KeyLog is a focused window that records the
 * key events it receives. SetUp requires X11Ready, which takes the display lock and the second
 * client, before it creates the presser, so every test starts with a usable server and a presser.
 * The server delivers events asynchronously, so each check polls with QTest::qWaitFor for up to
 * WaitMs.
 */
#include "platform/input/XTestKeyPresser.h"

#include "DisplayLock.h"
#include "KeyLog.h"
#include "SecondXClient.h"
#include "X11Ready.h"
#include "platform/input/VirtualKey.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int WaitMs = 5000; // a bound for events to arrive, not a speed target

class XTestKeyPresserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11Ready(displayLock, other));
        presser = XTestKeyPresser::Create();
        ASSERT_TRUE(presser);
    }

    DisplayLock displayLock; // first in, last out: held while anything below touches the server
    SecondXClient other;
    std::unique_ptr<XTestKeyPresser> presser;
};

TEST_F(XTestKeyPresserTest, AKeySentDownIsDownForEveryClientUntilSentUp)
{
    for (const int key : {VirtualKey::Control, VirtualKey::V, VirtualKey::Tab}) {
        // Each key is released and seen released before the next one is pressed, so a key left
        // down cannot satisfy the check for the next.
        ASSERT_TRUE(presser->SendKey(key, true));
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.KeyIsDown(key); }, WaitMs)) << "key " << key;
        ASSERT_TRUE(presser->SendKey(key, false));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.KeyIsDown(key); }, WaitMs)) << "key " << key;
    }
    EXPECT_FALSE(presser->SendKey(7, true));
}

TEST_F(XTestKeyPresserTest, PressedKeysReachTheFocusedWindowInOrder)
{
    using VirtualKey::Control, VirtualKey::Shift, VirtualKey::Tab, VirtualKey::V;
    struct Case
    {
        std::initializer_list<int> keys;
        std::vector<KeyLog::Key> expected;
    };
    const Case cases[] = {
        {{Tab}, {{Qt::Key_Tab, true}, {Qt::Key_Tab, false}}},
        {{Control, V}, {{Qt::Key_Control, true}, {Qt::Key_V, true}, {Qt::Key_Control, false}, {Qt::Key_V, false}}},
        {{Shift, Control, V},
         {{Qt::Key_Shift, true},
          {Qt::Key_Control, true},
          {Qt::Key_V, true},
          {Qt::Key_Shift, false},
          {Qt::Key_Control, false},
          {Qt::Key_V, false}}},
    };
    KeyLog target;
    ASSERT_TRUE(target.ShowFocused());

    for (const Case &c : cases) {
        target.keys.clear();
        ASSERT_TRUE(presser->PressKeys(c.keys));
        // This waits only until as many events as expected have arrived, and the equality below
        // then catches extra or misordered ones. Read from the cases, PressKeys presses every key
        // in the given order and then releases them in that same order: Shift, Control, V go down,
        // then Shift, Control, V come up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.keys.size() >= c.expected.size(); }, WaitMs));
        EXPECT_EQ(target.keys, c.expected) << c.keys.size() << " keys";
    }
}

} // namespace
