#include "platform/kit/KitLabel.h"

#include "text/Encoding.h"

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
}

std::string KitLabel::Caption() const
{
    return ToGbk(text());
}
