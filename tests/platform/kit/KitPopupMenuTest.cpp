/*
 * Tests KitPopupMenu built from five captions in SetUp, where AddItem numbers the items from 1 in
 * the order they are added. Popup is modal and returns the chosen number or 0. PopupNonModal
 * returns at once and reports a choice through itemChosen. With KitTestSeam enabled, both take the
 * choice from the answer queue and record the menu as a ShownBox whose buttons are the captions.
 * TearDown disables the seam after every test.
 */
#include "platform/kit/KitPopupMenu.h"

#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char *const rowMenuItems[] = {"删除", "新建一行", "取消所有选中", "重新排序", "保存"};

class KitPopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *caption : rowMenuItems) {
            numbers.push_back(menu.AddItem(ConvertUtf8ToGbk(caption)));
        }
    }
    void TearDown() override { KitTestSeam::Disable(); }

    KitPopupMenu menu;
    std::vector<int> numbers;
};

TEST_F(KitPopupMenuTest, ItemsAreNumberedFromOneInOrder)
{
    EXPECT_EQ(menu.objectName(), QStringLiteral("KitPopupMenu"));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(menu.ItemCount(), 5);
    for (int item = 1; item <= 5; ++item) {
        EXPECT_EQ(menu.ItemCaption(item), ConvertUtf8ToGbk(rowMenuItems[item - 1])) << item;
    }
    EXPECT_EQ(menu.actions().at(2)->text(), QStringLiteral("取消所有选中"));
    // A number outside 1 to ItemCount gives an empty caption rather than failing.
    EXPECT_EQ(menu.ItemCaption(0), "");
    EXPECT_EQ(menu.ItemCaption(6), "");

    // An ampersand is shown as such, not taken as a keyboard mnemonic.
    EXPECT_EQ(menu.AddItem("A&B"), 6);
    EXPECT_EQ(menu.ItemCaption(6), "A&B");
}

TEST_F(KitPopupMenuTest, SeamAnswersAndRecordsEachPopup)
{
    KitTestSeam::Enable();
    struct Case
    {
        bool queued;
        int answer;
        int expected;
    };
    // A queued answer outside 1 to 5, such as 6 or -1, comes out as 0, the same as an empty queue.
    // The record holds the answer after that mapping.
    const Case cases[] = {{true, 2, 2}, {true, 5, 5}, {true, 0, 0}, {true, 6, 0}, {true, -1, 0}, {false, 0, 0}};
    for (const Case &c : cases) {
        KitTestSeam::ClearShown();
        if (c.queued) {
            KitTestSeam::SetNextAnswer(c.answer);
        }
        EXPECT_EQ(menu.Popup(QPoint(10, 10)), c.expected) << c.answer;
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
        const ShownBox &shown = KitTestSeam::Shown().front();
        EXPECT_EQ(shown.answer, c.expected);
        ASSERT_EQ(shown.buttons.size(), 5u);
        EXPECT_EQ(shown.buttons[3], Gbk("重新排序"));
    }
    // The seam never shows the menu itself.
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(KitPopupMenuTest, NonModalFormReportsTheScriptedChoice)
{
    KitTestSeam::Enable();
    QSignalSpy chosen(&menu, &KitPopupMenu::itemChosen);
    KitTestSeam::SetNextAnswer(4);
    menu.PopupNonModal(QPoint(10, 10));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 4);

    KitTestSeam::SetNextAnswer(0);
    menu.PopupNonModal(QPoint(10, 10));
    EXPECT_EQ(chosen.count(), 1); // closed without a choice: nothing to report
}

TEST_F(KitPopupMenuTest, NonModalFormReportsTheUsersChoice)
{
    QSignalSpy chosen(&menu, &KitPopupMenu::itemChosen);
    menu.PopupNonModal(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The first Down selects item 1 and the second selects item 2, which Return then chooses.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(KitPopupMenuTest, ModalFormReturnsTheChosenItemOrZero)
{
    QSignalSpy chosen(&menu, &KitPopupMenu::itemChosen);
    struct Case
    {
        std::vector<Qt::Key> keys;
        int expected;
    };
    const Case cases[] = {{{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 3}, {{Qt::Key_Escape}, 0}};
    for (const Case &c : cases) {
        // The menu's own loop runs inside Popup; the keys are typed into it from there.
        QTimer::singleShot(0, &menu, [this, &c] {
            for (Qt::Key key : c.keys) {
                QTest::keyClick(&menu, key);
            }
        });
        EXPECT_EQ(menu.Popup(QPoint(10, 10)), c.expected);
    }
    // The modal form only returns its choice; it never emits itemChosen.
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(KitPopupMenuTest, LookSetsItemHeight)
{
    // The third argument of SetLook sets each item's height in pixels; the two colour arguments
    // are not checked here.
    menu.SetLook(0xFF000000, 0xFF606060, 25);
    // Polishing and adjusting the size lay out the items, so actionGeometry reflects the new
    // height.
    menu.ensurePolished();
    menu.adjustSize();
    for (QAction *action : menu.actions()) {
        EXPECT_EQ(menu.actionGeometry(action).height(), 25) << action->text().toStdString();
    }
}

} // namespace
