/*
 * Follows the main window from sign-in to close: records are put into alice's database directly
 * through RecordDb, answers to message boxes are queued beforehand with KitTestSeam::SetNextAnswer
 * and used in order, and the boxes shown are read back afterwards. quitCalls counts how often the
 * program was told to end. The tests cover filling the table, each answer to the save question on
 * close and on sign-out, a save refused for an overlong cell, closing or signing out during the
 * creation pause, a repeated sign-in click, the help window's lifetime and tracking of Ctrl.
 */
#include "records/MainWindow.h"

#include "SignedInFixture.h"
#include "accounts/SignInWindow.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"
#include "records/RecordsTable.h"
#include "settings/SplashWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class MainWindowLifecycle : public SignedInFixture
{
protected:
    // Puts entries into alice's records database as a save would leave them.
    void StoreEntries(int count)
    {
        const std::string path = RecordsPath();
        ASSERT_TRUE(RecordDb::Open(path, RecordsKey()));
        for (int i = 1; i <= count; ++i) {
            RecordDb::AppendBlank();
            for (int field = 1; field <= 8; ++field) {
                RecordDb::WriteField(field, "r" + std::to_string(i) + "f" + std::to_string(field));
            }
        }
        ASSERT_TRUE(RecordDb::Close(path));
    }

    // Runs action once, from the event loop, as soon as the main window exists: that is during its creation's
    // pause, the first time events are handled after it was made.
    void OnceTheMainWindowExists(std::function<void()> action)
    {
        // The poll timer is a child of the sign-in window, so Qt deletes it with that window; it
        // checks every 10 ms and stops before calling action, so an event loop run inside action
        // cannot fire it again.
        auto *poll = new QTimer(Window(WindowId::SignIn));
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            if (Window(WindowId::Main)) {
                poll->stop();
                action();
            }
        });
        poll->start(10);
    }

    void CloseMain()
    {
        // Settle lets the close and its queued events finish before the test looks.
        Main()->close();
        Settle();
    }
};

TEST_F(MainWindowLifecycle, CreationFillsTheTableFromTheRecordsDatabase)
{
    StoreEntries(3);
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    KitTable *table = Table();
    // Ten columns: the number in column 1, the eight fields in columns 2 to 9, and the link column
    // 10 whose title is a single space.
    EXPECT_EQ(table->ColumnCount(), 10);
    EXPECT_EQ(table->CellText(0, 1), Gbk("序号"));
    EXPECT_EQ(table->CellText(0, 7), Gbk("账号信息备注1"));
    EXPECT_EQ(table->CellText(0, 10), " ");
    ASSERT_EQ(table->RowCount(), 3);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(table->CellText(row, 1), std::to_string(row));
        // Field n lands in column n + 1, so field 1 is in column 2 and field 8 in column 9; row 0
        // holds the titles.
        EXPECT_EQ(table->CellText(row, 2), "r" + std::to_string(row) + "f1");
        EXPECT_EQ(table->CellText(row, 9), "r" + std::to_string(row) + "f8");
        EXPECT_EQ(table->CellText(row, 10), Gbk("打开网址"));
    }
    EXPECT_FALSE(Find<KitButton>(Main(), MainWindowNames::readButton)->isEnabled());
    // Loading leaves no database open and does not count as a change.
    EXPECT_EQ(RecordDb::CurrentName(), "");
    EXPECT_FALSE(Window(WindowId::Splash) && Window(WindowId::Splash)->isVisible());
    EXPECT_EQ(WindowState().changeCount, 0);
}

TEST_F(MainWindowLifecycle, CreationWithoutRecordsLeavesAnEmptyTableAndNoDatabaseOpen)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Table()->RowCount(), 0);
    EXPECT_EQ(RecordDb::CurrentName(), "");
    // With no records file the database is neither current nor open.
    EXPECT_FALSE(RecordDb::IsOpen(folder.File("alicedata.edb")));
}

TEST_F(MainWindowLifecycle, ClosingWithoutChangesAsksNothing)
{
    SignInAs("alice", "secret1");
    CloseMain();
    EXPECT_FALSE(Window(WindowId::Main));
    // With changeCount at 0 no box is shown, and closing the only window ends the program once.
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MainWindowLifecycle, SaveAndCloseWritesTheTable)
{
    SignInAs("alice", "secret1");
    const int row = Table()->AppendRow();
    Table()->SetCellText(row, 2, Gbk("邮箱"));
    Table()->SetCellText(row, 4, "pw");
    // A changeCount above 0 is what makes closing ask.
    WindowState().changeCount = 1;
    // Two answers queued in order: the first picks the first button of the save question, the
    // second confirms the save.
    KitTestSeam::SetNextAnswer(1); // 保存并关闭
    KitTestSeam::SetNextAnswer(1); // 确认保存
    CloseMain();
    EXPECT_FALSE(Window(WindowId::Main));
    ASSERT_GE(KitTestSeam::Shown().size(), 2u);
    EXPECT_EQ(KitTestSeam::Shown()[0].text, Gbk("是否保存当前表格内容？"));
    EXPECT_EQ(KitTestSeam::Shown()[0].buttons,
              (std::vector<std::string>{Gbk("保存并关闭"), Gbk("不保存并关闭"), Gbk("取消")}));
    EXPECT_TRUE(BoxShownWith("保存成功"));

    const std::string path = RecordsPath();
    ASSERT_TRUE(RecordDb::Open(path, RecordsKey()));
    // Fields follow columns minus one: column 2 became field 1 and column 4 field 3.
    ASSERT_EQ(RecordDb::RecordCount(), 1);
    EXPECT_EQ(RecordDb::ReadField(1), Gbk("邮箱"));
    EXPECT_EQ(RecordDb::ReadField(3), "pw");
    RecordDb::Close(path);
}

TEST_F(MainWindowLifecycle, CloseWithoutSavingAndCancel)
{
    StoreEntries(1);
    const std::string before = ReadWholeFile(folder.File("alicedata.edb"));
    SignInAs("alice", "secret1");
    Table()->SetCellText(1, 2, "changed");
    WindowState().changeCount = 2;

    // Answer 3 and answer 0 both keep the window, the edited cell and the change count.
    for (int answer : {3, 0}) {
        KitTestSeam::SetNextAnswer(answer);
        CloseMain();
        ASSERT_TRUE(Window(WindowId::Main)) << answer;
        EXPECT_EQ(WindowState().changeCount, 2);
        EXPECT_EQ(Table()->CellText(1, 2), "changed");
    }
    // Answer 2 closes without writing: the file keeps its bytes from before sign-in.
    KitTestSeam::SetNextAnswer(2);
    CloseMain();
    EXPECT_FALSE(Window(WindowId::Main));
    EXPECT_EQ(ReadWholeFile(folder.File("alicedata.edb")), before);
}

TEST_F(MainWindowLifecycle, RefusedSaveKeepsTheWindowOpen)
{
    SignInAs("alice", "secret1");
    const int row = Table()->AppendRow();
    Table()->SetCellText(row, 2, "QQ");
    Table()->SetCellText(row, 3, std::string(21, 'a')); // the account field holds 20 bytes
    WindowState().changeCount = 1;
    KitTestSeam::SetNextAnswer(1); // 保存并关闭
    KitTestSeam::SetNextAnswer(1); // 确认保存
    CloseMain();
    // The refused save keeps the window and its count, and the message names row 1 and the 20-byte
    // limit.
    EXPECT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(WindowState().changeCount, 1);
    EXPECT_FALSE(BoxShownWith("保存成功"));
    EXPECT_TRUE(BoxShownWith("第1行的“账号”超过了20个字节（一个汉字占2个字节），无法保存。请缩短后再保存"));
}

TEST_F(MainWindowLifecycle, SignOutAsksAboutUnsavedChangesThenBringsBackTheSignInWindow)
{
    // Auto sign-in is switched on before signing in, so the test can see sign-out switch it off.
    Find<KitCheckBox>(Window(WindowId::SignIn), SignInWindowNames::autoSignInBox)->SetChecked(true);
    SignInAs("alice", "secret1");
    ASSERT_EQ(Settings::AutoSignIn(*state), true);
    ASSERT_TRUE(Window(WindowId::Main));
    Table()->AppendRow();
    WindowState().changeCount = 1;
    // Clearing the boxes here lets the next check count only the sign-out question.
    KitTestSeam::ClearShown();

    // "取消" keeps the user signed in with the changes.
    KitTestSeam::SetNextAnswer(3);
    QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
    Settle();
    ASSERT_TRUE(Window(WindowId::Main));
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].text, Gbk("是否保存当前表格内容？"));
    EXPECT_EQ(Table()->RowCount(), 1);
    EXPECT_EQ(Settings::AutoSignIn(*state), true);

    // "不保存并关闭" signs out without saving.
    KitTestSeam::SetNextAnswer(2);
    QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Window(WindowId::Main));
    ASSERT_TRUE(Window(WindowId::SignIn));
    EXPECT_TRUE(Window(WindowId::SignIn)->isVisible());
    // Signing out without saving turns off auto sign-in, clears the password prefix and does not
    // end the program.
    EXPECT_EQ(Settings::AutoSignIn(*state), false);
    EXPECT_TRUE(state->signedIn.passwordPrefix.empty());
    EXPECT_EQ(quitCalls, 0);

    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    // The unsaved appended row is gone after signing in again, and the sign-in window closes once
    // the main window exists.
    EXPECT_EQ(Table()->RowCount(), 0);
    EXPECT_FALSE(Window(WindowId::SignIn));
}

// The user may close the window or sign out while the records wait to be shown: nothing is left half-made, and
// no database stays open.
TEST_F(MainWindowLifecycle, CloseDuringTheLoadPauseEndsTheProgram)
{
    StoreEntries(3);
    // The close arrives during the creation pause; afterwards no window remains, no database is
    // current and the program ends once.
    OnceTheMainWindowExists([this] { Window(WindowId::Main)->close(); });
    SignInAs("alice", "secret1");
    Settle();
    EXPECT_FALSE(Window(WindowId::Main));
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_FALSE(Window(WindowId::Splash));
    EXPECT_EQ(RecordDb::CurrentName(), "");
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MainWindowLifecycle, SignOutDuringTheLoadPauseBringsBackTheSignInWindow)
{
    StoreEntries(3);
    // Signing out during the pause brings back the sign-in window without ending the program, and
    // the next sign-in still loads all three records.
    OnceTheMainWindowExists(
        [this] { QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton); });
    SignInAs("alice", "secret1");
    Settle();
    EXPECT_FALSE(Window(WindowId::Main));
    ASSERT_TRUE(Window(WindowId::SignIn));
    EXPECT_TRUE(Window(WindowId::SignIn)->isVisible());
    EXPECT_FALSE(Window(WindowId::Splash));
    EXPECT_EQ(RecordDb::CurrentName(), "");
    EXPECT_EQ(quitCalls, 0);

    SignInAs("alice", "secret1");
    ASSERT_TRUE(Main());
    EXPECT_EQ(Table()->RowCount(), 3);
}

// A second sign-in click that arrives while the first sign-in runs is ignored: one splash, one main window, and
// the program ends when that window closes.
TEST_F(MainWindowLifecycle, SecondSignInClickDuringTheFirstIsIgnored)
{
    StoreEntries(2);
    QWidget *signIn = Window(WindowId::SignIn);
    // The click comes while the first sign-in is still inside the main window's creation pause.
    OnceTheMainWindowExists([this, signIn] {
        QTest::mouseClick(Find<KitButton>(signIn, SignInWindowNames::signInButton), Qt::LeftButton);
    });
    SignInAs("alice", "secret1");
    Settle();
    ASSERT_TRUE(Main());
    EXPECT_EQ(Table()->RowCount(), 2);
    int splashes = 0;
    int mains = 0;
    // Counts top-level windows by type; the splash may already be gone, hence at most one.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        splashes += qobject_cast<SplashWindow *>(window) != nullptr;
        mains += qobject_cast<MainWindow *>(window) != nullptr;
    }
    EXPECT_LE(splashes, 1);
    EXPECT_EQ(mains, 1);
    CloseMain();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MainWindowLifecycle, HelpWindowOpensOnceAndOutlivesTheMainWindow)
{
    SignInAs("alice", "secret1");
    auto *help = Find<KitButton>(Main(), MainWindowNames::helpButton);
    // A second click brings back the same help window instead of making another.
    QTest::mouseClick(help, Qt::LeftButton);
    QWidget *first = Window(WindowId::Help);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(Window(WindowId::Help), first);
    CloseMain();
    // Closing the main window leaves the help window open and the program running; it ends only
    // when help closes too.
    EXPECT_TRUE(Window(WindowId::Help));
    EXPECT_EQ(quitCalls, 0);
    Window(WindowId::Help)->close();
    Settle();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MainWindowLifecycle, CtrlIsTrackedWhileTheMainWindowHasTheKeys)
{
    SignInAs("alice", "secret1");
    // ctrlHeld follows Control presses and releases that reach the main window.
    QTest::keyPress(Main(), Qt::Key_Control);
    EXPECT_TRUE(WindowState().ctrlHeld);
    QTest::keyRelease(Main(), Qt::Key_Control);
    EXPECT_FALSE(WindowState().ctrlHeld);
}

} // namespace
