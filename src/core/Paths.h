#pragma once

#include <string>

struct AppState;
struct SignedInUser;

// The program's files, all in its folder, and the keys that open its databases.

// A file of the program's folder, given its GBK name.
std::string PathInProgramFolder(const AppState &state, const std::string &gbkName);
std::string SettingsPath(const AppState &state);
std::string AccountsDatabasePath(const AppState &state);
// The lock held while DL.edb is read, changed and written back.
std::string AccountsLockPath(const AppState &state);
std::string RecordsDatabasePath(const AppState &state, const SignedInUser &user);
std::string RecordsDatabasePathOf(const AppState &state, const std::string &account);
// The lock held while one account's records file is saved, re-keyed or made at registration.
std::string RecordsLockPathOf(const AppState &state, const std::string &account);
// The records file under the new key while a change of password is under way (see PasswordChange.h).
std::string PendingRecordsPathOf(const AppState &state, const std::string &account);
// A name for a records file that no account owns, set aside at the registration of its name: it never ends in
// "data.edb", so it is no account's records file.
std::string SetAsideRecordsPathOf(const AppState &state, const std::string &account, const std::string &stamp);

// The opening of a message that a file of the program could not be read, naming it and the cause (GBK): something
// other than a regular file in its place, or an error of the disk or the file system. A missing file is never told
// this way: only a file that is there, or may be, and could not be read.
std::string UnreadableFileText(const std::string &path);

// The records database's password: the account name, a fixed text and the first three bytes of the sign-in
// password.
std::string RecordsKey(const SignedInUser &user);
std::string RecordsKeyOf(const std::string &account, const std::string &password);
