#include "AppFixture.h"
#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "core/AccountsDatabase.h"
#include "core/BuildConfig.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/recorddb/RecordDb.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>

namespace {

using Registration = AppFixture;

TEST(StartsWithChineseChar, GbkAreaOfChineseCharactersOnly)
{
    struct Case
    {
        std::string text;
        bool expected;
    } cases[] = {
        {"\xB0\xA1", true}, // the first character of the area
        {"\xF7\xFE"
         "abc",
         true},                      // the last one
        {"\xAF\xA1", false},         // full-width punctuation lead byte
        {"\xA3\xC1", false},         // full-width letter
        {"a\xD6\xD0", false},        // only in the second place
        {" \xD6\xD0", false},        // a leading space
        {"\xA1\xA1\xD6\xD0", false}, // a leading full-width space
        {"\xB0\xA0", false},         // second byte below the area
        {"a", false},
        {"", false},
        {"   ", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StartsWithChineseChar(c.text), c.expected) << c.text;
    }
}

TEST(RegistrationRules, RefusalsInTheirOrder)
{
    const std::string chinesePassword = "\xD6\xD0"
                                        "abcdef";
    struct Case
    {
        std::string account;
        std::string password;
        std::string confirmation;
        const char *message;
    } cases[] = {
        {"", chinesePassword, chinesePassword, "请输入英文数字密码"},
        {"", "abcdef", "abcdef", "账号不能为空"},
        {"a/b", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"a\\b", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"..", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {"a\tb", "abcdef", "abcdef", "账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 .."},
        {std::string(21, 'a'), "abcdef", "abcdef", "账号长度不能超过20位（一个汉字占2位）"},
        {"user", "", "", "密码不能为空"},
        {"user", "abcde", "abcde", "密码长度不能小于6位数"},
        {"user", std::string(21, 'a'), std::string(21, 'a'), "密码长度不能超过20位数"},
        {"user", "abcdef", "abcdeg", "两次输入的密码不相同"},
        {"user", "abcdef", "abcdef", ""},
        {"      ", "      ", "      ", ""}, // spaces are neither empty nor short
        {std::string(20, 'a'), std::string(20, 'b'), std::string(20, 'b'), ""},
        {"\xD6\xD0\xCE\xC4", "abcdef", "abcdef", ""}, // a Chinese name is fine
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NewAccountWindow::RefusalOf(c.account, c.password, c.confirmation), ConvertUtf8ToGbk(c.message))
            << c.account << " / " << c.password;
    }
}

TEST_F(Registration, StoresAHashMakesTheRecordsDatabaseAndReturnsToSignIn)
{
    StartInNewFolder();
    Register("alice", "secret1");
    EXPECT_FALSE(Window(WindowId::NewAccount));
    EXPECT_TRUE(BoxShownWith("注册成功"));
    auto *signIn = Window(WindowId::SignIn);
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(Find<KitEditBox>(signIn, SignInWindowNames::accountBox)->Text(), "alice");
    EXPECT_EQ(state->signedIn.account, "alice");
    EXPECT_EQ(state->signedIn.passwordPrefix, "secr");

    ASSERT_TRUE(RecordDb::Open(AccountsDatabasePath(*state), state->accountsKey));
    ASSERT_EQ(RecordDb::RecordCount(), 1);
    EXPECT_EQ(RecordDb::ReadField(1), "alice");
    const std::string stored = RecordDb::ReadField(2);
    RecordDb::Close(AccountsDatabasePath(*state));
    EXPECT_EQ(stored.find("secret1"), std::string::npos);
    EXPECT_TRUE(SignInPasswordMatches(stored, "secret1"));
    EXPECT_FALSE(SignInPasswordMatches(stored, "Secret1"));

    ASSERT_TRUE(
        RecordDb::Open(folder.File("alicedata.edb"), "alice" + std::string(BuildConfig::recordsKeyText) + "sec"));
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    EXPECT_EQ(RecordDb::FieldCount(), 8);
    RecordDb::Close(folder.File("alicedata.edb"));
}

TEST_F(Registration, SameNameIsRefusedButOtherLetterCaseIsANewAccount)
{
    Start();
    Register("bob", "secret1");
    KitTestSeam::ClearShown();
    Register("bob", "other12");
    EXPECT_TRUE(BoxShownWith("该账号已经被注册"));
    ASSERT_TRUE(Window(WindowId::NewAccount));
    delete Window(WindowId::NewAccount);

    KitTestSeam::ClearShown();
    Register("Bob", "other12");
    EXPECT_TRUE(BoxShownWith("注册成功"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.File("Bobdata.edb"))));
}

TEST_F(Registration, AccountsDatabaseThatDoesNotOpenIsToldAndNothingIsMade)
{
    StartInNewFolder();
    state->accountsKey = "not the key";
    QTest::mouseClick(Find<KitButton>(Window(WindowId::SignIn), SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    Find<KitEditBox>(window, NewAccountWindowNames::accountBox)->SetText("carol");
    Find<KitEditBox>(window, NewAccountWindowNames::passwordBox)->SetText("secret1");
    Find<KitEditBox>(window, NewAccountWindowNames::confirmationBox)->SetText("secret1");
    QTest::mouseClick(Find<KitButton>(window, NewAccountWindowNames::registerButton), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(BoxShownWith("注册成功"));
    EXPECT_TRUE(BoxShownWith("账户数据库无法打开或写入，注册失败。请勿修改或删除配置文件和数据库文件"));
    EXPECT_TRUE(Window(WindowId::NewAccount));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.File("caroldata.edb"))));
}

TEST_F(Registration, PasswordBoxesRefuseUpperCaseAndChineseAsTyped)
{
    StartInNewFolder();
    QTest::mouseClick(Find<KitButton>(Window(WindowId::SignIn), SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    EXPECT_FALSE(Window(WindowId::SignIn)->isVisible());
    auto *password = Find<KitEditBox>(window, NewAccountWindowNames::passwordBox);
    window->activateWindow();
    password->FocusBox();
    QTest::keyClicks(password, QStringLiteral("aB1 "));
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("中"));
    QApplication::sendEvent(password, &chinese);
    QTest::keyClicks(password, QStringLiteral("-"));
    EXPECT_EQ(password->Text(), "a1 -");
}

} // namespace
