#include "core/PasswordChange.h"

#include "TestSupport.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/RecordingServices.h"
#include "text/Encoding.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Alice is registered with "secret1" and signed in; her records file holds one entry, and she asked to have her
// password remembered.
class PasswordChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordDb::SetKdfLimitsForTesting(1, 8192); // cheap keys: every test derives a dozen
        state.programFolder = folder.Path();
        state.executablePath = folder.File("Vodiviv");
        state.services = &services;
        state.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
        ASSERT_EQ(FirstRunSetup(state).status, FirstRunResult::Status::Ready);
        ASSERT_EQ(RegisterAccount(state, "alice", "secret1").status, RegistrationResult::Status::Added);
        state.signedIn.account = "alice";
        state.signedIn.passwordPrefix = "secr";
        RecordRow entry;
        entry.texts = {"bank", "alice01", "pin", "", "", "", "", ""};
        ASSERT_EQ(SaveRecordRows(state, state.signedIn, {entry}).status, RecordsSave::Status::Saved);
        ASSERT_TRUE(Settings::SetRememberPassword(state, true));
        ASSERT_TRUE(Settings::SetRememberedPasswordCode(state, "code"));
    }
    void TearDown() override
    {
        RecordDb::CloseAll();
        RecordDb::SetKdfLimitsForTesting(3, 64U << 20);
    }

    std::string RecordsPath() const { return RecordsDatabasePath(state, state.signedIn); }
    std::string AccountsBytes() const { return ReadWholeFile(AccountsDatabasePath(state)); }

    // The first entry's account, read with the key that password makes; "" when the file does not open with it.
    std::string EntryUnder(const std::string &password) const
    {
        if (!RecordDb::Open(RecordsPath(), RecordsKeyOf("alice", password))) {
            return {};
        }
        std::string account = RecordDb::ReadField(2);
        RecordDb::Discard(RecordsPath());
        return account;
    }

    // Nothing of a change happened: the old password signs in, the records keep their key, the state and the
    // remembered password are as they were.
    void ExpectNothingChanged(const std::string &accountsBefore, const std::string &recordsBefore)
    {
        // Compared as a whole: a printed difference of encrypted bytes tells nothing.
        EXPECT_TRUE(AccountsBytes() == accountsBefore);
        EXPECT_TRUE(ReadWholeFile(RecordsPath()) == recordsBefore);
        EXPECT_TRUE(VerifyAccount(state, "alice", "secret1"));
        EXPECT_EQ(state.signedIn.passwordPrefix, "secr");
        EXPECT_EQ(Settings::RememberPassword(state), true);
        EXPECT_EQ(Settings::RememberedPasswordCode(state), "code");
    }

    TempFolder folder;
    RecordingServices services;
    AppState state;
};

struct RefusalCase
{
    const char *name;
    std::string oldPassword;
    std::string newPassword;
    std::string confirmation;
    PasswordChangeStatus status;
};

class PasswordChangeRefusals : public PasswordChangeTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PasswordChangeRefusals, RefusesBeforeWritingAnything)
{
    const RefusalCase &c = GetParam();
    const std::string accountsBefore = AccountsBytes();
    const std::string recordsBefore = ReadWholeFile(RecordsPath());
    EXPECT_EQ(ChangePassword(state, c.oldPassword, c.newPassword, c.confirmation).status, c.status);
    ExpectNothingChanged(accountsBefore, recordsBefore);
}

// The checks run in this order: old password, empty, too short, too long, confirmation, Chinese first character.
INSTANTIATE_TEST_SUITE_P(
    InOrder, PasswordChangeRefusals,
    ::testing::Values(
        RefusalCase{"WrongOld", "secret2", "", "x", PasswordChangeStatus::WrongOldPassword},
        RefusalCase{"OldDiffersInCase", "Secret1", "newpass1", "newpass1", PasswordChangeStatus::WrongOldPassword},
        RefusalCase{"Empty", "secret1", "", "", PasswordChangeStatus::Empty},
        RefusalCase{"FiveBytes", "secret1", "abcde", "abcde", PasswordChangeStatus::TooShort},
        RefusalCase{"ShortChinese", "secret1", Gbk("中文"), "x", PasswordChangeStatus::TooShort},
        RefusalCase{"TwentyOneBytes", "secret1", std::string(21, 'a'), std::string(21, 'a'),
                    PasswordChangeStatus::TooLong},
        RefusalCase{"ConfirmationDiffersInCase", "secret1", "newpass1", "NEWPASS1", PasswordChangeStatus::Mismatch},
        RefusalCase{"ChineseNotConfirmed", "secret1", Gbk("中文密码"), "x", PasswordChangeStatus::Mismatch},
        RefusalCase{"ChineseFirst", "secret1", Gbk("中文密码"), Gbk("中文密码"),
                    PasswordChangeStatus::StartsWithChinese}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(PasswordChangeTest, AChangeReprotectsEverything)
{
    const std::string newPassword(20, 'n'); // the longest one allowed
    const PasswordChangeResult result = ChangePassword(state, "secret1", newPassword, newPassword);
    EXPECT_EQ(result.status, PasswordChangeStatus::Changed);
    EXPECT_FALSE(result.rememberedPasswordKept);
    EXPECT_TRUE(VerifyAccount(state, "alice", newPassword));
    EXPECT_FALSE(VerifyAccount(state, "alice", "secret1"));
    EXPECT_EQ(EntryUnder(newPassword), "alice01");
    EXPECT_EQ(EntryUnder("secret1"), "");
    EXPECT_EQ(state.signedIn.passwordPrefix, "nnnn");
    EXPECT_EQ(Settings::RememberPassword(state), false);
    EXPECT_EQ(Settings::RememberedPasswordCode(state), "");
    // The loads and saves of this sign-in use the new key.
    const RecordsLoad load = LoadRecordRows(state, state.signedIn);
    ASSERT_EQ(load.status, RecordsLoad::Status::Loaded);
    EXPECT_EQ(load.rows.size(), 1u);
}

TEST_F(PasswordChangeTest, TwoChangesInARow)
{
    ASSERT_EQ(ChangePassword(state, "secret1", "second2", "second2").status, PasswordChangeStatus::Changed);
    EXPECT_EQ(ChangePassword(state, "secret1", "third33", "third33").status, PasswordChangeStatus::WrongOldPassword);
    ASSERT_EQ(ChangePassword(state, "second2", "third33", "third33").status, PasswordChangeStatus::Changed);
    EXPECT_TRUE(VerifyAccount(state, "alice", "third33"));
    EXPECT_FALSE(VerifyAccount(state, "alice", "second2"));
    EXPECT_EQ(EntryUnder("third33"), "alice01");
    EXPECT_EQ(EntryUnder("second2"), "");
    EXPECT_EQ(state.signedIn.passwordPrefix, "thir");
}

TEST_F(PasswordChangeTest, SameFirstThreeBytesKeepTheRecordsKey)
{
    ASSERT_EQ(ChangePassword(state, "secret1", "secXYZ9", "secXYZ9").status, PasswordChangeStatus::Changed);
    EXPECT_EQ(EntryUnder("secret1"), "alice01");
    EXPECT_TRUE(VerifyAccount(state, "alice", "secXYZ9"));
}

TEST_F(PasswordChangeTest, WithoutARecordsFileOnlyThePasswordChanges)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(RecordsPath())));
    ASSERT_EQ(ChangePassword(state, "secret1", "newpass1", "newpass1").status, PasswordChangeStatus::Changed);
    EXPECT_TRUE(VerifyAccount(state, "alice", "newpass1"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(RecordsPath())));
}

TEST_F(PasswordChangeTest, ARecordsFileThatCannotBeReprotectedStopsTheChange)
{
    struct Case
    {
        const char *name;
        std::function<void(const std::string &path)> spoil;
    };
    const Case cases[] = {
        {"underAnotherKey",
         [](const std::string &path) { ASSERT_TRUE(CreateRecordsDatabase(path, RecordsKeyOf("alice", "other"))); }},
        {"truncated", [](const std::string &path) { WriteWholeFile(path, ReadWholeFile(path).substr(0, 40)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(RecordsPath());
        const std::string accountsBefore = AccountsBytes();
        const std::string recordsBefore = ReadWholeFile(RecordsPath());
        EXPECT_EQ(ChangePassword(state, "secret1", "newpass1", "newpass1").status,
                  PasswordChangeStatus::RecordsNotOpened);
        ExpectNothingChanged(accountsBefore, recordsBefore);
    }
}

// Files may grow only to a given size while it lives; a write beyond it fails (as on a full disk) instead of
// stopping the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

// Makes DL.edb much larger than the records file: many further accounts.
void GrowAccountsDatabase(const AppState &state, int accounts)
{
    const std::string path = AccountsDatabasePath(state);
    ASSERT_TRUE(RecordDb::Open(path, state.accountsKey));
    for (int i = 0; i < accounts; ++i) {
        RecordDb::AppendBlank();
        RecordDb::WriteField(1, "user" + std::to_string(i));
        RecordDb::WriteField(2, std::string(96, static_cast<char>('a' + i % 26)));
    }
    ASSERT_TRUE(RecordDb::Close(path));
}

TEST_F(PasswordChangeTest, AnAccountsDatabaseThatCannotBeWrittenPutsTheRecordsBack)
{
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        std::function<void()> restore;
    };
    std::unique_ptr<FileSizeLimit> limit;
    const Case cases[] = {
        // Another program would hold the lock; here the lock file cannot be made at all.
        {"lockUnavailable",
         [this] {
             const QString lock = QString::fromStdString(AccountsLockPath(state));
             QFile::remove(lock);
             ASSERT_TRUE(QDir().mkdir(lock));
         },
         [this] { QDir().rmdir(QString::fromStdString(AccountsLockPath(state))); }},
        // The records file fits under the limit, DL.edb does not.
        {"writeFails",
         [this, &limit] {
             GrowAccountsDatabase(state, 600);
             const auto records = ReadWholeFile(RecordsPath()).size();
             const auto accounts = AccountsBytes().size();
             ASSERT_LT(records * 2, accounts);
             limit = std::make_unique<FileSizeLimit>((records + accounts) / 2);
         },
         [&limit] { limit.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const std::string accountsBefore = AccountsBytes();
        const std::string recordsEntry = EntryUnder("secret1");
        EXPECT_EQ(ChangePassword(state, "secret1", "newpass1", "newpass1").status,
                  PasswordChangeStatus::AccountsNotWritten);
        c.restore();
        EXPECT_TRUE(AccountsBytes() == accountsBefore);
        EXPECT_EQ(EntryUnder("secret1"), recordsEntry);
        EXPECT_EQ(EntryUnder("newpass1"), "");
        EXPECT_TRUE(VerifyAccount(state, "alice", "secret1"));
        EXPECT_EQ(state.signedIn.passwordPrefix, "secr");
        EXPECT_EQ(Settings::RememberPassword(state), true);
    }
}

TEST_F(PasswordChangeTest, ASettingsFileThatCannotBeWrittenIsReportedAfterTheChange)
{
    // A settings file that is a folder reads as empty and cannot be replaced; DL.edb's key is already built.
    const QString settings = QString::fromStdString(SettingsPath(state));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkdir(settings));
    const PasswordChangeResult result = ChangePassword(state, "secret1", "newpass1", "newpass1");
    EXPECT_EQ(result.status, PasswordChangeStatus::Changed);
    EXPECT_TRUE(result.rememberedPasswordKept);
    EXPECT_TRUE(VerifyAccount(state, "alice", "newpass1"));
}

// A change stopped between its writes is settled by the next sign-in, from the password that DL.edb accepts; until
// then no save runs. A name that DL.edb does not know names no file.
TEST_F(PasswordChangeTest, TheNextSignInFinishesOrUndoesAnInterruptedChange)
{
    const std::string oldBytes = ReadWholeFile(RecordsPath());
    const std::string pending = PendingRecordsPathOf(state, "alice");
    const auto pendingExists = [&pending] { return QFile::exists(QString::fromStdString(pending)); };

    // Stopped before DL.edb took the new password: the re-keyed copy is dropped.
    ASSERT_TRUE(RecordDb::Open(RecordsPath(), RecordsKeyOf("alice", "secret1")));
    ASSERT_TRUE(RecordDb::SetPassword(RecordsKeyOf("alice", "newpass1")));
    ASSERT_TRUE(RecordDb::CloseInto(RecordsPath(), pending));
    EXPECT_EQ(SaveRecordRows(state, state.signedIn, {}).status, RecordsSave::Status::ChangePending);
    EXPECT_EQ(CheckSignIn(state, "alice", "newpass1"), AccountCheck::refused);
    EXPECT_TRUE(pendingExists()) << "a refused password decided the change";
    EXPECT_EQ(CheckSignIn(state, "alice", "secret1"), AccountCheck::matched);
    EXPECT_FALSE(pendingExists());
    EXPECT_EQ(EntryUnder("secret1"), "alice01");

    // Stopped after DL.edb took it, before the rename: the re-keyed copy takes the records file's place.
    ASSERT_EQ(ChangePassword(state, "secret1", "newpass1", "newpass1").status, PasswordChangeStatus::Changed);
    ASSERT_TRUE(QFile::rename(QString::fromStdString(RecordsPath()), QString::fromStdString(pending)));
    WriteWholeFile(RecordsPath(), oldBytes);
    EXPECT_EQ(CheckSignIn(state, "alice", "secret1"), AccountCheck::refused);
    EXPECT_TRUE(pendingExists());
    EXPECT_EQ(CheckSignIn(state, "alice", "newpass1"), AccountCheck::matched);
    EXPECT_FALSE(pendingExists());
    EXPECT_EQ(EntryUnder("newpass1"), "alice01");
    EXPECT_EQ(EntryUnder("secret1"), "");

    const std::vector<std::string> entries = FolderEntries(folder.Path());
    EXPECT_EQ(CheckSignIn(state, "../elsewhere", "newpass1"), AccountCheck::refused);
    EXPECT_EQ(CheckSignIn(state, "bob", "newpass1"), AccountCheck::refused);
    EXPECT_EQ(FolderEntries(folder.Path()), entries);
}

} // namespace
