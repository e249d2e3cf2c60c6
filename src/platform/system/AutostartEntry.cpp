#include "platform/system/AutostartEntry.h"

#include "platform/system/AtomicFile.h"
#include "text/Encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

// Exec quoting: the whole path in double quotes with '"', '`', '$' and '\' backslash-escaped, '%' doubled so it
// is no field code, and then the string escaping on top, so that any path runs as that one program.
QString ExecValue(const QString &program)
{
    QString quoted;
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return EscapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QByteArray EntryText(const std::string &name, const std::string &data)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + EscapeString(FromGbk(name)) +
                   QStringLiteral("\nExec=") + ExecValue(FromGbk(data)) +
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

bool RemoveEntry(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    return !info.isDir() && QFile::remove(path);
}

} // namespace

bool SetAutostartEntry(const std::string &name, const std::string &data, bool remove)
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
    return WriteEntry(EntryFile(name), EntryText(name, data));
}
