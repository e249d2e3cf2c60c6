#include "app/Program.h"

#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "core/AppState.h"
#include "records/MainWindow.h"
#include "records/SearchStrip.h"
#include "settings/ChangeLogWindow.h"
#include "settings/HelpWindow.h"
#include "settings/SettingsWindow.h"
#include "settings/SplashWindow.h"
#include "settings/UpdateNoticeWindow.h"

#include <QWidget>

Program::Program(AppState &appState, std::function<void()> lastWindowGone)
    : state(appState), loader(std::move(lastWindowGone)), webPages(appState, *this, loader)
{
    state.webPages = &webPages;
}

Program::~Program()
{
    if (state.webPages == &webPages) {
        state.webPages = nullptr;
    }
}

void Program::Start()
{
    Load(WindowId::SignIn);
}

template <class W, class Make> void Program::LoadWindow(WindowId id, Make make)
{
    bool isNew = false;
    W *window = loader.Load<W>(id, make, isNew);
    if (!isNew && window && window->isVisible()) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

void Program::Load(WindowId id)
{
    switch (id) {
    case WindowId::SignIn:
        LoadWindow<SignInWindow>(id, [this] { return new SignInWindow(state, *this); });
        break;
    case WindowId::NewAccount:
        LoadWindow<NewAccountWindow>(id, [this] {
            auto *window = new NewAccountWindow(state);
            QObject::connect(window, &NewAccountWindow::registered, &context,
                             [this](const std::string &account) { OnAccountRegistered(account); });
            QObject::connect(window, &QObject::destroyed, &context, [this] { OnNewAccountWindowGone(); });
            return window;
        });
        break;
    case WindowId::Main:
        LoadWindow<MainWindow>(id, [this] {
            auto *window = new MainWindow(state, *this);
            QObject::connect(
                window, &MainWindow::visitCountsShown, &context,
                [this](const std::string &total, const std::string &today) { OnVisitCountsShown(total, today); });
            QObject::connect(window, &QObject::destroyed, &context, [this] { OnMainWindowGone(); });
            return window;
        });
        break;
    case WindowId::Splash:
        LoadWindow<SplashWindow>(id, [] { return new SplashWindow; });
        break;
    case WindowId::Help:
        LoadWindow<HelpWindow>(id, [] { return new HelpWindow; });
        break;
    case WindowId::ChangeLog:
        LoadWindow<ChangeLogWindow>(id, [] { return new ChangeLogWindow; });
        break;
    case WindowId::SearchStrip:
        LoadWindow<SearchStrip>(
            id, [this] { return new SearchStrip(state, *this, loader.Find<MainWindow>(WindowId::Main)); });
        break;
    case WindowId::Settings:
        LoadWindow<SettingsWindow>(id, [this] { return new SettingsWindow(state, *this); });
        break;
    case WindowId::UpdateNotice:
        LoadWindow<UpdateNoticeWindow>(id, [this] { return new UpdateNoticeWindow(state); });
        break;
    }
}

QWidget *Program::Window(WindowId id) const
{
    return qobject_cast<QWidget *>(loader.Window(id));
}

// A window asked for again while it is open, perhaps behind another one or minimised, comes to the front with
// the focus (a new one gets both from its own showing). The search strip is only shown: the focus stays where the
// user works.
void Program::Show(WindowId id)
{
    QWidget *window = Window(id);
    if (!window) {
        return;
    }
    const bool wasShown = window->isVisible();
    window->show();
    if (wasShown && id != WindowId::SearchStrip) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
}

void Program::Hide(WindowId id)
{
    if (QWidget *window = Window(id)) {
        window->hide();
    }
}

void Program::Destroy(WindowId id)
{
    if (QWidget *window = Window(id)) {
        window->deleteLater();
    }
}

bool Program::IsLoaded(WindowId id) const
{
    return loader.Window(id) != nullptr;
}

bool Program::IsShown(WindowId id) const
{
    const QWidget *window = Window(id);
    return window && window->isVisible();
}

void Program::OnVisitCountsShown(const std::string &total, const std::string &today)
{
    if (auto *settings = loader.Find<SettingsWindow>(WindowId::Settings)) {
        settings->SetVisitCounts(total, today);
    }
}

void Program::OnAccountRegistered(const std::string &account)
{
    if (auto *signIn = loader.Find<SignInWindow>(WindowId::SignIn)) {
        signIn->SetAccountText(account);
    }
}

// The sign-in window comes back in front of other windows.
void Program::OnNewAccountWindowGone()
{
    if (auto *signIn = loader.Find<SignInWindow>(WindowId::SignIn)) {
        signIn->show();
        signIn->SetAlwaysOnTop(true);
        signIn->SetAlwaysOnTop(false);
        signIn->raise();
        signIn->activateWindow();
    }
}

// The windows that belong to the main window go with it (help and change log stay). A sign-in window still
// hidden behind it is the one it was replacing: the main window went before its creation finished (closed during
// its first pause), so the program ends as after any close of the main window.
void Program::OnMainWindowGone()
{
    Destroy(WindowId::SearchStrip);
    Destroy(WindowId::Settings);
    Destroy(WindowId::Splash);
    Destroy(WindowId::UpdateNotice);
    if (QWidget *signIn = Window(WindowId::SignIn); signIn && !signIn->isVisible()) {
        signIn->deleteLater();
    }
}
