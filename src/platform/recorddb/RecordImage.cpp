#include "platform/recorddb/RecordImage.h"

#include "platform/recorddb/RecordTree.h"
#include "platform/recorddb/SecretBuffer.h"
#include "platform/recorddb/SqliteMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace {

struct DbCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Db OpenMemoryDb()
{
    EnsureSqliteWipesMemory();
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        return nullptr;
    }
    // The image comes from a file: read it as data only, never run what its schema might define.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return db;
}

Statement Prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

std::string ColumnNames(int fieldCount)
{
    std::string names;
    for (int i = 1; i <= fieldCount; ++i) {
        names += ", f" + std::to_string(i);
    }
    return names;
}

// Valid until the statement steps on.
std::string_view ColumnBytes(sqlite3_stmt *statement, int column)
{
    const void *data = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return data ? std::string_view(static_cast<const char *>(data), static_cast<std::size_t>(size))
                : std::string_view();
}

bool BindBytes(sqlite3_stmt *statement, int column, std::string_view bytes)
{
    return sqlite3_bind_blob(statement, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC) ==
           SQLITE_OK;
}

bool CreateSchema(sqlite3 *db, int fieldCount)
{
    std::string sql = "PRAGMA journal_mode=OFF;"
                      "CREATE TABLE fields(no INTEGER PRIMARY KEY, name BLOB NOT NULL, type INTEGER NOT NULL,"
                      " width INTEGER NOT NULL);"
                      "CREATE TABLE records(no INTEGER PRIMARY KEY, deleted INTEGER NOT NULL";
    for (int i = 1; i <= fieldCount; ++i) {
        sql += ", f" + std::to_string(i) + " BLOB NOT NULL";
    }
    sql += ");";
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool InsertFields(sqlite3 *db, const RecordTable &table)
{
    Statement insert = Prepare(db, "INSERT INTO fields VALUES(?, ?, ?, ?)");
    if (!insert) {
        return false;
    }
    int no = 0;
    for (const FieldInf &field : table.Fields()) {
        sqlite3_reset(insert.get());
        bool bound = sqlite3_bind_int(insert.get(), 1, ++no) == SQLITE_OK && BindBytes(insert.get(), 2, field.name) &&
                     sqlite3_bind_int(insert.get(), 3, field.type) == SQLITE_OK &&
                     sqlite3_bind_int(insert.get(), 4, field.width) == SQLITE_OK;
        if (!bound || sqlite3_step(insert.get()) != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<FieldInf>> ReadFields(sqlite3 *db)
{
    Statement select = Prepare(db, "SELECT no, name, type, width FROM fields ORDER BY no");
    if (!select) {
        return std::nullopt;
    }
    std::vector<FieldInf> fields;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        FieldInf field{std::string(ColumnBytes(select.get(), 1)), sqlite3_column_int(select.get(), 2),
                       sqlite3_column_int(select.get(), 3)};
        bool valid = sqlite3_column_int64(select.get(), 0) == static_cast<sqlite3_int64>(fields.size()) + 1 &&
                     !field.name.empty() && field.width >= 1 && field.width <= RecordTable::maxWidth &&
                     static_cast<int>(fields.size()) < RecordTable::maxFields;
        if (!valid) {
            return std::nullopt;
        }
        fields.push_back(std::move(field));
    }
    if (rc != SQLITE_DONE || fields.empty()) {
        return std::nullopt;
    }
    return fields;
}

// Every record in order, handed to each with its values (valid during the call only) and its deletion mark, after
// begin has been told how many there are.
bool ReadRecords(sqlite3 *db, int fieldCount, const std::function<void(std::size_t count)> &begin,
                 const RecordImage::EachRecord &each)
{
    Statement select = Prepare(db, "SELECT deleted" + ColumnNames(fieldCount) + " FROM records ORDER BY no");
    if (!select || sqlite3_column_count(select.get()) != fieldCount + 1) {
        return false;
    }
    Statement count = Prepare(db, "SELECT count(*) FROM records");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
        return false;
    }
    begin(static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0)));
    std::vector<std::string_view> values(static_cast<std::size_t>(fieldCount));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        for (int column = 1; column <= fieldCount; ++column) {
            values[static_cast<std::size_t>(column - 1)] = ColumnBytes(select.get(), column);
        }
        each(values, sqlite3_column_int(select.get(), 0) != 0);
    }
    return rc == SQLITE_DONE;
}

// Room for the schema and the field list, which take a few pages; should they need more, the room is doubled.
std::size_t SchemaRoomEstimate(const RecordTable &table, std::size_t pageSize)
{
    std::size_t names = 0;
    for (const FieldInf &field : table.Fields()) {
        names += field.name.size();
    }
    return 4 * (pageSize + names + 64 * table.Fields().size());
}

std::uint32_t Get32(const unsigned char *in)
{
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) | in[3];
}

void Put32(unsigned char *out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    }
}

// The schema and the field list with an empty records table, as SQLite writes them at the start of buffer within
// room bytes; their size and the root page of the records table. False when SQLite fails or they do not fit.
bool BuildSchemaInto(const RecordTable &table, std::size_t pageSize, SecretBuffer &buffer, std::size_t room,
                     std::size_t &size, std::uint32_t &recordsRoot)
{
    Db db = OpenMemoryDb();
    auto *bytes = reinterpret_cast<unsigned char *>(buffer.Data());
    // Not resizeable: SQLite writes into our buffer and reports a full database instead of growing past it.
    if (!db || sqlite3_deserialize(db.get(), "main", bytes, 0, static_cast<sqlite3_int64>(room), 0) != SQLITE_OK) {
        return false;
    }
    const std::string pageSizeSql = "PRAGMA page_size=" + std::to_string(pageSize);
    bool built = sqlite3_exec(db.get(), pageSizeSql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 CreateSchema(db.get(), table.FieldCount()) &&
                 sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 InsertFields(db.get(), table) &&
                 sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    Statement root = built ? Prepare(db.get(), "SELECT rootpage FROM sqlite_schema WHERE name = 'records'") : nullptr;
    if (!root || sqlite3_step(root.get()) != SQLITE_ROW) {
        return false;
    }
    recordsRoot = static_cast<std::uint32_t>(sqlite3_column_int64(root.get(), 0));
    sqlite3_int64 imageSize = 0;
    if (!sqlite3_serialize(db.get(), "main", &imageSize, SQLITE_SERIALIZE_NOCOPY)) {
        return false;
    }
    size = static_cast<std::size_t>(imageSize);
    return true;
}

// What the records' pages rely on: whole pages of the size asked for with no reserved bytes, no free pages, no
// auto-vacuum pointer maps, and a records root that is one of the pages.
bool SchemaFits(const unsigned char *image, std::size_t size, std::size_t pageSize, std::uint32_t recordsRoot)
{
    const std::size_t written = image[16] == 0 && image[17] == 1 ? 65536 : (std::size_t{image[16]} << 8) | image[17];
    return size >= 100 && size % pageSize == 0 && written == pageSize && image[20] == 0 && Get32(image + 36) == 0 &&
           Get32(image + 52) == 0 && recordsRoot > 1 && recordsRoot <= size / pageSize;
}

} // namespace

namespace RecordImage {

// SQLite writes the schema and the field list; the records go straight from the table into the pages behind them,
// in the same buffer, with the records table's root page rewritten to lead to them and the header counting the
// pages.
bool Build(const RecordTable &table, const std::function<bool(char *image, std::size_t size)> &use,
           std::size_t pageSize)
{
    const RecordTree tree(table, pageSize, pageSize);
    // SQLite keeps the page holding the byte at 1 GiB for its locks; an image reaching it is beyond any file the
    // engine reads back anyway.
    const std::size_t maxPages = (std::size_t{1} << 30) / pageSize;
    if (tree.ExtraPages() >= maxPages) {
        return false;
    }
    // One buffer for the whole image, of about the size of the file read at the open (a block kept for reuse fits
    // it): the schema and the field list usually take three pages, and SQLite may use the whole buffer meanwhile.
    SecretBuffer buffer;
    std::size_t room = std::max(SchemaRoomEstimate(table, pageSize), (3 + tree.ExtraPages()) * pageSize);
    std::size_t schemaSize = 0;
    std::uint32_t recordsRoot = 0;
    bool built = false;
    for (int attempt = 0; !built && attempt < 4; ++attempt) {
        room *= attempt > 0 ? 2 : 1;
        buffer.Reserve(room);
        built = BuildSchemaInto(table, pageSize, buffer, room, schemaSize, recordsRoot);
        buffer.Resize(room); // whatever SQLite wrote is wiped with the buffer
    }
    const std::size_t pages = schemaSize / pageSize + tree.ExtraPages();
    if (!built || pages > maxPages) {
        return false;
    }
    // Grows (a copy) only when the schema took more than its usual pages.
    buffer.Resize(std::max(room, pages * pageSize));
    auto *image = reinterpret_cast<unsigned char *>(buffer.Data());
    if (!SchemaFits(image, schemaSize, pageSize, recordsRoot)) {
        return false;
    }
    const std::size_t schemaPages = schemaSize / pageSize;
    tree.Write(image, recordsRoot, static_cast<std::uint32_t>(schemaPages + 1));
    // The page count in the header holds while the change counter and the one it was valid for agree.
    const std::uint32_t changes = Get32(image + 24) + 1;
    Put32(image + 24, changes);
    Put32(image + 92, changes);
    Put32(image + 28, static_cast<std::uint32_t>(pages));
    return use(buffer.Data(), pages * pageSize);
}

bool Read(char *image, std::size_t size,
          const std::function<void(std::vector<FieldInf> fields, std::size_t count)> &begin, const EachRecord &each)
{
    Db db = OpenMemoryDb();
    if (!db || size == 0) {
        return false;
    }
    auto *bytes = reinterpret_cast<unsigned char *>(image);
    auto length = static_cast<sqlite3_int64>(size);
    // Pages are read where they lie in the image instead of being copied into SQLite's page cache.
    if (sqlite3_deserialize(db.get(), "main", bytes, length, length, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK ||
        sqlite3_exec(db.get(), "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    auto fields = ReadFields(db.get());
    if (!fields) {
        return false;
    }
    const int fieldCount = static_cast<int>(fields->size());
    return ReadRecords(
        db.get(), fieldCount, [&](std::size_t count) { begin(std::move(*fields), count); }, each);
}

// The values take less room than the image that holds them, which is the bound reserved: one block, never grown (a
// copy) while the records are read; the part beyond the values is never touched, so it costs no memory.
std::optional<RecordTable> Parse(char *image, std::size_t size)
{
    RecordTable table;
    const bool read = Read(
        image, size,
        [&](std::vector<FieldInf> fields, std::size_t count) {
            table = RecordTable(std::move(fields));
            table.Reserve(count, size);
        },
        [&](const std::vector<std::string_view> &values, bool deleted) { table.AddLoadedRecord(values, deleted); });
    return read ? std::optional(std::move(table)) : std::nullopt;
}

} // namespace RecordImage
