#pragma once

#include <QDateTime>
#include <string>

struct AppState;

// The accounts database DL.edb, the first-run setup of the program's folder and the password that unlocks the
// accounts database. Sign-in passwords are kept only as Argon2id hashes.

// The creation stamp written at the first run: "2026年12月14日5时10分59秒" (no leading zeros), or only the date
// at exactly midnight. GBK.
std::string CreationStampText(const QDateTime &when);

struct FirstRunResult
{
    enum class Status {
        Ready,
        // The settings file or DL.edb could not be made in the program's folder.
        FolderNotWritable,
        // DL.edb exists but does not open with the key made from the settings file's creation stamp (the settings
        // file was deleted or edited, or DL.edb is damaged). DL.edb is never overwritten.
        AccountsMismatch,
    };
    Status status = Status::Ready;
    bool accountsDatabaseCreated = false; // a new, empty DL.edb was made: the notice is due
    bool autostartFailed = false;         // the default start-at-login entry could not be written
};

// Writes the default settings and the start-at-login entry when the settings file is missing, builds
// accountsKey, makes an empty DL.edb (already under its key) when that file is missing, and otherwise checks that
// DL.edb opens with the key.
FirstRunResult FirstRunSetup(AppState &state);

// accountsKey := five digits of the creation stamp (from its fifth digit on) and a fixed text.
void BuildAccountsKey(AppState &state);

// Width of the accounts database's password field: enough for an Argon2id hash string.
int AccountsPasswordFieldWidth();

// Account names and passwords are kept to this many bytes.
constexpr int accountTextLimit = 20;

std::string HashSignInPassword(const std::string &password);
bool SignInPasswordMatches(const std::string &storedHash, const std::string &password);

// True when some record of DL.edb has this account and password. False also when DL.edb does not open.
bool VerifyAccount(const AppState &state, const std::string &account, const std::string &password);

// True when the text begins with a GB2312 Chinese character (after leading spaces are ignored for the length
// test only, as the registration rule has it).
bool StartsWithChineseChar(const std::string &text);

enum class RegistrationResult {
    Added,
    Exists,
    AccountsUnavailable, // DL.edb does not open with accountsKey, or cannot be locked or written
    RecordsFileFailed,   // the account's records file could not be made
};

// Registers an account as one step, under the accounts lock: the account's records file is made first (an
// existing one is kept as it is), then the account with the hash of its password is appended to DL.edb. When the
// append fails, a records file made by this call is removed again, so no account is left without its file and no
// new file without its account.
RegistrationResult RegisterAccount(const AppState &state, const std::string &account, const std::string &password);
