/*
 * Keeps the accounts database DL.edb through RecordDb, which works on one open database at a time.
 * Each function that reads DL.edb opens it with state.accountsKey, walks records 1 to RecordCount
 * by reading fields of the current record and calling Next, then closes it. BuildAccountsKey must
 * therefore run before any open. The first-run setup orders its steps to match: it writes the
 * settings with the creation stamp, derives the key from that stamp, then creates DL.edb under
 * that key. Passwords are stored as libsodium crypto_pwhash_str strings and checked with
 * crypto_pwhash_str_verify.
 */
#include "app/Accounts.h"

#include "app/AppSettings.h"
#include "app/BuildSettings.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/recorddb/RecordDb.h"
#include "text/GbkString.h"
#include "text/RegexMatcher.h"

#include <QFileInfo>
#include <sodium.h>

namespace {

const char *const accountField = "账户";
const char *const passwordField = "密码";

bool FileExists(const std::string &path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}

// Opens DL.edb with accountsKey; the caller closes it.
bool OpenAccounts(const AppState &state)
{
    return RecordDb::Open(state.AccountsDatabasePath(), state.accountsKey);
}

bool CreateAccountsDatabase(const AppState &state)
{
    const std::string path = state.AccountsDatabasePath();
    std::vector<FieldInf> fields = {
        {Gbk(accountField), 10, accountTextLimit},
        {Gbk(passwordField), 10, AccountsPasswordFieldWidth()},
    };
    // The new file is opened with an empty password so that SetPassword can put accountsKey on it.
    if (!RecordDb::Create(path, fields) || !RecordDb::Open(path, "")) {
        return false;
    }
    bool keyed = RecordDb::SetPassword(state.accountsKey);
    // Close runs even when keying failed, so the database is never left open; success needs both.
    return RecordDb::Close(path) && keyed;
}

} // namespace

std::string CreationStamp(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // The year is padded to four digits (999 gives "0999"); month and day are not padded.
    QString stamp = QStringLiteral("%1年%2月%3日").arg(d.year(), 4, 10, QChar('0')).arg(d.month()).arg(d.day());
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        stamp += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    }
    return ToGbk(stamp);
}

void FirstRunSetup(AppState &state, QWidget *owner)
{
    // Defaults are written only when the settings file is missing, so an existing file is never
    // overwritten.
    if (!FileExists(state.SettingsPath())) {
        AppSettings::Write(state, "建立日期", "日期", CreationStamp(state.now()));
        AppSettings::SetSwitch(state, "是否保存", "保存账号", false);
        AppSettings::SetSwitch(state, "是否保存", "保存密码", false);
        AppSettings::SetSwitch(state, "是否保存", "自动登录", false);
        AppSettings::SetSwitch(state, "是否自动提示更新", "是否自动提示更新", true);
        AppSettings::SetSwitch(state, "是否开启搜索栏", "是否开启搜索栏", true);
        AppSettings::SetSwitch(state, "是否开机启动", "是否开机启动", true);
        // Start at boot defaults to on.
        if (state.services) {
            state.services->SetAutostart("Vodiviv", ConvertUtf8ToGbk(state.programFolder) + "/Vodiviv", false);
        }
    }
    // Runs after the stamp is written and before DL.edb is created, because creation keys the file
    // with the result.
    BuildAccountsKey(state);
    if (!FileExists(state.AccountsDatabasePath())) {
        CreateAccountsDatabase(state);
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
    }
}

void BuildAccountsKey(AppState &state)
{
    const std::string stamp = AppSettings::Read(state, "建立日期", "日期");
    const int count = CountRegexMatches(stamp);
    std::string digits;
    for (int i = 1; i <= count; ++i) {
        // Matches are numbered from 1 and are joined in order.
        digits += GetRegexMatch(stamp, i);
    }
    state.accountsKey = TextMiddle(digits, 5, 5) + BuildSettings::AccountsKeyText();
}

int AccountsPasswordFieldWidth()
{
    return static_cast<int>(crypto_pwhash_STRBYTES);
}

std::string HashSignInPassword(const std::string &password)
{
    // sodium_init returns 0 or 1 when the library is usable. Any failure yields an empty string,
    // which AppendAccount treats as Unavailable.
    if (sodium_init() < 0) {
        return {};
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};
    }
    // crypto_pwhash_str leaves a NUL-terminated string in the buffer, so the string ends at the
    // terminator.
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
    const std::string path = state.AccountsDatabasePath();
    if (!OpenAccounts(state)) {
        return false;
    }
    bool matched = false;
    const int count = RecordDb::RecordCount();
    for (int i = 1; i <= count && !matched; ++i) {
        // Among records of the same name any one with the typed password signs in.
        matched = RecordDb::ReadField(1) == account && SignInPasswordMatches(RecordDb::ReadField(2), password);
        RecordDb::Next();
    }
    RecordDb::Close(path);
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

AppendAccountResult AppendAccount(const AppState &state, const std::string &account, const std::string &password)
{
    // Hashing happens before DL.edb is opened, so a hashing failure leaves the file untouched.
    const std::string hash = HashSignInPassword(password);
    const std::string path = state.AccountsDatabasePath();
    if (hash.empty() || !OpenAccounts(state)) {
        return AppendAccountResult::Unavailable;
    }
    const int count = RecordDb::RecordCount();
    for (int i = 1; i <= count; ++i) {
        // An exact byte comparison, so names differing only in case or spacing count as different
        // accounts.
        if (RecordDb::ReadField(1) == account) {
            RecordDb::Close(path);
            return AppendAccountResult::Exists;
        }
        RecordDb::Next();
    }
    bool written = RecordDb::AppendBlank() && RecordDb::WriteField(Gbk(accountField), account) &&
                   RecordDb::WriteField(Gbk(passwordField), hash);
    // Close runs even after a failed write; the result is Added only when both the writes and the
    // close succeeded.
    bool saved = RecordDb::Close(path);
    return written && saved ? AppendAccountResult::Added : AppendAccountResult::Unavailable;
}
