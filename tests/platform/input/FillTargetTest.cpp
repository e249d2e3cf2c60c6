#include "DisplayLock.h"
#include "SecondXClient.h"
#include "TestSupport.h"
#include "platform/input/VirtualKey.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

constexpr int WaitMs = 10000; // a bound for the window manager and events, not a speed target

std::string ReadState(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The stand-in for another program's sign-in form gets the keyboard focus from the window manager as soon as it
// shows, and the keys typed by another client land in its fields, Tab moving between them.
TEST(FillTarget, TakesTheFocusAndTheTypedKeysUnderTheWindowManager)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs an X display: run under xvfb-run -a";
    DisplayLock displayLock;
    ASSERT_TRUE(displayLock.Held());
    SecondXClient other;
    ASSERT_TRUE(other.Connected());
    TempFolder folder;
    const std::string statePath = folder.File("state");

    QProcess target;
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(QStringLiteral(VODIVIV_FILL_TARGET), {QString::fromStdString(statePath)});
    ASSERT_TRUE(target.waitForStarted(WaitMs));
    const auto stateIs = [&](const std::string &expected) {
        return QTest::qWaitFor([&] { return ReadState(statePath) == expected; }, WaitMs);
    };
    ASSERT_TRUE(stateIs("active=1\nfirst=\nsecond=\n"))
        << "the new window got no focus (is a window manager running? scripts/x11-session.sh starts one); state:\n"
        << ReadState(statePath);
    EXPECT_EQ(other.FocusedWindowName(), "fill target");

    for (const int key : std::initializer_list<int>{'A', 'B', VirtualKey::Tab, 'C', 'D'}) {
        other.Type(0, key);
    }
    EXPECT_TRUE(stateIs("active=1\nfirst=ab\nsecond=cd\n")) << ReadState(statePath);

    // Closing its input asks it to go.
    target.closeWriteChannel();
    EXPECT_TRUE(target.waitForFinished(WaitMs));
    EXPECT_EQ(target.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(statePath + ".tmp")));
}

} // namespace
