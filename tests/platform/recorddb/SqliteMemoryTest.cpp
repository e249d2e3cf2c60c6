#include "platform/recorddb/SqliteMemory.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

// The test program touches SQLite only through the engine, so the wiping allocator must be in place; a moved block
// keeps its bytes whichever way it moves.
TEST(SqliteMemory, WipingAllocatorIsInPlaceAndKeepsMovedBytes)
{
    ASSERT_TRUE(EnsureSqliteWipesMemory());
    ASSERT_EQ(sqlite3_initialize(), SQLITE_OK);
    const std::string pattern = "record value 0123456789";
    auto *block = static_cast<char *>(sqlite3_malloc(static_cast<int>(pattern.size())));
    ASSERT_NE(block, nullptr);
    pattern.copy(block, pattern.size());
    block = static_cast<char *>(sqlite3_realloc(block, 100000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, pattern.size()), pattern);
    block = static_cast<char *>(sqlite3_realloc(block, 6));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, 6), pattern.substr(0, 6));
    sqlite3_free(block);
}

} // namespace
