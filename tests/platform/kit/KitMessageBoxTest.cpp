/*
 * Tests KitMessageBox through KitTestSeam and also for real. With the seam on, Show and
 * ShowSystemStop open nothing. Each takes the next queued answer, or a fallback when the queue is
 * empty, and appends a ShownBox record with its title, text, button captions, answer and time-out.
 * Answers are 1-based button numbers, and 0 means the box was closed. Show returns only once a
 * real modal box closes, so the real tests act on the open box from a timer.
 */
#include "platform/kit/KitMessageBox.h"

#include "platform/kit/KitMessageDialog.h"
#include "platform/kit/KitSkin.h"
#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Buttons = std::vector<std::string>;

class KitMessageBoxSeamTest : public ::testing::Test
{
protected:
    void SetUp() override { KitTestSeam::Enable(); }
    void TearDown() override { KitTestSeam::Disable(); }
};

TEST_F(KitMessageBoxSeamTest, QueuedAnswersGoToTheBoxesInOrderAndEveryBoxIsRecorded)
{
    // Answers are taken first in, first out. The 3 goes to the first box and the 1 to the second,
    // and the third box finds the queue empty and gets 0.
    KitTestSeam::SetNextAnswer(3);
    KitTestSeam::SetNextAnswer(1);
    const Buttons saveButtons = {Gbk("保存并关闭"), Gbk("不保存并关闭"), Gbk("取消")};

    EXPECT_EQ(KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("是否保存当前表格内容？"), saveButtons), 3);
    EXPECT_EQ(KitMessageBox::Show(nullptr, Gbk("告警 :"), Gbk("密码或账户错误"), {Gbk("确认")}), 1);
    EXPECT_EQ(KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("账号不能为空"), {Gbk("确认")}), 0);

    const auto &shown = KitTestSeam::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, Gbk("提示 :"));
    EXPECT_EQ(shown[0].text, Gbk("是否保存当前表格内容？"));
    EXPECT_EQ(shown[0].buttons, saveButtons);
    EXPECT_EQ(shown[0].answer, 3);
    EXPECT_EQ(shown[1].text, Gbk("密码或账户错误"));
    EXPECT_EQ(shown[1].answer, 1);
    EXPECT_EQ(shown[2].text, Gbk("账号不能为空"));
    EXPECT_EQ(shown[2].answer, 0);
    EXPECT_FALSE(shown[2].system);
}

TEST_F(KitMessageBoxSeamTest, WithAnEmptyQueueABoxAnswersAsItsTimeOutWouldOrAsIfClosed)
{
    struct Case
    {
        Buttons buttons;
        int countdownButton;
        int autoCloseMs;
        int expected;
    };
    // The fallback is the count-down button only when autoCloseMs is above 0 and the button number
    // names an existing button. With two buttons, button 2 and 1000 ms, that gives 2. A button of
    // 0, a zero time, or button 5 of a single button all give 0.
    const Case cases[] = {
        {{Gbk("确认")}, 0, 0, 0},                 // waits for the user: closed
        {{Gbk("确认")}, 0, 1000, 0},              // closes by itself without a button
        {{Gbk("确认"), Gbk("取消")}, 2, 1000, 2}, // closes as if its count-down button was pressed
        {{Gbk("确认")}, 1, 0, 0},                 // a count-down button without a time never fires
        {{Gbk("确认")}, 5, 1000, 0},              // no such button
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.countdownButton << " " << c.autoCloseMs);
        KitTestSeam::ClearShown();
        EXPECT_EQ(KitMessageBox::Show(nullptr, "t", "x", c.buttons, c.countdownButton, c.autoCloseMs), c.expected);
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
        EXPECT_EQ(KitTestSeam::Shown()[0].answer, c.expected);
        EXPECT_EQ(KitTestSeam::Shown()[0].autoCloseMs, c.autoCloseMs);
    }
}

TEST_F(KitMessageBoxSeamTest, ABoxWithoutCaptionsOffersTheDefaultButton)
{
    KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("注册成功"));
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].buttons, Buttons{Gbk("确定")});
}

TEST_F(KitMessageBoxSeamTest, TheSystemBoxIsRecordedAsSuchAndTakesItsTurnInTheQueue)
{
    // The system box takes the 1, so Show gets the 2 that is next in the queue.
    KitTestSeam::SetNextAnswer(1);
    KitTestSeam::SetNextAnswer(2);
    KitMessageBox::ShowSystemStop(nullptr, Gbk("信息："), Gbk("表达式错误"));
    EXPECT_EQ(KitMessageBox::Show(nullptr, "t", "x", {"a", "b"}), 2);

    const auto &shown = KitTestSeam::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].system);
    EXPECT_EQ(shown[0].title, Gbk("信息："));
    EXPECT_EQ(shown[0].text, Gbk("表达式错误"));
    EXPECT_EQ(shown[0].buttons, Buttons{Gbk("确定")});
    EXPECT_FALSE(shown[1].system);
}

TEST_F(KitMessageBoxSeamTest, DisableForgetsQueuedAnswersFileNamesAndRecords)
{
    KitTestSeam::SetNextAnswer(2);
    KitTestSeam::SetNextFileName("/tmp/a.txt");
    KitMessageBox::Show(nullptr, "t", "x", {"a", "b"});
    KitTestSeam::SetNextAnswer(2);
    // Disable drops the remaining queued answer, the queued file name and the records. After
    // Enable the box therefore finds nothing queued and answers 0.
    KitTestSeam::Disable();
    EXPECT_FALSE(KitTestSeam::IsEnabled());
    EXPECT_TRUE(KitTestSeam::Shown().empty());

    KitTestSeam::Enable();
    EXPECT_EQ(KitMessageBox::Show(nullptr, "t", "x", {"a", "b"}), 0);
    EXPECT_FALSE(KitTestSeam::TakeNextFileName().has_value());
}

TEST_F(KitMessageBoxSeamTest, FileNamesComeOutInTheOrderQueued)
{
    KitTestSeam::SetNextFileName(Gbk("/tmp/导出.txt"));
    KitTestSeam::SetNextFileName("/tmp/b.txt");
    EXPECT_EQ(KitTestSeam::TakeNextFileName(), Gbk("/tmp/导出.txt"));
    EXPECT_EQ(KitTestSeam::TakeNextFileName(), "/tmp/b.txt");
    EXPECT_EQ(KitTestSeam::TakeNextFileName(), std::nullopt);
}

// The real box, seam off. Timers act on the open box here because the box itself is under test.
class KitMessageBoxRealTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplyKitSkin(*qApp); }

    // Runs action on the kit box as soon as it is the active modal widget.
    static void WhenBoxOpens(std::function<void(KitMessageDialog *)> action, int triesLeft = 200)
    {
        // The timer polls every 10 ms, up to 200 more times, because the box opens only after this
        // call returns, when Show blocks in the box's modal loop. Each retry copies the action
        // into the new timer.
        QTimer::singleShot(10, [action, triesLeft] {
            auto *box = qobject_cast<KitMessageDialog *>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                action(box);
            } else if (triesLeft > 0) {
                WhenBoxOpens(action, triesLeft - 1);
            } else {
                ADD_FAILURE() << "the message box never opened";
            }
        });
    }
};

TEST_F(KitMessageBoxRealTest, ClickingTheSecondButtonReturnsTwo)
{
    QString seenText;
    QImage picture;
    WhenBoxOpens([&](KitMessageDialog *box) {
        seenText = box->findChild<QWidget *>(QStringLiteral("kitMessageText"))->property("text").toString();
        // The image is taken while the box is open, before the click closes it.
        picture = box->grab().toImage();
        // Button numbers count from 1, so Button(2) is the second caption, and Show returns that
        // same number.
        QTest::mouseClick(box->Button(2), Qt::LeftButton);
    });
    int answer = KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("是否保存当前表格内容？"),
                                     {Gbk("保存并关闭"), Gbk("不保存并关闭"), Gbk("取消")});
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(seenText, QStringLiteral("是否保存当前表格内容？"));
    // Kept next to the test program for a look at the skin.
    EXPECT_TRUE(picture.save(QCoreApplication::applicationDirPath() + QStringLiteral("/kit-sample-message-box.png")));
}

TEST_F(KitMessageBoxRealTest, TheCountdownButtonShowsTheSecondsLeftAndTheCloseButtonAnswersZero)
{
    QString countdownCaption;
    QString otherCaption;
    WhenBoxOpens([&](KitMessageDialog *box) {
        countdownCaption = box->Button(1)->text();
        otherCaption = box->Button(2)->text();
        // kitCaptionButton1 is the box's close button; clicking it answers 0 rather than the
        // count-down button's number.
        QTest::mouseClick(box->findChild<QAbstractButton *>(QStringLiteral("kitCaptionButton1")), Qt::LeftButton);
    });
    int answer = KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("有新版本"), {Gbk("确认"), Gbk("取消")}, 1, 3000);
    EXPECT_EQ(answer, 0);
    // The count-down caption is the plain caption, two spaces, and the seconds left in brackets,
    // so 3000 ms shows 3. The other button keeps its plain caption.
    EXPECT_EQ(countdownCaption, QStringLiteral("确认  (3秒)"));
    EXPECT_EQ(otherCaption, QStringLiteral("取消"));
    EXPECT_EQ(KitMessageDialog::CountdownCaption(Gbk("确认"), 12), Gbk("确认  (12秒)"));
}

TEST_F(KitMessageBoxRealTest, EscClosesTheBoxWithZero)
{
    WhenBoxOpens([](KitMessageDialog *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(KitMessageBox::Show(nullptr, "t", "x", {"a", "b"}), 0);
}

TEST_F(KitMessageBoxRealTest, ABoxWithoutCaptionsCanBeClosedWithItsDefaultButton)
{
    QString caption;
    WhenBoxOpens([&](KitMessageDialog *box) {
        caption = box->Button(1)->text();
        // A box given no captions has only button 1, the default one.
        EXPECT_EQ(box->Button(2), nullptr);
        QTest::mouseClick(box->Button(1), Qt::LeftButton);
    });
    EXPECT_EQ(KitMessageBox::Show(nullptr, Gbk("提示 :"), Gbk("注册成功")), 1);
    EXPECT_EQ(caption, QStringLiteral("确定"));
}

TEST_F(KitMessageBoxRealTest, AnAutoClosingBoxAnswersItsCountdownButtonAfterItsTime)
{
    struct Case
    {
        int countdownButton;
        int expected;
    };
    for (Case c : {Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.countdownButton);
        QElapsedTimer clock;
        clock.start();
        // Nobody clicks, so the box closes itself after 300 ms. It answers button 2 in the first
        // case and 0 when the count-down button is 0.
        int answer = KitMessageBox::Show(nullptr, "t", "x", {Gbk("确认"), Gbk("取消")}, c.countdownButton, 300);
        EXPECT_EQ(answer, c.expected);
        EXPECT_GE(clock.elapsed(), 250); // coarse timers may fire a little early, never much
    }
}

} // namespace
