#include "TestSupport.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/recorddb/RecordDb.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool WaitForFiles(const std::vector<std::string> &paths, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        bool all = true;
        for (const std::string &path : paths) {
            all = all && QFileInfo(QString::fromStdString(path)).size() > 0;
        }
        if (all) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

// The program started in an empty folder on a real display makes its settings file, its accounts database and
// its autostart entry, then waits for the user at the first-run notice.
TEST(FirstStart, MakesItsFilesInAnEmptyFolder)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X display (the test command runs it under xvfb-run)";
    }
    TempFolder home;
    TempFolder config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VODIVIV_HOME", QString::fromStdString(home.Path()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.Path()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.start(VODIVIV_EXECUTABLE, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    AppState state;
    state.programFolder = home.Path();
    const std::string autostart = config.File("autostart/Vodiviv.desktop");
    const bool made = WaitForFiles({SettingsPath(state), AccountsDatabasePath(state), autostart}, 20000);
    // The accounts database is made, then locked with its key: wait until it opens with the key the settings
    // file's stamp gives, as the program's next start will.
    bool opens = false;
    QDeadlineTimer deadline(20000);
    while (made && !opens && !deadline.hasExpired()) {
        BuildAccountsKey(state);
        opens = RecordDb::Open(AccountsDatabasePath(state), state.accountsKey);
        if (!opens) {
            QThread::msleep(100);
        }
    }
    const bool stillRunning = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(5000);
    ASSERT_TRUE(made) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(opens);
    EXPECT_EQ(RecordDb::RecordCount(), 0);
    RecordDb::Close(AccountsDatabasePath(state));
    // It waits at the first-run notice.
    EXPECT_TRUE(stillRunning);

    EXPECT_FALSE(Settings::CreationStamp(state).value_or("").empty());
    EXPECT_EQ(Settings::AutoSignIn(state), false);
    EXPECT_EQ(Settings::StartAtLogin(state), true);
    // The entry starts this very executable on this very folder.
    const std::string entry = ReadWholeFile(autostart);
    const std::string exec =
        "Exec=env \"VODIVIV_HOME=" + home.Path() + "\" \"" + std::string(VODIVIV_EXECUTABLE) + "\"\n";
    EXPECT_NE(entry.find(exec), std::string::npos) << entry;
    // Every file the program made is its owner's alone.
    for (const std::string &path : {SettingsPath(state), AccountsDatabasePath(state), autostart}) {
        struct stat info
        {
        };
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
}

} // namespace
