#include "AppFixture.h"
#include "FileSizeLimit.h"
#include "accounts/SignInWindow.h"
#include "core/AccountsDatabase.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/RecordDb.h"

#include <QDir>
#include <QFileInfo>

// A full disk is made by a file-size limit on this process (FileSizeLimit). Every write the program tries under it
// must be refused with a message, and every file written before must stay byte for byte as it was.

namespace {

bool Exists(const std::string &path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

std::string FileOrMissing(const std::string &path)
{
    return Exists(path) ? ReadWholeFile(path) : "(missing)";
}

// The size of the files a first run and a registration write, measured in a scratch folder so that a limit can
// let one of them through and stop the next.
struct WrittenSizes
{
    rlim_t settings = 0;
    rlim_t emptyRecords = 0;
};

WrittenSizes MeasureWrittenSizes(const AppState &like)
{
    TempFolder scratch;
    AppState state;
    state.programFolder = scratch.Path();
    WrittenSizes sizes;
    if (Settings::WriteDefaults(state, CreationStampText(like.now())) == Settings::DefaultsWrite::Written) {
        sizes.settings = static_cast<rlim_t>(QFileInfo(QString::fromStdString(SettingsPath(state))).size());
    }
    const std::string records = scratch.File("x.edb");
    if (CreateRecordsDatabase(records, "key")) {
        sizes.emptyRecords = static_cast<rlim_t>(QFileInfo(QString::fromStdString(records)).size());
    }
    return sizes;
}

// First start in an empty folder: either nothing can be written, or the settings file fits and DL.edb does not.
// Neither leaves a file that breaks the next start.
class FirstStartOnFullDisk : public AppFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FirstStartOnFullDisk, IsToldAndTheNextStartWorks)
{
    const bool settingsFit = GetParam();
    const WrittenSizes sizes = MeasureWrittenSizes(*state);
    ASSERT_GT(sizes.settings, 0u);
    {
        FileSizeLimit limit(settingsFit ? sizes.settings : 0);
        ASSERT_TRUE(limit.IsActive());
        Start();
        Settle();
    }
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("提示 :"));
    EXPECT_NE(KitTestSeam::Shown()[0].text.find(ConvertUtf8ToGbk(folder.Path())), std::string::npos);
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_EQ(quitCalls, 1);
    EXPECT_TRUE(systemMessages.empty());
    EXPECT_FALSE(Exists(AccountsDatabasePath(*state)));
    EXPECT_EQ(Exists(SettingsPath(*state)), settingsFit);
    if (settingsFit) {
        EXPECT_EQ(Settings::CreationStamp(*state), std::optional(CreationStampText(state->now())));
    }

    // Room again: the next start makes what is missing and offers the sign-in window.
    KitTestSeam::ClearShown();
    Start();
    Settle();
    ASSERT_TRUE(Window(WindowId::SignIn));
    EXPECT_TRUE(BoxShownWith("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
    EXPECT_EQ(Settings::CreationStamp(*state), std::optional(CreationStampText(state->now())));
    ASSERT_TRUE(RecordDb::Open(AccountsDatabasePath(*state), state->accountsKey));
    RecordDb::Discard(AccountsDatabasePath(*state));
    Register("alice", "secret1");
    EXPECT_TRUE(BoxShownWith("注册成功"));
    EXPECT_TRUE(systemMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, FirstStartOnFullDisk, ::testing::Values(false, true),
                         [](const auto &tested) { return tested.param ? "SettingsFit" : "NothingFits"; });

// Registration of carol after alice's: refused, DL.edb and the folder as they were; with room again it works.
struct RegistrationCase
{
    const char *name;
    bool recordsFileFits; // the limit lets carol's new records file through, but not the larger DL.edb
    // A records file of that name was already there, under the records key of this password ("" when none): under
    // "secret2" it is carol's and is kept, under another it is set aside.
    const char *existingFilePassword;
    const char *message;
};

void PrintTo(const RegistrationCase &c, std::ostream *out)
{
    *out << c.name;
}

class RegistrationOnFullDisk : public AppFixture, public ::testing::WithParamInterface<RegistrationCase>
{
protected:
    // Grows DL.edb past the size of a new records file with accounts as a registration leaves them.
    void AddPlaceholderAccounts(int count)
    {
        const std::string path = AccountsDatabasePath(*state);
        const std::string hash = HashSignInPassword("placeholder");
        ASSERT_TRUE(RecordDb::Open(path, state->accountsKey));
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(RecordDb::AppendBlank());
            ASSERT_TRUE(RecordDb::WriteField(1, "user" + std::to_string(i)));
            ASSERT_TRUE(RecordDb::WriteField(2, hash));
        }
        ASSERT_TRUE(RecordDb::Close(path));
    }
};

TEST_P(RegistrationOnFullDisk, IsRefusedAndLeavesEveryFileAsItWas)
{
    const RegistrationCase &c = GetParam();
    const WrittenSizes sizes = MeasureWrittenSizes(*state);
    ASSERT_GT(sizes.emptyRecords, 0u);
    Start();
    Register("alice", "secret1");
    ASSERT_TRUE(BoxShownWith("注册成功"));
    if (c.recordsFileFits) {
        AddPlaceholderAccounts(100);
        ASSERT_GT(QFileInfo(QString::fromStdString(AccountsDatabasePath(*state))).size(),
                  static_cast<qint64>(sizes.emptyRecords));
    }
    const std::string carolFile = folder.File("caroldata.edb");
    const bool existed = *c.existingFilePassword != '\0';
    const bool kept = existed && std::string(c.existingFilePassword) == "secret2";
    if (existed) {
        ASSERT_TRUE(CreateRecordsDatabase(carolFile, RecordsKeyOf("carol", c.existingFilePassword)));
    }
    const std::string accounts = ReadWholeFile(AccountsDatabasePath(*state));
    const std::string carolBefore = FileOrMissing(carolFile);
    // Nothing is left but the empty lock file of carol's records.
    std::vector<std::string> entries = FolderEntries(folder.Path());
    entries.push_back("caroldata.edb.lock");
    std::sort(entries.begin(), entries.end());
    KitTestSeam::ClearShown();
    {
        FileSizeLimit limit(c.recordsFileFits ? sizes.emptyRecords : 0);
        ASSERT_TRUE(limit.IsActive());
        Register("carol", "secret2");
    }
    EXPECT_FALSE(BoxShownWith("注册成功"));
    EXPECT_TRUE(BoxShownWith(c.message));
    EXPECT_TRUE(Window(WindowId::NewAccount));
    EXPECT_TRUE(ReadWholeFile(AccountsDatabasePath(*state)) == accounts) << "DL.edb changed";
    EXPECT_TRUE(FileOrMissing(carolFile) == carolBefore) << "carol's records file changed";
    EXPECT_EQ(FolderEntries(folder.Path()), entries);
    EXPECT_FALSE(VerifyAccount(*state, "carol", "secret2"));
    EXPECT_TRUE(VerifyAccount(*state, "alice", "secret1"));

    // Room again: the same registration goes through. A records file that no account owned is kept when it opens
    // under carol's password, and otherwise set aside under a new name, byte for byte, while carol gets a file of
    // her own; either way her records file opens under her password.
    delete Window(WindowId::NewAccount);
    KitTestSeam::ClearShown();
    state->now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    Register("carol", "secret2");
    EXPECT_TRUE(BoxShownWith("注册成功"));
    if (kept) {
        EXPECT_TRUE(BoxShownWith("文件夹中原有一个不属于任何账户的同名记录文件，能用前三位与此密码相同的密码打开，"
                                 "其中的记录已由新账户接管，文件没有改动"));
        EXPECT_TRUE(ReadWholeFile(carolFile) == carolBefore) << "the kept file changed";
    } else if (existed) {
        const std::string aside = folder.File("caroldata-unowned-20261214-051059.edb");
        EXPECT_TRUE(
            KitTestSeam::Acknowledge(Gbk("文件夹中原有一个不属于任何账户的同名记录文件，用此密码打不开，已改名为“") +
                                     ConvertUtf8ToGbk(aside) + Gbk("”保存，没有删除")));
        EXPECT_TRUE(ReadWholeFile(aside) == carolBefore) << "the set-aside file changed";
    }
    ASSERT_TRUE(RecordDb::Open(carolFile, RecordsKeyOf("carol", "secret2")));
    RecordDb::Discard(carolFile);
    EXPECT_TRUE(VerifyAccount(*state, "carol", "secret2"));
    EXPECT_TRUE(VerifyAccount(*state, "alice", "secret1"));
    EXPECT_TRUE(systemMessages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationOnFullDisk,
    ::testing::Values(RegistrationCase{"NothingFits", false, "",
                                       "无法建立该账号的记录文件（磁盘已满或文件夹不可写），注册失败"},
                      RegistrationCase{"RecordsFileFitsAccountsDoNot", true, "",
                                       "账户数据库无法打开或写入，注册失败。请勿修改或删除配置文件和数据库文件"},
                      // Set aside, then no room for carol's own file: the old one is put back.
                      RegistrationCase{"UnownedFilePutBack", false, "old-password",
                                       "无法建立该账号的记录文件（磁盘已满或文件夹不可写），注册失败"},
                      // Taken over, then no room in DL.edb: the file stays where and as it was.
                      RegistrationCase{"OwnFileLeftAsItWas", false, "secret2",
                                       "账户数据库无法打开或写入，注册失败。请勿修改或删除配置文件和数据库文件"}),
    [](const auto &tested) { return std::string(tested.param.name); });

using SignInOnFullDisk = AppFixture;

// The remember boxes cannot be written: the user is told, the settings file keeps every byte (its creation stamp
// above all), and the sign-in itself goes on.
TEST_F(SignInOnFullDisk, RememberChoicesAreToldAsNotWrittenAndTheSettingsFileIsKept)
{
    Start();
    Register("alice", "secret1");
    delete Window(WindowId::SignIn);
    Settle();
    Start();
    Settle();
    Find<KitCheckBox>(Window(WindowId::SignIn), SignInWindowNames::rememberAccountBox)->SetChecked(true);
    Find<KitCheckBox>(Window(WindowId::SignIn), SignInWindowNames::rememberPasswordBox)->SetChecked(true);
    const std::string ini = SettingsBytes();
    KitTestSeam::ClearShown();
    {
        FileSizeLimit limit(0);
        ASSERT_TRUE(limit.IsActive());
        SignInAs("alice", "secret1");
    }
    EXPECT_EQ(SettingsBytes(), ini);
    EXPECT_TRUE(BoxShownWith("无法写入配置文件，“保存账号”“保存密码”“自动登录”的选择没有记下"));
    EXPECT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(Settings::RememberAccount(*state), false);
    EXPECT_EQ(Settings::RememberPassword(*state), false);
    EXPECT_TRUE(systemMessages.empty());
}

} // namespace
