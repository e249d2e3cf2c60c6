/*
 * Tests the sign-in window against one registered account. The tests cover right and wrong
 * credentials, the three remember switches as written to the settings file, and what the next
 * start does with them: refilled boxes or an automatic sign-in. Restart deletes the main and
 * sign-in windows and calls Start again, as a new run on the same folder would. The switches are
 * the check boxes 选择框EX1, 选择框EX2 and 选择框EX3, found by name.
 */
#include "AppFixture.h"
#include "app/AppSettings.h"
#include "app/CredentialCodec.h"
#include "app/SignInWindow.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "records/MainWindow.h"

#include <QTest>

namespace {

class SignIn : public AppFixture
{
protected:
    // A folder with one registered account "alice" / "secret1", the sign-in window freshly loaded.
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        Register("alice", "secret1");
        // Restarting after registration gives each test a freshly loaded sign-in window and no
        // recorded boxes.
        Restart();
    }

    void Restart()
    {
        // delete on a null pointer does nothing, so either window may already be gone.
        for (QWidget *window : {state->mainWindow.data(), state->signInWindow.data()}) {
            delete window;
        }
        Settle();
        // Clears boxes from the earlier run, so checks such as BoxShownWith see only this start's
        // boxes.
        KitTestSeam::ClearShown();
        Start();
        Settle();
    }

    QWidget *SignInWindowNow() const { return state->signInWindow.data(); }
    KitCheckBox *Box(const char *name) { return Find<KitCheckBox>(SignInWindowNow(), name); }
};

TEST_F(SignIn, RightAccountAndPasswordLoadTheMainWindowAndDropTheSignInWindow)
{
    SignInAs("alice", "secret1");
    EXPECT_TRUE(state->mainWindow);
    EXPECT_FALSE(state->signInWindow);
    EXPECT_EQ(state->signedInAccount, "alice");
    // passwordPrefix keeps the first four characters: "secret1" gives "secr".
    EXPECT_EQ(state->passwordPrefix, "secr");
    EXPECT_FALSE(BoxShownWith("密码或账户错误"));
    // Nothing ticked: the three switches are off.
    EXPECT_EQ(Setting("是否保存", "保存账号"), Gbk("否"));
    EXPECT_EQ(Setting("是否保存", "保存密码"), Gbk("否"));
    EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("否"));
}

TEST_F(SignIn, WrongAttemptsAreRefusedAndLeaveTheWindowAsItWas)
{
    // The settings bytes before any attempt; refused attempts must leave the file byte for byte
    // unchanged.
    const std::string ini = SettingsBytes();
    // The cases are a wrong password, a change of letter case in the account or the password,
    // empty input, an unknown account, and the right password followed by 20 extra characters.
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
        // Exactly one warning box per attempt, cleared before each so that attempts do not add up.
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u) << c.account << "/" << c.password;
        EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("告警 :"));
        EXPECT_EQ(KitTestSeam::Shown()[0].text, Gbk("密码或账户错误"));
        EXPECT_EQ(KitTestSeam::Shown()[0].buttons, std::vector<std::string>{Gbk("确认")});
        EXPECT_TRUE(state->signInWindow);
        EXPECT_FALSE(state->mainWindow);
        // The failed attempt's values stay as the signed-in state.
        EXPECT_EQ(state->signedInAccount, c.account);
        EXPECT_EQ(state->passwordPrefix, c.password.substr(0, 4));
    }
    EXPECT_EQ(SettingsBytes(), ini);
}

TEST_F(SignIn, RememberedAccountAndPasswordFillTheBoxesNextTime)
{
    // SetChecked sets the boxes directly, without the click handler that the automatic sign-in
    // tests rely on.
    Box("选择框EX1")->SetChecked(true);
    Box("选择框EX2")->SetChecked(true);
    SignInAs("alice", "secret1");
    EXPECT_EQ(Setting("是否保存", "保存账号"), Gbk("是"));
    EXPECT_EQ(Setting("账号", "账号"), "alice");
    EXPECT_EQ(Setting("是否保存", "保存密码"), Gbk("是"));
    // The password is stored through EncodeCredential, not as typed.
    EXPECT_EQ(Setting("代码", "代码"), EncodeCredential("secret1"));
    EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("否"));

    // After the restart, the remembered values refill the boxes and nothing signs in, because
    // 选择框EX3 was left off.
    Restart();
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), "编辑框EX_账户")->Text(), "alice");
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), "编辑框EX_密码")->Text(), "secret1");
    EXPECT_TRUE(Box("选择框EX1")->IsChecked());
    EXPECT_TRUE(Box("选择框EX2")->IsChecked());
    EXPECT_FALSE(Box("选择框EX3")->IsChecked());
    EXPECT_FALSE(state->mainWindow);
}

TEST_F(SignIn, AccountRememberedWithoutPasswordLeavesThePasswordBoxEmpty)
{
    Box("选择框EX1")->SetChecked(true);
    SignInAs("alice", "secret1");
    Restart();
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), "编辑框EX_账户")->Text(), "alice");
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), "编辑框EX_密码")->Text(), "");
    EXPECT_FALSE(Box("选择框EX2")->IsChecked());
}

TEST_F(SignIn, AutomaticSignInHappensAtEveryStartUntilUnticked)
{
    // A click rather than SetChecked, so the window's handler runs and ticks 选择框EX2 along with it.
    QTest::mouseClick(Box("选择框EX3"), Qt::LeftButton);
    EXPECT_TRUE(Box("选择框EX2")->IsChecked()) << "ticking automatic sign-in ticks remember password";
    Box("选择框EX1")->SetChecked(true);
    SignInAs("alice", "secret1");
    ASSERT_TRUE(state->mainWindow);

    // Two restarts show that the setting stays on and that each start signs in again.
    for (int start = 0; start < 2; ++start) {
        Restart();
        EXPECT_TRUE(state->mainWindow) << "start " << start;
        EXPECT_FALSE(state->signInWindow);
        EXPECT_EQ(Setting("是否保存", "自动登录"), Gbk("是"));
    }
}

TEST_F(SignIn, RememberedPasswordThatNoLongerDecodesFailsTheAutomaticSignIn)
{
    AppSettings::Write(*state, "是否保存", "保存账号", Gbk("是"));
    AppSettings::Write(*state, "账号", "账号", "alice");
    AppSettings::Write(*state, "是否保存", "保存密码", Gbk("是"));
    // A code that EncodeCredential did not produce, so decoding fails and the automatic sign-in is
    // refused.
    AppSettings::Write(*state, "代码", "代码", "0123456789ABCDEF");
    AppSettings::Write(*state, "是否保存", "自动登录", Gbk("是"));
    Restart();
    EXPECT_TRUE(BoxShownWith("密码或账户错误"));
    EXPECT_TRUE(state->signInWindow);
    // The password box stays empty while both ticks remain.
    EXPECT_EQ(Find<KitEditBox>(SignInWindowNow(), "编辑框EX_密码")->Text(), "");
    EXPECT_TRUE(Box("选择框EX2")->IsChecked());
    EXPECT_TRUE(Box("选择框EX3")->IsChecked());
}

TEST_F(SignIn, UntickingAutomaticSignInLeavesRememberPasswordTicked)
{
    QTest::mouseClick(Box("选择框EX3"), Qt::LeftButton);
    // The second click unticks 选择框EX3 only; 选择框EX2 keeps the tick the first click gave it.
    QTest::mouseClick(Box("选择框EX3"), Qt::LeftButton);
    EXPECT_FALSE(Box("选择框EX3")->IsChecked());
    EXPECT_TRUE(Box("选择框EX2")->IsChecked());
}

TEST_F(SignIn, EnterInEitherBoxSignsIn)
{
    auto *account = Find<KitEditBox>(SignInWindowNow(), "编辑框EX_账户");
    account->SetText("alice");
    Find<KitEditBox>(SignInWindowNow(), "编辑框EX_密码")->SetText("secret1");
    // Key code 13 is Enter, sent through the account box's keyDown signal rather than a real key
    // press.
    emit account->keyDown(13);
    Settle();
    EXPECT_TRUE(state->mainWindow);
}

} // namespace
