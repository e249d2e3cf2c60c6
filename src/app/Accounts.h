#pragma once

#include "app/AppState.h"

#include <QDateTime>
#include <string>

class QWidget;

// The accounts database DL.edb, the first-run setup of the program's folder and the password that unlocks the
// accounts database. Sign-in passwords are kept only as Argon2id hashes.

// The creation stamp written at the first run: "2026年12月14日5时10分59秒" (no leading zeros), or only the date
// at exactly midnight. GBK.
std::string CreationStamp(const QDateTime &when);

// Writes the default settings when the settings file is missing (then also registers the autostart entry),
// builds accountsKey, and makes an empty DL.edb with its notice when that file is missing.
void FirstRunSetup(AppState &state, QWidget *owner);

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

enum class AppendAccountResult { Added, Exists, Unavailable };

// Appends the account with the hash of its password, unless an account of that exact name exists. Unavailable
// when DL.edb does not open with accountsKey or cannot be written.
AppendAccountResult AppendAccount(const AppState &state, const std::string &account, const std::string &password);
