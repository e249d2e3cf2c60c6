#include "platform/system/AutostartEntry.h"

#include "platform/system/AtomicFile.h"
#include "text/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

bool HasControlCharacter(const std::string &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool IsSafeName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !HasControlCharacter(name);
}

QString AutostartFolder()
{
    // The XDG base-directory rules ignore a relative XDG_CONFIG_HOME.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart");
}

QString EntryFile(const std::string &name)
{
    return AutostartFolder() + QLatin1Char('/') + FromGbk(name) + QStringLiteral(".desktop");
}

// A desktop-entry string value holds a backslash as "\\".
QString EscapeString(QString text)
{
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// Exec quoting: each argument in double quotes with '"', '`', '$' and '\' backslash-escaped and '%' doubled so it
// is no field code; the string escaping goes on top of the whole line, so that any path runs as that one program.
QString QuotedArgument(const QString &argument)
{
    QString quoted;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The program, started through env(1) with the given variables when there are any.
QString ExecValue(const QString &program, const AutostartEnvironment &environment)
{
    QString line;
    if (!environment.empty()) {
        line = QStringLiteral("env");
        for (const auto &[name, value] : environment) {
            line += QLatin1Char(' ') + QuotedArgument(QString::fromStdString(name + "=" + value));
        }
        line += QLatin1Char(' ');
    }
    return EscapeString(line + QuotedArgument(program));
}

QByteArray EntryText(const std::string &name, const std::string &data, const AutostartEnvironment &environment)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + EscapeString(FromGbk(name)) +
                   QStringLiteral("\nExec=") + ExecValue(FromGbk(data), environment) +
                   QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool WriteEntry(const QString &path, const QByteArray &text)
{
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    return WriteFileAtomically(path.toStdString(), std::string_view(text.constData(), text.size()));
}

// Only "no such file" (or a path through a plain file) means there is nothing to remove: a folder of that name, or a
// file that could not be looked at, is a failure, never a success.
bool RemoveEntry(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

} // namespace

bool SetAutostartEntry(const std::string &name, const std::string &data, bool remove,
                       const AutostartEnvironment &environment)
{
    if (!IsSafeName(name)) {
        return false;
    }
    if (remove) {
        return RemoveEntry(EntryFile(name));
    }
    if (data.empty() || HasControlCharacter(data)) {
        return false;
    }
    for (const auto &[variable, value] : environment) {
        if (!IsSafeName(variable) || variable.find('=') != std::string::npos || HasControlCharacter(value)) {
            return false;
        }
    }
    return WriteEntry(EntryFile(name), EntryText(name, data, environment));
}

void RemoveStaleAutostartTemporaries(const std::string &name)
{
    if (IsSafeName(name)) {
        RemoveStaleTemporariesOf(EntryFile(name).toStdString());
    }
}
