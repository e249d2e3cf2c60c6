#include "DisplayLock.h"
#include "FillTargetProcess.h"
#include "SecondXClient.h"
#include "TestSupport.h"
#include "X11Ready.h"
#include "platform/input/VirtualKey.h"

#include <QFile>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

// The stand-in for another program's sign-in form gets the keyboard focus from the window manager as soon as it
// shows, and the keys typed by another client land in its fields, Tab moving between them.
TEST(FillTarget, TakesTheFocusAndTheTypedKeysUnderTheWindowManager)
{
    DisplayLock displayLock;
    SecondXClient other;
    ASSERT_TRUE(X11Ready(displayLock, other));
    TempFolder folder;
    const std::string statePath = folder.File("state");

    FillTargetProcess target(statePath);
    ASSERT_TRUE(target.Start())
        << "the new window got no focus (is a window manager running? scripts/x11-session.sh starts one); state:\n"
        << target.State();
    EXPECT_EQ(other.FocusedWindowName(), "fill target");

    for (const int key : std::initializer_list<int>{'A', 'B', VirtualKey::Tab, 'C', 'D'}) {
        other.Type(0, key);
    }
    EXPECT_TRUE(target.StateBecomes("active=1\nfirst=ab\nsecond=cd\n")) << target.State();

    // Closing its input asks it to go.
    EXPECT_TRUE(target.Finish());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(statePath + ".tmp")));
}

} // namespace
