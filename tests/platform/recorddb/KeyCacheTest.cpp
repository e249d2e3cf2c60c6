/*
 * Checks that RecordDb reuses keys it derived earlier through KeyCache, counting derivations with
 * KeyCache::DerivationCount. RecordDb::ForgetKeys and KeyCache::Clear must make the next open
 * derive again. A database left open across ForgetKeys must still write its changes, under its new
 * password, when it is closed.
 */
#include "platform/recorddb/KeyCache.h"

#include "TestSupport.h"
#include "platform/recorddb/RecordDb.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class KeyCacheTest : public ::testing::Test
{
protected:
    // Low derivation limits keep each derivation short; TearDown's CloseAll leaves no database
    // open for the next test.
    void SetUp() override { RecordDb::SetKdfLimitsForTesting(1, 8192); }
    void TearDown() override { RecordDb::CloseAll(); }

    // Opens and closes path with password; true when it opened.
    static bool OpenAndClose(const std::string &path, const std::string &password)
    {
        const bool opened = RecordDb::Open(path, password);
        RecordDb::Close(path);
        return opened;
    }

    TempFolder folder;
};

TEST_F(KeyCacheTest, ForgettingKeysMakesTheNextOpenDeriveAgain)
{
    const std::string a = folder.File("a.edb");
    const std::string b = folder.File("b.edb");
    for (const std::string &path : {a, b}) {
        ASSERT_TRUE(RecordDb::Create(path, {{"name", 10, 10}}));
        // The first open after Create fills the cache for each file, so counting starts with both
        // keys held.
        ASSERT_TRUE(OpenAndClose(path, ""));
    }
    int before = KeyCache::DerivationCount();
    ASSERT_TRUE(OpenAndClose(a, ""));
    ASSERT_TRUE(OpenAndClose(b, ""));
    EXPECT_EQ(KeyCache::DerivationCount(), before); // cached

    RecordDb::ForgetKeys();
    ASSERT_TRUE(OpenAndClose(a, ""));
    ASSERT_TRUE(OpenAndClose(b, ""));
    // Two derivations, one for each file; the reopen that follows adds none.
    EXPECT_EQ(KeyCache::DerivationCount(), before + 2);
    ASSERT_TRUE(OpenAndClose(a, ""));
    EXPECT_EQ(KeyCache::DerivationCount(), before + 2); // cached again

    before = KeyCache::DerivationCount();
    // KeyCache::Clear has the same effect as ForgetKeys for the next open: one derivation for one
    // file.
    KeyCache::Clear();
    ASSERT_TRUE(OpenAndClose(a, ""));
    EXPECT_EQ(KeyCache::DerivationCount(), before + 1);
}

TEST_F(KeyCacheTest, DatabaseOpenWhileKeysAreForgottenStillWritesItsFile)
{
    const std::string path = folder.File("open.edb");
    ASSERT_TRUE(RecordDb::Create(path, {{"name", 10, 10}}));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::SetPassword("secret"));
    ASSERT_TRUE(RecordDb::AppendBlank());
    ASSERT_TRUE(RecordDb::WriteField(1, "kept"));

    // Keys are forgotten while the file is open with a changed password and a new record. Close
    // must still seal the file under "secret", as the two opens after it show.
    RecordDb::ForgetKeys();
    ASSERT_TRUE(RecordDb::Close(path));

    EXPECT_FALSE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::Open(path, "secret"));
    EXPECT_EQ(RecordDb::ReadField(1), "kept");
}

} // namespace
