#include "platform/kit/KitCheckBox.h"

#include "text/Encoding.h"

KitCheckBox::KitCheckBox(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry)
    : QCheckBox(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    SetCaption(caption);
    setGeometry(geometry);
    connect(this, &QAbstractButton::clicked, this, &KitCheckBox::clickedByUser);
}

bool KitCheckBox::IsChecked() const
{
    return isChecked();
}

void KitCheckBox::SetChecked(bool on)
{
    setChecked(on);
}

void KitCheckBox::SetCaption(const std::string &caption)
{
    setText(FromGbk(caption));
}

std::string KitCheckBox::Caption() const
{
    return ToGbk(text());
}
