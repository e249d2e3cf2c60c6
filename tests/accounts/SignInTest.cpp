/*
 * Checks signing in against one account registered in a fresh folder, restarting the app between
 * steps to see what the settings carry over. Restart deletes whatever main or sign-in window
 * exists, clears the shown boxes, starts again and waits for the accounts check. Each test drives
 * the sign-in window's edit boxes and check boxes, then reads back through Setting the three
 * switches, the remembered account and the encoded password.
 */
#include "AccountsCheckWait.h"
#include "AppFixture.h"
#include "accounts/SignInWindow.h"
#include "core/CredentialCodec.h"
#include "core/Settings.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "records/MainWindow.h"

#include <QTest>

namespace {

// SetUp registers alice and restarts, so each test begins at a freshly loaded sign-in window with
// no boxes shown.
class SignIn : public AppFixture
{
protected:
    // A folder with one registered account "alice" / "secret1", the sign-in window freshly loaded.
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        Register("alice", "secret1");
        Restart();
    }

    // Either window pointer may be null, and deleting null does nothing, so this works after a
    // sign-in or without one. The wait at the end lets the accounts check finish before the test
    // acts on the new window.
    void Restart()
    {
        for (QWidget *window : {Window(WindowId::Main), Window(WindowId::SignIn)}) {
            delete window;
        }
        Settle();
        KitTestSeam::ClearShown();
        Start();
        Settle();
        WaitForAccountsCheck(Window(WindowId::SignIn));
    }

    QWidget *SignInWindowNow() const { return Window(WindowId::SignIn); }
    // Looks the box up in the current sign-in window each time, so it stays right after a Restart
    // replaces that window.
    KitCheckBox *Box(const char *name) { return Find<KitCheckBox>(SignInWindowNow(), name); }
};

TEST_F(SignIn, RightAccountAndPasswordLoadTheMainWindowAndDropTheSignInWindow)
{
    SignInAs("alice", "secret1");
    EXPECT_TRUE(Window(WindowId::Main));
    EXPECT_FALSE(Window(WindowId::SignIn));
    EXPECT_EQ(state->signedIn.account, "alice");
    EXPECT_EQ(state->signedIn.passwordPrefix, "secr");
    EXPECT_FALSE(BoxShownWith("密码或账户错误"));
    // Nothing ticked: the three switches are off.
    EXPECT_EQ(Setting("是否保存", "保存账号"), Gbk("否"));
    EXPECT_EQ(Setting("是否保存", "保存密码"), Gbk("否"));
    EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("否"));
}

// Every wrong attempt must give exactly one warning box with a single button, keep the sign-in
// window and leave the settings bytes untouched. A 27-character password that begins with the
// right seven characters is still wrong.
TEST_F(SignIn, WrongAttemptsAreRefusedAndLeaveTheWindowAsItWas)
{
    const std::string ini = SettingsBytes();
    struct Case
    {
        std::string account;
        std::string password;
    } cases[] = {
        {"alice", "secret2"}, {"Alice", "secret1"}, // letter case counts
        {"alice", "Secret1"}, {"", ""},
        {"bob", "secret1"},   {"alice", "secret1" + std::string(20, 'x')},
    };
    for (const Case &c : cases) {
        KitTestSeam::ClearShown();
        SignInAs(c.account, c.password);
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u) << c.account << "/" << c.password;
        EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("告警 :"));
        EXPECT_EQ(KitTestSeam::Shown()[0].text, Gbk("密码或账户错误"));
        EXPECT_EQ(KitTestSeam::Shown()[0].buttons, std::vector<std::string>{Gbk("确认")});
        EXPECT_TRUE(BoxShownWith("密码或账户错误"));
        EXPECT_TRUE(Window(WindowId::SignIn));
        EXPECT_FALSE(Window(WindowId::Main));
        // The failed attempt's values stay as the signed-in state.
        EXPECT_EQ(state->signedIn.account, c.account);
        // Only the first four characters are kept: "secr" for the 27-character attempt, and empty
        // for the empty one.
        EXPECT_EQ(state->signedIn.passwordPrefix, c.password.substr(0, 4));
    }
    EXPECT_EQ(SettingsBytes(), ini);
}

// The remembered password is stored in the form EncodeCredential gives, not as plain text, and
// automatic sign-in stays off because it was not ticked.
TEST_F(SignIn, RememberedAccountAndPasswordFillTheBoxesNextTime)
{
    Box(SignInWindowNames::rememberAccountBox)->SetChecked(true);
    Box(SignInWindowNames::rememberPasswordBox)->SetChecked(true);
    SignInAs("alice", "secret1");
    EXPECT_EQ(Setting("是否保存", "保存账号"), Gbk("是"));
    EXPECT_EQ(Setting("账号", "账号"), "alice");
    EXPECT_EQ(Setting("是否保存", "保存密码"), Gbk("是"));
    EXPECT_EQ(Setting("代码", "代码"), EncodeCredential("secret1"));
    EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("否"));

    Restart();
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::accountBox)->Text(), "alice");
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::passwordBox)->Text(), "secret1");
    EXPECT_TRUE(Box(SignInWindowNames::rememberAccountBox)->IsChecked());
    EXPECT_TRUE(Box(SignInWindowNames::rememberPasswordBox)->IsChecked());
    EXPECT_FALSE(Box(SignInWindowNames::autoSignInBox)->IsChecked());
    EXPECT_FALSE(Window(WindowId::Main));
}

TEST_F(SignIn, AccountRememberedWithoutPasswordLeavesThePasswordBoxEmpty)
{
    Box(SignInWindowNames::rememberAccountBox)->SetChecked(true);
    SignInAs("alice", "secret1");
    Restart();
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::accountBox)->Text(), "alice");
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::passwordBox)->Text(), "");
    EXPECT_FALSE(Box(SignInWindowNames::rememberPasswordBox)->IsChecked());
}

// Clicking automatic sign-in also ticks remember password. Across two restarts the main window
// comes up each time without the sign-in window, and the switch stays on.
TEST_F(SignIn, AutomaticSignInHappensAtEveryStartUntilUnticked)
{
    QTest::mouseClick(Box(SignInWindowNames::autoSignInBox), Qt::LeftButton);
    EXPECT_TRUE(Box(SignInWindowNames::rememberPasswordBox)->IsChecked())
        << "ticking automatic sign-in ticks remember password";
    Box(SignInWindowNames::rememberAccountBox)->SetChecked(true);
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));

    for (int start = 0; start < 2; ++start) {
        Restart();
        EXPECT_TRUE(Window(WindowId::Main)) << "start " << start;
        EXPECT_FALSE(Window(WindowId::SignIn));
        EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("是"));
    }
}

// The settings are written directly with a remembered code that does not yield alice's password.
// The automatic sign-in is refused as a wrong password, the password box is left empty and both
// ticks are kept.
TEST_F(SignIn, RememberedPasswordThatNoLongerDecodesFailsTheAutomaticSignIn)
{
    ASSERT_TRUE(Settings::SetRememberAccount(*state, true));
    ASSERT_TRUE(Settings::SetRememberedAccount(*state, "alice"));
    ASSERT_TRUE(Settings::SetRememberPassword(*state, true));
    ASSERT_TRUE(Settings::SetRememberedPasswordCode(*state, "0123456789ABCDEF"));
    ASSERT_TRUE(Settings::SetAutoSignIn(*state, true));
    Restart();
    EXPECT_TRUE(BoxShownWith("密码或账户错误"));
    EXPECT_TRUE(Window(WindowId::SignIn));
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::passwordBox)->Text(), "");
    EXPECT_TRUE(Box(SignInWindowNames::rememberPasswordBox)->IsChecked());
    EXPECT_TRUE(Box(SignInWindowNames::autoSignInBox)->IsChecked());
}

// The first click ticks automatic sign-in and, with it, remember password. The second click
// unticks only automatic sign-in.
TEST_F(SignIn, UntickingAutomaticSignInLeavesRememberPasswordTicked)
{
    QTest::mouseClick(Box(SignInWindowNames::autoSignInBox), Qt::LeftButton);
    QTest::mouseClick(Box(SignInWindowNames::autoSignInBox), Qt::LeftButton);
    EXPECT_FALSE(Box(SignInWindowNames::autoSignInBox)->IsChecked());
    EXPECT_TRUE(Box(SignInWindowNames::rememberPasswordBox)->IsChecked());
}

// Return is sent to the inner editor of each box in turn. The restart after each sign-in gives the
// next box a fresh sign-in window.
TEST_F(SignIn, EnterInEitherBoxSignsIn)
{
    for (const char *box : {SignInWindowNames::accountBox, SignInWindowNames::passwordBox}) {
        Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::accountBox)->SetText("alice");
        Find<KitEditBox>(SignInWindowNow(), SignInWindowNames::passwordBox)->SetText("secret1");
        QTest::keyClick(Find<KitEditBox>(SignInWindowNow(), box)->Editor(), Qt::Key_Return);
        Settle();
        EXPECT_TRUE(Window(WindowId::Main)) << box;
        Restart();
    }
}

} // namespace
