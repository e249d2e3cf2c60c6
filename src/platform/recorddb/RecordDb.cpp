/*
 * Keeps every opened record file decrypted in memory as a table, with one of them current, and
 * routes all record calls to the current table. Open loads and parses a file and makes it current;
 * the record functions then read and change only that table. Close, CloseInto and Discard take a
 * database off the list, and the first two build an image and write it with the file's key.
 * ReadRecords instead streams a file's records to callbacks without opening it. Opens and reads
 * record why they failed, for LastOpenFailure.
 */
#include "platform/recorddb/RecordDb.h"

#include "platform/recorddb/RecordFile.h"
#include "platform/recorddb/RecordImage.h"
#include "platform/recorddb/RecordTable.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct OpenDatabase
{
    std::string path;
    RecordTable table;
    FileKey key;
    // Set by SetPassword so that Close writes the file under the new key even when no record
    // changed.
    bool rekeyed = false;
};

// Held by unique_ptr so that current stays valid when the vector grows or other entries are
// erased.
std::vector<std::unique_ptr<OpenDatabase>> openDatabases;
// Not owning: null or one of openDatabases; TakeOpen clears it when its database leaves the list.
OpenDatabase *current = nullptr;

std::vector<std::unique_ptr<OpenDatabase>>::iterator Find(const std::string &path)
{
    // Paths match as exact strings, so two spellings of one file count as two databases.
    return std::find_if(openDatabases.begin(), openDatabases.end(), [&](const auto &db) { return db->path == path; });
}

std::vector<FieldInf> FieldsUpToEmptyName(const std::vector<FieldInf> &fields)
{
    // Fields after the first empty name are ignored: {A, B, "", C} keeps A and B.
    auto end = std::find_if(fields.begin(), fields.end(), [](const FieldInf &f) { return f.name.empty(); });
    return {fields.begin(), end};
}

bool Save(const std::string &path, const RecordTable &table, const FileKey &key)
{
    // Build hands the serialized image to the lambda, which writes it with key; the result is
    // Build's.
    return RecordImage::Build(table,
                              [&](char *image, std::size_t size) { return RecordFile::Write(path, key, image, size); });
}

RecordDb::OpenFailure lastOpenFailure = RecordDb::OpenFailure::none;
bool lastOpenTooLarge = false;

// Records why a read of the file failed; a too large file could not be read at all.
void NoteReadFailure(RecordFile::ReadFailure failure)
{
    using RecordFile::ReadFailure;
    lastOpenTooLarge = failure == ReadFailure::tooLarge;
    // tooLarge and unreadable both map to unreadable, with the flag telling them apart; any other
    // cause counts as rejected.
    lastOpenFailure = failure == ReadFailure::unreadable || lastOpenTooLarge ? RecordDb::OpenFailure::unreadable
                                                                             : RecordDb::OpenFailure::rejected;
}

std::unique_ptr<OpenDatabase> Load(const std::string &path, const std::string &password)
{
    auto db = std::make_unique<OpenDatabase>();
    RecordFile::ReadFailure failure = RecordFile::ReadFailure::unreadable;
    // Read also fills db->key, which later saves of this database reuse.
    auto payload = RecordFile::Read(path, password, db->key, &failure);
    NoteReadFailure(failure);
    if (!payload) {
        return nullptr;
    }
    // The decrypted image, the whole database in clear, is wiped when the payload goes.
    auto table = RecordImage::Parse(payload->Data(), payload->size);
    if (!table) {
        return nullptr;
    }
    db->path = path;
    db->table = std::move(*table);
    return db;
}

// Takes the database opened from path off the list; nullptr when it is not open.
std::unique_ptr<OpenDatabase> TakeOpen(const std::string &path)
{
    auto found = Find(path);
    if (found == openDatabases.end()) {
        return nullptr;
    }
    std::unique_ptr<OpenDatabase> db = std::move(*found);
    openDatabases.erase(found);
    // The caller now owns the database; when its pointer goes, the table and key go with it.
    if (current == db.get()) {
        current = nullptr;
    }
    return db;
}

} // namespace

namespace RecordDb {

bool Create(const std::string &path, const std::vector<FieldInf> &fields, const std::string &password)
{
    std::vector<FieldInf> used = FieldsUpToEmptyName(fields);
    // Between one and maxFields fields, each from 1 to maxWidth wide.
    bool valid = !used.empty() && used.size() <= RecordTable::maxFields &&
                 std::all_of(used.begin(), used.end(),
                             [](const FieldInf &f) { return f.width >= 1 && f.width <= RecordTable::maxWidth; });
    if (!valid) {
        return false;
    }
    auto key = RecordFile::NewKey(path, password);
    // The key is made for path and password, then a new table of these fields is written with it.
    return key && Save(path, RecordTable(std::move(used)), *key);
}

bool Open(const std::string &path, const std::string &password)
{
    // Preset so that refusing an already open path reports rejected.
    lastOpenFailure = OpenFailure::rejected;
    if (Find(path) != openDatabases.end()) {
        return false;
    }
    // Cleared before loading, so a failed open leaves no current database rather than the previous
    // one.
    current = nullptr;
    auto db = Load(path, password);
    if (!db) {
        return false;
    }
    lastOpenFailure = OpenFailure::none;
    current = db.get();
    openDatabases.push_back(std::move(db));
    return true;
}

bool ReadRecords(const std::string &path, const std::string &password,
                 const std::function<void(std::size_t count)> &begin,
                 const std::function<void(const std::vector<std::string_view> &values)> &each)
{
    lastOpenFailure = OpenFailure::rejected;
    if (Find(path) != openDatabases.end()) {
        return false;
    }
    FileKey key;
    RecordFile::ReadFailure failure = RecordFile::ReadFailure::unreadable;
    auto payload = RecordFile::Read(path, password, key, &failure);
    if (!payload) {
        NoteReadFailure(failure);
        return false;
    }
    std::vector<FieldInf> fields;
    std::vector<std::string_view> fitted;
    const bool read = RecordImage::Read(
        payload->Data(), payload->size,
        [&](std::vector<FieldInf> list, std::size_t count) {
            fields = std::move(list);
            fitted.resize(fields.size());
            begin(count);
        },
        [&](const std::vector<std::string_view> &values, bool) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // fitted is reused for every record, so its contents change on each call to each.
                fitted[i] = RecordTable::FitToWidth(values[i], fields[i].width);
            }
            each(fitted);
        });
    // Its content now lives in the caller's form; kept for the next open, the block would stay resident beside it.
    payload->fileBytes.Free();
    if (read) {
        lastOpenFailure = OpenFailure::none;
    }
    return read;
}

OpenFailure LastOpenFailure()
{
    return lastOpenFailure;
}

bool LastOpenTooLarge()
{
    // The flag counts only while the latest recorded failure is unreadable; after a success or a
    // rejection it is ignored.
    return lastOpenFailure == OpenFailure::unreadable && lastOpenTooLarge;
}

bool IsOpen(const std::string &path)
{
    return Find(path) != openDatabases.end();
}

bool MakeCurrent(const std::string &path)
{
    auto found = Find(path);
    if (found == openDatabases.end()) {
        return false;
    }
    // A failed MakeCurrent leaves current as it was.
    current = found->get();
    return true;
}

std::string CurrentName()
{
    return current ? current->path : std::string();
}

int RecordCount()
{
    return current ? current->table.RecordCount() : 0;
}

int FieldCount()
{
    return current ? current->table.FieldCount() : 0;
}

std::vector<FieldInf> Fields()
{
    return current ? current->table.Fields() : std::vector<FieldInf>();
}

int FieldWidth(const std::string &name)
{
    int fieldNo = current ? current->table.FieldNumber(name) : 0;
    // FieldNumber is 1-based; -1 when nothing is current or it gives no positive number.
    return fieldNo > 0 ? current->table.Fields()[static_cast<std::size_t>(fieldNo - 1)].width : -1;
}

std::string ReadField(int fieldNo)
{
    return current ? current->table.Read(fieldNo) : std::string();
}

std::string ReadField(const std::string &name)
{
    return current ? current->table.Read(current->table.FieldNumber(name)) : std::string();
}

bool Next()
{
    return current && current->table.Next();
}

bool GoTo(int recordNo)
{
    return current && current->table.GoTo(recordNo);
}

bool AppendBlank()
{
    if (!current) {
        return false;
    }
    current->table.AppendBlank();
    return true;
}

bool WriteField(const std::string &name, const std::string &value)
{
    return current && current->table.Write(current->table.FieldNumber(name), value);
}

bool WriteField(int fieldNo, const std::string &value)
{
    return current && current->table.Write(fieldNo, value);
}

bool MarkAllDeleted()
{
    if (!current) {
        return false;
    }
    current->table.MarkAllDeleted();
    return true;
}

bool Purge()
{
    if (!current) {
        return false;
    }
    current->table.Purge();
    return true;
}

bool SetPassword(const std::string &password)
{
    if (!current) {
        return false;
    }
    // Only the key in memory changes here; the file is rewritten with it when Close runs.
    auto key = RecordFile::NewKey(current->path, password);
    if (!key) {
        return false;
    }
    current->key = std::move(*key);
    current->rekeyed = true;
    return true;
}

bool Close(const std::string &path)
{
    std::unique_ptr<OpenDatabase> db = TakeOpen(path);
    // Closing a path that is not open, or a database with no change and no new key, succeeds
    // without writing.
    if (!db || (!db->table.Changed() && !db->rekeyed)) {
        return true;
    }
    return Save(db->path, db->table, db->key);
}

bool CloseInto(const std::string &path, const std::string &targetPath)
{
    std::unique_ptr<OpenDatabase> db = TakeOpen(path);
    // Written to targetPath whether or not anything changed; false when path is not open.
    return db && Save(targetPath, db->table, db->key);
}

void Discard(const std::string &path)
{
    // The returned database is dropped at once, so its changes are lost without a write.
    TakeOpen(path);
}

void CloseAll()
{
    while (!openDatabases.empty()) {
        // Each Close takes the front database off the list, so the loop ends.
        Close(openDatabases.front()->path);
    }
}

void ForgetKeys()
{
    KeyCache::Clear();
    SecretBuffer::ReleaseSpares();
}

void SetKdfLimitsForTesting(unsigned long long opsLimit, std::size_t memLimit)
{
    RecordFile::SetKdfLimits(opsLimit, memLimit);
}

std::string SealPayloadForTesting(const std::string &path, const std::string &password, const std::string &payload)
{
    auto key = RecordFile::NewKey(path, password);
    // An empty string when no key could be made.
    return key ? RecordFile::Seal(*key, payload).toStdString() : std::string();
}

} // namespace RecordDb
