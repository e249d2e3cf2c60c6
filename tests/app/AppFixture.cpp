/*
 * Builds the program-wide AppState for window tests on a temporary folder and drives the sign-in
 * and new-account windows by their widget names. SetUp wires in the recorded services, a fixed
 * clock, a quit counter and a sink that collects system messages. TearDown deletes the menus and
 * top-level windows before the state itself. Register and SignInAs type text and click, then
 * Settle, so that deferred deletions and queued calls have run before the test checks anything.
 */
#include "AppFixture.h"

#include "app/AppSettings.h"
#include "app/NewAccountWindow.h"
#include "app/ProgramEntry.h"
#include "app/SignInWindow.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/recorddb/RecordDb.h"
#include "text/SystemMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

void AppFixture::SetUp()
{
    KitTestSeam::Enable();
    state = std::make_unique<AppState>();
    state->programFolder = folder.Path();
    state->services = &services;
    state->now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    // Quit only counts, so a test can check it without the process ending.
    state->quit = [this] { ++quitCalls; };
    SetSystemMessageSink([this](const std::string &, const std::string &text) { systemMessages.push_back(text); });
}

void AppFixture::TearDown()
{
    // Menus and windows are deleted before state.reset(), so none of them outlives the state they
    // were started on.
    state->rowMenu.reset();
    state->maskedRowMenu.reset();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        delete window;
    }
    Settle();
    state.reset();
    RecordDb::CloseAll();
    SetSystemMessageSink(nullptr);
    KitTestSeam::Disable();
}

void AppFixture::Start()
{
    StartProgram(*state);
}

void AppFixture::Settle()
{
    // Sending deferred deletions both before and after processEvents also removes objects that the
    // queued calls themselves deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppFixture::Register(const std::string &account, const std::string &password)
{
    // Needs the sign-in window, so Start must come first; the click loads the new-account window
    // read below.
    auto *signIn = state->signInWindow.data();
    QTest::mouseClick(Find<KitButton>(signIn, "按钮EX1_注册"), Qt::LeftButton);
    QWidget *window = state->newAccountWindow.data();
    ASSERT_NE(window, nullptr);
    Find<KitEditBox>(window, "编辑框EX1_新账户")->SetText(account);
    Find<KitEditBox>(window, "编辑框EX_密码")->SetText(password);
    Find<KitEditBox>(window, "编辑框EX3_确认密码")->SetText(password);
    QTest::mouseClick(Find<KitButton>(window, "按钮EX1_确认注册"), Qt::LeftButton);
    Settle();
}

void AppFixture::SignInAs(const std::string &account, const std::string &password)
{
    QWidget *signIn = state->signInWindow.data();
    ASSERT_NE(signIn, nullptr);
    Find<KitEditBox>(signIn, "编辑框EX_账户")->SetText(account);
    Find<KitEditBox>(signIn, "编辑框EX_密码")->SetText(password);
    QTest::mouseClick(Find<KitButton>(signIn, "按钮EX1_登录"), Qt::LeftButton);
    Settle();
}

std::string AppFixture::Setting(const char *section, const char *key) const
{
    return AppSettings::Read(*state, section, key);
}

bool AppFixture::BoxShownWith(const char *text) const
{
    for (const ShownBox &box : KitTestSeam::Shown()) {
        // Shown boxes hold GBK text, so the UTF-8 argument is converted before comparing.
        if (box.text == Gbk(text)) {
            return true;
        }
    }
    return false;
}
