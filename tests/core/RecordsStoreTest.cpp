/*
 * Tests the per-account encrypted records file: its path and key, and how it is created, loaded
 * and saved through RecordDb. Each test ends by calling RecordDb::CloseAll and restoring the
 * engine's key-derivation limits. Across the tests, loads and saves must leave RecordDb with no
 * current file. A file that is damaged or under another key must come back Unreadable and stay
 * byte for byte. An overlong value must be refused before anything is written.
 */
#include "core/RecordsStore.h"

#include "TestSupport.h"
#include "core/AppState.h"
#include "core/BuildConfig.h"
#include "core/Paths.h"
#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// alice, signed in with a password that starts "secr", on a fresh folder; Argon2id at its lowest for speed.
class RecordsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lowered limits last only for one test, because TearDown puts the other values back.
        RecordDb::SetKdfLimitsForTesting(1, 8192);
        state.programFolder = folder.Path();
        state.signedIn.account = "alice";
        state.signedIn.passwordPrefix = "secr";
    }
    void TearDown() override
    {
        // CloseAll runs before the limits are restored, so a test that stops with a file still
        // open does not leave it open for the next test.
        RecordDb::CloseAll();
        RecordDb::SetKdfLimitsForTesting(3, 64U << 20);
    }

    // The path depends only on the folder and the signed-in account, not on the password prefix,
    // which feeds only the key.
    std::string Path() const { return RecordsDatabasePath(state, state.signedIn); }
    // A failed ASSERT returns only from this helper; the calling test carries on.
    void CreateFile() { ASSERT_TRUE(CreateRecordsDatabase(Path(), RecordsKey(state.signedIn))); }

    // Row("a") fills texts "a0", "a1", … "a7", so reading field 1 gives "a0".
    static RecordRow Row(const std::string &seed)
    {
        RecordRow row;
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            row.texts[i] = seed + std::to_string(i);
        }
        return row;
    }

    TempFolder folder;
    AppState state;
};

TEST_F(RecordsStore, FileIsNamedAfterTheAccountInTheProgramFolder)
{
    struct Case
    {
        std::string account; // GBK
        const char *fileName;
    } cases[] = {
        {"alice", "alicedata.edb"},
        {Gbk("张三"), "张三data.edb"},
        {"a b.c", "a b.cdata.edb"},
    };
    for (const Case &c : cases) {
        state.signedIn.account = c.account;
        // The GBK account comes back as UTF-8 in the path, so "张三" is converted rather than
        // copied, and spaces and dots stay in the name as they are.
        EXPECT_EQ(RecordsDatabasePath(state, state.signedIn), folder.Path() + "/" + c.fileName);
        EXPECT_EQ(RecordsDatabasePathOf(state, c.account), folder.Path() + "/" + c.fileName);
    }
}

TEST_F(RecordsStore, NewFileHasTheEightFieldsWithTheirWidths)
{
    CreateFile();
    ASSERT_TRUE(RecordDb::Open(Path(), RecordsKey(state.signedIn)));
    const std::vector<FieldInf> fields = RecordDb::Fields();
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    RecordDb::Discard(Path());
    struct Expected
    {
        const char *name;
        int width;
    } expected[] = {
        {"账号类别", 30},  {"账号", 20},        {"密码", 30},        {"绑定手机号", 100},
        {"绑定邮箱", 100}, {"绑定身份证", 100}, {"身份证姓名", 100}, {"网址", 100},
    };
    // The new file holds exactly eight fields. Their names are stored in GBK, and every field has
    // type 10.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, ConvertUtf8ToGbk(expected[i].name)) << i;
        EXPECT_EQ(fields[i].width, expected[i].width) << i;
        EXPECT_EQ(fields[i].type, 10) << i;
    }
}

// The key is the account name, a fixed text and the first three bytes of the password: passwords that share them
// open the same file.
TEST_F(RecordsStore, KeyUsesTheFirstThreeBytesOfThePassword)
{
    const std::string fixed = BuildConfig::recordsKeyText;
    EXPECT_EQ(RecordsKeyOf("alice", "secret1"), "alice" + fixed + "sec");
    EXPECT_EQ(RecordsKeyOf("alice", "se"), "alice" + fixed + "se");
    EXPECT_EQ(RecordsKey(state.signedIn), "alice" + fixed + "sec");

    CreateFile();
    struct Case
    {
        std::string account;
        std::string password;
        bool opens;
    } cases[] = {
        {"alice", "secret1", true},  {"alice", "sec", true},      {"alice", "secXYZ12", true}, {"alice", "se", false},
        {"alice", "Secret1", false}, {"alicf", "secret1", false}, {"alice", "", false},
    };
    // Only the account, the fixed text and the first three password bytes count. So "sec" and
    // "secXYZ12" open alice's file, while "Secret1" (case differs), "se" (too short), "" and the
    // account "alicf" do not.
    for (const Case &c : cases) {
        const bool opened = RecordDb::Open(Path(), RecordsKeyOf(c.account, c.password));
        RecordDb::Discard(Path());
        EXPECT_EQ(opened, c.opens) << c.account << "/" << c.password;
    }
}

// The new file is written once, already under its key: nothing else is left in the folder, and the empty password
// (the engine's default) does not open it.
TEST_F(RecordsStore, CreateWritesOneFileAlreadyUnderItsKey)
{
    CreateFile();
    // Creating the file leaves only the records file in the folder, not even a lock file.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"alicedata.edb"});
    EXPECT_FALSE(RecordDb::Open(Path(), ""));
    // After a failed Open, RecordDb has no current file.
    EXPECT_EQ(RecordDb::CurrentName(), "");
    const RecordsLoad load = LoadRecordRows(state, state.signedIn);
    EXPECT_EQ(load.status, RecordsLoad::Status::Loaded);
    EXPECT_TRUE(load.rows.empty());
}

TEST_F(RecordsStore, LoadTellsMissingLoadedAndUnreadableFilesApart)
{
    // A missing file is reported as Missing, and the load must not create one.
    EXPECT_EQ(LoadRecordRows(state, state.signedIn).status, RecordsLoad::Status::Missing);
    EXPECT_TRUE(FolderEntries(folder.Path()).empty()) << "a load makes no file";

    CreateFile();
    const std::vector<RecordRow> rows = {Row("a"), Row(Gbk("中"))};
    ASSERT_EQ(SaveRecordRows(state, state.signedIn, rows).status, RecordsSave::Status::Saved);
    // The bytes as saved; each case below writes a variant of them into the file.
    const std::string good = ReadWholeFile(Path());

    struct Case
    {
        const char *what;
        std::string bytes;
        RecordsLoad::Status status;
    } cases[] = {
        {"as saved", good, RecordsLoad::Status::Loaded},
        {"a byte flipped in the header", std::string(good).replace(30, 1, 1, static_cast<char>(good[30] ^ 1)),
         RecordsLoad::Status::Unreadable},
        {"a byte flipped in the middle",
         std::string(good).replace(good.size() / 2, 1, 1, static_cast<char>(good[good.size() / 2] ^ 0x40)),
         RecordsLoad::Status::Unreadable},
        {"cut short", good.substr(0, good.size() - 1), RecordsLoad::Status::Unreadable},
        {"empty", "", RecordsLoad::Status::Unreadable},
    };
    // Every damaged variant, the empty file included, loads as Unreadable with no rows. No file is
    // left current, and the bytes stay as written, so a load never rewrites the file. An empty
    // file counts as Unreadable rather than Missing.
    for (const Case &c : cases) {
        WriteWholeFile(Path(), c.bytes);
        const RecordsLoad load = LoadRecordRows(state, state.signedIn);
        EXPECT_EQ(load.status, c.status) << c.what;
        EXPECT_EQ(load.rows, c.status == RecordsLoad::Status::Loaded ? rows : std::vector<RecordRow>{}) << c.what;
        EXPECT_EQ(RecordDb::CurrentName(), "") << c.what;
        EXPECT_EQ(ReadWholeFile(Path()), c.bytes) << c.what;
    }

    // Another password with other first three bytes: another key.
    WriteWholeFile(Path(), good);
    // "sed" differs from "sec" in its third byte, so the same path is opened under another key and
    // fails.
    state.signedIn.passwordPrefix = "sed";
    EXPECT_EQ(LoadRecordRows(state, state.signedIn).status, RecordsLoad::Status::Unreadable);
}

// A records file that the engine holds open (a save under way) is not read; it stays open as it was.
TEST_F(RecordsStore, LoadRefusesAFileTheEngineHasOpen)
{
    CreateFile();
    ASSERT_EQ(SaveRecordRows(state, state.signedIn, {Row("a")}).status, RecordsSave::Status::Saved);
    ASSERT_TRUE(RecordDb::Open(Path(), RecordsKey(state.signedIn)));
    const RecordsLoad load = LoadRecordRows(state, state.signedIn);
    EXPECT_EQ(load.status, RecordsLoad::Status::Unreadable);
    EXPECT_TRUE(load.rows.empty());
    EXPECT_EQ(RecordDb::CurrentName(), Path());
    EXPECT_EQ(RecordDb::ReadField(1), "a0");
    RecordDb::Discard(Path());
    // Once released, the same file loads normally, so the earlier refusal came from the file being
    // open and not from its contents.
    EXPECT_EQ(LoadRecordRows(state, state.signedIn).rows, std::vector<RecordRow>{Row("a")});
}

// Each field is filled with two-byte characters up to its exact width: 15 for width 30 and 50 for
// width 100. A blank row and an empty table must also round-trip.
TEST_F(RecordsStore, SaveRoundTripsGbkValuesAtFullWidth)
{
    CreateFile();
    RecordRow full;
    for (std::size_t i = 0; i < full.texts.size(); ++i) {
        // Double-byte characters up to the field's width exactly.
        std::string text;
        // The loop adds a character only while it still fits, so for width 20 it stops at exactly
        // 20 bytes.
        while (static_cast<int>(text.size()) + 2 <= RecordFields()[i].width) {
            text += Gbk("汉");
        }
        full.texts[i] = text;
    }
    RecordRow mixed = Row("x");
    mixed.texts[passwordText] = Gbk("密") + "a1!";
    mixed.texts[addressText] = "https://example.invalid/" + Gbk("路径");
    const std::vector<std::vector<RecordRow>> tables = {{full, mixed, RecordRow{}}, {mixed}, {}};
    for (const auto &rows : tables) {
        ASSERT_EQ(SaveRecordRows(state, state.signedIn, rows).status, RecordsSave::Status::Saved);
        const RecordsLoad load = LoadRecordRows(state, state.signedIn);
        EXPECT_EQ(load.status, RecordsLoad::Status::Loaded);
        EXPECT_EQ(load.rows, rows) << rows.size();
    }
}

// A value longer than its field is refused before anything is written, with a message that names its row and
// column, so that no text is cut.
TEST_F(RecordsStore, OverlongValueIsRefusedNamingRowAndColumnAndNothingIsWritten)
{
    CreateFile();
    ASSERT_EQ(SaveRecordRows(state, state.signedIn, {Row("kept")}).status, RecordsSave::Status::Saved);
    const std::string before = ReadWholeFile(Path());
    for (std::size_t field = 0; field < RecordRow::textCount; ++field) {
        const RecordField &f = RecordFields()[field];
        std::vector<RecordRow> rows = {Row("a"), Row("b"), Row("c")};
        // One byte over, ending on half of a double-byte character.
        rows[1].texts[field] = std::string(static_cast<std::size_t>(f.width) - 1, 'x') + Gbk("长");
        // For width 30 the value is 29 'x' plus a two-byte character, 31 bytes in all. Row index 1
        // is reported as row 2, with the field's title, not its name, between the quotes.
        const RecordsSave save = SaveRecordRows(state, state.signedIn, rows);
        EXPECT_EQ(save.status, RecordsSave::Status::Overlong) << f.name;
        const std::string head = Gbk("第") + "2" + Gbk("行的“") + ConvertUtf8ToGbk(f.title) + Gbk("”");
        EXPECT_EQ(save.message.substr(0, head.size()), head) << f.name;
        EXPECT_NE(save.message.find(std::to_string(f.width)), std::string::npos) << f.name;
        // The file must keep the bytes saved before the loop, so the refusal happens before any
        // write.
        EXPECT_EQ(ReadWholeFile(Path()), before) << f.name;
    }
}

TEST_F(RecordsStore, MissingFileIsMadeAgainBySave)
{
    CreateFile();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path())));
    const std::vector<RecordRow> rows = {Row("again")};
    EXPECT_EQ(SaveRecordRows(state, state.signedIn, rows).status, RecordsSave::Status::Saved);
    // A save leaves a lock file beside the records file, unlike CreateRecordsDatabase alone.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"alicedata.edb", "alicedata.edb.lock"}));
    const RecordsLoad load = LoadRecordRows(state, state.signedIn);
    EXPECT_EQ(load.status, RecordsLoad::Status::Loaded);
    EXPECT_EQ(load.rows, rows);
    // The file recreated by the save is keyed too, so the empty password does not open it.
    EXPECT_FALSE(RecordDb::Open(Path(), ""));
}

TEST_F(RecordsStore, FileThatDoesNotOpenIsLeftByteForByteBySave)
{
    struct Case
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"another key", ""},
        {"damaged", "VDVRECDB but not a records file"},
    };
    // A file under the key of another password (other first three bytes).
    ASSERT_TRUE(CreateRecordsDatabase(Path(), RecordsKeyOf("alice", "other1")));
    ASSERT_TRUE(RecordDb::Open(Path(), RecordsKeyOf("alice", "other1")));
    ASSERT_TRUE(RecordDb::AppendBlank());
    ASSERT_TRUE(RecordDb::WriteField(1, "theirs"));
    ASSERT_TRUE(RecordDb::Close(Path()));
    // The "another key" bytes can only be taken once that file exists, so the case is filled in
    // here.
    cases[0].bytes = ReadWholeFile(Path());

    for (const Case &c : cases) {
        WriteWholeFile(Path(), c.bytes);
        // Save must not overwrite a file it cannot open, whether the cause is the wrong key or
        // damage.
        EXPECT_EQ(SaveRecordRows(state, state.signedIn, {Row("mine")}).status, RecordsSave::Status::Unreadable)
            << c.what;
        EXPECT_EQ(ReadWholeFile(Path()), c.bytes) << c.what;
        EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"alicedata.edb", "alicedata.edb.lock"}))
            << c.what;
        EXPECT_EQ(RecordDb::CurrentName(), "") << c.what;
    }
}

} // namespace
