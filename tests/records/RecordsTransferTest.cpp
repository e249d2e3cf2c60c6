#include "records/RecordsTransfer.h"

#include "FifoOpenGuard.h"
#include "SignedInFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

const std::string mask = "***********";

class RecordsTransferTest : public SignedInFixture
{
protected:
    std::string ExportTo(const std::string &path)
    {
        KitTestSeam::SetNextFileName(path);
        Click(MainWindowNames::exportButton);
        return ReadWholeFile(path);
    }
    void ImportFrom(const std::string &path)
    {
        KitTestSeam::SetNextFileName(path);
        Click(MainWindowNames::importButton);
    }
    void ImportBytes(const std::string &bytes)
    {
        const std::string path = folder.File("in.txt");
        WriteWholeFile(path, bytes);
        ImportFrom(path);
    }
    void ClearTable()
    {
        KitTestSeam::SetNextAnswer(1);
        Click(MainWindowNames::clearButton);
    }
};

// The file holds each row's eight texts, each followed by "--", CR LF after the eighth, an empty text as two
// spaces; nothing else.
TEST_F(RecordsTransferTest, ExportWritesTheRowsAsTextAndSaysSo)
{
    RecordRow gaps = Entry("g", "QQ");
    gaps.texts[accountText].clear();
    gaps.texts[addressText].clear();
    RecordRow dashes = Entry("d", "邮箱");
    dashes.texts[note1Text] = "a--b";
    SignInWith({Entry("a", "QQ"), gaps, dashes});

    const std::string path = folder.File("out.txt");
    const std::string bytes = ExportTo(path);
    EXPECT_EQ(bytes, "QQ--a2--a3--a4--a5--a6--a7--a8--\r\n"
                     "QQ--  --g3--g4--g5--g6--g7--  --\r\n" +
                         Gbk("邮箱") + "--d2--d3--d4--d5--a--b--d7--d8--\r\n");
    ASSERT_EQ(KitTestSeam::Shown().size(), 2u);
    const ShownBox &dialog = KitTestSeam::Shown()[0];
    EXPECT_EQ(dialog.fileDialog, ShownBox::FileDialog::save);
    EXPECT_EQ(dialog.filter, Gbk("文本文件（*.txt）|*.txt"));
    EXPECT_EQ(dialog.defaultExtension, ".txt");
    EXPECT_EQ(dialog.initialFolder, state->programFolder);
    EXPECT_EQ(KitTestSeam::Shown()[1].title, Gbk("提示"));
    EXPECT_EQ(KitTestSeam::Shown()[1].autoCloseMs, 0);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    // Every password is in the file in the clear: only its owner may read it.
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(WindowState().changeCount, 0);
}

TEST_F(RecordsTransferTest, ExportOfAnEmptyTableIsAnEmptyFile)
{
    SignInWith({});
    const std::string path = folder.File("empty.txt");
    EXPECT_EQ(ExportTo(path), "");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(BoxShownWith("保存成功"));
}

TEST_F(RecordsTransferTest, CancelledExportWritesNothingAndSaysNothing)
{
    SignInWith({Entry("a", "QQ")});
    KitTestSeam::SetNextFileName("");
    Click(MainWindowNames::exportButton);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].fileDialog, ShownBox::FileDialog::save);
}

// A file that cannot be written (here a folder stands at its place) is reported, never confirmed.
TEST_F(RecordsTransferTest, FailedExportSaysSoAndKeepsWhatWasThere)
{
    SignInWith({Entry("a", "QQ")});
    const std::string blocked = folder.File("blocked.txt");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked)));
    KitTestSeam::SetNextFileName(blocked);
    Click(MainWindowNames::exportButton);
    EXPECT_FALSE(BoxShownWith("保存成功"));
    EXPECT_TRUE(BoxShownWith("无法写入所选的文件（磁盘已满、文件夹不可写或文件被占用），没有导出。原来的文件没有改变"));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(blocked)).isDir());
}

struct ImportCase
{
    const char *name;
    std::string bytes;
    std::vector<std::vector<std::string>> rows; // the eight texts of each new row
};

class ImportTest : public RecordsTransferTest, public ::testing::WithParamInterface<ImportCase>
{
};

// Rows are made by counting pieces, not lines; the new rows follow the table's and are numbered on.
TEST_P(ImportTest, AppendsWholeGroupsOfEight)
{
    const ImportCase &c = GetParam();
    SignInWith({Entry("x", "Q"), Entry("y", "Q"), Entry("z", "Q")});
    ImportBytes(c.bytes);
    ASSERT_EQ(Table()->RowCount(), 3 + static_cast<int>(c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const int row = 4 + static_cast<int>(i);
        EXPECT_EQ(Table()->CellText(row, 1), std::to_string(row));
        EXPECT_EQ(Table()->CellText(row, 10), Gbk("打开网址"));
        for (std::size_t t = 0; t < 8; ++t) {
            EXPECT_EQ(Table()->CellText(row, static_cast<int>(t) + 2), c.rows[i][t]) << "row " << row << " text " << t;
        }
    }
    EXPECT_EQ(WindowState().changeCount, 2);
    EXPECT_EQ(Column(3)[0], "x2");
}

const std::vector<std::string> rowA = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"};
const std::vector<std::string> rowB = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportTest,
    ::testing::Values(
        ImportCase{
            "TwoLines", "a1--a2--a3--a4--a5--a6--a7--a8--\r\nb1--b2--b3--b4--b5--b6--b7--b8--\r\n", {rowA, rowB}},
        ImportCase{"TwoSpacesStay",
                   "  --  --a3--a4--a5--a6--a7--  --\r\n",
                   {{"  ", "  ", "a3", "a4", "a5", "a6", "a7", "  "}}},
        ImportCase{"EmptyFile", "", {}}, ImportCase{"FewerThanEight", "a1--a2--a3--a4--a5--a6--a7--\r\n", {}},
        // A line of seven values shifts every later value by one; what no longer fills a group is dropped.
        ImportCase{"SevenValueLineShifts",
                   "a1--a2--a3--a4--a5--a6--a7--\r\nb1--b2--b3--b4--b5--b6--b7--b8--\r\n",
                   {{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "b1"}}},
        ImportCase{"DashesInAValueSplitIt",
                   "a1--a2--a3--a4--a--5--a6--a7--a8--\r\n",
                   {{"a1", "a2", "a3", "a4", "a", "5", "a6", "a7"}}},
        // Unix line ends: the LF stays at the start of the next row's category.
        ImportCase{"LfOnly",
                   "a1--a2--a3--a4--a5--a6--a7--a8--\nb1--b2--b3--b4--b5--b6--b7--b8--\n",
                   {rowA, {"\nb1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}}},
        // A last line whose empty eighth value lacks its closing marker gives seven pieces: dropped.
        ImportCase{
            "LastLineWithoutItsMarker", "a1--a2--a3--a4--a5--a6--a7--a8--\r\nb1--b2--b3--b4--b5--b6--b7--", {rowA}},
        ImportCase{"ZeroByteEndsTheText",
                   std::string("a1--a2--a3--a4--a5--a6--a7--a8--\r\nb1--b2", 41) + std::string(1, '\0') +
                       "--b3--b4--b5--b6--b7--b8--\r\n",
                   {rowA}}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(RecordsTransferTest, CancelledImportStillCountsTwice)
{
    SignInWith({});
    KitTestSeam::SetNextFileName("");
    Click(MainWindowNames::importButton);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].fileDialog, ShownBox::FileDialog::open);
    EXPECT_EQ(KitTestSeam::Shown()[0].initialFolder, state->programFolder);
    EXPECT_EQ(KitTestSeam::Shown()[0].filter, Gbk("文本文件（*.txt）|*.txt"));
    EXPECT_EQ(Table()->RowCount(), 0);
    EXPECT_EQ(WindowState().changeCount, 2);
}

TEST_F(RecordsTransferTest, ImportWhileHiddenKeepsTheNewPasswordsHidden)
{
    SignInWith({});
    ClickHideBox();
    const std::string file = "a1--a2--a3--a4--a5--a6--a7--a8--\r\nb1--b2--b3--b4--b5--b6--b7--b8--\r\n";

    ImportBytes(file);
    ImportBytes(file);
    EXPECT_EQ(KeptPasswords(), (std::vector<std::string>{"a3", "b3", "a3", "b3"}));
    EXPECT_EQ(Column(4), std::vector<std::string>(4, mask));
    EXPECT_EQ(WindowState().changeCount, 4);

    ClickHideBox();
    EXPECT_EQ(Column(4), (std::vector<std::string>{"a3", "b3", "a3", "b3"}));
}

// What is chosen for an import and cannot be read as a file: a folder, or a FIFO, whose open must not wait for a
// writer that never comes. The user is told, and nothing is imported.
struct NotAFile
{
    const char *name;
    int (*make)(const char *path);
};

class UnreadableImport : public RecordsTransferTest, public ::testing::WithParamInterface<NotAFile>
{
};

TEST_P(UnreadableImport, IsToldAndAddsNothing)
{
    SignInWith({Entry("a", "mail")});
    const std::string chosen = folder.File("chosen.txt");
    ASSERT_EQ(GetParam().make(chosen.c_str()), 0);
    FifoOpenGuard guard({chosen});
    ImportFrom(chosen);
    EXPECT_FALSE(guard.Blocked()) << "the import waited at the open of the FIFO";
    EXPECT_TRUE(BoxShownWith("无法读取所选的文件，没有导入任何内容"));
    EXPECT_EQ(Table()->RowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableImport,
                         ::testing::Values(NotAFile{"Folder", [](const char *path) { return ::mkdir(path, 0700); }},
                                           NotAFile{"Fifo", [](const char *path) { return ::mkfifo(path, 0600); }}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(RecordsTransferTest, NonGbkTextIsImportedAndTold)
{
    SignInWith({});
    // UTF-8 text is imported byte for byte, and the user is told it will look garbled. (The last byte of 中 and
    // the space after it read as one broken GBK character.)
    ImportBytes("\xe4\xb8\xad --a2--a3--a4--a5--a6--a7--a8--\r\n");
    EXPECT_TRUE(BoxShownWith("所选的文件不是GBK编码的文本，导入的部分文字会显示为乱码。请检查导入的内容"));
    ASSERT_EQ(Table()->RowCount(), 1);
    EXPECT_EQ(Table()->CellText(1, 2), "\xe4\xb8\xad ");
}

// Export, clear, import, save, sign in again: every row comes back, empty cells as two spaces.
TEST_F(RecordsTransferTest, RoundTripThroughTheFileAndTheRecordsDatabase)
{
    RecordRow gaps = Entry("g", "QQ");
    gaps.texts[phoneText].clear();
    const std::vector<RecordRow> rows = {Entry("a", "百度"), gaps, Entry("c", "淘宝")};
    SignInWith(rows);
    const std::string path = folder.File("round.txt");
    ExportTo(path);
    ClearTable();
    ImportFrom(path);
    KitTestSeam::SetNextAnswer(1);
    Click(MainWindowNames::saveButton);
    EXPECT_TRUE(BoxShownWith("保存成功"));

    Main()->close();
    Settle();
    Start();
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Main());
    RecordRow gapsBack = gaps;
    gapsBack.texts[phoneText] = "  ";
    EXPECT_EQ(TableRows(), (std::vector<RecordRow>{rows[0], gapsBack, rows[2]}));
}

// A value longer than its field is kept by the import and refused by the save, which names it.
TEST_F(RecordsTransferTest, OverlongImportedValueIsRefusedBySave)
{
    SignInWith({});
    ImportBytes("QQ--" + std::string(21, 'n') + "--p--m--e--n1--n2--u--\r\n");
    ASSERT_EQ(Table()->RowCount(), 1);
    EXPECT_EQ(Table()->CellText(1, 3), std::string(21, 'n'));
    KitTestSeam::SetNextAnswer(1);
    Click(MainWindowNames::saveButton);
    EXPECT_TRUE(BoxShownWith("第1行的“账号”超过了20个字节（一个汉字占2个字节），无法保存。请缩短后再保存"));
    EXPECT_TRUE(StoredRows().empty());
}

} // namespace
