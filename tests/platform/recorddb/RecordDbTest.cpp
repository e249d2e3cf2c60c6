/*
 * Exercises RecordDb, which keeps several encrypted record files open at once, one of them
 * current; its static read and write calls act on that database and its current record. Files are
 * built with the fixture's MakeDatabase and checked field by field with ReadAll. ReadRecordsOf
 * captures what the one-shot ReadRecords hands its two callbacks. Other tests damage file bytes,
 * or seal payloads with SealPayloadForTesting, some built directly through SQLite, to reach files
 * RecordDb never writes itself. The last tests read the process's resident memory from /proc to
 * check when file bytes and key-derivation memory are held.
 */
#include "platform/recorddb/RecordDb.h"

#include "TestSupport.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordTable.h"
#include "text/Encoding.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bytes before the ciphertext. The flipped offsets below place the magic at 0, version at 8,
// opslimit at 12, memlimit at 16 (eight bytes), salt at 24 and the nonce at 40 through 63.
constexpr std::size_t headerSize = 64;

// Argon2id at its lowest so that the many files of these tests open quickly; one test checks the defaults.
class RecordDbTest : public ::testing::Test
{
protected:
    void SetUp() override { RecordDb::SetKdfLimitsForTesting(1, 8192); }
    // CloseAll leaves no database open or current for the next test.
    void TearDown() override { RecordDb::CloseAll(); }

    // Two fields of type 10, the second with a Gbk() name; widths 10 and 6 bytes.
    static std::vector<FieldInf> TwoFields() { return {{"name", 10, 10}, {Gbk("密码"), 10, 6}}; }

    // A closed database at path holding the given (name, password) records.
    static void MakeDatabase(const std::string &path, const std::vector<std::pair<std::string, std::string>> &rows,
                             const std::string &password = "")
    {
        // A new file opens with the empty password. SetPassword comes after the records because it
        // takes effect only when Close seals the file.
        ASSERT_TRUE(RecordDb::Create(path, TwoFields()));
        ASSERT_TRUE(RecordDb::Open(path, ""));
        for (const auto &[name, secret] : rows) {
            ASSERT_TRUE(RecordDb::AppendBlank());
            ASSERT_TRUE(RecordDb::WriteField("name", name));
            ASSERT_TRUE(RecordDb::WriteField(Gbk("密码"), secret));
        }
        if (!password.empty()) {
            ASSERT_TRUE(RecordDb::SetPassword(password));
        }
        ASSERT_TRUE(RecordDb::Close(path));
    }

    // Every record of the current database as read field by field from the first record.
    static std::vector<std::vector<std::string>> ReadAll()
    {
        std::vector<std::vector<std::string>> rows;
        // An empty database has no first record, so GoTo(1) fails and no rows come back. When the
        // loop ends, Next has run past the last record and nothing is current.
        if (!RecordDb::GoTo(1)) {
            return rows;
        }
        do {
            std::vector<std::string> row;
            for (int field = 1; field <= RecordDb::FieldCount(); ++field) {
                row.push_back(RecordDb::ReadField(field));
            }
            rows.push_back(row);
        } while (RecordDb::Next());
        return rows;
    }

    using Rows = std::vector<std::vector<std::string>>;

    // What ReadRecords handed on: the count it announced and every record; read is its result.
    struct ReadBack
    {
        bool read = false;
        std::size_t announced = 0;
        Rows rows;
    };
    static ReadBack ReadRecordsOf(const std::string &path, const std::string &password)
    {
        ReadBack back;
        // The first callback receives the record count before any record arrives; each record's
        // views are copied into owned strings.
        back.read = RecordDb::ReadRecords(
            path, password, [&](std::size_t count) { back.announced = count; },
            [&](const std::vector<std::string_view> &values) { back.rows.emplace_back(values.begin(), values.end()); });
        return back;
    }

    TempFolder folder;
};

// The payload of a file SQLite wrote from the statements, not this engine: values need not fit their fields.
std::string ImageThroughSqlite(const std::string &sql)
{
    // An in-memory database runs sql, and sqlite3_serialize copies its main schema out as file
    // bytes that the caller frees with sqlite3_free. A null result gives an empty image. Errors
    // only record expectation failures, so the caller still receives an image.
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(db, "main", &size, 0);
    std::string image(reinterpret_cast<const char *>(bytes), bytes ? static_cast<std::size_t>(size) : 0);
    sqlite3_free(bytes);
    sqlite3_close(db);
    return image;
}

TEST_F(RecordDbTest, RecordsSurviveCloseAndReopenInOrder)
{
    const std::string path = folder.File("a.edb");
    MakeDatabase(path, {{"alice", "pw1"}, {Gbk("张三"), ""}, {"carol", Gbk("密码")}}, "key");

    ASSERT_TRUE(RecordDb::Open(path, "key"));
    // CurrentName reports the path exactly as it was given to Open.
    EXPECT_EQ(RecordDb::CurrentName(), path);
    EXPECT_EQ(RecordDb::RecordCount(), 3);
    ASSERT_EQ(RecordDb::FieldCount(), 2);
    EXPECT_EQ(RecordDb::Fields()[1].name, Gbk("密码"));
    EXPECT_EQ(RecordDb::Fields()[1].type, 10);
    EXPECT_EQ(RecordDb::FieldWidth(Gbk("密码")), 6);
    // -1 marks a name that is not in the field list.
    EXPECT_EQ(RecordDb::FieldWidth("nope"), -1);
    // The first record is current right after the open.
    EXPECT_EQ(RecordDb::ReadField("name"), "alice");
    EXPECT_EQ(ReadAll(), (Rows{{"alice", "pw1"}, {Gbk("张三"), ""}, {"carol", Gbk("密码")}}));

    // Past the last record nothing is current.
    EXPECT_FALSE(RecordDb::Next());
    // With no current record, reads give empty strings and writes fail. GoTo accepts only 1
    // through RecordCount, here 3.
    EXPECT_EQ(RecordDb::ReadField(1), "");
    EXPECT_FALSE(RecordDb::WriteField(1, "x"));
    EXPECT_FALSE(RecordDb::GoTo(4));
    EXPECT_FALSE(RecordDb::GoTo(0));
    ASSERT_TRUE(RecordDb::GoTo(2));
    EXPECT_EQ(RecordDb::ReadField(1), Gbk("张三"));
    // A field number past FieldCount reads empty, like an unknown name.
    EXPECT_EQ(RecordDb::ReadField(3), "");
    EXPECT_EQ(RecordDb::ReadField("nope"), "");

    // The file holds none of the values in clear.
    EXPECT_EQ(ReadWholeFile(path).find("carol"), std::string::npos);
}

TEST_F(RecordDbTest, EmptyDatabaseHasNoCurrentRecord)
{
    const std::string path = folder.File("empty.edb");
    MakeDatabase(path, {});
    ASSERT_TRUE(RecordDb::Open(path, ""));
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    EXPECT_EQ(RecordDb::ReadField(1), "");
    EXPECT_FALSE(RecordDb::Next());
    EXPECT_FALSE(RecordDb::WriteField("name", "x"));
}

// Each failed Open leaves no database current, though other stays open; CloseAll resets both
// before the next case. "Right" is refused while "right" opens, so letter case matters.
TEST_F(RecordDbTest, WrongPasswordOrMissingFileFailsAndLeavesNoDatabaseCurrent)
{
    const std::string other = folder.File("other.edb");
    const std::string path = folder.File("locked.edb");
    MakeDatabase(other, {{"o", "o"}});
    MakeDatabase(path, {{"x", "y"}}, "right");

    for (const auto &[file, password] : std::vector<std::pair<std::string, std::string>>{
             {path, "wrong"}, {path, ""}, {path, "Right"}, {folder.File("missing.edb"), ""}}) {
        SCOPED_TRACE(file + " / " + password);
        ASSERT_TRUE(RecordDb::Open(other, ""));
        EXPECT_FALSE(RecordDb::Open(file, password));
        EXPECT_EQ(RecordDb::CurrentName(), "");
        EXPECT_EQ(RecordDb::RecordCount(), 0);
        EXPECT_FALSE(RecordDb::IsOpen(file));
        // The database that was current stays open.
        EXPECT_TRUE(RecordDb::IsOpen(other));
        RecordDb::CloseAll();
    }
    EXPECT_TRUE(RecordDb::Open(path, "right"));
}

// Flipping the lowest bit of any one byte must make Open fail and leave nothing current. The
// positions cover every header field, the ciphertext and the tag.
TEST_F(RecordDbTest, AnyFlippedByteMakesTheFileFailToOpen)
{
    const std::string path = folder.File("flip.edb");
    MakeDatabase(path, {{"alice", "pw1"}}, "key");
    const std::string original = ReadWholeFile(path);
    ASSERT_GT(original.size(), headerSize + 16);

    struct Position
    {
        const char *what;
        std::size_t offset;
    };
    const Position positions[] = {
        {"magic", 0},
        {"version", 8},
        {"opslimit", 12},
        {"memlimit", 16},
        {"salt", 24},
        {"nonce", 40},
        {"nonce end", 63},
        {"ciphertext", 64},
        {"ciphertext middle", original.size() / 2},
        {"tag end", original.size() - 1},
    };
    for (const Position &position : positions) {
        SCOPED_TRACE(position.what);
        std::string damaged = original;
        damaged[position.offset] = static_cast<char>(damaged[position.offset] ^ 0x01);
        WriteWholeFile(path, damaged);
        EXPECT_FALSE(RecordDb::Open(path, "key"));
        EXPECT_EQ(RecordDb::CurrentName(), "");
    }
    // The file also fails when cut to nothing, to the header alone or one byte short, and when it
    // is one byte too long.
    for (std::size_t length : {std::size_t{0}, headerSize, original.size() - 1}) {
        SCOPED_TRACE(length);
        WriteWholeFile(path, original.substr(0, length));
        EXPECT_FALSE(RecordDb::Open(path, "key"));
    }
    WriteWholeFile(path, original + "x");
    EXPECT_FALSE(RecordDb::Open(path, "key"));

    WriteWholeFile(path, original);
    // The untouched bytes open, so each failure above came from the change made to them.
    EXPECT_TRUE(RecordDb::Open(path, "key"));
}

// SealPayloadForTesting seals each payload under "key" so that it authenticates. Open must still
// fail when the payload is empty, plain text or 4096 zero bytes, none of which is a database.
TEST_F(RecordDbTest, AuthenticPayloadThatIsNoDatabaseFailsToOpen)
{
    const std::string path = folder.File("junk.edb");
    for (const std::string &payload : {std::string(), std::string("not a database"), std::string(4096, '\0')}) {
        const std::string sealed = RecordDb::SealPayloadForTesting(path, "key", payload);
        ASSERT_FALSE(sealed.empty());
        WriteWholeFile(path, sealed);
        EXPECT_FALSE(RecordDb::Open(path, "key"));
        EXPECT_EQ(RecordDb::CurrentName(), "");
    }
}

// Widths count bytes. A write cuts its value to the field's width without ending on the first byte
// of a double-byte character, and a zero byte ends the value. In "no half character at the cut",
// width 5 holds "a" and the two characters, four bytes by the "whole characters fit" case, and
// drops "b", the sixth byte.
TEST_F(RecordDbTest, FixedWidthsCutLongerValuesAndKeepShorterOnes)
{
    const std::string path = folder.File("widths.edb");
    const std::string han = Gbk("汉"), zi = Gbk("字");
    struct Case
    {
        const char *what;
        int width;
        std::string written;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"shorter", 10, "abc", "abc"},
        {"exact", 3, "abc", "abc"},
        {"one byte over", 20, std::string(21, 'n'), std::string(20, 'n')},
        {"empty", 5, "", ""},
        {"zero byte ends the value", 10, std::string("ab\0cd", 5), "ab"},
        {"whole characters fit", 4, han + zi + "x", han + zi},
        {"no half character at the cut", 5, "a" + han + zi + "b", "a" + han + zi},
        {"cut inside the first character", 1, han, ""},
    };
    std::vector<FieldInf> fields;
    // Field i + 1, named "f" plus its number, gets case i's width, so each case has its own field
    // in one record.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        fields.push_back({"f" + std::to_string(i + 1), 10, cases[i].width});
    }
    ASSERT_TRUE(RecordDb::Create(path, fields));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::AppendBlank());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Cutting a value is no failure: WriteField returns true for every case.
        EXPECT_TRUE(RecordDb::WriteField(static_cast<int>(i) + 1, cases[i].written)) << cases[i].what;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(RecordDb::ReadField("f" + std::to_string(i + 1)), cases[i].stored) << cases[i].what;
        }
        // The second pass reads what the file kept.
        ASSERT_TRUE(RecordDb::Close(path));
        ASSERT_TRUE(RecordDb::Open(path, ""));
    }
}

// MarkAllDeleted marks records without removing them. The count and the reads stay as they were
// until Purge drops the marked ones.
TEST_F(RecordDbTest, MarkedRecordsStayUntilPurged)
{
    const std::string path = folder.File("marks.edb");
    MakeDatabase(path, {{"a", "1"}, {"b", "2"}});

    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::MarkAllDeleted());
    EXPECT_EQ(RecordDb::RecordCount(), 2);
    ASSERT_TRUE(RecordDb::Close(path));

    // Marks are kept in the file; a record appended after the marking is not marked.
    ASSERT_TRUE(RecordDb::Open(path, ""));
    EXPECT_EQ(ReadAll(), (Rows{{"a", "1"}, {"b", "2"}}));
    // The appended record is unmarked, so Purge keeps only it, and it is current afterwards.
    ASSERT_TRUE(RecordDb::AppendBlank());
    ASSERT_TRUE(RecordDb::WriteField(1, "c"));
    ASSERT_TRUE(RecordDb::Purge());
    EXPECT_EQ(RecordDb::RecordCount(), 1);
    EXPECT_EQ(RecordDb::ReadField(1), "c");
    ASSERT_TRUE(RecordDb::Close(path));

    ASSERT_TRUE(RecordDb::Open(path, ""));
    // The second field of the appended record was never written and reads empty.
    EXPECT_EQ(ReadAll(), (Rows{{"c", ""}}));
    ASSERT_TRUE(RecordDb::MarkAllDeleted());
    ASSERT_TRUE(RecordDb::Purge());
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    // Purging every record leaves none current.
    EXPECT_EQ(RecordDb::ReadField(1), "");
}

TEST_F(RecordDbTest, SetPasswordReKeysAtClose)
{
    const std::string path = folder.File("rekey.edb");
    MakeDatabase(path, {{"alice", "pw1"}}, "old");

    const std::string before = ReadWholeFile(path);
    ASSERT_TRUE(RecordDb::Open(path, "old"));
    ASSERT_TRUE(RecordDb::SetPassword(Gbk("新密码")));
    // Until the close the file keeps the old password.
    EXPECT_EQ(ReadWholeFile(path), before);
    // After Close only the new password opens the file, and the records come through the
    // re-sealing unchanged.
    ASSERT_TRUE(RecordDb::Close(path));

    EXPECT_FALSE(RecordDb::Open(path, "old"));
    ASSERT_TRUE(RecordDb::Open(path, Gbk("新密码")));
    EXPECT_EQ(ReadAll(), (Rows{{"alice", "pw1"}}));
}

// Every open after MakeDatabase's takes the key from KeyCache. Three open, write, close rounds add
// no derivation.
TEST_F(RecordDbTest, RepeatedOpensOfOneFileDeriveTheKeyOnce)
{
    const std::string path = folder.File("cache.edb");
    MakeDatabase(path, {{"a", "1"}}, "key");
    const int before = KeyCache::DerivationCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RecordDb::Open(path, "key"));
        ASSERT_TRUE(RecordDb::WriteField(1, "v" + std::to_string(i)));
        ASSERT_TRUE(RecordDb::Close(path));
    }
    EXPECT_EQ(KeyCache::DerivationCount(), before);
    // A wrong password is a different key: it is derived, and fails.
    EXPECT_FALSE(RecordDb::Open(path, "other"));
    EXPECT_EQ(KeyCache::DerivationCount(), before + 1);
}

TEST_F(RecordDbTest, HeaderAskingForTooMuchIsRefusedBeforeAnyDerivation)
{
    const std::string path = folder.File("greedy.edb");
    MakeDatabase(path, {{"a", "1"}}, "key");
    std::string bytes = ReadWholeFile(path);
    // bytes[20] is the fifth byte of the eight-byte memlimit at offset 16, which the header stores
    // little-endian.
    bytes[16 + 4] = '\x01'; // memlimit of 4 GiB and more
    WriteWholeFile(path, bytes);
    // Open must reject this header before deriving anything, so the count stays unchanged.
    const int before = KeyCache::DerivationCount();
    EXPECT_FALSE(RecordDb::Open(path, "key"));
    EXPECT_EQ(KeyCache::DerivationCount(), before);
}

TEST_F(RecordDbTest, NewFilesUseTheProductionKdfLimits)
{
    // Create writes these limits into the header. opslimit takes four little-endian bytes at 12;
    // memlimit takes eight at 16, where 64 << 20 = 0x04000000 puts 0x04 in the fourth byte. Open
    // must still succeed with them.
    RecordDb::SetKdfLimitsForTesting(3, 64U << 20);
    const std::string path = folder.File("slow.edb");
    ASSERT_TRUE(RecordDb::Create(path, TwoFields()));
    const std::string header = ReadWholeFile(path).substr(0, headerSize);
    EXPECT_EQ(header.substr(0, 8), "VDVRECDB");
    EXPECT_EQ(header.substr(12, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(header.substr(16, 8), std::string("\0\0\0\x04\0\0\0\0", 8));
    EXPECT_TRUE(RecordDb::Open(path, ""));
}

TEST_F(RecordDbTest, CloseWritesOnlyWhenSomethingChangedAndDiscardNever)
{
    const std::string path = folder.File("same.edb");
    MakeDatabase(path, {{"a", "1"}});
    const std::string before = ReadWholeFile(path);

    // A Close after reads alone leaves the file byte for byte as it was.
    ASSERT_TRUE(RecordDb::Open(path, ""));
    ReadAll();
    ASSERT_TRUE(RecordDb::Close(path));
    EXPECT_EQ(ReadWholeFile(path), before);

    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::WriteField(2, "discarded"));
    // Discard closes without writing, even after a change, and leaves nothing current.
    RecordDb::Discard(path);
    EXPECT_FALSE(RecordDb::IsOpen(path));
    EXPECT_EQ(RecordDb::CurrentName(), "");
    EXPECT_EQ(ReadWholeFile(path), before);

    // A real change makes Close write new bytes, which reopen with the new value.
    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::WriteField(2, "2"));
    ASSERT_TRUE(RecordDb::Close(path));
    EXPECT_NE(ReadWholeFile(path), before);
    ASSERT_TRUE(RecordDb::Open(path, ""));
    EXPECT_EQ(ReadAll(), (Rows{{"a", "2"}}));
}

// A Close whose write fails returns false but still closes the database. Once the folder is
// restored, the earlier file is whole and no other file was left beside it.
TEST_F(RecordDbTest, FailedWriteAtCloseKeepsTheEarlierFileWhole)
{
    const std::string dir = folder.File("store");
    const std::string moved = folder.File("store-away");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string path = dir + "/r.edb";
    MakeDatabase(path, {{"kept", "1"}});
    const std::string before = ReadWholeFile(path);

    ASSERT_TRUE(RecordDb::Open(path, ""));
    ASSERT_TRUE(RecordDb::WriteField(1, "lost"));
    // Root ignores permissions, so take the folder away and put a plain file in its place: no file can be made there.
    ASSERT_TRUE(QDir().rename(QString::fromStdString(dir), QString::fromStdString(moved)));
    // A plain file at the folder's path makes every file creation under that path fail.
    WriteWholeFile(dir, "not a folder");

    EXPECT_FALSE(RecordDb::Close(path));
    EXPECT_FALSE(RecordDb::IsOpen(path));
    EXPECT_EQ(RecordDb::CurrentName(), "");

    ASSERT_TRUE(QFile::remove(QString::fromStdString(dir)));
    ASSERT_TRUE(QDir().rename(QString::fromStdString(moved), QString::fromStdString(dir)));
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(QDir(QString::fromStdString(dir)).entryList(QDir::Files), QStringList{"r.edb"});
    ASSERT_TRUE(RecordDb::Open(path, ""));
    EXPECT_EQ(ReadAll(), (Rows{{"kept", "1"}}));
}

// Opening a file that is already open fails, whether or not it is current. It changes neither
// which database is current nor its current record.
TEST_F(RecordDbTest, OpeningAnOpenFileFailsAndKeepsTheCurrentDatabase)
{
    const std::string a = folder.File("a.edb");
    const std::string b = folder.File("b.edb");
    MakeDatabase(a, {{"a1", ""}, {"a2", ""}});
    MakeDatabase(b, {{"b1", ""}});

    ASSERT_TRUE(RecordDb::Open(a, ""));
    ASSERT_TRUE(RecordDb::Next());
    ASSERT_TRUE(RecordDb::Open(b, ""));
    for (const std::string &again : {a, b}) {
        SCOPED_TRACE(again);
        EXPECT_FALSE(RecordDb::Open(again, ""));
        EXPECT_EQ(RecordDb::CurrentName(), b);
        EXPECT_EQ(RecordDb::ReadField(1), "b1");
        EXPECT_TRUE(RecordDb::IsOpen(a));
    }
    // Each database keeps its own current record.
    ASSERT_TRUE(RecordDb::MakeCurrent(a));
    // a kept its current record: the second, reached by Next before b was opened.
    EXPECT_EQ(RecordDb::ReadField(1), "a2");
}

// Paths match byte for byte, as Linux names files: the records files of two accounts whose names differ only in
// letter case ("Bob", "bob") are two databases, open at once, each closed and written on its own.
TEST_F(RecordDbTest, PathsDifferingOnlyInLetterCaseAreTwoDatabases)
{
    const std::string upper = folder.File("Bobdata.edb");
    const std::string lower = folder.File("bobdata.edb");
    MakeDatabase(upper, {{"upper", "1"}}, "Bob-key");
    MakeDatabase(lower, {{"lower", "2"}}, "bob-key");

    ASSERT_TRUE(RecordDb::Open(upper, "Bob-key"));
    ASSERT_TRUE(RecordDb::Open(lower, "bob-key")) << "refused as if the other file were the same one";
    EXPECT_EQ(RecordDb::CurrentName(), lower);
    EXPECT_EQ(ReadAll(), (Rows{{"lower", "2"}}));
    ASSERT_TRUE(RecordDb::MakeCurrent(upper));
    EXPECT_EQ(ReadAll(), (Rows{{"upper", "1"}}));

    // A spelling that names no open database finds none, and closing it leaves both open.
    const std::string capitals = folder.File("BOBDATA.EDB");
    // A path that names no open database is not open and cannot be made current. Closing it
    // returns true, closes nothing and creates no file.
    EXPECT_FALSE(RecordDb::IsOpen(capitals));
    EXPECT_FALSE(RecordDb::MakeCurrent(capitals));
    EXPECT_TRUE(RecordDb::Close(capitals));
    EXPECT_TRUE(RecordDb::IsOpen(upper));
    EXPECT_TRUE(RecordDb::IsOpen(lower));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(capitals)));

    // A change of one goes to its own file only.
    ASSERT_TRUE(RecordDb::MakeCurrent(lower));
    ASSERT_TRUE(RecordDb::GoTo(1));
    ASSERT_TRUE(RecordDb::WriteField("name", "changed"));
    ASSERT_TRUE(RecordDb::Close(lower));
    EXPECT_FALSE(RecordDb::IsOpen(lower));
    EXPECT_TRUE(RecordDb::IsOpen(upper));
    ASSERT_TRUE(RecordDb::Close(upper));

    ASSERT_TRUE(RecordDb::Open(upper, "Bob-key"));
    EXPECT_EQ(ReadAll(), (Rows{{"upper", "1"}}));
    ASSERT_TRUE(RecordDb::Open(lower, "bob-key"));
    EXPECT_EQ(ReadAll(), (Rows{{"changed", "2"}}));
}

TEST_F(RecordDbTest, WithoutCurrentDatabaseReadsAreEmptyAndWritesDoNothing)
{
    const std::string a = folder.File("a.edb");
    const std::string b = folder.File("b.edb");
    MakeDatabase(a, {{"a1", "1"}});
    MakeDatabase(b, {{"b1", "1"}});
    const std::string bBefore = ReadWholeFile(b);

    ASSERT_TRUE(RecordDb::Open(b, ""));
    ASSERT_TRUE(RecordDb::Open(a, ""));
    // Close of a path that was never opened succeeds and keeps a current.
    EXPECT_TRUE(RecordDb::Close(folder.File("never-opened.edb")));
    EXPECT_EQ(RecordDb::CurrentName(), a);
    EXPECT_FALSE(RecordDb::MakeCurrent(folder.File("never-opened.edb")));
    EXPECT_EQ(RecordDb::CurrentName(), a);
    ASSERT_TRUE(RecordDb::Close(a));

    // After Close(a), b is still open but not current, so every call on the current database reads
    // empty or fails.
    EXPECT_EQ(RecordDb::CurrentName(), "");
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    EXPECT_EQ(RecordDb::FieldCount(), 0);
    EXPECT_TRUE(RecordDb::Fields().empty());
    EXPECT_EQ(RecordDb::FieldWidth("name"), -1);
    EXPECT_EQ(RecordDb::ReadField(1), "");
    EXPECT_EQ(RecordDb::ReadField("name"), "");
    EXPECT_FALSE(RecordDb::Next());
    EXPECT_FALSE(RecordDb::GoTo(1));
    EXPECT_FALSE(RecordDb::AppendBlank());
    EXPECT_FALSE(RecordDb::WriteField("name", "x"));
    EXPECT_FALSE(RecordDb::WriteField(1, "x"));
    EXPECT_FALSE(RecordDb::MarkAllDeleted());
    EXPECT_FALSE(RecordDb::Purge());
    EXPECT_FALSE(RecordDb::SetPassword("p"));

    // The other open database was not touched by any of it.
    EXPECT_TRUE(RecordDb::Close(b));
    EXPECT_EQ(ReadWholeFile(b), bBefore);
}

TEST_F(RecordDbTest, CreateReplacesAnExistingFile)
{
    const std::string path = folder.File("again.edb");
    MakeDatabase(path, {{"old", "1"}}, "secret");

    // Create overwrites the old file with a new empty one under the empty password, and does not
    // open it.
    ASSERT_TRUE(RecordDb::Create(path, {{"only", 10, 4}}));
    EXPECT_FALSE(RecordDb::IsOpen(path));
    EXPECT_FALSE(RecordDb::Open(path, "secret"));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    ASSERT_EQ(RecordDb::FieldCount(), 1);
    EXPECT_EQ(RecordDb::Fields()[0].name, "only");
}

TEST_F(RecordDbTest, FieldListEndsAtTheFirstEmptyName)
{
    const std::string path = folder.File("list.edb");
    ASSERT_TRUE(RecordDb::Create(path, {{Gbk("账户"), 10, 20}, {Gbk("密码"), 10, 20}, {"", 0, 20}, {"x", 10, 5}}));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    // Fields after the first empty name are dropped, so "x" is no field.
    ASSERT_EQ(RecordDb::FieldCount(), 2);
    EXPECT_EQ(RecordDb::Fields()[1].name, Gbk("密码"));
    EXPECT_EQ(RecordDb::FieldWidth("x"), -1);
    RecordDb::CloseAll();

    const std::string refused = folder.File("refused.edb");
    // Create refuses an empty list, a first field with no name and a width of 0, and leaves no
    // file behind in each case.
    EXPECT_FALSE(RecordDb::Create(refused, {}));
    EXPECT_FALSE(RecordDb::Create(refused, {{"", 10, 20}, {"a", 10, 20}}));
    EXPECT_FALSE(RecordDb::Create(refused, {{"a", 10, 0}}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(refused)));
}

// ReadRecords hands on every record as a read after Open gives it: in order, marked ones too, and values that a file
// holds longer than their field cut to the width as Open cuts them.
TEST_F(RecordDbTest, ReadRecordsGivesWhatAReadAfterOpenGives)
{
    const std::string marked = folder.File("marked.edb");
    MakeDatabase(marked, {{"a", "1"}, {Gbk("张三"), Gbk("密码")}}, "key");
    ASSERT_TRUE(RecordDb::Open(marked, "key"));
    ASSERT_TRUE(RecordDb::MarkAllDeleted());
    ASSERT_TRUE(RecordDb::AppendBlank());
    ASSERT_TRUE(RecordDb::WriteField(1, "c"));
    ASSERT_TRUE(RecordDb::Close(marked));

    // This payload was built by SQLite, not by RecordDb. Widths 3 and 5 hold values of up to eight
    // bytes, and record 2 is marked deleted. ReadRecords and Open must both cut "abcdef" to "abc"
    // and "12345678" to "12345".
    const std::string foreign = folder.File("foreign.edb");
    WriteWholeFile(
        foreign,
        RecordDb::SealPayloadForTesting(
            foreign, "key",
            ImageThroughSqlite("CREATE TABLE fields(no INTEGER PRIMARY KEY, name BLOB NOT NULL, type INTEGER NOT "
                               "NULL, width INTEGER NOT NULL);"
                               "CREATE TABLE records(no INTEGER PRIMARY KEY, deleted INTEGER NOT NULL, f1 BLOB NOT "
                               "NULL, f2 BLOB NOT NULL);"
                               "INSERT INTO fields VALUES(1, CAST('name' AS BLOB), 10, 3), (2, CAST('pw' AS BLOB), "
                               "10, 5);"
                               "INSERT INTO records VALUES(1, 0, CAST('abcdef' AS BLOB), X'61620063'),"
                               " (2, 1, CAST('xy' AS BLOB), X''), (3, 0, X'4141BABA', CAST('12345678' AS BLOB));")));

    struct Case
    {
        const char *what;
        std::string path;
        Rows rows;
    } cases[] = {
        {"marked records", marked, {{"a", "1"}, {Gbk("张三"), Gbk("密码")}, {"c", ""}}},
        {"values longer than their fields", foreign, {{"abc", "ab"}, {"xy", ""}, {"AA", "12345"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ReadBack back = ReadRecordsOf(c.path, "key");
        EXPECT_TRUE(back.read);
        // On success LastOpenFailure is none and the file is not left open. Open then gives the
        // same rows, and Discard closes it without writing.
        EXPECT_EQ(RecordDb::LastOpenFailure(), RecordDb::OpenFailure::none);
        EXPECT_EQ(back.announced, c.rows.size());
        EXPECT_EQ(back.rows, c.rows);
        EXPECT_FALSE(RecordDb::IsOpen(c.path));
        ASSERT_TRUE(RecordDb::Open(c.path, "key"));
        EXPECT_EQ(ReadAll(), c.rows);
        RecordDb::Discard(c.path);
    }
}

// It fails where Open fails, telling why in the same way, hands on nothing, and leaves the open databases and the
// current one as they were.
TEST_F(RecordDbTest, ReadRecordsFailsAsOpenDoesAndLeavesTheOpenDatabasesAlone)
{
    const std::string current = folder.File("current.edb");
    const std::string path = folder.File("locked.edb");
    const std::string open = folder.File("open.edb");
    const std::string damaged = folder.File("damaged.edb");
    MakeDatabase(current, {{"c", ""}});
    MakeDatabase(path, {{"x", "y"}}, "right");
    MakeDatabase(open, {{"o", ""}}, "right");
    std::string bytes = ReadWholeFile(path);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    WriteWholeFile(damaged, bytes);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.File("folder.edb"))));
    ASSERT_TRUE(RecordDb::Open(open, "right"));
    ASSERT_TRUE(RecordDb::Open(current, ""));

    struct Case
    {
        std::string path;
        std::string password;
        RecordDb::OpenFailure failure;
    } cases[] = {
        {path, "wrong", RecordDb::OpenFailure::rejected},
        {path, "", RecordDb::OpenFailure::rejected},
        {damaged, "right", RecordDb::OpenFailure::rejected},
        {open, "right", RecordDb::OpenFailure::rejected},
        {folder.File("missing.edb"), "right", RecordDb::OpenFailure::unreadable},
        {folder.File("folder.edb"), "right", RecordDb::OpenFailure::unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " / " + c.password);
        const ReadBack back = ReadRecordsOf(c.path, c.password);
        EXPECT_FALSE(back.read);
        EXPECT_EQ(RecordDb::LastOpenFailure(), c.failure);
        EXPECT_TRUE(back.rows.empty());
        EXPECT_EQ(RecordDb::CurrentName(), current);
        EXPECT_EQ(RecordDb::ReadField(1), "c");
        EXPECT_TRUE(RecordDb::IsOpen(open));
    }
    // With the right password the same file reads, and the current database is still unchanged.
    EXPECT_TRUE(ReadRecordsOf(path, "right").read);
    EXPECT_EQ(RecordDb::CurrentName(), current);
}

// The decrypted file is not kept for a later open: its memory is given back, so that it is not resident beside the
// values the caller made of it.
TEST_F(RecordDbTest, ReadRecordsGivesTheFileMemoryBack)
{
    // Values that lie whole in their pages, which SQLite reads where they are instead of copying them.
    constexpr int records = 24 * 1024;
    // 24 * 1024 records of 1000 bytes make 24,576,000 bytes. After ReadRecords, resident memory
    // may grow by at most a quarter of that, 6,144,000 bytes, so the decrypted file cannot still
    // be held.
    constexpr int width = 1000;
    const std::string path = folder.File("large.edb");
    ASSERT_TRUE(RecordDb::Create(path, {{"value", 10, width}}));
    ASSERT_TRUE(RecordDb::Open(path, ""));
    for (int i = 0; i < records; ++i) {
        ASSERT_TRUE(RecordDb::AppendBlank());
        ASSERT_TRUE(RecordDb::WriteField(1, std::string(width, static_cast<char>('a' + i % 26))));
    }
    ASSERT_TRUE(RecordDb::Close(path));
    RecordDb::ForgetKeys(); // and with them the blocks the write kept
    const std::size_t before = ResidentBytes();
    std::size_t bytes = 0;
    ASSERT_TRUE(RecordDb::ReadRecords(
        path, "", [](std::size_t) {}, [&](const std::vector<std::string_view> &values) { bytes += values[0].size(); }));
    EXPECT_EQ(bytes, std::size_t{records} * width);
    EXPECT_LT(ResidentBytes(), before + bytes / 4);
}

// The resident memory's high-water mark since the last ResetPeakResident, from /proc/self/status.
std::size_t PeakResidentBytes()
{
    // Reads VmHWM, in KiB, and returns it in bytes through << 10. sscanf leaves kib unchanged on
    // lines that do not match, so the VmHWM value survives the loop. An unreadable status gives 0.
    FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    std::size_t kib = 0;
    while (status && std::fgets(line, sizeof(line), status)) {
        std::sscanf(line, "VmHWM: %zu kB", &kib);
    }
    if (status) {
        std::fclose(status);
    }
    return kib << 10;
}

void ResetPeakResident()
{
    // Writing 5 to clear_refs resets the kernel's peak resident size, so VmHWM restarts from the
    // current resident size.
    FILE *clear = std::fopen("/proc/self/clear_refs", "w");
    ASSERT_NE(clear, nullptr);
    std::fputs("5", clear);
    std::fclose(clear);
}

// A file is not read beyond its header before its key is derived, so that its bytes are never resident beside the
// derivation's memory: the peak is the larger of the two, not their sum.
TEST_F(RecordDbTest, FileIsNotResidentBesideTheKeyDerivation)
{
    // KDF memory of 64 MiB and a 96 MiB file. Read after the derivation, the peak stays near the
    // file's 96 MiB; held together with the derivation's memory it would near 160 MiB. The bounds
    // require more than 72 MiB of growth, so the file was read, and less than 128 MiB, the file
    // plus half the KDF memory.
    constexpr std::size_t kdfMemory = std::size_t{64} << 20;
    constexpr std::size_t fileSize = std::size_t{96} << 20;
    RecordDb::SetKdfLimitsForTesting(1, kdfMemory);
    const std::string path = folder.File("large.edb");
    ASSERT_TRUE(RecordDb::Create(path, TwoFields()));
    // Zeros in place of the ciphertext: the file reads whole and then fails its authentication.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fileSize)), 0);
    // With the keys forgotten, Open derives exactly once within the measured span.
    RecordDb::ForgetKeys();
    const int derivations = KeyCache::DerivationCount();
    ResetPeakResident();
    const std::size_t before = ResidentBytes();
    EXPECT_FALSE(RecordDb::Open(path, ""));
    EXPECT_EQ(KeyCache::DerivationCount(), derivations + 1);
    EXPECT_GT(PeakResidentBytes(), before + fileSize * 3 / 4); // the file was read
    EXPECT_LT(PeakResidentBytes(), before + fileSize + kdfMemory / 2);
}

} // namespace
