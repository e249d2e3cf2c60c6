/*
 * Checks the start's test of DL.edb at the program's real key cost. The sign-in window is shown
 * before any key is derived, and one derivation follows for the check. Signing in adds only one
 * more, for the records file. A sign-in typed early, the automatic sign-in and the way to a new
 * account all wait for the answer, so a mismatch message comes before anything they show.
 * BreakTheMatch rewrites the settings file's creation stamp so the derived key no longer fits
 * DL.edb.
 */
#include "AccountsCheckWait.h"
#include "AppFixture.h"
#include "accounts/SignInWindow.h"
#include "core/CredentialCodec.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/profile/Profile.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"

#include <QFile>
#include <QTest>

namespace {

// The start checks that DL.edb opens with the key made from the settings file, which costs a key derivation: the
// sign-in window is on the screen before it, nothing that needs DL.edb runs before its answer, and its key serves
// the sign-in. These tests are about that derivation, so it costs here what it costs in the program.
class StartCheck : public AppFixture
{
protected:
    // real keeps the program's own derivation settings, not the cheap minimum the other window
    // tests use.
    StartCheck() : AppFixture(KeyCost::real) {}

    // A folder with the account "alice" / "secret1"; no window loaded and no key cached, as before a new start.
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        // Register works through the sign-in window, so Start has to come first.
        Register("alice", "secret1");
        // Deleting the sign-in window and settling leaves no window loaded, so each test's own
        // Start loads a new one.
        delete Window(WindowId::SignIn);
        Settle();
        // Drops the boxes that registration showed, so ShownTexts sees only what the test causes.
        KitTestSeam::ClearShown();
        // Without this, the check could find a key from registration already cached and
        // DerivationCount would not rise.
        RecordDb::ForgetKeys();
    }

    // The creation stamp no longer gives DL.edb's key.
    void BreakTheMatch()
    {
        // Profile stores GBK bytes, so the section, the key and the new stamp are all converted
        // from UTF-8 first.
        ASSERT_TRUE(Profile::Write(SettingsPath(*state), Gbk("建立日期"), Gbk("日期"),
                                   ConvertUtf8ToGbk("2026年11月14日5时10分59秒")));
    }

    // nullptr when no sign-in window is loaded, since qobject_cast returns nullptr for a null
    // pointer.
    SignInWindow *SignInNow() const { return qobject_cast<SignInWindow *>(Window(WindowId::SignIn)); }

    // Unlike SignInAs, this does not Settle, so the click can land while the check has not yet
    // answered.
    void TypeAndSignIn(const std::string &account, const std::string &password)
    {
        Find<KitEditBox>(SignInNow(), SignInWindowNames::accountBox)->SetText(account);
        Find<KitEditBox>(SignInNow(), SignInWindowNames::passwordBox)->SetText(password);
        QTest::mouseClick(Find<KitButton>(SignInNow(), SignInWindowNames::signInButton), Qt::LeftButton);
    }

    // The tests compare whole vectors, so both the order and the count of boxes matter.
    std::vector<std::string> ShownTexts() const
    {
        std::vector<std::string> texts;
        for (const ShownBox &box : KitTestSeam::Shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    // GBK, as the boxes record their texts, so these compare byte for byte with ShownTexts.
    const std::string mismatch =
        Gbk("配置文件与账户数据库DL.edb不再相配（配置文件被删除或建立日期被修改过，或DL.edb已损坏"
            "），所以无法登录。DL.edb和各账户的记录文件都没有被改动");
    const std::string refused = Gbk("密码或账户错误");
};

TEST_F(StartCheck, TheWindowIsShownBeforeTheDerivationAndItsKeyServesTheSignIn)
{
    // Counted from here, since the count may already hold derivations made in SetUp.
    const int before = KeyCache::DerivationCount();
    Start();
    ASSERT_TRUE(SignInNow());
    EXPECT_TRUE(SignInNow()->isVisible());
    EXPECT_EQ(KeyCache::DerivationCount(), before) << "a key was derived before the window was shown";
    EXPECT_FALSE(SignInNow()->AccountsCheckAnswered());

    // After the answer, exactly one derivation has happened, and no box was shown because the key
    // fits.
    WaitForAccountsCheck(SignInNow());
    EXPECT_EQ(KeyCache::DerivationCount(), before + 1);
    EXPECT_TRUE(KitTestSeam::Shown().empty());

    // The sign-in reuses the key from the check, so the count is 1 for the check plus 1 for the
    // records file, giving before + 2.
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(KeyCache::DerivationCount(), before + 2) << "only the records file's key is new at the sign-in";
}

TEST_F(StartCheck, ASignInBeforeTheAnswerWaitsForIt)
{
    const int before = KeyCache::DerivationCount();
    Start();
    // Typed before the answer; Settle lets the check and then the waiting sign-in finish, and
    // before + 2 shows DL.edb's key was not derived twice.
    TypeAndSignIn("alice", "secret1");
    Settle();
    EXPECT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(KeyCache::DerivationCount(), before + 2);
}

TEST_F(StartCheck, AMismatchIsToldBeforeASignInAskedForMeanwhile)
{
    BreakTheMatch();
    Start();
    // The check has not answered right after Start, so nothing may be shown yet.
    EXPECT_TRUE(KitTestSeam::Shown().empty());
    TypeAndSignIn("alice", "secret1");
    Settle();
    // The mismatch comes first, then the refusal of the sign-in that was waiting for it.
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{mismatch, refused}));
    // Acknowledging both boxes marks them as expected, so TearDown does not fail the test over
    // them.
    KitTestSeam::Acknowledge(mismatch);
    KitTestSeam::Acknowledge(refused);
    EXPECT_FALSE(Window(WindowId::Main));
    EXPECT_TRUE(Window(WindowId::SignIn));
}

TEST_F(StartCheck, TheAutomaticSignInWaitsForTheAnswer)
{
    // With account, password and automatic sign-in remembered, Start signs in on its own; the
    // password is stored in its encoded form.
    ASSERT_TRUE(Settings::SetRememberAccount(*state, true));
    ASSERT_TRUE(Settings::SetRememberedAccount(*state, "alice"));
    ASSERT_TRUE(Settings::SetRememberPassword(*state, true));
    ASSERT_TRUE(Settings::SetRememberedPasswordCode(*state, EncodeCredential("secret1")));
    ASSERT_TRUE(Settings::SetAutoSignIn(*state, true));
    BreakTheMatch();
    Start();
    EXPECT_TRUE(KitTestSeam::Shown().empty()) << "signed in before the check";
    WaitForAccountsCheck(SignInNow());
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{mismatch, refused}));
    KitTestSeam::Acknowledge(mismatch);
    KitTestSeam::Acknowledge(refused);
    EXPECT_FALSE(Window(WindowId::Main));
}

TEST_F(StartCheck, TheWayToANewAccountWaitsForTheAnswer)
{
    BreakTheMatch();
    Start();
    // The click comes before the answer; by the time it returns, the mismatch box has been shown,
    // and the new-account window still opens.
    QTest::mouseClick(Find<KitButton>(SignInNow(), SignInWindowNames::newAccountButton), Qt::LeftButton);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{mismatch}));
    KitTestSeam::Acknowledge(mismatch);
    EXPECT_TRUE(Window(WindowId::NewAccount));
}

TEST_F(StartCheck, AMismatchIsToldBeforeTheFailedStartAtLoginEntry)
{
    // With the settings file removed and the clock moved away from the fixture's, the start's key
    // no longer fits DL.edb.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(SettingsPath(*state))));
    state->now = [] { return QDateTime(QDate(2027, 3, 1), QTime(9, 8, 7)); };
    // autostartResult false makes writing the login entry fail, so a second box follows.
    services.autostartResult = false;
    Start();
    WaitForAccountsCheck(SignInNow());
    const std::string autostart = Gbk("无法写入开机启动项，程序不会随开机启动");
    // The mismatch is told before the autostart failure.
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{mismatch, autostart}));
    KitTestSeam::Acknowledge(mismatch);
    KitTestSeam::Acknowledge(autostart);
}

} // namespace
