/*
 * Checks in turn that Qt runs on xcb, that the display lock is held and that the second X client
 * connected, and reports the first check that fails with a hint.
 */
#include "X11Ready.h"

#include "DisplayLock.h"
#include "SecondXClient.h"

#include <QGuiApplication>

::testing::AssertionResult X11Ready(const DisplayLock &displayLock, const SecondXClient &other)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return ::testing::AssertionFailure() << "needs an X display: run under xvfb-run -a";
    }
    if (!displayLock.Held()) {
        return ::testing::AssertionFailure() << "the display's lock could not be taken";
    }
    if (!other.Connected()) {
        return ::testing::AssertionFailure() << "the second X client could not connect";
    }
    return ::testing::AssertionSuccess();
}
