/*
 * Reads the signed-in account's records database into rows and rewrites it whole from rows through
 * RecordDb. A load probes the path, then reads every record, wiping any partial rows when the read
 * fails. A save first refuses overlong values, then takes the account's records lock; under it, it
 * checks for a pending password change, makes a missing file, opens the file with the records key
 * and replaces every record. Field names are converted to GBK once and shared by creation and
 * writing.
 */
#include "core/RecordsStore.h"

#include "core/AppState.h"
#include "core/Paths.h"
#include "core/SessionSecrets.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/RecordDbHandle.h"
#include "platform/system/FileLock.h"
#include "platform/system/FileProbe.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

namespace {

const std::array<std::string, RecordRow::textCount> &FieldNames()
{
    // Built once on first use, so the names WriteAllRows writes by are the ones
    // CreateRecordsDatabase made the file with.
    static const auto names = [] {
        std::array<std::string, RecordRow::textCount> gbk;
        for (std::size_t i = 0; i < gbk.size(); ++i) {
            gbk[i] = ConvertUtf8ToGbk(RecordFields()[i].name);
        }
        return gbk;
    }();
    return names;
}

// Every record of the file at path as a row, the rows reserved at once; false as RecordDb::ReadRecords, with no rows.
bool ReadAllRows(const std::string &path, const std::string &key, std::vector<RecordRow> &rows)
{
    const bool read = RecordDb::ReadRecords(
        path, key, [&](std::size_t count) { rows.reserve(count); },
        [&](const std::vector<std::string_view> &values) {
            RecordRow &row = rows.emplace_back();
            // Values beyond the eighth are ignored; a record with fewer values leaves its
            // remaining texts empty.
            for (std::size_t field = 0; field < RecordRow::textCount && field < values.size(); ++field) {
                row.texts[field] = values[field];
            }
        });
    // A failed read may already have filled some rows: their texts are wiped before the vector is
    // replaced, so no partial passwords outlive the call.
    if (!read) {
        for (RecordRow &row : rows) {
            for (std::string &text : row.texts) {
                WipeText(text);
            }
        }
        rows = {};
    }
    return read;
}

// The first value that its field cannot hold whole, as the message that names it; "" when all fit.
std::string OverlongValue(const std::vector<RecordRow> &rows)
{
    const auto &fields = RecordFields();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (TextLength(rows[r].texts[i]) > fields[i].width) {
                // r + 1 makes the row 1-based in the message: the first row is named as row 1.
                return Gbk("第") + std::to_string(r + 1) + Gbk("行的“") + ConvertUtf8ToGbk(fields[i].title) +
                       Gbk("”超过了") + std::to_string(fields[i].width) +
                       Gbk("个字节（一个汉字占2个字节），无法保存。请缩短后再保存");
            }
        }
    }
    return {};
}

bool WriteAllRows(const std::vector<RecordRow> &rows)
{
    const auto &names = FieldNames();
    // The old records are marked deleted and purged before any row is appended, so the rows
    // replace the file's records rather than add to them; the first failing call ends the loop.
    bool ok = RecordDb::MarkAllDeleted() && RecordDb::Purge();
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        ok = RecordDb::AppendBlank();
        for (std::size_t i = 0; ok && i < names.size(); ++i) {
            ok = RecordDb::WriteField(names[i], rows[r].texts[i]);
        }
    }
    return ok;
}

// Why the last open of a records file that failed as unreadable could not read it.
RecordsFileFault LastOpenFault()
{
    return RecordDb::LastOpenTooLarge() ? RecordsFileFault::tooLarge : RecordsFileFault::unreadable;
}

RecordsSave::Status SaveUnderLock(const AppState &state, const SignedInUser &user, const std::vector<RecordRow> &rows,
                                  RecordsFileFault &fault)
{
    using Status = RecordsSave::Status;
    const FileProbe pending = ProbeFile(PendingRecordsPathOf(state, user.account));
    if (pending.status != FileProbe::Status::Missing) {
        // A pending-change path that cannot be probed is a file error; anything else found there,
        // regular file or not, means a change is pending.
        return pending.status == FileProbe::Status::Unreadable ? Status::FileError : Status::ChangePending;
    }
    const std::string path = RecordsDatabasePath(state, user);
    const std::string key = RecordsKey(user);
    switch (ProbeFile(path).status) {
    case FileProbe::Status::Unreadable:
    case FileProbe::Status::NotAFile:
        return Status::FileError;
    case FileProbe::Status::Missing:
        // A missing records file is made first, empty and under the records key, then opened like
        // any other.
        if (!CreateRecordsDatabase(path, key)) {
            return Status::WriteFailed;
        }
        break;
    case FileProbe::Status::File:
        break;
    }
    RecordDbHandle db = RecordDbHandle::Open(path, key);
    if (!db) {
        // Only an open that failed as unreadable becomes FileError with a fault; every other
        // failure (wrong key or damage) is Unreadable.
        if (RecordDb::LastOpenFailure() != RecordDb::OpenFailure::unreadable) {
            return Status::Unreadable;
        }
        fault = LastOpenFault();
        return Status::FileError;
    }
    // Saved needs both the rewrite and Close to succeed; when WriteAllRows fails, && skips Close.
    return WriteAllRows(rows) && db.Close() ? Status::Saved : Status::WriteFailed;
}

} // namespace

const std::array<RecordField, RecordRow::textCount> &RecordFields()
{
    static const std::array<RecordField, RecordRow::textCount> fields = {{
        {"账号类别", "账号类别", 30, 100},
        {"账号", "账号", 20, 100},
        {"密码", "密码", 30, 120},
        {"绑定手机号", "绑定手机号", 100, 100},
        {"绑定邮箱", "绑定邮箱", 100, 120},
        {"绑定身份证", "账号信息备注1", 100, 150},
        {"身份证姓名", "账号信息备注2", 100, 100},
        {"网址", "网址", 100, 120},
    }};
    return fields;
}

std::string UnreadableRecordsFileText(const std::string &path, RecordsFileFault fault)
{
    if (fault == RecordsFileFault::tooLarge) {
        return Gbk("本账号的记录文件“") + ConvertUtf8ToGbk(path) + Gbk("”") + RecordsFileTooLargeText();
    }
    return Gbk("无法读取本账号的记录文件“") + ConvertUtf8ToGbk(path) + Gbk("”（磁盘或文件系统出错，或它不是普通文件）");
}

std::string RecordsFileTooLargeText()
{
    // The build fails if the engine's limit stops being 1 GiB, since the returned text names that
    // limit.
    static_assert(RecordDb::maxFileSize == std::int64_t{1} << 30, "the text names the engine's limit");
    return Gbk("太大（超过1GB），无法读取");
}

bool CreateRecordsDatabase(const std::string &path, const std::string &key)
{
    std::vector<FieldInf> fieldList;
    for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
        fieldList.push_back({FieldNames()[i], 10, RecordFields()[i].width});
    }
    return RecordDb::Create(path, fieldList, key);
}

RecordsLoad LoadRecordRows(const AppState &state, const SignedInUser &user)
{
    RecordsLoad load;
    const std::string path = RecordsDatabasePath(state, user);
    switch (ProbeFile(path).status) {
    case FileProbe::Status::Missing:
        return load;
    case FileProbe::Status::Unreadable:
    case FileProbe::Status::NotAFile:
        load.status = RecordsLoad::Status::FileError;
        return load;
    case FileProbe::Status::File:
        break;
    }
    if (ReadAllRows(path, RecordsKey(user), load.rows)) {
        load.status = RecordsLoad::Status::Loaded;
    } else {
        // A read error is not a wrong key: the user is sent to the disk, not to the password.
        load.status = RecordDb::LastOpenFailure() == RecordDb::OpenFailure::unreadable
                          ? RecordsLoad::Status::FileError
                          : RecordsLoad::Status::Unreadable;
        // The fault is set on every failed read but means something only with FileError.
        load.fault = LastOpenFault();
    }
    return load;
}

RecordsSave SaveRecordRows(const AppState &state, const SignedInUser &user, const std::vector<RecordRow> &rows)
{
    RecordsSave save;
    // Lengths are checked before the lock is taken, so an overlong value is refused without
    // touching any file.
    save.message = OverlongValue(rows);
    if (!save.message.empty()) {
        save.status = RecordsSave::Status::Overlong;
        return save;
    }
    // The lock stays in scope through SaveUnderLock, so the probe, open and rewrite all run under
    // it; a lock that is not held counts as a failed write.
    FileLock lock(RecordsLockPathOf(state, user.account));
    if (!lock.IsHeld()) {
        save.status = RecordsSave::Status::WriteFailed;
        return save;
    }
    save.status = SaveUnderLock(state, user, rows, save.fault);
    return save;
}
