#include "core/PasswordChange.h"

#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/SessionSecrets.h"
#include "core/Settings.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/RecordDbHandle.h"
#include "platform/system/FileLock.h"
#include "platform/system/FileMoves.h"
#include "platform/system/FileProbe.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <unistd.h>

namespace {

constexpr int minimumPasswordLength = 6;

PasswordChangeStatus RefusalOf(const AppState &state, const std::string &oldPassword, const std::string &newPassword,
                               const std::string &confirmation)
{
    if (!VerifyAccount(state, state.signedIn.account, oldPassword)) {
        return PasswordChangeStatus::WrongOldPassword;
    }
    if (newPassword.empty()) {
        return PasswordChangeStatus::Empty;
    }
    if (TextLength(newPassword) < minimumPasswordLength) {
        return PasswordChangeStatus::TooShort;
    }
    if (TextLength(newPassword) > accountTextLimit) {
        return PasswordChangeStatus::TooLong;
    }
    if (newPassword != confirmation) {
        return PasswordChangeStatus::Mismatch;
    }
    if (StartsWithChineseChar(newPassword)) {
        return PasswordChangeStatus::StartsWithChinese;
    }
    return PasswordChangeStatus::Changed;
}

bool OpensWith(const std::string &path, const std::string &key)
{
    return static_cast<bool>(RecordDbHandle::Open(path, key));
}

// After an open of path that failed: a file that could not be read at all is named, one that was read did not open
// with the key.
void RefuseUnopened(PasswordChangeResult &result, const std::string &path)
{
    if (RecordDb::LastOpenFailure() != RecordDb::OpenFailure::unreadable) {
        result.status = PasswordChangeStatus::RecordsNotOpened;
        return;
    }
    result.status = PasswordChangeStatus::RecordsFileError;
    result.filePath = path;
    result.fileFault = RecordDb::LastOpenTooLarge() ? RecordsFileFault::tooLarge : RecordsFileFault::unreadable;
}

void RefuseUnreadable(PasswordChangeResult &result, const std::string &path)
{
    result.status = PasswordChangeStatus::RecordsFileError;
    result.filePath = path;
    result.fileFault = RecordsFileFault::unreadable;
}

// Writes the records under the new key into the pending file; the records file stays as it was. False, with the
// reason in result, when it does not open with fromKey or the copy cannot be written.
bool WriteRekeyedCopy(const std::string &path, const std::string &pendingPath, const std::string &fromKey,
                      const std::string &toKey, PasswordChangeResult &result)
{
    RecordDbHandle db = RecordDbHandle::Open(path, fromKey);
    if (!db) {
        RefuseUnopened(result, path);
        return false;
    }
    if (!RecordDb::SetPassword(toKey) || !db.CloseInto(pendingPath)) {
        result.status = PasswordChangeStatus::RecordsNotWritten;
        return false;
    }
    return true;
}

// With the records lock held and password accepted by DL.edb: a pending file under that password's key is the
// finished change (rolled forward); otherwise the change never reached DL.edb, and the pending file goes, but only
// while the records file opens with that key, so that nothing readable is ever dropped. False, with the reason in
// result, when the change could not be settled.
bool SettleInterruptedChange(const AppState &state, const std::string &account, const std::string &password,
                             PasswordChangeResult &result)
{
    const std::string pendingPath = PendingRecordsPathOf(state, account);
    const FileProbe pending = ProbeFile(pendingPath);
    if (pending.status == FileProbe::Status::Missing) {
        return true;
    }
    if (pending.status != FileProbe::Status::File) {
        RefuseUnreadable(result, pendingPath);
        return false;
    }
    const std::string key = RecordsKeyOf(account, password);
    const std::string path = RecordsDatabasePathOf(state, account);
    if (OpensWith(pendingPath, key)) {
        if (!RenameDurably(pendingPath, path)) {
            result.status = PasswordChangeStatus::RecordsNotWritten;
            return false;
        }
        return true;
    }
    if (!OpensWith(path, key)) {
        RefuseUnopened(result, path);
        return false;
    }
    if (::unlink(pendingPath.c_str()) != 0) {
        result.status = PasswordChangeStatus::RecordsNotWritten;
        return false;
    }
    return true;
}

// Writes the hash into the first record of the account in DL.edb, under the accounts lock.
bool StorePasswordHash(const AppState &state, const std::string &hash)
{
    FileLock lock(AccountsLockPath(state));
    const std::string path = AccountsDatabasePath(state);
    if (!lock.IsHeld()) {
        return false;
    }
    RecordDbHandle db = RecordDbHandle::Open(path, state.accountsKey);
    const int count = db ? RecordDb::RecordCount() : 0;
    for (int record = 1; record <= count; ++record) {
        RecordDb::GoTo(record);
        if (RecordDb::ReadField(1) == state.signedIn.account) {
            return RecordDb::WriteField(2, hash) && db.Close();
        }
    }
    return false;
}

// The records under the new key in the pending file, when there is a records file at all. False, with the reason in
// result, when that could not be done.
bool PrepareRekeyedRecords(const AppState &state, const std::string &oldPassword, const std::string &newPassword,
                           PasswordChangeResult &result)
{
    const std::string &account = state.signedIn.account;
    const std::string path = RecordsDatabasePathOf(state, account);
    switch (ProbeFile(path).status) {
    case FileProbe::Status::Missing:
        return true;
    case FileProbe::Status::Unreadable:
    case FileProbe::Status::NotAFile:
        RefuseUnreadable(result, path);
        return false;
    case FileProbe::Status::File:
        break;
    }
    const std::string pendingPath = PendingRecordsPathOf(state, account);
    if (!WriteRekeyedCopy(path, pendingPath, RecordsKeyOf(account, oldPassword), RecordsKeyOf(account, newPassword),
                          result)) {
        ::unlink(pendingPath.c_str());
        return false;
    }
    return true;
}

bool ForgetRememberedPassword(const AppState &state)
{
    const bool switchedOff = Settings::SetRememberPassword(state, false);
    return Settings::SetRememberedPasswordCode(state, "") && switchedOff;
}

void SetPasswordPrefix(AppState &state, const std::string &password)
{
    WipeText(state.signedIn.passwordPrefix);
    state.signedIn.passwordPrefix = TextLeft(password, 4);
}

} // namespace

PasswordChangeResult ChangePassword(AppState &state, const std::string &oldPassword, const std::string &newPassword,
                                    const std::string &confirmation)
{
    PasswordChangeResult result;
    const std::string &account = state.signedIn.account;
    FileLock recordsLock(RecordsLockPathOf(state, account));
    result.status = RefusalOf(state, oldPassword, newPassword, confirmation);
    if (result.status != PasswordChangeStatus::Changed) {
        return result;
    }
    // The lock file is made in the program's folder: when it cannot be, nothing of the change can be written there.
    if (!recordsLock.IsHeld()) {
        result.status = PasswordChangeStatus::RecordsNotWritten;
        return result;
    }
    if (!SettleInterruptedChange(state, account, oldPassword, result)) {
        return result;
    }
    const std::string hash = HashSignInPassword(newPassword);
    if (hash.empty()) {
        result.status = PasswordChangeStatus::AccountsNotWritten;
        return result;
    }
    if (!PrepareRekeyedRecords(state, oldPassword, newPassword, result)) {
        return result;
    }
    const std::string pendingPath = PendingRecordsPathOf(state, account);
    if (!StorePasswordHash(state, hash)) {
        ::unlink(pendingPath.c_str());
        result.status = PasswordChangeStatus::AccountsNotWritten;
        return result;
    }
    // DL.edb holds the new password: the change has happened, whatever follows.
    SetPasswordPrefix(state, newPassword);
    const FileProbe pending = ProbeFile(pendingPath);
    result.recordsFilePending = pending.status != FileProbe::Status::Missing &&
                                !RenameDurably(pendingPath, RecordsDatabasePathOf(state, account));
    result.rememberedPasswordKept = !ForgetRememberedPassword(state);
    return result;
}

AccountCheck CheckSignIn(const AppState &state, const std::string &account, const std::string &password)
{
    // Checked before any file is named after the account: a name typed at sign-in is only trusted once DL.edb knows it.
    const AccountCheck check = CheckAccount(state, account, password);
    if (check != AccountCheck::matched) {
        return check;
    }
    FileLock recordsLock(RecordsLockPathOf(state, account));
    if (!recordsLock.IsHeld() || ProbeFile(PendingRecordsPathOf(state, account)).status == FileProbe::Status::Missing) {
        return check;
    }
    // Another copy may have finished a change since the first check: the password is checked again under the lock
    // before it decides the interrupted change. A change that cannot be settled now leaves both files as they are;
    // the records then do not open, which the main window tells, and the next sign-in tries again.
    const AccountCheck again = CheckAccount(state, account, password);
    if (again == AccountCheck::matched) {
        PasswordChangeResult unsettled;
        SettleInterruptedChange(state, account, password, unsettled);
    }
    return again;
}
