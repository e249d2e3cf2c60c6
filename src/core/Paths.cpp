/*
 * Builds every file path under state.programFolder, converting GBK names to UTF-8. The lock,
 * pending and set-aside names of an account's records file all derive from its records path. The
 * records key joins the account, a build text and the first three bytes of the password. A key
 * made by RecordsKey from the stored password prefix therefore matches one made by RecordsKeyOf
 * from the full password.
 */
#include "core/Paths.h"

#include "core/AppState.h"
#include "core/BuildConfig.h"
#include "platform/system/FileProbe.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

std::string PathInProgramFolder(const AppState &state, const std::string &gbkName)
{
    return state.programFolder + "/" + ConvertGbkToUtf8(gbkName);
}

std::string SettingsPath(const AppState &state)
{
    return PathInProgramFolder(state, Gbk("Q配置.ini"));
}

std::string UnreadableFileText(const std::string &path)
{
    // The read that failed gives no cause; a look at what stands there tells a folder or a FIFO from an error of
    // the disk, without opening it.
    const FileProbe probe = ProbeFile(path);
    // A probe that itself failed with an error is reported as a disk fault, even when it also
    // finds something other than a file.
    const bool notAFile = probe.status == FileProbe::Status::NotAFile && probe.error == 0;
    return Gbk("无法读取文件“") + ConvertUtf8ToGbk(path) +
           (notAFile ? Gbk("”（它不是普通文件，而是文件夹或其他特殊文件）。")
                     : Gbk("”（磁盘或文件系统出错，或没有读取权限）。"));
}

std::string AccountsDatabasePath(const AppState &state)
{
    return PathInProgramFolder(state, "DL.edb");
}

std::string AccountsLockPath(const AppState &state)
{
    return PathInProgramFolder(state, "DL.edb.lock");
}

std::string RecordsDatabasePath(const AppState &state, const SignedInUser &user)
{
    return RecordsDatabasePathOf(state, user.account);
}

std::string RecordsDatabasePathOf(const AppState &state, const std::string &account)
{
    return PathInProgramFolder(state, account + "data.edb");
}

std::string RecordsKey(const SignedInUser &user)
{
    return RecordsKeyOf(user.account, user.passwordPrefix);
}

std::string RecordsKeyOf(const std::string &account, const std::string &password)
{
    return account + BuildConfig::recordsKeyText + TextLeft(password, 3);
}

std::string RecordsLockPathOf(const AppState &state, const std::string &account)
{
    // For account ab this gives abdata.edb, abdata.edb.lock and abdata.edb.rekey in the program's
    // folder.
    return RecordsDatabasePathOf(state, account) + ".lock";
}

std::string PendingRecordsPathOf(const AppState &state, const std::string &account)
{
    return RecordsDatabasePathOf(state, account) + ".rekey";
}

std::string SetAsideRecordsPathOf(const AppState &state, const std::string &account, const std::string &stamp)
{
    return PathInProgramFolder(state, account + "data-unowned-" + stamp + ".edb");
}
