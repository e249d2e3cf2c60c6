#include "platform/recorddb/RecordImage.h"

#include "platform/recorddb/SecretBuffer.h"
#include "platform/recorddb/SqliteMemory.h"

#include <algorithm>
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

// An INSERT of rows records at once.
Statement PrepareInsert(sqlite3 *db, int rows, int fieldCount)
{
    std::string row = "(?, ?";
    for (int i = 0; i < fieldCount; ++i) {
        row += ", ?";
    }
    row += ")";
    std::string sql = "INSERT INTO records VALUES" + row;
    for (int i = 1; i < rows; ++i) {
        sql += "," + row;
    }
    return Prepare(db, sql);
}

// Binds the records first .. first + rows - 1 to an INSERT of that many rows and runs it.
bool InsertBatch(sqlite3_stmt *insert, const RecordTable &table, int first, int rows)
{
    const int fieldCount = table.FieldCount();
    sqlite3_reset(insert);
    bool bound = true;
    for (int row = 0; bound && row < rows; ++row) {
        const auto record = static_cast<std::size_t>(first + row);
        const int base = row * (fieldCount + 2);
        bound = sqlite3_bind_int(insert, base + 1, first + row + 1) == SQLITE_OK &&
                sqlite3_bind_int(insert, base + 2, table.IsDeleted(record)) == SQLITE_OK;
        for (int fieldNo = 1; bound && fieldNo <= fieldCount; ++fieldNo) {
            bound = BindBytes(insert, base + fieldNo + 2, table.Value(record, fieldNo));
        }
    }
    return bound && sqlite3_step(insert) == SQLITE_DONE;
}

// Records go in by batches: within one statement SQLite keeps its place at the end of the table and appends each
// row there, instead of finding the end again from the root for every record.
bool InsertRecords(sqlite3 *db, const RecordTable &table)
{
    constexpr int maxBatch = 50;
    constexpr int maxParameters = 32766; // SQLite's default limit on the parameters of a statement
    const int fieldCount = table.FieldCount();
    const int count = table.RecordCount();
    const int batch = std::max(1, std::min(maxBatch, maxParameters / (fieldCount + 2)));
    int first = 0;
    if (count >= batch) {
        Statement insert = PrepareInsert(db, batch, fieldCount);
        for (; insert && first + batch <= count; first += batch) {
            if (!InsertBatch(insert.get(), table, first, batch)) {
                return false;
            }
        }
        if (!insert) {
            return false;
        }
    }
    if (first < count) {
        Statement insert = PrepareInsert(db, count - first, fieldCount);
        return insert && InsertBatch(insert.get(), table, first, count - first);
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

// The values take less room than the image that holds them, which is the bound reserved: one block, never grown (a
// copy) while the records are read; the part beyond the values is never touched, so it costs no memory.
bool ReadRecords(sqlite3 *db, RecordTable &table, std::size_t imageSize)
{
    const int fieldCount = table.FieldCount();
    Statement select = Prepare(db, "SELECT deleted" + ColumnNames(fieldCount) + " FROM records ORDER BY no");
    if (!select || sqlite3_column_count(select.get()) != fieldCount + 1) {
        return false;
    }
    Statement count = Prepare(db, "SELECT count(*) FROM records");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
        return false;
    }
    table.Reserve(static_cast<std::size_t>(sqlite3_column_int(count.get(), 0)), imageSize);
    std::vector<std::string_view> values(static_cast<std::size_t>(fieldCount));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        for (int column = 1; column <= fieldCount; ++column) {
            values[static_cast<std::size_t>(column - 1)] = ColumnBytes(select.get(), column);
        }
        table.AddLoadedRecord(values, sqlite3_column_int(select.get(), 0) != 0);
    }
    return rc == SQLITE_DONE;
}

} // namespace

namespace RecordImage {

// A little more than the image of the table will take, so that the in-memory file rarely has to grow (and be
// copied) while it is written.
sqlite3_int64 ImageSizeEstimate(const RecordTable &table)
{
    const auto values = static_cast<sqlite3_int64>(table.ValueBytes());
    const sqlite3_int64 perRecord = 16 + 2 * static_cast<sqlite3_int64>(table.FieldCount());
    return values + values / 8 + perRecord * table.RecordCount() + (64 << 10);
}

// The image built in buffer, whose capacity is all it may take; nullptr when SQLite fails or the image does not fit.
unsigned char *BuildInto(const RecordTable &table, SecretBuffer &buffer, sqlite3_int64 &size)
{
    Db db = OpenMemoryDb();
    auto *bytes = reinterpret_cast<unsigned char *>(buffer.Data());
    const auto capacity = static_cast<sqlite3_int64>(buffer.Capacity());
    // Not resizeable: SQLite writes into our buffer (wiped when it goes, kept for the next save) and reports a full
    // database instead of growing past it.
    if (!db || sqlite3_deserialize(db.get(), "main", bytes, 0, capacity, 0) != SQLITE_OK) {
        return nullptr;
    }
    bool built = CreateSchema(db.get(), table.FieldCount()) &&
                 sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 InsertFields(db.get(), table) && InsertRecords(db.get(), table) &&
                 sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return built ? sqlite3_serialize(db.get(), "main", &size, SQLITE_SERIALIZE_NOCOPY) : nullptr;
}

bool Build(const RecordTable &table, const std::function<bool(char *image, std::size_t size)> &use)
{
    SecretBuffer buffer;
    auto capacity = static_cast<std::size_t>(ImageSizeEstimate(table));
    // The estimate is generous; should a table still not fit, try once more with twice the room.
    for (int attempt = 0; attempt < 2; ++attempt, capacity *= 2) {
        buffer.Reserve(capacity);
        sqlite3_int64 size = 0;
        unsigned char *image = BuildInto(table, buffer, size);
        if (image) {
            buffer.Resize(static_cast<std::size_t>(size)); // the bytes to wipe
            return use(reinterpret_cast<char *>(image), static_cast<std::size_t>(size));
        }
        buffer.Resize(buffer.Capacity()); // whatever SQLite wrote is wiped
        buffer.Clear();
    }
    return false;
}

std::optional<RecordTable> Parse(char *image, std::size_t size)
{
    Db db = OpenMemoryDb();
    if (!db || size == 0) {
        return std::nullopt;
    }
    auto *bytes = reinterpret_cast<unsigned char *>(image);
    auto length = static_cast<sqlite3_int64>(size);
    // Pages are read where they lie in the image instead of being copied into SQLite's page cache.
    if (sqlite3_deserialize(db.get(), "main", bytes, length, length, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK ||
        sqlite3_exec(db.get(), "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    auto fields = ReadFields(db.get());
    if (!fields) {
        return std::nullopt;
    }
    RecordTable table(std::move(*fields));
    if (!ReadRecords(db.get(), table, size)) {
        return std::nullopt;
    }
    return table;
}

} // namespace RecordImage
