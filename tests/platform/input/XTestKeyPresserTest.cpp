#include "platform/input/XTestKeyPresser.h"

#include "SecondXClient.h"
#include "platform/input/VirtualKey.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int WaitMs = 5000; // a bound for events to arrive, not a speed target

// A focused window that writes down every key it receives, as a target program would see them.
class KeyLog : public QWidget
{
public:
    struct Key
    {
        int qtKey;
        bool down;
        bool operator==(const Key &) const = default;
    };
    std::vector<Key> keys;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat()) {
                keys.push_back({key->key(), event->type() == QEvent::KeyPress});
            }
            return true;
        }
        return QWidget::event(event);
    }
};

class XTestKeyPresserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "needs an X display: run under xvfb-run -a";
        ASSERT_TRUE(other.Connected());
        presser = XTestKeyPresser::Create();
        ASSERT_TRUE(presser);
    }

    SecondXClient other;
    std::unique_ptr<XTestKeyPresser> presser;
};

TEST_F(XTestKeyPresserTest, AKeySentDownIsDownForEveryClientUntilSentUp)
{
    for (const int key : {VirtualKey::Control, VirtualKey::V, VirtualKey::Tab}) {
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
    target.resize(200, 100);
    target.show();
    target.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&target));

    for (const Case &c : cases) {
        target.keys.clear();
        ASSERT_TRUE(presser->PressKeys(c.keys));
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.keys.size() >= c.expected.size(); }, WaitMs));
        EXPECT_EQ(target.keys, c.expected) << c.keys.size() << " keys";
    }
}

} // namespace
