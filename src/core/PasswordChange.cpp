#include "core/PasswordChange.h"

#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/SessionSecrets.h"
#include "core/Settings.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/FileLock.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QFileInfo>

namespace {

constexpr int minimumPasswordLength = 6;

PasswordChangeStatus RefusalOf(const AppState &state, const std::string &oldPassword, const std::string &newPassword,
                               const std::string &confirmation)
{
    if (!VerifyAccount(state, state.signedInAccount, oldPassword)) {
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

// Puts the records file under another key; a missing file needs nothing. False, with the file as it was, when it
// does not open with fromKey or cannot be written.
bool RekeyRecords(const std::string &path, const std::string &fromKey, const std::string &toKey)
{
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        return true;
    }
    if (RecordDb::IsOpen(path) || !RecordDb::Open(path, fromKey)) {
        return false;
    }
    if (!RecordDb::SetPassword(toKey)) {
        RecordDb::Discard(path);
        return false;
    }
    return RecordDb::Close(path);
}

// Writes the hash into the first record of the account in DL.edb, under the accounts lock.
bool StorePasswordHash(const AppState &state, const std::string &hash)
{
    FileLock lock(AccountsLockPath(state));
    const std::string path = AccountsDatabasePath(state);
    if (!lock.IsHeld() || RecordDb::IsOpen(path) || !RecordDb::Open(path, state.accountsKey)) {
        return false;
    }
    const int count = RecordDb::RecordCount();
    for (int record = 1; record <= count; ++record) {
        RecordDb::GoTo(record);
        if (RecordDb::ReadField(1) == state.signedInAccount) {
            if (!RecordDb::WriteField(2, hash)) {
                break;
            }
            return RecordDb::Close(path);
        }
    }
    RecordDb::Discard(path);
    return false;
}

bool ForgetRememberedPassword(const AppState &state)
{
    const bool switchedOff = Settings::SetRememberPassword(state, false);
    return Settings::SetRememberedPasswordCode(state, "") && switchedOff;
}

void SetPasswordPrefix(AppState &state, const std::string &password)
{
    WipeText(state.passwordPrefix);
    state.passwordPrefix = TextLeft(password, 4);
}

} // namespace

PasswordChangeResult ChangePassword(AppState &state, const std::string &oldPassword, const std::string &newPassword,
                                    const std::string &confirmation)
{
    PasswordChangeResult result;
    result.status = RefusalOf(state, oldPassword, newPassword, confirmation);
    if (result.status != PasswordChangeStatus::Changed) {
        return result;
    }
    const std::string hash = HashSignInPassword(newPassword);
    if (hash.empty()) {
        result.status = PasswordChangeStatus::AccountsNotWritten;
        return result;
    }
    const std::string recordsPath = RecordsDatabasePath(state);
    const std::string oldKey = RecordsKey(state);
    const std::string newKey = RecordsKeyOf(state.signedInAccount, newPassword);
    if (!RekeyRecords(recordsPath, oldKey, newKey)) {
        result.status = PasswordChangeStatus::RecordsNotRekeyed;
        return result;
    }
    if (!StorePasswordHash(state, hash)) {
        if (RekeyRecords(recordsPath, newKey, oldKey)) {
            result.status = PasswordChangeStatus::AccountsNotWritten;
        } else {
            result.status = PasswordChangeStatus::AccountsNotWrittenRecordsStillRekeyed;
            SetPasswordPrefix(state, newPassword);
        }
        return result;
    }
    SetPasswordPrefix(state, newPassword);
    result.rememberedPasswordKept = !ForgetRememberedPassword(state);
    return result;
}
