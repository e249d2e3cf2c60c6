#include "app/ProgramEntry.h"

#include "app/Program.h"
#include "core/AppState.h"
#include "core/Environment.h"
#include "core/SessionSecrets.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitSkin.h"
#include "platform/net/CurlWebClient.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/DesktopServices.h"
#include "text/SystemMessage.h"

#include <QApplication>

int ProgramEntry(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program ends when its last window is gone, hidden ones included, not when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyKitSkin(app);
    SetSystemMessageSink(
        [](const std::string &title, const std::string &text) { KitMessageBox::ShowSystemStop(nullptr, title, text); });

    int exitCode = 0;
    {
        AppState state;
        SetUpFromEnvironment(state, QCoreApplication::applicationDirPath().toStdString(),
                             QCoreApplication::applicationFilePath().toStdString());
        DesktopServices services(AutostartVariables());
        state.services = &services;
        CurlWebClient web;
        state.web = &web;
        Program program(state, [] {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        program.Start();
        exitCode = QApplication::exec();
        RecordDb::CloseAll();
        WipeSessionSecrets(state);
    }
    SetSystemMessageSink(nullptr);
    return exitCode;
}
