#include "FileSizeLimit.h"
#include "SignedInFixture.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitTable.h"
#include "records/MainWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// alice, registered, with two saved entries; signing in is left to each test.
class RecordsFileFailure : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        ASSERT_EQ(SaveRecordRows(*state, state->signedIn, {Seeded("one"), Seeded("two")}).status,
                  RecordsSave::Status::Saved);
    }

    static RecordRow Seeded(const std::string &seed)
    {
        RecordRow row;
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            row.texts[i] = seed + std::to_string(i);
        }
        return row;
    }

    // Puts a new row with one text into the table, as an edit would.
    void AddRow(const std::string &text)
    {
        const int row = Main()->Table()->AppendRow();
        Main()->Table()->SetCellText(row, 2, text);
        ++WindowState().changeCount;
    }
};

const char *const writeFailed = "写入记录数据库文件失败（磁盘已满或文件夹不可写），保存失败。以前保存的内容没有改变";

// A save that the disk cannot take is told, leaves the records file byte for byte, keeps the table and its unsaved
// changes, and goes through once there is room again.
TEST_F(RecordsFileFailure, SaveOnAFullDiskIsToldAndTheFileIsKept)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(Main()->Table()->RowCount(), 2);
    AddRow("three");
    const std::string before = ReadWholeFile(RecordsPath());
    KitTestSeam::ClearShown();
    TableSave saved = TableSave::saved;
    {
        FileSizeLimit limit(0);
        ASSERT_TRUE(limit.IsActive());
        KitTestSeam::SetNextAnswer(1); // "确认保存"
        saved = Main()->SaveTable();
    }
    EXPECT_EQ(saved, TableSave::failed);
    EXPECT_FALSE(BoxShownWith("保存成功"));
    EXPECT_TRUE(BoxShownWith(writeFailed));
    EXPECT_TRUE(ReadWholeFile(RecordsPath()) == before) << "the records file changed";
    EXPECT_EQ(FolderEntries(folder.Path()),
              (std::vector<std::string>{"DL.edb", "DL.edb.lock", "Q配置.ini", "Q配置.ini.lock", "alicedata.edb",
                                        "alicedata.edb.lock"}));
    EXPECT_EQ(Main()->Table()->RowCount(), 3);
    EXPECT_EQ(WindowState().changeCount, 1);

    KitTestSeam::ClearShown();
    KitTestSeam::SetNextAnswer(1); // "确认保存"
    EXPECT_EQ(Main()->SaveTable(), TableSave::saved);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    EXPECT_EQ(WindowState().changeCount, 0);
    EXPECT_EQ(LoadRecordRows(*state, state->signedIn).rows.size(), 3u);
}

// The records file does not open at sign-in: the user is told, the table stays empty, and no save may write over
// the file for the rest of that sign-in.
struct Damage
{
    const char *name;
    void (*apply)(const std::string &path);
};

void PrintTo(const Damage &damage, std::ostream *out)
{
    *out << damage.name;
}

class DamagedRecordsFile : public RecordsFileFailure, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedRecordsFile, SignInTellsAndSavingStaysRefused)
{
    GetParam().apply(RecordsPath());
    const std::string damaged = ReadWholeFile(RecordsPath());
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(BoxShownWith("无法打开本账号的记录文件（文件已损坏，或不是用本账号的密码保存的）。为了不覆盖它，"
                             "本次登录不能保存表格内容；记录文件没有任何改动"));
    EXPECT_EQ(Main()->Table()->RowCount(), 0);

    AddRow("new");
    KitTestSeam::ClearShown();
    EXPECT_EQ(Main()->SaveTable(), TableSave::refused);
    EXPECT_TRUE(BoxShownWith("本账号的记录文件无法打开，为了不覆盖它，本次登录不能保存。表格内容没有丢失"));
    EXPECT_FALSE(BoxShownWith("保存成功"));
    EXPECT_TRUE(ReadWholeFile(RecordsPath()) == damaged) << "the records file changed";
    EXPECT_EQ(Main()->Table()->RowCount(), 1);

    // Nor does closing with "保存并关闭" write it: the window stays.
    KitTestSeam::SetNextAnswer(1);
    Main()->close();
    Settle();
    EXPECT_TRUE(Main());
    EXPECT_TRUE(BoxShownWith("本账号的记录文件无法打开，为了不覆盖它，本次登录不能保存。表格内容没有丢失"));
    EXPECT_TRUE(ReadWholeFile(RecordsPath()) == damaged) << "the records file changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordsFile,
                         ::testing::Values(Damage{"ByteFlipped",
                                                  [](const std::string &path) {
                                                      std::string bytes = ReadWholeFile(path);
                                                      bytes[bytes.size() / 2] =
                                                          static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
                                                      WriteWholeFile(path, bytes);
                                                  }},
                                           Damage{"CutShort",
                                                  [](const std::string &path) {
                                                      const std::string bytes = ReadWholeFile(path);
                                                      WriteWholeFile(path, bytes.substr(0, bytes.size() / 3));
                                                  }},
                                           Damage{"UnderAnotherKey",
                                                  [](const std::string &path) {
                                                      ASSERT_TRUE(
                                                          CreateRecordsDatabase(path, RecordsKeyOf("alice", "other1")));
                                                  }}),
                         [](const auto &tested) { return std::string(tested.param.name); });

// What can stand where the records file should be and cannot be read as one: a link that leads back to itself
// (ELOOP, as EIO would), a folder, a FIFO (which must not hold the program at its open).
struct InPlace
{
    const char *name;
    int (*make)(const char *path);
};

class UnreadableRecordsFile : public RecordsFileFailure, public ::testing::WithParamInterface<InPlace>
{
};

// Neither missing nor empty, nor a wrong password: the sign-in names the file, and nothing is saved over it.
TEST_P(UnreadableRecordsFile, IsNamedAndNeverSavedOver)
{
    ASSERT_TRUE(QFile::remove(QString::fromStdString(RecordsPath())));
    ASSERT_EQ(GetParam().make(RecordsPath().c_str()), 0);
    const std::string unreadable =
        "无法读取本账号的记录文件“" + RecordsPath() + "”（磁盘或文件系统出错，或它不是普通文件）";
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(BoxShownWith((unreadable + "。为了不覆盖它，本次登录不能保存表格内容；记录文件没有任何改动").c_str()));
    AddRow("new");
    EXPECT_EQ(Main()->SaveTable(), TableSave::refused);
    EXPECT_TRUE(BoxShownWith("本账号的记录文件无法打开，为了不覆盖它，本次登录不能保存。表格内容没有丢失"));
    struct stat info = {};
    ASSERT_EQ(::lstat(RecordsPath().c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode));
    EXPECT_EQ(Main()->Table()->RowCount(), 1);
    // A save that finds it so, without the sign-in's refusal, names it too and writes nothing.
    EXPECT_EQ(SaveRecordRows(*state, state->signedIn, {Seeded("x")}).status, RecordsSave::Status::FileError);
    EXPECT_EQ(LoadRecordRows(*state, state->signedIn).status, RecordsLoad::Status::FileError);
    ASSERT_EQ(::lstat(RecordsPath().c_str(), &info), 0);
    EXPECT_FALSE(S_ISREG(info.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableRecordsFile,
                         ::testing::Values(InPlace{"LinkToItself",
                                                   [](const char *path) { return ::symlink(path, path); }},
                                           InPlace{"Folder", [](const char *path) { return ::mkdir(path, 0700); }},
                                           InPlace{"Fifo", [](const char *path) { return ::mkfifo(path, 0600); }}),
                         [](const auto &tested) { return std::string(tested.param.name); });

// A records file deleted while the user works is made again by the next save.
TEST_F(RecordsFileFailure, SaveMakesADeletedRecordsFileAgain)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    AddRow("three");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(RecordsPath())));
    KitTestSeam::ClearShown();
    KitTestSeam::SetNextAnswer(1); // "确认保存"
    EXPECT_EQ(Main()->SaveTable(), TableSave::saved);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    const RecordsLoad load = LoadRecordRows(*state, state->signedIn);
    EXPECT_EQ(load.status, RecordsLoad::Status::Loaded);
    ASSERT_EQ(load.rows.size(), 3u);
    EXPECT_EQ(load.rows[0], Seeded("one"));
    EXPECT_EQ(load.rows[2].texts[categoryText], "three");
}

// Sign-out leaves no secret of the session behind in the program-wide state.
TEST_F(RecordsFileFailure, SignOutWipesTheSessionSecrets)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(state->signedIn.passwordPrefix, "secr");
    QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
    Settle();
    ASSERT_FALSE(Main());
    EXPECT_TRUE(state->signedIn.passwordPrefix.empty());
    EXPECT_TRUE(Window(WindowId::SignIn));
}

} // namespace
