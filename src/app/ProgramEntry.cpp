#include "app/ProgramEntry.h"

#include "app/AppState.h"
#include "app/SignInWindow.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitSkin.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/DesktopServices.h"
#include "text/SystemMessage.h"

#include <QApplication>
#include <QDir>

namespace {

// The executable's folder unless VODIVIV_HOME names another.
std::string ProgramFolder()
{
    QString folder = qEnvironmentVariable("VODIVIV_HOME");
    if (folder.isEmpty()) {
        folder = QCoreApplication::applicationDirPath();
    }
    return QDir::cleanPath(QDir(folder).absolutePath()).toStdString();
}

} // namespace

void StartProgram(AppState &state)
{
    state.loadSignInWindow = [&state] { state.Load<SignInWindow>(state.signInWindow, state); };
    state.loadSignInWindow();
}

int ProgramEntry(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program ends when its last window is gone, hidden ones included, not when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyKitSkin(app);
    SetSystemMessageSink(
        [](const std::string &title, const std::string &text) { KitMessageBox::ShowSystemStop(nullptr, title, text); });

    DesktopServices services;
    int exitCode = 0;
    {
        AppState state;
        state.programFolder = ProgramFolder();
        state.services = &services;
        state.quit = [] {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        };
        StartProgram(state);
        exitCode = state.loadedWindows > 0 ? QApplication::exec() : 0;
        RecordDb::CloseAll();
    }
    SetSystemMessageSink(nullptr);
    return exitCode;
}
