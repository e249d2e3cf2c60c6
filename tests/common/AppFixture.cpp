#include "AppFixture.h"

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

void AppFixture::SetUp()
{
    KitTestSeam::Enable();
    state = std::make_unique<AppState>();
    state->programFolder = folder.Path();
    state->executablePath = folder.File("Vodiviv");
    state->services = &services;
    state->now = [] { return QDateTime(QDate(2026, 12, 14), QTime(5, 10, 59)); };
    program = std::make_unique<Program>(*state, [this] { ++quitCalls; });
    SetSystemMessageSink([this](const std::string &, const std::string &text) { systemMessages.push_back(text); });
}

void AppFixture::TearDown()
{
    // Pop-up menus are top-level widgets with a parent window, which deletes them itself.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.emplace_back(window);
    }
    for (const QPointer<QWidget> &window : windows) {
        if (window && !window->parent()) {
            delete window.data();
        }
    }
    Settle();
    program.reset();
    state.reset();
    RecordDb::CloseAll();
    SetSystemMessageSink(nullptr);
    KitTestSeam::Disable();
}

void AppFixture::Start()
{
    program->Start();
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
    QTest::mouseClick(Find<KitButton>(signIn, "按钮EX1_注册"), Qt::LeftButton);
    QWidget *window = Window(WindowId::NewAccount);
    ASSERT_NE(window, nullptr);
    Find<KitEditBox>(window, "编辑框EX1_新账户")->SetText(account);
    Find<KitEditBox>(window, "编辑框EX_密码")->SetText(password);
    Find<KitEditBox>(window, "编辑框EX3_确认密码")->SetText(password);
    QTest::mouseClick(Find<KitButton>(window, "按钮EX1_确认注册"), Qt::LeftButton);
    Settle();
}

void AppFixture::SignInAs(const std::string &account, const std::string &password)
{
    QWidget *signIn = Window(WindowId::SignIn);
    ASSERT_NE(signIn, nullptr);
    Find<KitEditBox>(signIn, "编辑框EX_账户")->SetText(account);
    Find<KitEditBox>(signIn, "编辑框EX_密码")->SetText(password);
    QTest::mouseClick(Find<KitButton>(signIn, "按钮EX1_登录"), Qt::LeftButton);
    Settle();
}

std::string AppFixture::Setting(const char *section, const char *key) const
{
    return Profile::Read(SettingsPath(*state), ConvertUtf8ToGbk(section), ConvertUtf8ToGbk(key));
}

bool AppFixture::BoxShownWith(const char *text) const
{
    for (const ShownBox &box : KitTestSeam::Shown()) {
        if (box.text == ConvertUtf8ToGbk(text)) {
            return true;
        }
    }
    return false;
}
