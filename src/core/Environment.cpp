/*
 * Fills in the program's folder, executable path and page addresses in AppState from environment
 * variables. Where a variable is not set, it falls back to the executable's folder or the build's
 * addresses. It also gives the variables that a copy started at login needs.
 */
#include "core/Environment.h"

#include "core/AppState.h"
#include "core/BuildConfig.h"

#include <QDir>
#include <QtGlobal>

namespace {

// An empty variable counts as unset, so it cannot clear a build address.
std::string Setting(const char *variable, const char *buildValue)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? std::string(buildValue) : value.toStdString();
}

} // namespace

void SetUpFromEnvironment(AppState &state, const std::string &executableFolder, const std::string &executablePath)
{
    QString folder = qEnvironmentVariable("VODIVIV_HOME");
    if (folder.isEmpty()) {
        folder = QString::fromStdString(executableFolder);
    }
    // The folder is made absolute and cleaned, so a relative VODIVIV_HOME is resolved once,
    // against the current directory at start.
    state.programFolder = QDir::cleanPath(QDir(folder).absolutePath()).toStdString();
    state.executablePath = executablePath;
    state.sharePageUrl = Setting("VODIVIV_SHARE_PAGE_URL", BuildConfig::sharePageUrl);
    state.noticePageUrl = Setting("VODIVIV_NOTICE_PAGE_URL", BuildConfig::noticePageUrl);
    state.counterPageUrl = Setting("VODIVIV_COUNTER_PAGE_URL", BuildConfig::counterPageUrl);
}

std::vector<std::pair<std::string, std::string>> AutostartVariables()
{
    const QString home = qEnvironmentVariable("VODIVIV_HOME");
    if (home.isEmpty()) {
        return {};
    }
    return {{"VODIVIV_HOME", QDir::cleanPath(QDir(home).absolutePath()).toStdString()}};
}
