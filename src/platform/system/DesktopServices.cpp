#include "platform/system/DesktopServices.h"

#include "platform/system/AddressKind.h"
#include "platform/system/AutostartEntry.h"
#include "text/Encoding.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <utility>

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

// Clipboard data that notes when its text is read. Another program's paste reaches it too: on X11 the clipboard's
// owner hands the text over on request, and Qt asks the data for it then.
class WatchedMimeData : public QMimeData
{
public:
    explicit WatchedMimeData(std::shared_ptr<bool> fetchedFlag) : fetched(std::move(fetchedFlag)) {}

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType.startsWith(QLatin1String("text/plain"))) {
            *fetched = true;
        }
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_ptr<bool> fetched;
};

} // namespace

bool DesktopServices::SetAutostart(const std::string &name, const std::string &data, bool remove)
{
    return SetAutostartEntry(name, data, remove, environment);
}

void DesktopServices::RemoveStaleAutostartTemporaries(const std::string &name)
{
    ::RemoveStaleAutostartTemporaries(name);
}

void DesktopServices::SetClipboardText(const std::string &gbk, bool secret)
{
    textFetched = std::make_shared<bool>(false);
    QClipboard *clipboard = Clipboard();
    if (!clipboard) {
        return;
    }
    auto *data = new WatchedMimeData(textFetched);
    data->setText(FromGbk(gbk));
    if (secret) {
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    }
    clipboard->setMimeData(data); // the clipboard owns it from here
}

std::string DesktopServices::ClipboardText()
{
    QClipboard *clipboard = Clipboard();
    return clipboard ? ToGbk(clipboard->text()) : std::string();
}

bool DesktopServices::ClipboardTextFetched()
{
    return *textFetched;
}

QPoint DesktopServices::PointerPosition()
{
    return QCursor::pos();
}

int DesktopServices::PrimaryScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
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
