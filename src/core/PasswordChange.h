#pragma once

#include <string>

struct AppState;

// The signed-in user's change of password, as one all-or-nothing step.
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
    RecordsNotRekeyed,  // the records file does not open with the present key, or could not be written
    AccountsNotWritten, // DL.edb could not be locked, read or written; the records file is back under its old key
    // DL.edb kept the old password, and the records file could not be put back: it stays under the new
    // password's key, which this sign-in goes on using so that its saves still open it.
    AccountsNotWrittenRecordsStillRekeyed,
};

struct PasswordChangeResult
{
    PasswordChangeStatus status = PasswordChangeStatus::Changed;
    // After a change: the remembered password could not be forgotten in the settings file.
    bool rememberedPasswordKept = false;
};

// Checks the entries, then re-keys the account's records file (when there is one) to the key made from the new
// password, and only when that worked writes the new password's hash into the account's record of DL.edb under
// the accounts lock; if that write fails the records file is put back under its old key. After a change the
// signed-in state's password prefix follows the new password, and the remembered password is forgotten.
PasswordChangeResult ChangePassword(AppState &state, const std::string &oldPassword, const std::string &newPassword,
                                    const std::string &confirmation);
