#include "platform/kit/KitBalloonTip.h"

#include "text/Encoding.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int defaultHideMs = 3000;
constexpr int offsetFromPoint = 4;

QPointer<KitBalloonTip> &CurrentBalloon()
{
    static QPointer<KitBalloonTip> balloon;
    return balloon;
}

} // namespace

KitBalloonTip::KitBalloonTip()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      titleLabel(new QLabel(this)), textLabel(new QLabel(this)), hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("kitBalloonTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel->setObjectName(QStringLiteral("kitBalloonTitle"));
    textLabel->setObjectName(QStringLiteral("kitBalloonText"));
    titleLabel->setTextFormat(Qt::PlainText);
    textLabel->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    hideTimer->setSingleShot(true);
    connect(hideTimer, &QTimer::timeout, this, &QWidget::close);
}

KitBalloonTip *KitBalloonTip::Current()
{
    KitBalloonTip *balloon = CurrentBalloon();
    return balloon && balloon->isVisible() ? balloon : nullptr;
}

QString KitBalloonTip::Title() const
{
    return titleLabel->text();
}

QString KitBalloonTip::Text() const
{
    return textLabel->text();
}

void KitBalloonTip::Show(const QPoint &screenPos, const QString &title, const QString &text, int hideAfterMs)
{
    titleLabel->setText(title);
    titleLabel->setVisible(!title.isEmpty());
    textLabel->setText(text);
    adjustSize();
    // Keep the whole balloon on the screen of the point.
    QPoint topLeft = screenPos + QPoint(offsetFromPoint, offsetFromPoint);
    if (QScreen *screen = QGuiApplication::screenAt(screenPos)) {
        QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
    show();
    raise();
    hideTimer->start(hideAfterMs > 0 ? hideAfterMs : defaultHideMs);
}

void ShowBalloonTip(const QPoint &screenPos, const std::string &title, const std::string &text, int hideAfterMs)
{
    QPointer<KitBalloonTip> &balloon = CurrentBalloon();
    if (!balloon) {
        balloon = new KitBalloonTip();
    }
    balloon->Show(screenPos, FromGbk(title), FromGbk(text), hideAfterMs);
}
