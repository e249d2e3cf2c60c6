/*
 * Tests the program's first and later starts. A first start writes the default settings in GBK
 * with CRLF line ends and creates an empty two-field DL.edb under a key derived from the creation
 * stamp. It also shows the unpack notice and registers start at login. Later starts must write
 * nothing, rebuild the same key and only recreate a missing DL.edb. The file also checks how the
 * stamp text and the key are built.
 */
#include "AppFixture.h"
#include "core/AccountsDatabase.h"
#include "core/BuildConfig.h"
#include "platform/recorddb/RecordDb.h"

#include <QFileInfo>

namespace {

using FirstRun = AppFixture;

// The time is left out only at exactly midnight: 0:00:00 gives the date alone, while 0:00:01 still
// writes "0时0分1秒".
TEST(CreationStamp, DateAndTimeTextWithoutLeadingZeros)
{
    struct Case
    {
        QDateTime when;
        const char *stamp;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)), "2026年12月14日5时10分59秒"},
        {QDateTime(QDate(2026, 1, 5), QTime(0, 0, 0)), "2026年1月5日"},
        {QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1)), "2026年1月5日0时0分1秒"},
        {QDateTime(QDate(2027, 10, 31), QTime(23, 59, 0)), "2027年10月31日23时59分0秒"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CreationStampText(c.when), ConvertUtf8ToGbk(c.stamp)) << c.stamp;
    }
}

TEST_F(FirstRun, WritesDefaultSettingsInGbkMakesAccountsDatabaseAndShowsTheNotice)
{
    Start();
    const std::string ini = SettingsBytes();
    const std::string expected = Gbk("[建立日期]\r\n日期=2026年12月14日5时10分59秒\r\n"
                                     "[是否保存]\r\n保存账号=否\r\n保存密码=否\r\n自动登录=否\r\n"
                                     "[是否自动提示更新]\r\n是否自动提示更新=是\r\n"
                                     "[是否开启搜索栏]\r\n是否开启搜索栏=是\r\n"
                                     "[是否开机启动]\r\n是否开机启动=是\r\n");
    EXPECT_EQ(ini, expected);

    // The stamp's digits are 2026121451059, and five of them from the fifth digit on give "12145".
    EXPECT_EQ(state->accountsKey, "12145" + std::string(BuildConfig::accountsKeyText));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(AccountsDatabasePath(*state))));
    // A wrong key must fail to open the file; the right key finds zero records and two fields.
    EXPECT_FALSE(RecordDb::Open(AccountsDatabasePath(*state), "wrong"));
    ASSERT_TRUE(RecordDb::Open(AccountsDatabasePath(*state), state->accountsKey));
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    EXPECT_EQ(RecordDb::FieldCount(), 2);
    RecordDb::Close(AccountsDatabasePath(*state));

    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("提示 :"));
    EXPECT_TRUE(BoxShownWith("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));

    // One start-at-login entry named "Vodiviv" is added, pointing at the program in the folder,
    // and no system message is raised.
    ASSERT_EQ(services.autostartCalls.size(), 1u);
    EXPECT_EQ(services.autostartCalls[0].name, "Vodiviv");
    EXPECT_EQ(services.autostartCalls[0].data, folder.Path() + "/Vodiviv");
    EXPECT_FALSE(services.autostartCalls[0].remove);
    EXPECT_TRUE(systemMessages.empty());
}

TEST_F(FirstRun, SecondStartWritesNothingAndBuildsTheSameKey)
{
    Start();
    const std::string firstKey = state->accountsKey;
    const std::string ini = SettingsBytes();
    const std::string accounts = ReadWholeFile(AccountsDatabasePath(*state));
    delete Window(WindowId::SignIn);
    KitTestSeam::ClearShown();
    services.autostartCalls.clear();
    services.autostartTidies.clear();

    // A different clock shows that the key comes from the stamp stored in the settings file, not
    // from the current time.
    state->now = [] { return QDateTime(QDate(2030, 2, 3), QTime(4, 5, 6)); };
    Start();
    EXPECT_EQ(state->accountsKey, firstKey);
    EXPECT_EQ(SettingsBytes(), ini);
    EXPECT_EQ(ReadWholeFile(AccountsDatabasePath(*state)), accounts);
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    // What a stopped write of the start-at-login entry left beside it goes; the entry itself is left as the user
    // has it, since the desktop's own settings may have removed it.
    EXPECT_TRUE(services.autostartCalls.empty());
    // The second start writes no start-at-login entry and only tidies the name "Vodiviv".
    EXPECT_EQ(services.autostartTidies, std::vector<std::string>{"Vodiviv"});
}

TEST_F(FirstRun, MissingAccountsDatabaseIsMadeAgainWithItsNotice)
{
    Start();
    delete Window(WindowId::SignIn);
    // With only DL.edb removed, the next start must create it again and repeat the notice.
    QFile::remove(QString::fromStdString(AccountsDatabasePath(*state)));
    KitTestSeam::ClearShown();
    Start();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(AccountsDatabasePath(*state))));
    EXPECT_TRUE(BoxShownWith("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
}

TEST_F(FirstRun, AccountsKeyTakesFiveDigitsFromTheFifth)
{
    struct Case
    {
        const char *stamp;
        const char *head;
    } cases[] = {
        {"2026年12月14日5时10分59秒", "12145"},
        {"2026年1月5日", "15"}, // six digits: only two from the fifth on
        {"2026年1月5日1时2分", "1512"},
        {"abc", ""}, // no digit at all: the fixed text alone, after the no-match message
    };
    for (const Case &c : cases) {
        // Only the stamp is written, so BuildAccountsKey reads the key source from the settings
        // file alone.
        WriteWholeFile(SettingsPath(*state), Gbk("[建立日期]\r\n日期=") + ConvertUtf8ToGbk(c.stamp) + "\r\n");
        systemMessages.clear();
        BuildAccountsKey(*state);
        EXPECT_EQ(state->accountsKey, ConvertUtf8ToGbk(c.head) + std::string(BuildConfig::accountsKeyText)) << c.stamp;
        // The no-match message must appear exactly for the case with an empty head.
        EXPECT_EQ(SystemMessageShown("匹配失败，请检检查正则语句是否有误，数量：0"), std::string(c.head).empty())
            << c.stamp;
    }
}

// A settings file already present is neither rewritten nor completed, and no start-at-login entry
// is added.
TEST_F(FirstRun, ExistingSettingsFileIsLeftAsItIs)
{
    const std::string ini = Gbk("[建立日期]\r\n日期=2020年2月2日2时2分2秒\r\n");
    WriteWholeFile(SettingsPath(*state), ini);
    StartInNewFolder();
    EXPECT_EQ(SettingsBytes(), ini);
    EXPECT_TRUE(services.autostartCalls.empty());
    // A missing switch reads as off.
    EXPECT_EQ(Setting("是否开启搜索栏", "是否开启搜索栏"), "");
}

// Closing the sign-in window must remove it and quit the program exactly once.
TEST_F(FirstRun, ClosingTheSignInWindowEndsTheProgram)
{
    StartInNewFolder();
    ASSERT_TRUE(Window(WindowId::SignIn));
    Window(WindowId::SignIn)->close();
    Settle();
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_EQ(quitCalls, 1);
}

} // namespace
