/*
 * Runs the program from set-up to exit. The application is configured and system messages are sent
 * to a stop box. The state is wired to services, web client and hot keys that all live on this
 * function's stack. The Program loads the first window and the event loop runs until the
 * last-window callback ends it. Leftover windows, record databases and session secrets are then
 * cleared inside the same block, before the services the state points to go out of scope.
 */
#include "app/ProgramEntry.h"

#include "app/Program.h"
#include "core/AppState.h"
#include "core/Environment.h"
#include "core/HotKeyRegistry.h"
#include "core/SessionSecrets.h"
#include "platform/input/InputBackends.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitQtTexts.h"
#include "platform/kit/KitSkin.h"
#include "platform/net/CurlWebClient.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/DesktopServices.h"
#include "text/SystemMessage.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <vector>

void DeleteRemainingWindows()
{
    // Guarded pointers are taken first: deleting one window can delete windows it owns, and their
    // QPointer then reads null instead of dangling, so no widget is deleted twice.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.emplace_back(window);
    }
    for (const QPointer<QWidget> &window : windows) {
        if (window && !window->parent()) {
            delete window.data();
        }
    }
}

void SetUpApplication(QApplication &app)
{
    // The program ends when its last window is gone, hidden ones included, not when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyKitSkin(app);
    LoadQtChineseTexts(); // without the translations Qt's dialogs stay English; nothing else changes
}

int ProgramEntry(int argc, char **argv)
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    SetSystemMessageSink(
        [](const std::string &title, const std::string &text) { KitMessageBox::ShowSystemStop(nullptr, title, text); });

    int exitCode = 0;
    {
        // Declared first so it is destroyed last; each local whose address it stores is declared
        // after it and destroyed before it.
        AppState state;
        SetUpFromEnvironment(state, QCoreApplication::applicationDirPath().toStdString(),
                             QCoreApplication::applicationFilePath().toStdString());
        DesktopServices services(AutostartVariables());
        state.services = &services;
        CurlWebClient web;
        state.web = &web;
        const std::unique_ptr<GlobalHotKeys> hotKeys = CreateGlobalHotKeys();
        state.hotKeys = hotKeys.get();
        HotKeyRegistry ownHotKeys(*hotKeys);
        state.ownHotKeys = &ownHotKeys;
        const std::unique_ptr<KeyPresser> keys = CreateKeyPresser();
        state.keys = keys.get();
        Program program(state, [] {
            // Queued so that the exit runs from the event loop once the window's destruction is
            // done; QCoreApplication::exit does nothing while no loop runs, and the queued call is
            // delivered once exec runs.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        program.Start();
        exitCode = QApplication::exec();
        // Hidden windows do not end the loop, so some can remain; they go here, while the services
        // they use still exist.
        DeleteRemainingWindows();
        RecordDb::CloseAll();
        WipeSessionSecrets(state);
    }
    // Cleared only after the block, so messages raised while the program and services are
    // destroyed still reach the box; the application still exists here.
    SetSystemMessageSink(nullptr);
    return exitCode;
}
