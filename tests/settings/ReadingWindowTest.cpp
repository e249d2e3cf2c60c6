/*
 * Runs one set of checks on the help and change-log reading windows through a parameterised
 * fixture. The checks cover creation (title, place, size, the text box geometry and its resource
 * text, the 100 ms clock, line wrapping), the box following a resize, the corner grip, read-only
 * text and closing. SetUp builds the window through the case's make, finds the box by object name
 * and checks that LogBox returns it. TearDown deletes through a QPointer, so a window already
 * destroyed by its close button is not deleted twice.
 */
#include "settings/ReadingWindow.h"

#include "SettingsTestSupport.h"
#include "platform/kit/KitEditBox.h"
#include "settings/ChangeLogWindow.h"
#include "settings/HelpWindow.h"
#include "settings/SettingsResources.h"
#include "text/Encoding.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// make creates a window and calls Create. size is the window size after creation, and createdBox
// is the box geometry at that size.
struct ReadingCase
{
    const char *name;
    std::function<ReadingWindow *()> make;
    const char *title;
    QSize size;
    QRect createdBox; // the design place, sized by the creation rule
};

// Makes CRLF and LF count as the same, so the box text is compared with the resource without its
// line ends.
QString Unified(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class ReadingWindowTest : public ::testing::TestWithParam<ReadingCase>
{
protected:
    void SetUp() override
    {
        UseKitSkin();
        window = GetParam().make();
        ASSERT_NE(window, nullptr);
        box = window->findChild<KitEditBox *>(QString::fromUtf8(ReadingWindowNames::logBox));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box, window->LogBox());
    }

    // The QPointer is null once the window has been destroyed, and deleting a null pointer does
    // nothing.
    void TearDown() override { delete window.data(); }

    QPointer<ReadingWindow> window;
    KitEditBox *box = nullptr;
};

TEST_P(ReadingWindowTest, CreationShowsTheTextAtTheDesignPlace)
{
    const ReadingCase &c = GetParam();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Title(), ConvertUtf8ToGbk(c.title));
    EXPECT_EQ(window->pos(), QPoint(50, 50));
    EXPECT_EQ(window->size(), c.size);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(box->geometry(), c.createdBox);

    QString shown = FromGbk(box->Text());
    EXPECT_GT(shown.size(), 500);
    EXPECT_EQ(Unified(shown), Unified(FromGbk(ReadGbkTextResource(
                                  QStringLiteral(":/settings/%1.txt").arg(QString::fromLatin1(c.name).toLower())))));

    auto *clock = window->findChild<QTimer *>(QString::fromUtf8(ReadingWindowNames::clock));
    ASSERT_NE(clock, nullptr);
    // The running clock is what resizes the box later on.
    EXPECT_TRUE(clock->isActive());
    EXPECT_EQ(clock->interval(), 100);

    // Long lines wrap instead of scrolling sideways.
    auto *editor = qobject_cast<QPlainTextEdit *>(box->Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_TRUE(SaveGrab(*window, QLatin1String(c.name)));
}

TEST_P(ReadingWindowTest, BoxFollowsTheWindowSizeWithinOneTick)
{
    const QRect created = GetParam().createdBox;
    struct Step
    {
        int dw;
        int dh;
    };
    // The steps grow, shrink below the design size, and change only the width.
    for (Step step : {Step{100, 100}, Step{-150, -60}, Step{40, 0}}) {
        const QSize before = window->size();
        window->resize(before.width() + step.dw, before.height() + step.dh);
        // The box follows at the window's next 100 ms tick; a loaded machine may run that tick late.
        const QSize expected(created.width() + window->width() - GetParam().size.width(),
                             created.height() + window->height() - GetParam().size.height());
        // Polls for up to 2000 ms in 20 ms steps, stopping as soon as the size matches. The checks
        // after it still run if time runs out.
        for (int waited = 0; waited < 2000 && box->geometry().size() != expected; waited += 20) {
            QTest::qWait(20);
        }
        const QRect now = box->geometry();
        EXPECT_EQ(now.topLeft(), created.topLeft()) << step.dw << "," << step.dh;
        EXPECT_EQ(now.width() - created.width(), window->width() - GetParam().size.width());
        EXPECT_EQ(now.height() - created.height(), window->height() - GetParam().size.height());
    }
}

TEST_P(ReadingWindowTest, UserCanResizeByTheCornerGrip)
{
    auto *grip = window->findChild<QSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    // The grip sits in the bottom-right corner before and after a resize.
    EXPECT_EQ(grip->geometry().bottomRight(), window->rect().bottomRight());
    window->resize(window->width() + 30, window->height() + 20);
    EXPECT_EQ(grip->geometry().bottomRight(), window->rect().bottomRight());
}

TEST_P(ReadingWindowTest, TextCannotBeEdited)
{
    const std::string before = box->Text();
    QWidget *editor = box->Editor();
    // Typing, a composed character, deletion, Enter and select-all followed by cut must all leave
    // the text as it was.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(40, 12));
    QTest::keyClicks(editor, QStringLiteral("abc 1"));
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->Text(), before);
}

TEST_P(ReadingWindowTest, CloseButtonDestroysTheWindow)
{
    QAbstractButton *close = window->CaptionButton(KitWindow::CloseButton);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // WA_DeleteOnClose deletes through deleteLater, so deferred deletes are flushed before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Each case carries its own design size and box, so one fixture covers both windows.
INSTANTIATE_TEST_SUITE_P(Windows, ReadingWindowTest,
                         ::testing::Values(ReadingCase{"Help",
                                                       []() -> ReadingWindow * {
                                                           auto *w = new HelpWindow;
                                                           w->Create();
                                                           return w;
                                                       },
                                                       "使用帮助", QSize(744, 519), QRect(25, 31, 724, 469)},
                                           ReadingCase{"ChangeLog",
                                                       []() -> ReadingWindow * {
                                                           auto *w = new ChangeLogWindow;
                                                           w->Create();
                                                           return w;
                                                       },
                                                       "更新日志", QSize(726, 578), QRect(17, 32, 706, 498)}),
                         [](const ::testing::TestParamInfo<ReadingCase> &tested) {
                             return std::string(tested.param.name);
                         });

} // namespace
