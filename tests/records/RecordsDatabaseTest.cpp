/*
 * Exercises the records database functions on a bare KitTable with no window: SetUp turns on the
 * box recorder, points the state at a temporary folder, signs in alice with password prefix
 * "secr", gives the table its columns and creates the database, and TearDown closes any database
 * RecordDb still holds. The tests check the file name, field layout and key, that creating keeps
 * an existing file, save and load round trips, masked loading, per-field byte limits, saves that
 * cannot open or write, and saving an empty table.
 */
#include "records/RecordsDatabase.h"

#include "TestSupport.h"
#include "app/AppState.h"
#include "app/BuildSettings.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/RecordDb.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class RecordsDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitTestSeam::Enable();
        state.programFolder = folder.Path();
        state.signedInAccount = "alice";
        state.passwordPrefix = "secr";
        SetUpRecordsTable(table);
        ASSERT_TRUE(CreateRecordsDatabase(state));
    }
    void TearDown() override
    {
        RecordDb::CloseAll();
        KitTestSeam::Disable();
    }

    // Writes eight texts into the columns from firstFieldColumn onward and returns the new row's
    // index.
    int AddRow(std::array<std::string, 8> cells)
    {
        const int row = table.AppendRow();
        for (int i = 0; i < 8; ++i) {
            table.SetCellText(row, firstFieldColumn + i, cells[static_cast<size_t>(i)]);
        }
        return row;
    }

    bool LastBoxSaid(const std::string &start) const
    {
        // rfind with position 0 is a prefix test, made on the most recent box only.
        return !KitTestSeam::Shown().empty() && KitTestSeam::Shown().back().text.rfind(start, 0) == 0;
    }

    TempFolder folder;
    AppState state;
    KitTable table{nullptr, QStringLiteral("table"), QRect(0, 0, 800, 400)};
};

TEST_F(RecordsDatabase, FileNameFieldsAndPasswordFollowTheAccount)
{
    const std::string path = folder.File("alicedata.edb");
    // The file is the account name plus "data.edb" inside the program folder.
    EXPECT_EQ(state.RecordsDatabasePath(), path);
    // With prefix "secr" the key that opens is the account, the build's key text and "sec";
    // changing one letter to "sed" fails.
    EXPECT_FALSE(RecordDb::Open(path, "alice" + BuildSettings::RecordsKeyText() + "sed"));
    ASSERT_TRUE(RecordDb::Open(path, "alice" + BuildSettings::RecordsKeyText() + "sec"));
    const std::vector<FieldInf> fields = RecordDb::Fields();
    RecordDb::Close(path);
    ASSERT_EQ(fields.size(), 8u);
    // Byte widths per field; the limits hit later are 30, 20, 30 and 100.
    const int widths[] = {30, 20, 30, 100, 100, 100, 100, 100};
    const char *names[] = {"账号类别", "账号", "密码", "绑定手机号", "绑定邮箱", "绑定身份证", "身份证姓名", "网址"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(fields[i].name, Gbk(names[i]));
        EXPECT_EQ(fields[i].width, widths[i]);
    }
}

TEST_F(RecordsDatabase, ChineseAccountNameNamesTheFileInTheFileSystemsEncoding)
{
    // The state holds the GBK bytes of the name, while the file is found under the name built from
    // the source text.
    state.signedInAccount = Gbk("张三");
    ASSERT_TRUE(CreateRecordsDatabase(state));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("张三data.edb"))));
    AddRow({"a", "", "", "", "", "", "", ""});
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    table.DeleteAllRows();
    ASSERT_TRUE(LoadRecords(state, table));
    EXPECT_EQ(table.RowCount(), 1);
}

TEST_F(RecordsDatabase, CreateLeavesAnExistingFileAlone)
{
    // Creating again with another prefix leaves the existing file byte for byte.
    const std::string before = ReadWholeFile(state.RecordsDatabasePath());
    state.passwordPrefix = "zzzz";
    EXPECT_TRUE(CreateRecordsDatabase(state));
    EXPECT_EQ(ReadWholeFile(state.RecordsDatabasePath()), before);
}

TEST_F(RecordsDatabase, SaveThenLoadRoundTripsAndAppendsAfterExistingRows)
{
    AddRow({Gbk("邮箱"), "alice", "pw1", "123", "a@b.c", Gbk("备注"), "", "https://example.invalid"});
    AddRow({"bank", "", "", "", "", "", "", ""});
    state.changeCount = 3;
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    // A successful save resets changeCount to 0 and shows a box that closes itself after 1000 ms.
    EXPECT_EQ(state.changeCount, 0);
    EXPECT_TRUE(LastBoxSaid(Gbk("保存成功")));
    EXPECT_EQ(KitTestSeam::Shown().back().autoCloseMs, 1000);

    // Loading appends after the two rows already in the table, so the saved rows become rows 3 and
    // 4 and are numbered "3" and "4".
    ASSERT_TRUE(LoadRecords(state, table));
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.CellText(3, numberColumn), "3");
    EXPECT_EQ(table.CellText(3, 2), Gbk("邮箱"));
    EXPECT_EQ(table.CellText(3, 7), Gbk("备注"));
    EXPECT_EQ(table.CellText(3, 8), "");
    EXPECT_EQ(table.CellText(4, 2), "bank");
    EXPECT_EQ(table.CellText(4, linkColumn), Gbk("打开网址"));
    EXPECT_EQ(RecordDb::CurrentName(), "");
}

TEST_F(RecordsDatabase, MaskedLoadKeepsRealPasswordsAside)
{
    AddRow({"a", "b", "pw1", "", "", "", "", ""});
    AddRow({"c", "d", "", "", "", "", "", ""});
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    table.DeleteAllRows();
    // The stale list is replaced by one entry per row in order, "" for the empty password, while
    // every password cell shows eleven asterisks, even the empty one.
    state.hiddenPasswords = {"stale"};
    ASSERT_TRUE(LoadRecordsMasked(state, table));
    EXPECT_EQ(state.hiddenPasswords, (std::vector<std::string>{"pw1", ""}));
    EXPECT_EQ(table.CellText(1, passwordColumn), "***********");
    EXPECT_EQ(table.CellText(2, passwordColumn), "***********");
}

TEST_F(RecordsDatabase, OverlongCellIsRefusedBeforeAnythingIsWritten)
{
    AddRow({"keep", "", "", "", "", "", "", ""});
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    std::string before = ReadWholeFile(state.RecordsDatabasePath());

    struct Case
    {
        int column;
        int bytes;
        const char *title;
    } cases[] = {{2, 31, "账号类别"}, {3, 21, "账号"}, {4, 31, "密码"}, {9, 101, "网址"}};
    for (const Case &c : cases) {
        table.DeleteAllRows();
        AddRow({"x", "", "", "", "", "", "", ""});
        const int row = AddRow({"y", "", "", "", "", "", "", ""});
        table.SetCellText(row, c.column, std::string(static_cast<size_t>(c.bytes), 'a'));
        state.changeCount = 5;
        EXPECT_FALSE(SaveRecords(state, table, nullptr)) << c.title;
        EXPECT_EQ(state.changeCount, 5);
        EXPECT_TRUE(LastBoxSaid(Gbk("第2行的“") + Gbk(c.title) + Gbk("”超过了"))) << c.title;
        // A refused save keeps changeCount and the file's bytes; the next save at the exact width
        // passes and becomes the new reference.
        EXPECT_TRUE(ReadWholeFile(state.RecordsDatabasePath()) == before) << c.title;
        // One byte less fits.
        table.SetCellText(row, c.column, std::string(static_cast<size_t>(c.bytes - 1), 'a'));
        EXPECT_TRUE(SaveRecords(state, table, nullptr)) << c.title;
        before = ReadWholeFile(state.RecordsDatabasePath());
    }
}

TEST_F(RecordsDatabase, SaveThatCannotOpenOrWriteIsToldAndKeepsTheCount)
{
    AddRow({"a", "", "", "", "", "", "", ""});
    state.changeCount = 2;
    // With the wrong key the save fails, the count stays 2 and no success box appears.
    state.passwordPrefix = "xxxx"; // the file does not open with this key
    EXPECT_FALSE(SaveRecords(state, table, nullptr));
    EXPECT_EQ(state.changeCount, 2);
    EXPECT_FALSE(LastBoxSaid(Gbk("保存成功")));

    // A records file that is not a database at all: the same, and the file stays as it was.
    WriteWholeFile(state.RecordsDatabasePath(), "not a database");
    state.passwordPrefix = "secr";
    EXPECT_FALSE(SaveRecords(state, table, nullptr));
    EXPECT_EQ(state.changeCount, 2);
    EXPECT_EQ(ReadWholeFile(state.RecordsDatabasePath()), "not a database");
}

TEST_F(RecordsDatabase, EmptyTableSavesAnEmptyDatabase)
{
    AddRow({"a", "", "", "", "", "", "", ""});
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    table.DeleteAllRows();
    // Saving the emptied table leaves a database with no records, so loading adds nothing.
    ASSERT_TRUE(SaveRecords(state, table, nullptr));
    ASSERT_TRUE(LoadRecords(state, table));
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace
