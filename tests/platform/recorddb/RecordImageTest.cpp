#include "platform/recorddb/RecordImage.h"

#include "platform/recorddb/SqliteMemory.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

struct Row
{
    bool deleted = false;
    std::vector<std::string> values;
    bool operator==(const Row &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Row &row)
{
    out << (row.deleted ? "deleted" : "kept");
    for (const std::string &value : row.values) {
        out << " [" << value.size() << "]";
    }
    return out;
}

struct DbCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// The image opened by SQLite itself, on a copy of its bytes, read-only; an empty image gives an empty database to
// write. nullptr when SQLite refuses it.
Db OpenImage(const std::string &image)
{
    EXPECT_TRUE(EnsureSqliteWipesMemory()); // before this test's own use of SQLite
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    const auto room = static_cast<sqlite3_int64>(std::max<std::size_t>(image.size(), 1));
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(room)));
    if (!db || !copy) {
        sqlite3_free(copy);
        return nullptr;
    }
    image.copy(reinterpret_cast<char *>(copy), image.size());
    const unsigned flags =
        SQLITE_DESERIALIZE_FREEONCLOSE | (image.empty() ? SQLITE_DESERIALIZE_RESIZEABLE : SQLITE_DESERIALIZE_READONLY);
    if (sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(image.size()), room, flags) !=
        SQLITE_OK) {
        return nullptr;
    }
    return db;
}

// The first column of every row of a query, as text.
std::vector<std::string> Column(sqlite3 *db, const std::string &sql)
{
    std::vector<std::string> column;
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_blob(statement, 0));
        column.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return column;
}

// Every record as SQLite reads it from the image, checking on the way that rowids count from 1 and every value is a
// BLOB; rows of another shape make the test fail.
std::vector<Row> RowsThroughSqlite(sqlite3 *db, int fieldCount)
{
    std::string sql = "SELECT no, deleted";
    for (int i = 1; i <= fieldCount; ++i) {
        sql += ", f" + std::to_string(i) + ", typeof(f" + std::to_string(i) + ")";
    }
    sql += " FROM records ORDER BY no";
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
    std::vector<Row> rows;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        EXPECT_EQ(sqlite3_column_int64(statement, 0), static_cast<sqlite3_int64>(rows.size()) + 1);
        Row row{sqlite3_column_int(statement, 1) != 0, {}};
        for (int i = 0; i < fieldCount; ++i) {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, 2 + 2 * i));
            row.values.emplace_back(bytes ? bytes : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 2 + 2 * i)));
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3 + 2 * i))), "blob");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

std::vector<Row> RowsOf(const RecordTable &table)
{
    std::vector<Row> rows;
    for (std::size_t record = 0; record < static_cast<std::size_t>(table.RecordCount()); ++record) {
        Row row{table.IsDeleted(record), {}};
        for (int field = 1; field <= table.FieldCount(); ++field) {
            row.values.emplace_back(table.Value(record, field));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

RecordTable MakeTable(const std::vector<Row> &rows)
{
    RecordTable table({{"first", 10, RecordTable::maxWidth}, {"second", 10, RecordTable::maxWidth}});
    for (const Row &row : rows) {
        table.AddLoadedRecord({row.values[0], row.values[1]}, row.deleted);
    }
    return table;
}

// A value of length bytes that differs from record to record, so that a row put in the wrong place shows.
std::string Filler(std::size_t length, std::size_t seed)
{
    std::string value(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        value[i] = static_cast<char>('a' + (seed * 7 + i) % 26);
    }
    return value;
}

// Table shapes, each at a given page size: the records of the case as a function of the page size.
struct Shape
{
    const char *name;
    std::vector<Row> (*rows)(std::size_t pageSize);
};

const Shape shapes[] = {
    {"no records", [](std::size_t) { return std::vector<Row>(); }},
    {"one record of empty values",
     [](std::size_t) {
         return std::vector<Row>{{false, {"", ""}}};
     }},
    // Enough short records for leaves under two levels of interior pages at the smallest page size.
    {"many short records",
     [](std::size_t) {
         std::vector<Row> rows;
         for (std::size_t i = 0; i < 6000; ++i) {
             rows.push_back({i % 3 == 0, {std::to_string(i), i % 5 == 0 ? "" : Filler(i % 11, i)}});
         }
         return rows;
     }},
    // Rows on both sides of the largest payload kept whole on a leaf, and rows that take one or several overflow
    // pages, between short ones.
    {"rows around the overflow limits",
     [](std::size_t pageSize) {
         std::vector<Row> rows;
         std::size_t seed = 0;
         for (std::size_t length = pageSize - 50; length <= pageSize - 25; ++length, ++seed) {
             rows.push_back({seed % 2 == 1, {Filler(length, seed), ""}});
         }
         for (std::size_t length : {pageSize, 2 * pageSize - 3, 5 * pageSize + 17}) {
             rows.push_back({false, {Filler(length, ++seed), "short"}});
             rows.push_back({true, {"x", Filler(length + 1, ++seed)}});
         }
         return rows;
     }},
};

class RecordImageTest : public ::testing::TestWithParam<std::size_t>
{
};

// The built image is a database SQLite finds sound, holding every record in order with its mark and its values
// as BLOBs, and the field list; the engine reads the same records back.
TEST_P(RecordImageTest, SqliteReadsEveryRecordOfTheBuiltImage)
{
    const std::size_t pageSize = GetParam();
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::vector<Row> rows = shape.rows(pageSize);
        const RecordTable table = MakeTable(rows);
        ASSERT_EQ(RowsOf(table), rows); // nothing cut on the way in
        std::string image;
        ASSERT_TRUE(RecordImage::Build(
            table,
            [&](char *bytes, std::size_t size) {
                image.assign(bytes, size);
                return true;
            },
            pageSize));
        ASSERT_EQ(image.size() % pageSize, 0U);

        Db db = OpenImage(image);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(Column(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        EXPECT_EQ(Column(db.get(), "PRAGMA page_size"), std::vector<std::string>{std::to_string(pageSize)});
        EXPECT_EQ(Column(db.get(), "SELECT name FROM fields ORDER BY no"),
                  (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(RowsThroughSqlite(db.get(), 2), rows);

        auto parsed = RecordImage::Parse(image.data(), image.size());
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(RowsOf(*parsed), rows);
    }
}

// Record counts in small steps at the smallest page size: leaves fill up one after another, interior pages get
// their last free cell, fill, and split into two and then three; every count reads back whole.
TEST(RecordImage, EveryRecordCountAroundFullInteriorPagesReadsBack)
{
    constexpr std::size_t pageSize = 512;
    std::vector<Row> rows;
    for (std::size_t count = 0; count <= 2400; count += 7) {
        while (rows.size() < count) {
            rows.push_back({rows.size() % 4 == 0, {Filler(20, rows.size()), ""}});
        }
        SCOPED_TRACE(count);
        std::string image;
        ASSERT_TRUE(RecordImage::Build(
            MakeTable(rows),
            [&](char *bytes, std::size_t size) {
                image.assign(bytes, size);
                return true;
            },
            pageSize));
        Db db = OpenImage(image);
        ASSERT_NE(db, nullptr);
        ASSERT_EQ(Column(db.get(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        ASSERT_EQ(RowsThroughSqlite(db.get(), 2), rows);
    }
}

// Files written before the records were laid out directly hold an image that SQLite built row by row, through
// INSERT statements; they read back the same.
TEST_P(RecordImageTest, ImageBuiltThroughSqliteInsertsReadsBack)
{
    const std::size_t pageSize = GetParam();
    const std::vector<Row> rows = shapes[3].rows(pageSize);
    Db db = OpenImage(std::string());
    ASSERT_NE(db, nullptr);
    std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) +
                      "; CREATE TABLE fields(no INTEGER PRIMARY KEY, name BLOB NOT NULL, type INTEGER NOT NULL,"
                      " width INTEGER NOT NULL); CREATE TABLE records(no INTEGER PRIMARY KEY, deleted INTEGER NOT NULL,"
                      " f1 BLOB NOT NULL, f2 BLOB NOT NULL); INSERT INTO fields VALUES(1, CAST('first' AS BLOB), 10,"
                      " 1048576), (2, CAST('second' AS BLOB), 10, 1048576);";
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "INSERT INTO records VALUES(?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
    // Last record first: SQLite's own page layout, not an append in order.
    for (std::size_t i = rows.size(); i-- > 0;) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i) + 1);
        sqlite3_bind_int(insert, 2, rows[i].deleted ? 1 : 0);
        for (int f = 0; f < 2; ++f) {
            const std::string &value = rows[i].values[static_cast<std::size_t>(f)];
            sqlite3_bind_blob(insert, 3 + f, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        }
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(db.get(), "main", &size, 0);
    ASSERT_NE(bytes, nullptr);
    std::string image(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);

    auto parsed = RecordImage::Parse(image.data(), image.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(RowsOf(*parsed), rows);
}

INSTANTIATE_TEST_SUITE_P(PageSizes, RecordImageTest, ::testing::Values(512, 4096, 65536));

// What the use of the image returns is the result of the build.
TEST(RecordImage, BuildReportsWhatTheUseReturns)
{
    const RecordTable table = MakeTable({{false, {"a", "b"}}});
    EXPECT_TRUE(RecordImage::Build(table, [](char *, std::size_t) { return true; }));
    EXPECT_FALSE(RecordImage::Build(table, [](char *, std::size_t) { return false; }));
}

} // namespace
