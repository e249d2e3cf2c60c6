#include "SignedInFixture.h"
#include "records/CellEditor.h"

#include <QTest>

namespace {

// The main window's timer docks it at the screen edges; the recorded services give the pointer and a screen
// 1366 pixels wide.
class DockingWindowTest : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        SignInWith({Entry("a", "工作")});
    }

    // Waits for the timer to have placed the window at left, top.
    bool PlacedAt(int left, int top) const
    {
        return QTest::qWaitFor([&] { return Main()->pos() == QPoint(left, top); }, 3000);
    }

    int Width() const { return Main()->width(); }
    int Height() const { return Main()->height(); }
};

TEST_F(DockingWindowTest, SlidesOffTheLeftEdgeAndBack)
{
    Main()->move(0, 100);
    services.pointer = {800, 700};
    ASSERT_TRUE(PlacedAt(2 - Width(), 100));
    EXPECT_FALSE(Main()->IsAlwaysOnTop());

    services.pointer = {1, 150}; // on the strip that stays
    ASSERT_TRUE(PlacedAt(0, 100));
    EXPECT_FALSE(Main()->IsAlwaysOnTop());
}

TEST_F(DockingWindowTest, SlidesOffTheRightAndTopEdgesAndStaysOnTopMeanwhile)
{
    const int screenWidth = services.screenWidth;
    Main()->move(screenWidth - Width() + 10, 100);
    services.pointer = {10, 700};
    ASSERT_TRUE(PlacedAt(screenWidth - 2, 100));
    EXPECT_TRUE(Main()->IsAlwaysOnTop());
    services.pointer = {screenWidth - 1, 150};
    ASSERT_TRUE(PlacedAt(screenWidth - Width(), 100));
    EXPECT_FALSE(Main()->IsAlwaysOnTop());

    Main()->move(100, 1);
    services.pointer = {10, 700};
    ASSERT_TRUE(PlacedAt(100, 2 - Height()));
    EXPECT_TRUE(Main()->IsAlwaysOnTop());
    services.pointer = {200, 0};
    ASSERT_TRUE(PlacedAt(100, 0));
    EXPECT_FALSE(Main()->IsAlwaysOnTop());
}

// Docking waits while a cell is being edited, so the window does not slide away under the typing.
TEST_F(DockingWindowTest, WaitsWhileTheCellEditorHasTheFocus)
{
    Main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    Main()->Editing()->PlaceCellEditor(1, 3, "a2");
    ASSERT_TRUE(CellEditorBox()->hasFocus());
    Main()->move(0, 100);
    services.pointer = {800, 700};
    Main()->DockAtScreenEdge();
    EXPECT_EQ(Main()->pos(), QPoint(0, 100));

    CellEditorBox()->clearFocus();
    Main()->DockAtScreenEdge();
    EXPECT_EQ(Main()->pos(), QPoint(2 - Width(), 100));
}

// A minimised window stays minimised where it is until it is shown again.
TEST_F(DockingWindowTest, WaitsWhileTheWindowIsMinimised)
{
    Main()->move(0, 100);
    services.pointer = {800, 700};
    Main()->showMinimized();
    Main()->DockAtScreenEdge();
    EXPECT_EQ(Main()->pos(), QPoint(0, 100));
    EXPECT_TRUE(Main()->isMinimized());

    Main()->showNormal();
    Main()->DockAtScreenEdge();
    EXPECT_EQ(Main()->pos(), QPoint(2 - Width(), 100));
}

} // namespace
