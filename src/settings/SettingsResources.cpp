#include "settings/SettingsResources.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace, so this stays a plain function at file scope.
static void RegisterSettingsQrc()
{
    Q_INIT_RESOURCE(settings);
}

void InitSettingsResources()
{
    static const bool registered = (RegisterSettingsQrc(), true);
    (void)registered;
}

std::string ReadGbkTextResource(const QString &path)
{
    InitSettingsResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray utf8 = file.readAll();
    // The files keep LF in the repository; the program's texts use CR LF.
    std::string gbk = ConvertUtf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return TextReplaceAll(TextReplaceAll(gbk, "\r\n", "\n"), "\n", "\r\n");
}
