#include "core/AccountsDatabase.h"

#include "core/AppState.h"
#include "core/BuildConfig.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "core/StartAtLogin.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/RecordDbHandle.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileLock.h"
#include "platform/system/FileMoves.h"
#include "platform/system/FileProbe.h"
#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/RegexMatcher.h"

#include <cerrno>
#include <sodium.h>
#include <unistd.h>

namespace {

unsigned long long signInHashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t signInHashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const std::string &AccountField()
{
    return Gbk("账户");
}

const std::string &PasswordField()
{
    return Gbk("密码");
}

bool CreateAccountsDatabase(const AppState &state)
{
    const std::vector<FieldInf> fields = {
        {AccountField(), 10, accountTextLimit},
        {PasswordField(), 10, AccountsPasswordFieldWidth()},
    };
    return RecordDb::Create(AccountsDatabasePath(state), fields, state.accountsKey);
}

// True when DL.edb (open and current) has a record of this account name.
bool AccountListed(const std::string &account)
{
    const int count = RecordDb::RecordCount();
    for (int i = 1; i <= count; ++i) {
        RecordDb::GoTo(i);
        if (RecordDb::ReadField(1) == account) {
            return true;
        }
    }
    return false;
}

bool AppendAccount(const std::string &account, const std::string &hash)
{
    return RecordDb::AppendBlank() && RecordDb::WriteField(AccountField(), account) &&
           RecordDb::WriteField(PasswordField(), hash);
}

void Refuse(FirstRunResult &result, FirstRunResult::Status status, const std::string &path = {})
{
    result.status = status;
    result.filePath = path;
}

// What stands at path is no regular file: named, unless the path leads through a plain file, when it is the program's
// folder that cannot hold any file.
void RefuseNotAFile(FirstRunResult &result, const FileProbe &probe, const std::string &path)
{
    if (probe.error == ENOTDIR) {
        Refuse(result, FirstRunResult::Status::FolderNotWritable);
    } else {
        Refuse(result, FirstRunResult::Status::NotAFile, path);
    }
}

// When the settings file is missing: the start-at-login entry (it defaults to on), then every default setting in
// one write. The entry comes first so that a start stopped between the two, finding no settings file, does both
// again. False when the start cannot go on.
bool WriteFirstSettings(AppState &state, FirstRunResult &result)
{
    const FileProbe settings = Settings::Probe(state);
    if (settings.status == FileProbe::Status::File) {
        return true;
    }
    if (settings.status == FileProbe::Status::NotAFile) {
        RefuseNotAFile(result, settings, SettingsPath(state));
        return false;
    }
    if (settings.status != FileProbe::Status::Missing) {
        Refuse(result, FirstRunResult::Status::FileUnreadable, SettingsPath(state));
        return false;
    }
    if (state.services) {
        result.autostartFailed = !SetStartAtLoginEntry(state, true);
    }
    if (Settings::WriteDefaults(state, CreationStampText(state.now())) == Settings::DefaultsWrite::Failed) {
        Refuse(result, FirstRunResult::Status::FolderNotWritable);
        return false;
    }
    return true;
}

bool SetAsideUnowned(const AppState &state, const std::string &account, std::string &setAsidePath)
{
    const std::string stamp = state.now().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string suffix = attempt == 1 ? stamp : stamp + "-" + std::to_string(attempt);
        const std::string aside = SetAsideRecordsPathOf(state, account, suffix);
        if (RenameWithoutReplacing(RecordsDatabasePathOf(state, account), aside)) {
            setAsidePath = aside;
            return true;
        }
        if (ProbeFile(aside).status != FileProbe::Status::File) {
            return false;
        }
    }
    return false;
}

// Whether the file opens under key, read as a sign-in reads it; LastOpenFailure tells why not.
bool OpensUnder(const std::string &path, const std::string &key)
{
    return RecordDb::ReadRecords(
        path, key, [](std::size_t) {}, [](const std::vector<std::string_view> &) {});
}

// Gives the new account its records file. A records file of that name already there belongs to no account (the
// caller checked DL.edb under its lock). One that opens under the new account's key is the user's own (left when
// DL.edb was lost, copied in, or made by a registration of this name and password that was stopped): it is kept as
// it is. Any other is set aside under a new name, never deleted, and an empty one is made. One that cannot be read
// at all refuses the registration, writing nothing.
RegistrationResult::Status MakeRecordsFile(const AppState &state, const std::string &account,
                                           const std::string &password, RegistrationResult &result)
{
    using Status = RegistrationResult::Status;
    const std::string recordsPath = RecordsDatabasePathOf(state, account);
    const std::string key = RecordsKeyOf(account, password);
    switch (ProbeFile(recordsPath).status) {
    case FileProbe::Status::Unreadable:
        return Status::RecordsFileUnreadable;
    case FileProbe::Status::NotAFile:
        return Status::RecordsFileFailed;
    case FileProbe::Status::File:
        if (OpensUnder(recordsPath, key)) {
            result.recordsKept = true;
            return Status::Added;
        }
        if (RecordDb::LastOpenFailure() == RecordDb::OpenFailure::unreadable) {
            return RecordDb::LastOpenTooLarge() ? Status::RecordsFileTooLarge : Status::RecordsFileUnreadable;
        }
        if (!SetAsideUnowned(state, account, result.setAsidePath)) {
            return Status::RecordsFileFailed;
        }
        break;
    case FileProbe::Status::Missing:
        break;
    }
    if (!CreateRecordsDatabase(recordsPath, key)) {
        if (!result.setAsidePath.empty() && RenameWithoutReplacing(result.setAsidePath, recordsPath)) {
            result.setAsidePath.clear();
        }
        return Status::RecordsFileFailed;
    }
    return Status::Added;
}

} // namespace

std::string CreationStampText(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString stamp = QStringLiteral("%1年%2月%3日").arg(d.year(), 4, 10, QChar('0')).arg(d.month()).arg(d.day());
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        stamp += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    }
    return ToGbk(stamp);
}

FirstRunResult FirstRunSetup(AppState &state)
{
    FirstRunResult result = PrepareFirstRun(state);
    if (result.accountsCheckDue) {
        CheckAccountsDatabase(state, result);
    }
    return result;
}

FirstRunResult PrepareFirstRun(AppState &state)
{
    FirstRunResult result;
    // Best effort: a leftover that cannot be removed now is tried again at the next start.
    RemoveStaleTemporaries(state.programFolder);
    RemoveStaleStartAtLoginTemporaries(state);
    if (!WriteFirstSettings(state, result) || !BuildAccountsKey(state)) {
        if (result.status == FirstRunResult::Status::Ready) {
            Refuse(result, FirstRunResult::Status::FileUnreadable, SettingsPath(state));
        }
        return result;
    }
    const std::string path = AccountsDatabasePath(state);
    FileProbe accounts = ProbeFile(path);
    if (accounts.status == FileProbe::Status::Missing) {
        // Under the accounts lock, so that two copies starting at once make one DL.edb, not one over the other.
        FileLock lock(AccountsLockPath(state));
        accounts = ProbeFile(path);
        if (lock.IsHeld() && accounts.status == FileProbe::Status::Missing) {
            if (!CreateAccountsDatabase(state)) {
                Refuse(result, FirstRunResult::Status::FolderNotWritable);
            }
            result.accountsDatabaseCreated = result.status == FirstRunResult::Status::Ready;
            return result;
        }
    }
    switch (accounts.status) {
    case FileProbe::Status::File:
        result.accountsCheckDue = true;
        break;
    case FileProbe::Status::Unreadable:
        Refuse(result, FirstRunResult::Status::FileUnreadable, path);
        break;
    case FileProbe::Status::Missing: // the lock could not be had
        Refuse(result, FirstRunResult::Status::FolderNotWritable);
        break;
    case FileProbe::Status::NotAFile:
        RefuseNotAFile(result, accounts, path);
        break;
    }
    return result;
}

void CheckAccountsDatabase(const AppState &state, FirstRunResult &result)
{
    const std::string path = AccountsDatabasePath(state);
    if (!RecordDbHandle::Open(path, state.accountsKey)) {
        if (RecordDb::LastOpenFailure() == RecordDb::OpenFailure::unreadable) {
            Refuse(result, FirstRunResult::Status::FileUnreadable, path);
        } else {
            Refuse(result, FirstRunResult::Status::AccountsMismatch);
        }
    }
    result.accountsCheckDue = false;
}

bool BuildAccountsKey(AppState &state)
{
    const std::optional<std::string> stamp = Settings::CreationStamp(state);
    if (!stamp) {
        return false;
    }
    const int count = CountRegexMatches(*stamp);
    std::string digits;
    for (int i = 1; i <= count; ++i) {
        digits += GetRegexMatch(*stamp, i);
    }
    state.accountsKey = TextMiddle(digits, 5, 5) + BuildConfig::accountsKeyText;
    return true;
}

int AccountsPasswordFieldWidth()
{
    return static_cast<int>(crypto_pwhash_STRBYTES);
}

std::string HashSignInPassword(const std::string &password)
{
    if (sodium_init() < 0) {
        return {};
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), signInHashOpsLimit, signInHashMemLimit) != 0) {
        return {};
    }
    return std::string(hash);
}

void SetSignInHashLimitsForTesting(unsigned long long opsLimit, std::size_t memLimit)
{
    signInHashOpsLimit = opsLimit;
    signInHashMemLimit = memLimit;
}

bool SignInPasswordMatches(const std::string &storedHash, const std::string &password)
{
    if (storedHash.empty() || sodium_init() < 0) {
        return false;
    }
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

bool VerifyAccount(const AppState &state, const std::string &account, const std::string &password)
{
    return CheckAccount(state, account, password) == AccountCheck::matched;
}

AccountCheck CheckAccount(const AppState &state, const std::string &account, const std::string &password)
{
    const std::string path = AccountsDatabasePath(state);
    const RecordDbHandle db = RecordDbHandle::Open(path, state.accountsKey);
    if (!db) {
        return RecordDb::LastOpenFailure() == RecordDb::OpenFailure::unreadable ? AccountCheck::unreadable
                                                                                : AccountCheck::refused;
    }
    bool matched = false;
    const int count = RecordDb::RecordCount();
    for (int i = 1; i <= count && !matched; ++i) {
        // Among records of the same name any one with the typed password signs in.
        matched = RecordDb::ReadField(1) == account && SignInPasswordMatches(RecordDb::ReadField(2), password);
        RecordDb::Next();
    }
    return matched ? AccountCheck::matched : AccountCheck::refused;
}

bool StartsWithChineseChar(const std::string &text)
{
    std::string compact = TextReplaceAll(TextReplaceAll(text, " ", ""), "\xA1\xA1", "");
    if (compact.size() <= 1) {
        return false;
    }
    auto first = static_cast<unsigned char>(text[0]);
    auto second = static_cast<unsigned char>(text[1]);
    return first >= 0xB0 && first <= 0xF7 && second >= 0xA1 && second <= 0xFE;
}

RegistrationResult RegisterAccount(const AppState &state, const std::string &account, const std::string &password)
{
    using Status = RegistrationResult::Status;
    RegistrationResult result;
    const std::string hash = HashSignInPassword(password);
    // The records lock first, as in every step that takes both.
    FileLock recordsLock(RecordsLockPathOf(state, account));
    FileLock lock(AccountsLockPath(state));
    const std::string path = AccountsDatabasePath(state);
    if (hash.empty()) {
        result.status = Status::AccountsUnavailable;
        return result;
    }
    if (!recordsLock.IsHeld() || !lock.IsHeld()) {
        result.status = Status::FolderNotWritable;
        return result;
    }
    RecordDbHandle db = RecordDbHandle::Open(path, state.accountsKey);
    if (!db) {
        result.status = Status::AccountsUnavailable;
        return result;
    }
    if (AccountListed(account)) {
        result.status = Status::Exists;
        return result;
    }
    const std::string recordsPath = RecordsDatabasePathOf(state, account);
    result.status = MakeRecordsFile(state, account, password, result);
    if (result.status != Status::Added) {
        return result;
    }
    if (AppendAccount(account, hash) && db.Close()) {
        return result;
    }
    result.status = Status::AccountsUnavailable;
    // Only a file this call made is removed: a kept one was there before, and stays where and as it was.
    if (result.recordsKept) {
        result.recordsKept = false;
        return result;
    }
    ::unlink(recordsPath.c_str());
    if (!result.setAsidePath.empty() && RenameWithoutReplacing(result.setAsidePath, recordsPath)) {
        result.setAsidePath.clear();
    }
    return result;
}
