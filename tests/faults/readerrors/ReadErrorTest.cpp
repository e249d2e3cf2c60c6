// A read that the system fails (EIO on an open, a read, a stat) is told as a read error of the file it concerns,
// never taken for a wrong password, a damaged file or a switch that is off, and nothing is written on its strength.
// The program runs in this process with the interposer preloaded; each case counts the file calls of one user
// action on the program's folder, then repeats the action with each of those calls failed in turn (or, for a FIFO in
// a file's place, with each of its opens finding one).
#include "AccountsCheckWait.h"
#include "FifoOpenGuard.h"
#include "SignedInFixture.h"
#include "accounts/SignInWindow.h"
#include "core/AccountsDatabase.h"
#include "core/PasswordChange.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/profile/Profile.h"
#include "records/MainWindow.h"
#include "settings/SettingsWindow.h"
#include "text/Encoding.h"

#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

using ArmFunction = void (*)(const char *dir, const char *mode, long at, int error);
using DisarmFunction = long (*)();

// The preloaded interposer's switches; null when the program runs without it.
struct Interposer
{
    ArmFunction arm = reinterpret_cast<ArmFunction>(dlsym(RTLD_DEFAULT, "vodiviv_faultfs_arm"));
    DisarmFunction disarm = reinterpret_cast<DisarmFunction>(dlsym(RTLD_DEFAULT, "vodiviv_faultfs_disarm"));
};

const Interposer &Faults()
{
    static const Interposer interposer;
    return interposer;
}

// Every text the boxes shown so far held (UTF-8), and the boxes forgotten: each round judges its own.
std::vector<std::string> TakeShownTexts()
{
    std::vector<std::string> texts;
    for (const ShownBox &box : KitTestSeam::Shown()) {
        texts.push_back(ConvertGbkToUtf8(box.text));
    }
    KitTestSeam::ClearShown();
    return texts;
}

bool AnyContains(const std::vector<std::string> &texts, const std::string &part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string &text) { return text.find(part) != std::string::npos; });
}

class ReadError : public SignedInFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Faults().arm, nullptr) << "run this program with the fault interposer preloaded (LD_PRELOAD)";
        ASSERT_NE(Faults().disarm, nullptr);
        SignedInFixture::SetUp();
    }

    // How many file calls on the program's folder the action makes when nothing fails.
    long CountCalls(const std::function<void()> &action)
    {
        Faults().arm(folder.Path().c_str(), "count", 0, 0);
        action();
        return Faults().disarm();
    }

    // The action with the folder's call `at` failed with EIO.
    void WithCallFailed(long at, const std::function<void()> &action)
    {
        Faults().arm(folder.Path().c_str(), "fail", at, EIO);
        action();
        Faults().disarm();
    }

    // Back at the sign-in window, whatever the round left: the main window signed out of, or the program started
    // again when a failed read made it end.
    void BackToSignIn()
    {
        if (Main() != nullptr) {
            QTest::mouseClick(Button(MainWindowNames::signOutButton), Qt::LeftButton);
            Settle();
        }
        if (Window(WindowId::SignIn) == nullptr) {
            Start();
            Settle();
        }
        TakeShownTexts();
    }

    std::string UnreadableRecordsText() const { return "无法读取本账号的记录文件“" + RecordsPath() + "”"; }
};

// The records file at sign-in: a call that fails on it names the file as unreadable; the wrong-password text is
// never shown, and the file is never changed.
TEST_F(ReadError, TheRecordsFileAtSignInIsToldAsUnreadableNeverAsAWrongPassword)
{
    // The empty records file of the registration: a file with rows would add the main window's pause to each round.
    const std::string stored = ReadWholeFile(RecordsPath());
    const auto signIn = [this] { SignInAs("alice", "secret1"); };
    const long calls = CountCalls(signIn);
    ASSERT_NE(Main(), nullptr);
    ASSERT_TRUE(TakeShownTexts().empty());
    BackToSignIn();
    ASSERT_GT(calls, 0);

    int toldUnreadable = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at));
        WithCallFailed(at, signIn);
        const std::vector<std::string> shown = TakeShownTexts();
        EXPECT_FALSE(AnyContains(shown, "文件已损坏，或不是用本账号的密码保存的"));
        if (AnyContains(shown, UnreadableRecordsText())) {
            ++toldUnreadable;
            ASSERT_NE(Main(), nullptr);
            EXPECT_EQ(Main()->SaveTable(), TableSave::refused);
            TakeShownTexts();
        }
        EXPECT_EQ(ReadWholeFile(RecordsPath()), stored);
        BackToSignIn();
    }
    // The open, the size and the reads of the records file were each failed once.
    EXPECT_GE(toldUnreadable, 3);
}

// A save: a call that fails is told as a read error that names the file or as a failed write, never as a file that
// does not open; the file holds the earlier rows or the table's, whole.
TEST_F(ReadError, ASaveThatCannotReadTheRecordsFileNamesIt)
{
    SignInWith({Entry("a", "mail")});
    const std::string earlier = ReadWholeFile(RecordsPath());
    const auto save = [this] {
        KitTestSeam::SetNextAnswer(1); // "确认保存"
        Main()->SaveTable();
    };
    Table()->SetCellText(Table()->AppendRow(), 2, "added");
    const long calls = CountCalls(save);
    TakeShownTexts();
    const std::vector<RecordRow> saved = StoredRows();
    ASSERT_EQ(saved.size(), 2u);

    int toldUnreadable = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at));
        WriteWholeFile(RecordsPath(), earlier);
        WithCallFailed(at, save);
        const std::vector<std::string> shown = TakeShownTexts();
        EXPECT_FALSE(AnyContains(shown, "无法打开记录数据库"));
        toldUnreadable += AnyContains(shown, UnreadableRecordsText()) ? 1 : 0;
        const std::vector<RecordRow> rows = StoredRows();
        EXPECT_TRUE(rows == saved || rows.size() == 1) << rows.size() << " rows";
    }
    EXPECT_GE(toldUnreadable, 3);
}

// The remember switches read when the sign-in window is made: a read that fails leaves the boxes as the file
// could not say, tells the user once, and the next sign-in writes back none of the switches the user did not set.
TEST_F(ReadError, ASwitchThatCouldNotBeReadIsNeverWrittenBack)
{
    QTest::mouseClick(Find<KitCheckBox>(Window(WindowId::SignIn), SignInWindowNames::rememberAccountBox),
                      Qt::LeftButton);
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(ConvertGbkToUtf8(Setting("是否保存", "保存账号")), "是");
    const std::string settingsBefore = SettingsBytes();
    // Signing out makes the sign-in window anew, which reads the switches.
    const auto signOutAndIn = [this] {
        QTest::mouseClick(Button(MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
    };
    const long calls = CountCalls(signOutAndIn);
    ASSERT_GT(calls, 0);
    ASSERT_EQ(Find<KitEditBox>(Window(WindowId::SignIn), SignInWindowNames::accountBox)->Text(), "alice");

    int toldUnread = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at));
        SignInAs("alice", "secret1");
        ASSERT_NE(Main(), nullptr);
        TakeShownTexts();
        WithCallFailed(at, signOutAndIn);
        const std::vector<std::string> shown = TakeShownTexts();
        if (AnyContains(shown, "的选择没有读出")) {
            ++toldUnread;
            EXPECT_TRUE(AnyContains(shown, "无法读取文件“" + SettingsPath(*state) + "”"));
        }
        BackToSignIn();
        // The user signs in without touching the boxes.
        SignInAs("alice", "secret1");
        TakeShownTexts();
        EXPECT_EQ(ConvertGbkToUtf8(Setting("是否保存", "保存账号")), "是");
        EXPECT_EQ(Setting("账号", "账号"), "alice");
        EXPECT_EQ(SettingsBytes(), settingsBefore);
        BackToSignIn();
    }
    EXPECT_GE(toldUnread, 2);
}

// Sign-out with automatic sign-in on: whichever one of its file calls fails, the switch ends off or the user is told
// that it could not be switched off, and the sign-in window that follows does not sign in by itself.
TEST_F(ReadError, SignOutSwitchesAutomaticSignInOffOrSaysItCouldNot)
{
    const auto autoSignInOn = [this] {
        ASSERT_TRUE(Profile::Write(SettingsPath(*state), Gbk("是否保存"), Gbk("自动登录"), Gbk("是")));
    };
    // Until the sign-in window that follows has checked DL.edb: an automatic sign-in would come then.
    const auto signOut = [this] {
        QTest::mouseClick(Button(MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
        WaitForAccountsCheck(Window(WindowId::SignIn));
    };
    // Remembered account and password, as automatic sign-in has them: a sign-in window that signed in by itself
    // would open the main window again.
    for (const char *box : {SignInWindowNames::rememberAccountBox, SignInWindowNames::autoSignInBox}) {
        QTest::mouseClick(Find<KitCheckBox>(Window(WindowId::SignIn), box), Qt::LeftButton);
    }
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(ConvertGbkToUtf8(Setting("是否保存", "自动登录")), "是");
    ASSERT_EQ(ConvertGbkToUtf8(Setting("是否保存", "保存密码")), "是");
    const long calls = CountCalls(signOut);
    ASSERT_GT(calls, 0);
    ASSERT_EQ(ConvertGbkToUtf8(Setting("是否保存", "自动登录")), "否");
    ASSERT_EQ(Main(), nullptr);
    ASSERT_TRUE(TakeShownTexts().empty());

    int toldUnwritten = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at));
        SignInAs("alice", "secret1");
        ASSERT_NE(Main(), nullptr);
        autoSignInOn();
        TakeShownTexts();
        WithCallFailed(at, signOut);
        const bool told = AnyContains(TakeShownTexts(), "无法写入配置文件，下次启动仍会自动登录");
        toldUnwritten += told ? 1 : 0;
        EXPECT_TRUE(told || ConvertGbkToUtf8(Setting("是否保存", "自动登录")) == "否");
        EXPECT_EQ(Main(), nullptr) << "signed in again by itself";
        BackToSignIn();
    }
    // The lock, the temporary file's writes and the rename were each failed once.
    EXPECT_GE(toldUnwritten, 3);
}

// The switches that the main window's creation reads (the search strip's, and the settings window's three): a read
// that fails shows each as last seen in this run, on here, and the user is told when the window shows.
TEST_F(ReadError, TheSwitchesReadAtTheMainWindowsCreationAreNeverTakenForOff)
{
    const auto signIn = [this] { SignInAs("alice", "secret1"); };
    const auto settingsWindow = [this] { return Window(WindowId::Settings); };
    const long calls = CountCalls(signIn);
    ASSERT_NE(Main(), nullptr);
    ASSERT_TRUE(Window(WindowId::SearchStrip)->isVisible());
    BackToSignIn();

    int toldUnread = 0;
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at));
        WithCallFailed(at, signIn);
        if (Main() != nullptr) {
            EXPECT_TRUE(Window(WindowId::SearchStrip)->isVisible());
            for (const char *box : {SettingsWindowNames::startAtLoginBox, SettingsWindowNames::searchBarBox,
                                    SettingsWindowNames::updatePromptBox}) {
                EXPECT_TRUE(Find<KitCheckBox>(settingsWindow(), box)->IsChecked()) << box;
            }
            Main()->CaptionButton(3)->click();
            Settle();
            const std::vector<std::string> shown = TakeShownTexts();
            if (AnyContains(shown, "的设置没有读出")) {
                ++toldUnread;
                EXPECT_TRUE(AnyContains(shown, "无法读取文件“" + SettingsPath(*state) + "”"));
            }
        }
        BackToSignIn();
    }
    // The strip's read and the settings window's three were each failed at least once.
    EXPECT_GE(toldUnread, 4);
}

// The regular files of a folder, to put back after a step.
class FolderSnapshot
{
public:
    explicit FolderSnapshot(const std::string &folder) : path(folder)
    {
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files[entry.path().string()] = ReadWholeFile(entry.path().string());
            }
        }
    }

    // Puts back every file, whatever stands in its place now, and removes what was not there.
    void Restore() const
    {
        for (const auto &entry : std::filesystem::directory_iterator(path)) {
            if (files.count(entry.path().string()) == 0 ||
                entry.symlink_status().type() != std::filesystem::file_type::regular) {
                std::filesystem::remove_all(entry.path());
            }
        }
        for (const auto &[file, bytes] : files) {
            WriteWholeFile(file, bytes);
        }
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : files) {
            names.push_back(entry.first);
        }
        return names;
    }

private:
    std::string path;
    std::map<std::string, std::string> files;
};

// Registration, sign-in, save and change of password leave no database open on any way out: refused, or with any
// one of their file calls failed.
TEST_F(ReadError, NoStepLeavesADatabaseOpen)
{
    const SignedInUser alice{"alice", "secr"};
    const std::vector<std::string> databases = {AccountsDatabasePath(*state), RecordsPath(),
                                                PendingRecordsPathOf(*state, "alice"), folder.File("bobdata.edb")};
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"registration", [&] { RegisterAccount(*state, "bob", "bobpass1"); }},
        {"registration of a name taken", [&] { RegisterAccount(*state, "alice", "bobpass1"); }},
        {"sign-in", [&] { CheckSignIn(*state, "alice", "secret1"); }},
        {"sign-in with a wrong password", [&] { CheckSignIn(*state, "alice", "wrong12"); }},
        {"save", [&] { SaveRecordRows(*state, alice, {Entry("a", "mail")}); }},
        {"change of password", [&] { ChangePassword(*state, "secret1", "newpass2", "newpass2"); }},
        {"change with a wrong old password", [&] { ChangePassword(*state, "wrong12", "newpass2", "newpass2"); }},
    };
    const FolderSnapshot before(folder.Path());
    for (const Step &step : steps) {
        state->signedIn = alice;
        const long calls = CountCalls(step.run);
        for (long at = 0; at <= calls; ++at) {
            SCOPED_TRACE(std::string(step.name) +
                         (at == 0 ? ", no call failed" : ", call " + std::to_string(at) + " failed"));
            before.Restore();
            state->signedIn = alice;
            if (at == 0) {
                step.run();
            } else {
                WithCallFailed(at, step.run);
            }
            for (const std::string &path : databases) {
                EXPECT_FALSE(RecordDb::IsOpen(path)) << path;
            }
            EXPECT_EQ(RecordDb::CurrentName(), "");
        }
    }
    before.Restore();
}

bool IsFifo(const std::string &path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Each open for reading that a sign-in or a save makes finds, in turn, a FIFO in its file's place: put there after
// the program looked at the file, or where it opens without a look. No step waits at that open (for a writer that
// never comes); DL.edb and the records file are then named as unreadable, never taken for a wrong password or a
// damaged file.
TEST_F(ReadError, AFifoInAFilesPlaceIsNeverWaitedOn)
{
    // alice keeps the empty records file of her registration, which spares each sign-in the main window's pause.
    struct Step
    {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"sign-in", [this] { BackToSignIn(); }, [this] { SignInAs("alice", "secret1"); }},
        {"save",
         [this] {
             BackToSignIn();
             SignInAs("alice", "secret1");
             ASSERT_NE(Main(), nullptr);
             Table()->SetCellText(Table()->AppendRow(), 2, "added");
             TakeShownTexts();
         },
         [this] {
             KitTestSeam::SetNextAnswer(1); // "确认保存"
             Main()->SaveTable();
         }},
    };
    const FolderSnapshot before(folder.Path());
    const std::vector<std::string> files = before.Files();
    const std::string named[] = {AccountsDatabasePath(*state), RecordsPath()};
    std::map<std::string, int> found; // how many opens found each file a FIFO
    for (const Step &step : steps) {
        step.prepare();
        const long calls = CountCalls(step.run);
        ASSERT_GT(calls, 0);
        for (long at = 1; at <= calls; ++at) {
            SCOPED_TRACE(std::string(step.name) + ", call " + std::to_string(at));
            before.Restore();
            step.prepare();
            FifoOpenGuard guard(files);
            Faults().arm(folder.Path().c_str(), "fifo", at, 0);
            step.run();
            Faults().disarm();
            EXPECT_FALSE(guard.Blocked()) << "the step waited at the open of a FIFO";
            const std::vector<std::string> shown = TakeShownTexts();
            EXPECT_FALSE(AnyContains(shown, "密码或账户错误"));
            EXPECT_FALSE(AnyContains(shown, "文件已损坏，或不是用本账号的密码保存的"));
            EXPECT_FALSE(AnyContains(shown, "无法打开记录数据库"));
            for (const std::string &file : files) {
                if (!IsFifo(file)) {
                    continue;
                }
                ++found[file];
                if (std::find(std::begin(named), std::end(named), file) != std::end(named)) {
                    EXPECT_TRUE(AnyContains(shown, "“" + file + "”")) << file << " is not named";
                }
            }
        }
    }
    before.Restore();
    // DL.edb at the new sign-in window's check and at the sign-in; the records file at the sign-in and at the save;
    // the settings file at least where the sign-in reads the key of DL.edb from it.
    EXPECT_GE(found[AccountsDatabasePath(*state)], 2);
    EXPECT_GE(found[RecordsPath()], 2);
    EXPECT_GE(found[SettingsPath(*state)], 1);
}

} // namespace
