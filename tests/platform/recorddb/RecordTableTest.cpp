#include "platform/recorddb/RecordTable.h"

#include "TestSupport.h"
#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every value of every record and its mark, as the table holds them.
std::vector<std::string> Snapshot(const RecordTable &table)
{
    std::vector<std::string> all;
    for (std::size_t record = 0; record < static_cast<std::size_t>(table.RecordCount()); ++record) {
        all.push_back(table.IsDeleted(record) ? "deleted" : "kept");
        for (int field = 1; field <= table.FieldCount(); ++field) {
            all.emplace_back(table.Value(record, field));
        }
    }
    return all;
}

TEST(RecordTable, WidestFieldKeepsItsWholeValueThroughEveryMove)
{
    RecordTable table({{"wide", 10, RecordTable::maxWidth}, {"narrow", 10, 3}});
    table.AppendBlank();
    const std::string widest(RecordTable::maxWidth, 'w');
    ASSERT_TRUE(table.Write(1, widest + "cut"));
    ASSERT_TRUE(table.Write(2, "abc"));
    EXPECT_EQ(table.Value(0, 1), widest);
    EXPECT_EQ(table.ValueBytes(), widest.size() + 3);
    table.Purge(); // nothing marked: every value moves to a fresh buffer
    EXPECT_EQ(table.Value(0, 1), widest);
    EXPECT_EQ(table.Value(0, 2), "abc");
}

// Rewriting one value again and again leaves old values behind until the table drops them; the other values, the
// marks and the count of live bytes must come through that unchanged.
TEST(RecordTable, ManyRewritesKeepValuesMarksAndSizes)
{
    RecordTable table({{"a", 10, 2000}, {"b", 10, 20}});
    table.AddLoadedRecord({"first", Gbk("张三")}, true);
    table.AddLoadedRecord({"second", ""}, false);
    table.AppendBlank();
    ASSERT_TRUE(table.GoTo(3));
    std::string last;
    for (int i = 0; i < 300; ++i) {
        last = std::string(1000 + static_cast<std::size_t>(i), static_cast<char>('a' + i % 26));
        ASSERT_TRUE(table.Write(1, last));
    }
    ASSERT_TRUE(table.Write(2, "tail"));
    const std::vector<std::string> expected = {"deleted", "first", Gbk("张三"), "kept", "second",
                                               "",        "kept",  last,        "tail"};
    EXPECT_EQ(Snapshot(table), expected);
    EXPECT_EQ(table.ValueBytes(), std::string("first").size() + Gbk("张三").size() + 6 + last.size() + 4);

    table.Purge();
    EXPECT_EQ(Snapshot(table), (std::vector<std::string>{"kept", "second", "", "kept", last, "tail"}));
    EXPECT_EQ(table.ValueBytes(), 6 + last.size() + 4);
}

// The widest values span many SQLite overflow pages on their way through the file.
TEST(RecordTable, WidestValuesSurviveTheFile)
{
    RecordDb::SetKdfLimitsForTesting(1, 8192);
    TempFolder folder;
    const std::string path = folder.File("wide.edb");
    ASSERT_TRUE(RecordDb::Create(path, {{"wide", 10, RecordTable::maxWidth}, {"n", 10, 8}}));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RecordDb::AppendBlank());
        ASSERT_TRUE(RecordDb::WriteField(1, std::string(RecordTable::maxWidth, static_cast<char>('x' + i))));
        ASSERT_TRUE(RecordDb::WriteField(2, std::to_string(i)));
    }
    ASSERT_TRUE(RecordDb::Close(path));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_EQ(RecordDb::RecordCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RecordDb::GoTo(i + 1));
        EXPECT_EQ(RecordDb::ReadField(1), std::string(RecordTable::maxWidth, static_cast<char>('x' + i)));
        EXPECT_EQ(RecordDb::ReadField(2), std::to_string(i));
    }
    RecordDb::CloseAll();
}

} // namespace
