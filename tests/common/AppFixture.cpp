/*
 * Builds and takes down the program for window tests. SetUp can lower the Argon2id costs, enables
 * scripted message boxes, and fills a fresh AppState on a temporary folder with recorded services,
 * hot keys and key presses; it creates Program last, from that completed state. TearDown fails the
 * test for any box or system message that was not acknowledged. It then deletes the windows, the
 * program, the hot-key registry and the state in that order, and restores the costs. Register,
 * SignInAs and StartInNewFolder drive windows by name, and Settle lets queued work finish before
 * any check.
 */
#include "AppFixture.h"

#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "app/ProgramEntry.h"
#include "core/AccountsDatabase.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/profile/Profile.h"
#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"
#include "text/SystemMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <sodium.h>

void AppFixture::SetUp()
{
    // Lowered before anything derives a key, so every derivation in a cheap test takes the
    // minimum; TearDown restores the limits.
    if (keyCost == KeyCost::cheap) {
        RecordDb::SetKdfLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        SetSignInHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    KitTestSeam::Enable();
    state = std::make_unique<AppState>();
    state->programFolder = folder.Path();
    state->executablePath = folder.File("Vodiviv");
    state->services = &services;
    state->hotKeys = &hotKeys;
    state->keys = &keys;
    ownHotKeys = std::make_unique<HotKeyRegistry>(hotKeys);
    state->ownHotKeys = ownHotKeys.get();
    state->now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    // Quit only increments quitCalls, so a test can check it without the process ending.
    program = std::make_unique<Program>(*state, [this] { ++quitCalls; });
    SetSystemMessageSink([this](const std::string &, const std::string &text) { systemMessages.push_back(text); });
}

void AppFixture::TearDown()
{
    // Every box a test neither scripted nor acknowledged, and every system message it did not expect, is a fault.
    for (const ShownBox &box : KitTestSeam::Unexpected()) {
        ADD_FAILURE() << "unexpected box \"" << ConvertGbkToUtf8(box.title) << "\": " << ConvertGbkToUtf8(box.text);
    }
    for (const std::string &message : systemMessages) {
        ADD_FAILURE() << "unexpected system message: " << ConvertGbkToUtf8(message);
    }
    // Windows are deleted and settled before program.reset(), so no deferred deletion runs after
    // the program is gone.
    DeleteRemainingWindows();
    Settle();
    program.reset();
    ownHotKeys.reset();
    state.reset();
    RecordDb::CloseAll();
    SetSystemMessageSink(nullptr);
    KitTestSeam::Disable();
    if (keyCost == KeyCost::cheap) {
        // Restores RecordDb's limits to 3 passes and 64U << 20 = 67108864 bytes, and the sign-in
        // hash to libsodium's interactive limits, for the tests that follow.
        RecordDb::SetKdfLimitsForTesting(3, 64U << 20);
        SetSignInHashLimitsForTesting(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    }
}

void AppFixture::Start()
{
    program->Start();
}

void AppFixture::StartInNewFolder()
{
    Start();
    // Checking the first-run notice also acknowledges it, so TearDown does not report it.
    EXPECT_TRUE(BoxShownWith("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
}

void AppFixture::Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppFixture::Register(const std::string &account, const std::string &password)
{
    QWidget *signIn = Window(WindowId::SignIn);
    QTest::mouseClick(Find<KitButton>(signIn, SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    ASSERT_NE(window, nullptr);
    Find<KitEditBox>(window, NewAccountWindowNames::accountBox)->SetText(account);
    Find<KitEditBox>(window, NewAccountWindowNames::passwordBox)->SetText(password);
    Find<KitEditBox>(window, NewAccountWindowNames::confirmationBox)->SetText(password);
    QTest::mouseClick(Find<KitButton>(window, NewAccountWindowNames::registerButton), Qt::LeftButton);
    Settle();
}

void AppFixture::SignInAs(const std::string &account, const std::string &password)
{
    QWidget *signIn = Window(WindowId::SignIn);
    ASSERT_NE(signIn, nullptr);
    Find<KitEditBox>(signIn, SignInWindowNames::accountBox)->SetText(account);
    Find<KitEditBox>(signIn, SignInWindowNames::passwordBox)->SetText(password);
    QTest::mouseClick(Find<KitButton>(signIn, SignInWindowNames::signInButton), Qt::LeftButton);
    Settle();
}

std::string AppFixture::Setting(const char *section, const char *key) const
{
    // The section and key are converted to GBK before lookup; the value is returned as stored,
    // without conversion.
    return Profile::Read(SettingsPath(*state), ConvertUtf8ToGbk(section), ConvertUtf8ToGbk(key));
}

bool AppFixture::BoxShownWith(const char *text) const
{
    // Acknowledge both finds the box and marks it as expected; it returns false when no box
    // matched.
    return KitTestSeam::Acknowledge(ConvertUtf8ToGbk(text));
}

bool AppFixture::SystemMessageShown(const char *text)
{
    // Only the first matching message is removed, so two identical messages take two calls.
    const auto found = std::find(systemMessages.begin(), systemMessages.end(), ConvertUtf8ToGbk(text));
    if (found == systemMessages.end()) {
        return false;
    }
    systemMessages.erase(found);
    return true;
}
