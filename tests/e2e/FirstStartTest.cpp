#include "TestSupport.h"
#include "app/Accounts.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "platform/recorddb/RecordDb.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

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
    const bool made = WaitForFiles({state.SettingsPath(), state.AccountsDatabasePath(), autostart}, 20000);
    // The accounts database is made, then locked with its key: wait until it opens with the key the settings
    // file's stamp gives, as the program's next start will.
    bool opens = false;
    QDeadlineTimer deadline(20000);
    while (made && !opens && !deadline.hasExpired()) {
        BuildAccountsKey(state);
        opens = RecordDb::Open(state.AccountsDatabasePath(), state.accountsKey);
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
    RecordDb::Close(state.AccountsDatabasePath());
    // It waits at the first-run notice.
    EXPECT_TRUE(stillRunning);

    EXPECT_FALSE(AppSettings::Read(state, "建立日期", "日期").empty());
    EXPECT_EQ(AppSettings::Read(state, "是否保存", "自动登录"), Gbk("否"));
    EXPECT_EQ(AppSettings::Read(state, "是否开机启动", "是否开机启动"), Gbk("是"));
    EXPECT_NE(ReadWholeFile(autostart).find("Exec="), std::string::npos);
}

} // namespace
