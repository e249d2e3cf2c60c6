#include "AccountsCheckWait.h"
#include "AppFixture.h"
#include "FifoOpenGuard.h"
#include "core/AccountsDatabase.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string &path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

bool MakeFolder(const std::string &path)
{
    return QDir().mkpath(QString::fromStdString(path));
}

// First run where nothing can be made: the program's folder is a plain file, or a folder stands where the settings
// file should be. One message names the folder, or the settings file that is not a file; no internal error box, no
// notice about files that were not made.
class UnusableProgramFolder : public AppFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnusableProgramFolder, OneMessageNamesWhatIsInTheWayAndTheProgramEnds)
{
    const bool folderIsAFile = GetParam();
    if (folderIsAFile) {
        state->programFolder = folder.File("Vodiviv");
        WriteWholeFile(state->programFolder, "a plain file");
    } else {
        ASSERT_TRUE(MakeFolder(SettingsPath(*state)));
    }
    Start();
    Settle();
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("提示 :"));
    const std::string named =
        Gbk("“") + ConvertUtf8ToGbk(folderIsAFile ? state->programFolder : SettingsPath(*state)) + Gbk("”");
    EXPECT_NE(KitTestSeam::Shown()[0].text.find(named), std::string::npos);
    KitTestSeam::Acknowledge(KitTestSeam::Shown()[0].text);
    EXPECT_TRUE(systemMessages.empty());
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_EQ(quitCalls, 1);
    EXPECT_FALSE(Exists(AccountsDatabasePath(*state)));
    EXPECT_TRUE(services.autostartCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableProgramFolder, ::testing::Values(true, false),
                         [](const auto &tested) { return tested.param ? "FolderIsAFile" : "SettingsFileIsAFolder"; });

// The settings file no longer gives the key of DL.edb (its creation stamp edited, or the file deleted and made
// again in another month): told at start, and DL.edb and the records files stay as they were.
class SettingsNoLongerMatch : public AppFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SettingsNoLongerMatch, TellsTheMismatchAndLeavesTheDatabasesAlone)
{
    const bool settingsDeleted = GetParam();
    Start();
    Register("alice", "secret1");
    delete Window(WindowId::SignIn);
    Settle();
    const std::string accounts = ReadWholeFile(AccountsDatabasePath(*state));
    const std::string records = ReadWholeFile(folder.File("alicedata.edb"));
    if (settingsDeleted) {
        ASSERT_TRUE(QFile::remove(QString::fromStdString(SettingsPath(*state))));
        state->now = [] { return QDateTime(QDate(2027, 3, 1), QTime(9, 8, 7)); };
    } else {
        ASSERT_TRUE(Profile::Write(SettingsPath(*state), Gbk("建立日期"), Gbk("日期"),
                                   ConvertUtf8ToGbk("2026年11月14日5时10分59秒")));
    }
    KitTestSeam::ClearShown();
    Start();
    WaitForAccountsCheck(Window(WindowId::SignIn));
    EXPECT_TRUE(BoxShownWith("配置文件与账户数据库DL.edb不再相配（配置文件被删除或建立日期被修改过，或DL.edb已损坏），"
                             "所以无法登录。DL.edb和各账户的记录文件都没有被改动"));
    EXPECT_FALSE(BoxShownWith("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
    EXPECT_TRUE(ReadWholeFile(AccountsDatabasePath(*state)) == accounts) << "DL.edb changed";
    EXPECT_TRUE(ReadWholeFile(folder.File("alicedata.edb")) == records) << "the records file changed";
    EXPECT_TRUE(systemMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsNoLongerMatch, ::testing::Values(false, true),
                         [](const auto &tested) { return tested.param ? "SettingsDeleted" : "StampEdited"; });

// A file the system cannot look at (here a link that leads back to itself: ELOOP, as EIO or EACCES would) is not
// a missing file: the start names it, ends, and writes nothing, so a settings file that could not be read is never
// replaced by defaults under a new stamp.
class UnreadableAtStart : public AppFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnreadableAtStart, NamesTheFileEndsAndWritesNothing)
{
    const bool settingsUnreadable = GetParam();
    Start();
    Register("alice", "secret1");
    delete Window(WindowId::SignIn);
    Settle();
    const std::string unreadable = settingsUnreadable ? SettingsPath(*state) : AccountsDatabasePath(*state);
    const std::string kept = folder.File("kept");
    ASSERT_TRUE(QFile::rename(QString::fromStdString(unreadable), QString::fromStdString(kept)));
    ASSERT_EQ(::symlink(unreadable.c_str(), unreadable.c_str()), 0);
    const std::vector<std::string> entries = FolderEntries(folder.Path());
    const std::string keptBytes = ReadWholeFile(kept);
    KitTestSeam::ClearShown();
    services.autostartCalls.clear();
    const int quitsBefore = quitCalls;
    Start();
    Settle();
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_TRUE(
        BoxShownWith(("无法读取文件“" + unreadable +
                      "”（磁盘或文件系统出错，或没有读取权限）。为了不覆盖它，程序没有写入任何文件。请检查后再运行")
                         .c_str()));
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_EQ(quitCalls, quitsBefore + 1);
    EXPECT_EQ(FolderEntries(folder.Path()), entries);
    EXPECT_TRUE(ReadWholeFile(kept) == keptBytes);
    EXPECT_TRUE(services.autostartCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableAtStart, ::testing::Values(true, false),
                         [](const auto &tested) { return tested.param ? "SettingsFile" : "AccountsFile"; });

// What stands in place of DL.edb or of the settings file (which gives DL.edb's key) once the program has started:
// a link that leads back to itself (ELOOP, as EIO would), or a FIFO, whose open must not wait for a writer that
// never comes.
struct InPlaceAtSignIn
{
    const char *name;
    bool settingsFile;
    int (*make)(const char *path);
    const char *cause; // as the message gives it
};

void PrintTo(const InPlaceAtSignIn &inPlace, std::ostream *out)
{
    *out << inPlace.name;
}

constexpr char diskError[] = "（磁盘或文件系统出错，或没有读取权限）";
constexpr char notAFile[] = "（它不是普通文件，而是文件夹或其他特殊文件）";

class UnreadableAtSignIn : public AppFixture, public ::testing::WithParamInterface<InPlaceAtSignIn>
{
};

// The file that a sign-in cannot read is named as such, not taken for a wrong password, and nothing is written
// over it.
TEST_P(UnreadableAtSignIn, TheFileIsNamedNotAWrongPassword)
{
    Start();
    Register("alice", "secret1");
    WaitForAccountsCheck(Window(WindowId::SignIn));
    const std::string unreadable = GetParam().settingsFile ? SettingsPath(*state) : AccountsDatabasePath(*state);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(unreadable)));
    ASSERT_EQ(GetParam().make(unreadable.c_str()), 0);
    KitTestSeam::ClearShown();
    FifoOpenGuard guard({unreadable});
    SignInAs("alice", "secret1");
    EXPECT_FALSE(guard.Blocked()) << "the sign-in waited at the open of the FIFO";
    EXPECT_TRUE(BoxShownWith(("无法读取文件“" + unreadable + "”" + GetParam().cause + "。无法登录").c_str()));
    EXPECT_FALSE(BoxShownWith("密码或账户错误"));
    EXPECT_FALSE(Window(WindowId::Main));
    struct stat info = {};
    ASSERT_EQ(::lstat(unreadable.c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode));
}

int LinkToItself(const char *path)
{
    return ::symlink(path, path);
}

int Fifo(const char *path)
{
    return ::mkfifo(path, 0600);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableAtSignIn,
                         ::testing::Values(InPlaceAtSignIn{"AccountsFileLinkToItself", false, LinkToItself, diskError},
                                           InPlaceAtSignIn{"AccountsFileFifo", false, Fifo, notAFile},
                                           InPlaceAtSignIn{"SettingsFileLinkToItself", true, LinkToItself, diskError},
                                           InPlaceAtSignIn{"SettingsFileFifo", true, Fifo, notAFile}),
                         [](const auto &tested) { return std::string(tested.param.name); });

using RecordsFileCannotBeMade = AppFixture;

// A folder stands where the new account's records file should be: no account without its file.
TEST_F(RecordsFileCannotBeMade, RegistrationIsRefusedAndNoAccountIsAdded)
{
    Start();
    const std::string accounts = ReadWholeFile(AccountsDatabasePath(*state));
    ASSERT_TRUE(MakeFolder(folder.File("alicedata.edb")));
    KitTestSeam::ClearShown();
    Register("alice", "secret1");
    EXPECT_TRUE(BoxShownWith("无法建立该账号的记录文件（磁盘已满或文件夹不可写），注册失败"));
    EXPECT_FALSE(BoxShownWith("注册成功"));
    EXPECT_TRUE(Window(WindowId::NewAccount));
    EXPECT_TRUE(ReadWholeFile(AccountsDatabasePath(*state)) == accounts) << "DL.edb changed";
    EXPECT_FALSE(VerifyAccount(*state, "alice", "secret1"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.File("alicedata.edb"))).isDir());
}

using FileModes = AppFixture;

// Every file the program makes may hold secrets: readable and writable by its owner only, whatever the umask.
TEST_F(FileModes, FilesOfAFirstRunAndARegistrationAreOwnerOnly)
{
    const mode_t oldMask = ::umask(0);
    StartInNewFolder();
    Register("alice", "secret1");
    ::umask(oldMask);
    ASSERT_TRUE(BoxShownWith("注册成功"));
    // The lock files hold nothing; they are made owner-only all the same.
    const std::vector<std::string> expected = {"DL.edb",         "DL.edb.lock",   "Q配置.ini",
                                               "Q配置.ini.lock", "alicedata.edb", "alicedata.edb.lock"};
    EXPECT_EQ(FolderEntries(folder.Path()), expected);
    for (const std::string &name : expected) {
        struct stat info = {};
        ASSERT_EQ(::stat(folder.File(name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
}

} // namespace
