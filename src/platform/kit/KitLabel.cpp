/*
 * Shrinks the label's font in half-point steps until the wrapped caption fits its contents rect.
 * Each fit restarts from the parent's font, or the application font when there is no parent. It
 * runs when the caption is set, the label is polished, a font changes, or the label is resized.
 * The fitting flag stops re-entry, because setFont itself sends a FontChange back through event().
 */
#include "platform/kit/KitLabel.h"

#include "text/Encoding.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

namespace {

// Half a point per step: going from 12 pt down to 8 pt takes at most 8 tries.
constexpr qreal fitStep = 0.5;

} // namespace

KitLabel::KitLabel(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry)
    : QLabel(parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetCaption(caption);
    setGeometry(geometry);
}

void KitLabel::SetCaption(const std::string &caption)
{
    setText(FromGbk(caption));
    // Fitted again because a new caption may need a smaller font or allow a larger one.
    FitFontToBox();
}

std::string KitLabel::Caption() const
{
    return ToGbk(text());
}

bool KitLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // The style sheet and the window's font arrive when the label is polished or its parent's font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
        FitFontToBox();
    }
    return handled;
}

void KitLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    FitFontToBox();
}

// As the label draws plain text: aligned, wrapped at the width, inside the contents less the margin.
bool KitLabel::Fits(const QFont &font) const
{
    if (text().isEmpty()) {
        return true;
    }
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needs = QFontMetrics(font).boundingRect(room, flags, text());
    return needs.width() <= room.width() && needs.height() <= room.height();
}

void KitLabel::FitFontToBox()
{
    // setFont sends FontChange, which reaches event() and would call this again mid-fit.
    if (fitting) {
        return;
    }
    fitting = true;
    // Starting from the parent's font every time lets a font shrunk earlier grow back when the box
    // widens or the caption gets shorter.
    QFont font = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    // Stops at MinimumPointSize even if the text still does not fit.
    while (!Fits(font) && font.pointSizeF() - fitStep >= MinimumPointSize) {
        font.setPointSizeF(font.pointSizeF() - fitStep);
    }
    // Skipping setFont when nothing changed spares a FontChange event and a relayout.
    if (font != this->font()) {
        setFont(font);
    }
    fitting = false;
}
