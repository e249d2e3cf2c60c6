#include "core/AccountsDatabase.h"

#include "core/AppState.h"
#include "core/BuildConfig.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/Settings.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/FileLock.h"
#include "platform/system/SystemServices.h"
#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/RegexMatcher.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace {

const std::string &AccountField()
{
    return Gbk("账户");
}

const std::string &PasswordField()
{
    return Gbk("密码");
}

// A folder of that name is no file: writing the file fails then, and must be told as such.
bool FileExists(const std::string &path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir();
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
    FirstRunResult result;
    if (!Settings::FileExists(state)) {
        if (!Settings::WriteDefaults(state, CreationStampText(state.now()))) {
            result.status = FirstRunResult::Status::FolderNotWritable;
            return result;
        }
        // Start at login defaults to on.
        if (state.services) {
            result.autostartFailed =
                !state.services->SetAutostart("Vodiviv", ConvertUtf8ToGbk(state.executablePath), false);
        }
    }
    BuildAccountsKey(state);
    const std::string path = AccountsDatabasePath(state);
    if (!FileExists(path)) {
        if (!CreateAccountsDatabase(state)) {
            result.status = FirstRunResult::Status::FolderNotWritable;
            return result;
        }
        result.accountsDatabaseCreated = true;
        return result;
    }
    if (!RecordDb::Open(path, state.accountsKey)) {
        result.status = FirstRunResult::Status::AccountsMismatch;
        return result;
    }
    RecordDb::Discard(path);
    return result;
}

void BuildAccountsKey(AppState &state)
{
    const std::string stamp = Settings::CreationStamp(state);
    const int count = CountRegexMatches(stamp);
    std::string digits;
    for (int i = 1; i <= count; ++i) {
        digits += GetRegexMatch(stamp, i);
    }
    state.accountsKey = TextMiddle(digits, 5, 5) + BuildConfig::accountsKeyText;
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
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    return std::string(hash);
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
    const std::string path = AccountsDatabasePath(state);
    if (!RecordDb::Open(path, state.accountsKey)) {
        return false;
    }
    bool matched = false;
    const int count = RecordDb::RecordCount();
    for (int i = 1; i <= count && !matched; ++i) {
        // Among records of the same name any one with the typed password signs in.
        matched = RecordDb::ReadField(1) == account && SignInPasswordMatches(RecordDb::ReadField(2), password);
        RecordDb::Next();
    }
    RecordDb::Discard(path);
    return matched;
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
    const std::string hash = HashSignInPassword(password);
    FileLock lock(AccountsLockPath(state));
    const std::string path = AccountsDatabasePath(state);
    if (hash.empty() || !lock.IsHeld() || !RecordDb::Open(path, state.accountsKey)) {
        return RegistrationResult::AccountsUnavailable;
    }
    if (AccountListed(account)) {
        RecordDb::Discard(path);
        return RegistrationResult::Exists;
    }
    const std::string recordsPath = RecordsDatabasePathOf(state, account);
    const bool recordsExisted = FileExists(recordsPath);
    if (!recordsExisted && !CreateRecordsDatabase(recordsPath, RecordsKeyOf(account, password))) {
        RecordDb::Discard(path);
        return RegistrationResult::RecordsFileFailed;
    }
    if (!AppendAccount(account, hash)) {
        RecordDb::Discard(path);
    } else if (RecordDb::Close(path)) {
        return RegistrationResult::Added;
    }
    if (!recordsExisted) {
        QFile::remove(QString::fromStdString(recordsPath));
    }
    return RegistrationResult::AccountsUnavailable;
}
