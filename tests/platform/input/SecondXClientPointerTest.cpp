#include "DisplayLock.h"
#include "SecondXClient.h"
#include "X11Ready.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// The pointer moved by the second client is where the server and Qt both see it, up to the screen's edges (the
// docking tests push it there).
TEST(SecondXClientPointer, MovesThePointerWhereEveryClientSeesIt)
{
    DisplayLock displayLock;
    SecondXClient other;
    ASSERT_TRUE(X11Ready(displayLock, other));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_GT(screen.width(), 100);

    for (const QPoint to : {QPoint(10, 20), QPoint(screen.right(), screen.bottom()), QPoint(0, 0),
                            QPoint(screen.right(), 0), QPoint(73, screen.bottom())}) {
        other.MovePointer(to.x(), to.y());
        int x = -1;
        int y = -1;
        ASSERT_TRUE(other.PointerPosition(x, y));
        EXPECT_EQ(QPoint(x, y), to);
        EXPECT_EQ(QCursor::pos(), to);
    }
}

} // namespace
