#pragma once

#include <QDateTime>
#include <cstddef>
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
        // Something other than a regular file (a folder, a FIFO) stands where the settings file or DL.edb belongs:
        // nothing was written in its place. filePath names it.
        NotAFile,
        // DL.edb exists but does not open with the key made from the settings file's creation stamp (the settings
        // file was deleted or edited, or DL.edb is damaged). DL.edb is never overwritten.
        AccountsMismatch,
        // The system could not tell whether the settings file or DL.edb exists, or could not read it (an error other
        // than "no such file"): nothing was written. filePath names the file.
        FileUnreadable,
    };
    Status status = Status::Ready;
    std::string filePath;
    bool accountsDatabaseCreated = false; // a new, empty DL.edb was made: the notice is due
    bool autostartFailed = false;         // the default start-at-login entry could not be written
    bool accountsCheckDue = false;        // DL.edb exists and CheckAccountsDatabase has yet to open it
};

// Removes what interrupted writes left in the program's folder and beside the start-at-login entry; when the settings
// file is missing writes the start-at-login entry and then the whole default settings file in one atomic write;
// builds accountsKey; makes an empty DL.edb (already under its key) when that file is missing, and otherwise checks
// that DL.edb opens with the key. Each step is repeated by the next start until it is done, so a first start stopped
// at any point ends, at the next start, as one that ran through.
FirstRunResult FirstRunSetup(AppState &state);

// The same in two parts, so that the sign-in window can be on the screen before the key derivation that checking
// DL.edb costs: PrepareFirstRun does every step but that check and sets accountsCheckDue when it is still to be
// made; CheckAccountsDatabase makes it (status AccountsMismatch when DL.edb does not open with accountsKey) and
// clears accountsCheckDue. The key it derived stays cached for the sign-in.
FirstRunResult PrepareFirstRun(AppState &state);
void CheckAccountsDatabase(const AppState &state, FirstRunResult &result);

// accountsKey := five digits of the creation stamp (from its fifth digit on) and a fixed text. False, leaving
// accountsKey as it was, when the settings file could not be read.
bool BuildAccountsKey(AppState &state);

// Width of the accounts database's password field: enough for an Argon2id hash string.
int AccountsPasswordFieldWidth();

// Account names and passwords are kept to this many bytes.
constexpr int accountTextLimit = 20;

std::string HashSignInPassword(const std::string &password);

// Test seam: Argon2id limits of the sign-in password hashes made from now on in this process (the program keeps
// libsodium's interactive limits). A hash carries its own limits, so checking one needs no seam.
void SetSignInHashLimitsForTesting(unsigned long long opsLimit, std::size_t memLimit);
bool SignInPasswordMatches(const std::string &storedHash, const std::string &password);

// Whether some record of DL.edb has this account and password; unreadable when DL.edb could not be read at all (an
// error is not a wrong password). A DL.edb that was read but does not open with accountsKey refuses every account.
enum class AccountCheck { matched, refused, unreadable };
AccountCheck CheckAccount(const AppState &state, const std::string &account, const std::string &password);

// True when CheckAccount matched.
bool VerifyAccount(const AppState &state, const std::string &account, const std::string &password);

// True when the text begins with a GB2312 Chinese character (after leading spaces are ignored for the length
// test only, as the registration rule has it).
bool StartsWithChineseChar(const std::string &text);

struct RegistrationResult
{
    enum class Status {
        Added,
        Exists,
        AccountsUnavailable,   // DL.edb does not open with accountsKey, or cannot be written
        FolderNotWritable,     // a lock file could not be made (or locked) in the program's folder; nothing written
        RecordsFileFailed,     // the account's records file could not be made, or the old one set aside
        RecordsFileUnreadable, // the system could not tell whether the account's records file exists, or read it
        RecordsFileTooLarge,   // the account's records file is larger than the record engine reads
    };
    Status status = Status::Added;
    // Added with the records file that was already there: it opened under the new account's records key, so it was
    // taken over as it was, rows and bytes, never rewritten.
    bool recordsKept = false;
    // A records file of that name that no account owned and that does not open under the new account's key was
    // renamed to this path (it is never deleted). Set whatever the status, when it could not be put back.
    std::string setAsidePath;
};

// Registers an account as one step, under the account's records lock and the accounts lock: a records file of that
// name that no account owns is kept when it opens under the new account's records key and set aside otherwise; a
// file that cannot be read at all refuses the registration. When there is none, the account's records file is made.
// Then the account with the hash of its password is appended to DL.edb. When the append fails, a records file made
// by this call is removed again, a file set aside is put back, and a kept file stays as it was. A registration
// stopped at any point leaves the name free to register again.
RegistrationResult RegisterAccount(const AppState &state, const std::string &account, const std::string &password);
