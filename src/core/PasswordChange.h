#pragma once

#include "core/AccountsDatabase.h"
#include "core/RecordsStore.h"

#include <string>

struct AppState;

// The signed-in user's change of password, as one all-or-nothing step that survives a crash at any point.
//
// The records file is never rewritten in place. Under the account's records lock (which saves and registrations
// take too) the change writes the records under the new key into a second file, "<account>data.edb.rekey", then
// writes the new password's hash into DL.edb, which is the moment of the change, then renames the second file
// over the records file. Stopped before the DL.edb write, the old password signs in and the second file is
// dropped; stopped after it, the new password signs in and the second file is renamed into place. That decision
// is taken at the next sign-in (CheckSignIn) from the password that DL.edb accepted, under the records lock.
enum class PasswordChangeStatus {
    Changed,
    // Refusals, checked in this order; nothing is written.
    WrongOldPassword,  // the old password is not the account's (checked against its stored hash)
    Empty,             // no new password
    TooShort,          // fewer than 6 bytes
    TooLong,           // more than 20 bytes, the registration's limit
    Mismatch,          // the confirmation differs (letter case counts)
    StartsWithChinese, // the registration's password rule
    // Failures; nothing is changed: DL.edb keeps the old password and the records file its old key.
    RecordsNotOpened,   // the records file was read and does not open with the old password's key (damaged, or kept
                        // under another password)
    RecordsNotWritten,  // the re-keyed copy, or the records lock file, could not be written (disk full, folder not
                        // writable)
    RecordsFileError,   // a records file of the account could not be read at all (see filePath and fileFault)
    AccountsNotWritten, // DL.edb could not be locked, read or written
};

struct PasswordChangeResult
{
    PasswordChangeStatus status = PasswordChangeStatus::Changed;
    // With RecordsFileError: the file (the records file, or the re-keyed copy of a change stopped half-way) and why.
    std::string filePath;
    RecordsFileFault fileFault = RecordsFileFault::unreadable;
    // After a change: the remembered password could not be forgotten in the settings file.
    bool rememberedPasswordKept = false;
    // After a change: the re-keyed records could not be renamed into place; the next sign-in does it, and until
    // then nothing can be saved.
    bool recordsFilePending = false;
};

// Checks the entries, then changes the password as described above. After a change the signed-in state's password
// prefix follows the new password, and the remembered password is forgotten.
PasswordChangeResult ChangePassword(AppState &state, const std::string &oldPassword, const std::string &newPassword,
                                    const std::string &confirmation);

// The sign-in's check of the account and password against DL.edb (see CheckAccount). When they match and a change
// of password of the account was stopped half-way, it is then finished or undone (see above) before the records
// are read.
AccountCheck CheckSignIn(const AppState &state, const std::string &account, const std::string &password);
