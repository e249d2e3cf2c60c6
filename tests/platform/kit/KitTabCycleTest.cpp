#include "platform/kit/KitTabCycle.h"

#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitSkin.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A shown, active window with four boxes: the first three (the middle one multi-line) form the cycle, the fourth
// stays out of it.
class KitTabCycleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplyKitSkin(*qApp); }

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(300, 300);
        for (int i = 0; i < 4; ++i) {
            boxes.push_back(
                new KitEditBox(window.get(), QStringLiteral("box%1").arg(i), QRect(10, 10 + 60 * i, 200, 50), i == 1));
        }
        SetTabCycle({boxes[0], boxes[1], boxes[2]});
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The index of the box whose editor has the keyboard focus, -1 for none of them.
    int FocusedBox() const
    {
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            if (QApplication::focusWidget() == boxes[i]->Editor()) {
                return i;
            }
        }
        return -1;
    }

    std::unique_ptr<QWidget> window;
    std::vector<KitEditBox *> boxes;
};

TEST_F(KitTabCycleTest, TabAndShiftTabMoveToTheNextBoxAndTheLastLeadsBackToTheFirst)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
    } cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, 0, 1},        {Qt::Key_Tab, Qt::NoModifier, 1, 2},
        {Qt::Key_Tab, Qt::NoModifier, 2, 0},        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 1},
        {Qt::Key_Backtab, Qt::ShiftModifier, 2, 0}, {Qt::Key_Return, Qt::NoModifier, 0, 0},
        {Qt::Key_A, Qt::NoModifier, 2, 2},          {Qt::Key_Tab, Qt::NoModifier, 3, 3},
    };
    for (const auto &c : cases) {
        boxes[c.from]->FocusBox();
        ASSERT_EQ(FocusedBox(), c.from);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(FocusedBox(), c.to) << "key " << c.key << " from box " << c.from;
    }
}

TEST_F(KitTabCycleTest, ABoxThatIsGoneEndsItsStep)
{
    delete boxes[1];
    boxes.erase(boxes.begin() + 1);
    boxes[0]->FocusBox();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedBox(), 0);
    boxes[1]->FocusBox(); // the former third box still leads to the first
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedBox(), 0);
}

} // namespace
