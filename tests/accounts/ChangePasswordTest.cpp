/*
 * Tests the password group of the settings window. Each test begins with alice signed in under
 * "secret1" with remember-password on, then fills the old, new and confirmation boxes and clicks
 * the change button through Change. The tests check the message box each attempt shows, whether
 * DL.edb and the remembered-password settings change, and which key alice's records file opens
 * under, read back through EntryUnder. They also cover keyboard focus order in the group.
 */
#include "AppFixture.h"
#include "accounts/SignInWindow.h"
#include "core/AccountsDatabase.h"
#include "core/BuildConfig.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"
#include "records/MainWindow.h"
#include "settings/PasswordGroup.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Alice signs in with "secret1", her password remembered; the password group is on the settings window.
class ChangePasswordTest : public AppFixture
{
protected:
    // Turning remember-password on before sign-in lets the tests see a successful change turn it
    // off and a failed one leave it on. The cleared boxes mean each test counts only its own.
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        Register("alice", "secret1");
        Find<KitCheckBox>(Window(WindowId::SignIn), SignInWindowNames::rememberPasswordBox)->SetChecked(true);
        SignIn("secret1");
        ASSERT_EQ(Settings::RememberPassword(*state), true);
        KitTestSeam::ClearShown();
    }

    void SignIn(const std::string &password)
    {
        SignInAs("alice", password);
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(SettingsWindow(), nullptr);
    }

    MainWindow *Main() const { return qobject_cast<MainWindow *>(Window(WindowId::Main)); }
    QWidget *SettingsWindow() const { return Window(WindowId::Settings); }
    KitEditBox *Box(const char *name) { return Find<KitEditBox>(SettingsWindow(), name); }

    void Change(const std::string &oldPassword, const std::string &newPassword, const std::string &confirmation)
    {
        Box(PasswordGroupNames::oldBox)->SetText(oldPassword);
        Box(PasswordGroupNames::newBox)->SetText(newPassword);
        Box(PasswordGroupNames::confirmationBox)->SetText(confirmation);
        QTest::mouseClick(Find<KitButton>(SettingsWindow(), PasswordGroupNames::changeButton), Qt::LeftButton);
    }

    // The one box shown since the last check.
    const ShownBox &OnlyBox()
    {
        EXPECT_EQ(KitTestSeam::Shown().size(), 1u);
        // The static empty box keeps the returned reference valid when nothing was shown, after
        // the size check has already failed.
        static ShownBox none;
        return KitTestSeam::Shown().empty() ? none : KitTestSeam::Shown()[0];
    }

    std::string EntryUnder(const std::string &password)
    {
        const std::string path = folder.File("alicedata.edb");
        // The records key is the name, the records key text and the first three characters of the
        // password, so "secret1" opens with "alice" + text + "sec".
        if (!RecordDb::Open(path, "alice" + std::string(BuildConfig::recordsKeyText) + password.substr(0, 3))) {
            // "" means the file does not open under this password, "(none)" means it opens but
            // holds no record, and anything else is field 1 of the first record.
            return {};
        }
        std::string category = RecordDb::RecordCount() > 0 ? RecordDb::ReadField(1) : "(none)";
        RecordDb::Discard(path);
        return category;
    }

    void SignOut()
    {
        QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
    }
};

// The cases are listed in the order the checks run: wrong old password, empty, 5 characters, 21
// characters, a confirmation differing only in letter case, then non-ASCII. Each case shows
// exactly one box with one OK button.
TEST_F(ChangePasswordTest, RefusalsInTheirOrder)
{
    struct Case
    {
        const char *oldPassword;
        std::string newPassword;
        std::string confirmation;
        const char *message;
    };
    const Case cases[] = {
        {"wrong11", "", "", "原始密码错误"},
        {"secret1", "", "", "密码不能为空"},
        {"secret1", "abcde", "abcde", "密码长度不能小于6位数"},
        {"secret1", std::string(21, 'a'), std::string(21, 'a'), "密码长度不能超过20位数"},
        {"secret1", "newpass1", "NEWPASS1", "两次输入的密码不相同"},
        {"secret1", Gbk("中文密码"), Gbk("中文密码"), "请输入英文数字密码"},
    };
    // DL.edb is read byte for byte before the attempts, so any write by a refused change shows up.
    const std::string accountsBefore = ReadWholeFile(folder.File("DL.edb"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Change(c.oldPassword, c.newPassword, c.confirmation);
        const ShownBox &box = OnlyBox();
        EXPECT_EQ(box.title, Gbk("提示 :"));
        EXPECT_EQ(box.text, ConvertUtf8ToGbk(c.message));
        EXPECT_EQ(box.buttons, std::vector<std::string>{Gbk("确认")});
        KitTestSeam::ClearShown();
        // The boxes keep what was typed.
        EXPECT_EQ(Box(PasswordGroupNames::newBox)->Text(), c.newPassword);
    }
    EXPECT_TRUE(ReadWholeFile(folder.File("DL.edb")) == accountsBefore);
    // "secr" is the first four characters of "secret1"; the signed-in state still holds the old
    // password.
    EXPECT_EQ(state->signedIn.passwordPrefix, "secr");
}

// A successful change shows a box that does not close by itself and clears both
// remembered-password settings. A save made afterwards is keyed by the new password, and the old
// password no longer signs in.
TEST_F(ChangePasswordTest, AChangeThenASaveThenTheNewPasswordSignsIn)
{
    Change("secret1", "newpass1", "newpass1");
    const ShownBox &box = OnlyBox();
    EXPECT_EQ(box.title, Gbk("告警 :"));
    EXPECT_EQ(box.text, Gbk("修改成功"));
    EXPECT_EQ(box.autoCloseMs, 0);
    KitTestSeam::ClearShown();
    EXPECT_EQ(Settings::RememberPassword(*state), false);
    EXPECT_EQ(Settings::RememberedPasswordCode(*state), "");

    // A save in the same sign-in writes under the new key.
    KitTable *table = Main()->Table();
    table->SetCellText(table->AppendRow(), 2, "bank");
    KitTestSeam::SetNextAnswer(1); // "确认保存"
    ASSERT_EQ(Main()->SaveTable(), TableSave::saved);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    // The cell written in column 2 comes back as field 1 of the record.
    EXPECT_EQ(EntryUnder("newpass1"), "bank");

    SignOut();
    SignInAs("alice", "secret1");
    EXPECT_TRUE(BoxShownWith("密码或账户错误"));
    EXPECT_FALSE(Window(WindowId::Main));
    SignIn("newpass1");
    ASSERT_EQ(Main()->Table()->RowCount(), 1);
    EXPECT_EQ(Main()->Table()->CellText(1, 2), "bank");
}

// The second change gives the first change's new password as the old one, so the check of the old
// password uses the updated password. Afterwards the records file opens under "third33" only.
TEST_F(ChangePasswordTest, TwoChangesInARow)
{
    Change("secret1", "second2", "second2");
    Change("second2", "third33", "third33");
    ASSERT_EQ(KitTestSeam::Shown().size(), 2u);
    EXPECT_TRUE(BoxShownWith("修改成功"));
    EXPECT_TRUE(VerifyAccount(*state, "alice", "third33"));
    EXPECT_EQ(EntryUnder("third33"), "(none)");
    EXPECT_EQ(EntryUnder("second2"), "");
}

// Each case damages one file, then attempts a change. The account, the records key, the remember
// setting and the password prefix must all stay as they were.
TEST_F(ChangePasswordTest, AFailedChangeIsToldAndChangesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        const char *message;
    };
    const std::string records = folder.File("alicedata.edb");
    const std::string lock = folder.File("DL.edb.lock");
    const Case cases[] = {
        {"recordsUnderAnotherKey",
         [&] {
             // Recreating the records file under an unrelated key makes re-keying it under the new
             // password fail.
             ASSERT_TRUE(RecordDb::Create(records, {{"x", 10, 10}}, "another key"));
         },
         "无法用新密码重新保护本账号的记录文件（文件已损坏，或不是用当前密码保存的），密码没有修改"},
        // With a folder where the accounts lock belongs, DL.edb cannot be written.
        {"accountsLocked",
         [&] {
             // The records file is restored under alice's real key, so re-keying succeeds and only
             // the DL.edb write fails. The records file must then keep the old password.
             ASSERT_TRUE(CreateRecordsDatabase(records, "alice" + std::string(BuildConfig::recordsKeyText) + "sec"));
             QFile::remove(QString::fromStdString(lock));
             ASSERT_TRUE(QDir().mkdir(QString::fromStdString(lock)));
         },
         "账户数据库无法写入，密码没有修改；记录文件仍使用原来的密码"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        Change("secret1", "newpass1", "newpass1");
        EXPECT_TRUE(BoxShownWith(c.message));
        EXPECT_FALSE(BoxShownWith("修改成功"));
        EXPECT_TRUE(VerifyAccount(*state, "alice", "secret1"));
        EXPECT_EQ(EntryUnder("newpass1"), "");
        EXPECT_EQ(Settings::RememberPassword(*state), true);
        EXPECT_EQ(state->signedIn.passwordPrefix, "secr");
    }
    // The records file is the empty one the second case recreated, still under "secret1".
    EXPECT_EQ(EntryUnder("secret1"), "(none)");
}

TEST_F(ChangePasswordTest, TabCyclesTheBoxesAndEnterDoesNothing)
{
    SettingsWindow()->show();
    SettingsWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(SettingsWindow()));
    // The old box appears again at the end so that cycle[i + 1] checks the wrap from the
    // confirmation box back to the first box.
    const char *cycle[] = {PasswordGroupNames::oldBox, PasswordGroupNames::newBox, PasswordGroupNames::confirmationBox,
                           PasswordGroupNames::oldBox};
    Box(cycle[0])->FocusBox();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(Box(cycle[i])->Editor(), Qt::Key_Tab);
        EXPECT_TRUE(Box(cycle[i + 1])->Editor()->hasFocus()) << cycle[i + 1];
    }
    Box(PasswordGroupNames::oldBox)->SetText("secret1");
    Box(PasswordGroupNames::newBox)->SetText("newpass1");
    Box(PasswordGroupNames::confirmationBox)->SetText("newpass1");
    // Return in each box, with valid values typed, must neither show a box nor change the
    // password.
    for (const char *name : cycle) {
        QTest::keyClick(Box(name)->Editor(), Qt::Key_Return);
    }
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    EXPECT_TRUE(VerifyAccount(*state, "alice", "secret1"));
}

} // namespace
