#include "platform/input/X11HotKeys.h"

#include "DisplayLock.h"
#include "KeyLog.h"
#include "SecondXClient.h"
#include "X11Ready.h"
#include "platform/input/VirtualKey.h"
#include "platform/input/XTestKeyPresser.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr int Ctrl = HotKeyModifier::Ctrl;
constexpr int WaitMs = 5000; // a bound for events to arrive, not a speed target

class X11HotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11Ready(displayLock, other));
        hotKeys = X11HotKeys::Create();
        ASSERT_TRUE(hotKeys);
        hotKeys->SetPressHandler([this](int id) { pressed.push_back(id); });
    }

    // Presses arrive through the event loop; wait until count of them have come.
    bool WaitForPresses(std::size_t count)
    {
        return QTest::qWaitFor([&] { return pressed.size() >= count; }, WaitMs);
    }

    DisplayLock displayLock; // first in, last out: held while anything below touches the server
    SecondXClient other;
    std::unique_ptr<X11HotKeys> hotKeys;
    std::vector<int> pressed;
};

struct Locks
{
    bool capsLock;
    bool numLock;
};

std::ostream &operator<<(std::ostream &out, const Locks &locks)
{
    return out << "CapsLock " << locks.capsLock << ", NumLock " << locks.numLock;
}

class X11HotKeysLocks : public X11HotKeysTest, public ::testing::WithParamInterface<Locks>
{
protected:
    void TearDown() override { other.SetLocks(false, false); }
};

TEST_P(X11HotKeysLocks, AKeyTypedInAnotherClientReachesTheHandler)
{
    ASSERT_TRUE(hotKeys->Register(7, Ctrl, VirtualKey::Q));
    ASSERT_TRUE(hotKeys->Register(8, Ctrl, VirtualKey::Up));
    other.SetLocks(GetParam().capsLock, GetParam().numLock);

    // Ctrl+Shift+Q is not grabbed: had it matched, its press would come first.
    other.Type(Ctrl | HotKeyModifier::Shift, VirtualKey::Q);
    other.Type(Ctrl, VirtualKey::Up);
    other.Type(Ctrl, VirtualKey::Q);

    ASSERT_TRUE(WaitForPresses(2));
    EXPECT_EQ(pressed, (std::vector<int>{8, 7}));
}

INSTANTIATE_TEST_SUITE_P(LockStates, X11HotKeysLocks,
                         ::testing::Values(Locks{false, false}, Locks{true, false}, Locks{false, true},
                                           Locks{true, true}));

// The handler answers a press by typing into the focused program while the user still holds the combination.
TEST_F(X11HotKeysTest, KeysSimulatedWhileTheHotKeyIsHeldReachTheFocusedWindow)
{
    KeyLog target;
    ASSERT_TRUE(target.ShowFocused());
    const auto presser = XTestKeyPresser::Create();
    ASSERT_TRUE(presser);
    hotKeys->SetPressHandler([&](int id) {
        pressed.push_back(id);
        presser->PressKeys({VirtualKey::Tab});
    });
    ASSERT_TRUE(hotKeys->Register(7, Ctrl, VirtualKey::Q));

    other.SendKey(VirtualKey::Control, true);
    other.SendKey(VirtualKey::Q, true);
    ASSERT_TRUE(WaitForPresses(1));
    const KeyLog::Key tab[] = {{Qt::Key_Tab, true}, {Qt::Key_Tab, false}};
    const auto sawTab = [&] {
        return std::search(target.keys.begin(), target.keys.end(), std::begin(tab), std::end(tab)) != target.keys.end();
    };
    EXPECT_TRUE(QTest::qWaitFor(sawTab, WaitMs));
    other.SendKey(VirtualKey::Q, false);
    other.SendKey(VirtualKey::Control, false);
    EXPECT_EQ(pressed, (std::vector<int>{7}));
}

TEST_F(X11HotKeysTest, ACombinationHeldByAnotherClientFailsCleanly)
{
    ASSERT_TRUE(other.Grab(Ctrl, VirtualKey::Q, false));
    // Xlib's error handler is process-wide: the check must put the one it found back.
    const std::uintptr_t before = SecondXClient::CurrentErrorHandler();

    EXPECT_FALSE(hotKeys->Register(7, Ctrl, VirtualKey::Q));

    EXPECT_EQ(SecondXClient::CurrentErrorHandler(), before);
    // The lock variants that were free are not kept either: the other client can take all four.
    other.Ungrab(Ctrl, VirtualKey::Q, false);
    EXPECT_TRUE(other.Grab(Ctrl, VirtualKey::Q, true));
    other.Ungrab(Ctrl, VirtualKey::Q, true);

    // Once the other client lets go, the key can be had.
    EXPECT_TRUE(hotKeys->Register(7, Ctrl, VirtualKey::Q));
    EXPECT_FALSE(other.Grab(Ctrl, VirtualKey::Q, false));
}

TEST_F(X11HotKeysTest, UnregisterAndTheDestructorGiveBackEveryVariant)
{
    ASSERT_TRUE(hotKeys->Register(7, Ctrl, VirtualKey::Q));
    ASSERT_TRUE(hotKeys->Register(8, Ctrl, VirtualKey::Down));
    for (const bool lockVariants : {false, true}) {
        EXPECT_FALSE(other.Grab(Ctrl, VirtualKey::Q, lockVariants));
    }

    EXPECT_TRUE(hotKeys->Unregister(7));
    EXPECT_FALSE(hotKeys->Unregister(7));
    EXPECT_TRUE(other.Grab(Ctrl, VirtualKey::Q, true));
    other.Ungrab(Ctrl, VirtualKey::Q, true);

    EXPECT_FALSE(other.Grab(Ctrl, VirtualKey::Down, false));
    hotKeys.reset();
    EXPECT_TRUE(other.Grab(Ctrl, VirtualKey::Down, true));
    other.Ungrab(Ctrl, VirtualKey::Down, true);
}

TEST_F(X11HotKeysTest, RefusesWhatCannotBeGrabbed)
{
    ASSERT_TRUE(hotKeys->Register(7, Ctrl, VirtualKey::Q));
    struct Case
    {
        const char *what;
        int id;
        int modifiers;
        int key;
    };
    const Case cases[] = {
        {"id 0", 0, Ctrl, 'W'},
        {"id already grabbed", 7, Ctrl, 'W'},
        {"combination already grabbed under another id", 9, Ctrl, VirtualKey::Q},
        {"key without a keysym", 9, Ctrl, 7},
        {"unknown modifier bit", 9, 16, 'W'},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(hotKeys->Register(c.id, c.modifiers, c.key)) << c.what;
    }
    // Nothing of the refused ones was grabbed.
    EXPECT_TRUE(other.Grab(Ctrl, 'W', true));
    other.Ungrab(Ctrl, 'W', true);
}

} // namespace
