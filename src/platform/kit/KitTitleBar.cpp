#include "platform/kit/KitTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int buttonWidth = 34;
constexpr int glyphSize = 10;

// Caption glyphs are drawn, not taken from a font, so they look the same whatever fonts are installed.
QIcon GlyphIcon(KitTitleBar::Glyph glyph)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(glyphSize, glyphSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    const qreal m = 1.0;
    const qreal s = glyphSize - 1.0;
    switch (glyph) {
    case KitTitleBar::Glyph::Close:
        painter.drawLine(QPointF(m, m), QPointF(s, s));
        painter.drawLine(QPointF(m, s), QPointF(s, m));
        break;
    case KitTitleBar::Glyph::Minimise:
        painter.drawLine(QPointF(m, glyphSize / 2.0 + 1), QPointF(s, glyphSize / 2.0 + 1));
        break;
    case KitTitleBar::Glyph::Menu:
        painter.setBrush(Qt::white);
        painter.drawPolygon(QPolygonF({QPointF(m, 3), QPointF(s, 3), QPointF(glyphSize / 2.0, 8)}));
        break;
    }
    return QIcon(pixmap);
}

const char *GlyphName(KitTitleBar::Glyph glyph)
{
    switch (glyph) {
    case KitTitleBar::Glyph::Close:
        return "close";
    case KitTitleBar::Glyph::Minimise:
        return "minimise";
    case KitTitleBar::Glyph::Menu:
        break;
    }
    return "extra";
}

} // namespace

KitTitleBar::KitTitleBar(QWidget *window) : QWidget(window), titleLabel(new QLabel(this)), layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("kitTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    titleLabel->setObjectName(QStringLiteral("kitTitleText"));
    titleLabel->setTextFormat(Qt::PlainText);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel, 1);
    setFixedHeight(Height);
}

void KitTitleBar::SetTitle(const QString &title)
{
    titleLabel->setText(title);
}

QString KitTitleBar::Title() const
{
    return titleLabel->text();
}

QAbstractButton *KitTitleBar::AddButton(int number, Glyph glyph, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("kitCaptionButton%1").arg(number));
    WearGlyph(button, glyph);
    button->setToolTip(tip);
    button->setFixedSize(buttonWidth, Height);
    button->setAutoRaise(true);
    layout->insertWidget(1, button);
    // Show and place it now: a bar already on screen would otherwise change only at the next event loop pass.
    button->show();
    layout->activate();
    buttons[number] = button;
    connect(button, &QToolButton::clicked, this, [this, number] { emit buttonClicked(number); });
    return button;
}

void KitTitleBar::WearGlyph(QAbstractButton *button, Glyph glyph)
{
    button->setText(QString());
    button->setIcon(GlyphIcon(glyph));
    button->setIconSize(QSize(glyphSize, glyphSize));
    button->setFocusPolicy(Qt::NoFocus); // caption buttons never take the focus from the window's boxes
    button->setProperty("kitCaption", QString::fromLatin1(GlyphName(glyph)));
    // A property that style sheet rules select on counts for a button already styled only when it is styled again.
    if (button->testAttribute(Qt::WA_WState_Polished)) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

QAbstractButton *KitTitleBar::Button(int number) const
{
    auto found = buttons.find(number);
    return found == buttons.end() ? nullptr : found->second;
}

void KitTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A window manager moves the window best itself; without one (or offscreen) the bar moves it.
    QWindow *handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        return;
    }
    dragging = true;
    dragOffset = event->globalPosition().toPoint() - window()->pos();
}

void KitTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - dragOffset);
    }
}

void KitTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}
