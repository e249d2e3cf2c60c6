#include "platform/system/DesktopServices.h"

#include "platform/system/AddressKind.h"
#include "platform/system/AutostartEntry.h"
#include "text/Encoding.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace {

// The clipboard needs a GUI application; without one the clipboard requests do nothing.
QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QUrl WebUrl(const QString &address)
{
    // A bare "www." address has no scheme, and the browser needs one.
    bool hasScheme = address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    return QUrl(hasScheme ? address : QStringLiteral("http://") + address, QUrl::TolerantMode);
}

} // namespace

bool DesktopServices::SetAutostart(const std::string &name, const std::string &data, bool remove)
{
    return SetAutostartEntry(name, data, remove, environment);
}

void DesktopServices::SetClipboardText(const std::string &gbk, bool secret)
{
    QClipboard *clipboard = Clipboard();
    if (!clipboard) {
        return;
    }
    if (!secret) {
        clipboard->setText(FromGbk(gbk));
        return;
    }
    auto *data = new QMimeData;
    data->setText(FromGbk(gbk));
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data); // the clipboard owns it from here
}

std::string DesktopServices::ClipboardText()
{
    QClipboard *clipboard = Clipboard();
    return clipboard ? ToGbk(clipboard->text()) : std::string();
}

void DesktopServices::OpenAddress(const std::string &gbk)
{
    const QString address = FromGbk(gbk);
    switch (ClassifyAddress(gbk)) {
    case AddressKind::Web:
        QDesktopServices::openUrl(WebUrl(address));
        break;
    case AddressKind::Executable:
        // Started as it is, without arguments and without a shell, so the text is never interpreted.
        QProcess::startDetached(address, {});
        break;
    case AddressKind::LocalPath:
        QDesktopServices::openUrl(QUrl::fromLocalFile(address));
        break;
    case AddressKind::Other:
        if (!address.trimmed().isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromUserInput(address));
        }
        break;
    }
}
