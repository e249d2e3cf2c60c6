#include "platform/kit/KitButton.h"

#include "text/Encoding.h"

KitButton::KitButton(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setAutoDefault(false); // Enter belongs to the window's edit boxes, not to a default button
    setCursor(Qt::PointingHandCursor);
    SetCaption(caption);
    setGeometry(geometry);
}

void KitButton::SetCaption(const std::string &caption)
{
    setText(FromGbk(caption));
}

std::string KitButton::Caption() const
{
    return ToGbk(text());
}
