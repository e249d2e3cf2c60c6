#pragma once

#include "platform/kit/KitButton.h"
#include "platform/kit/KitLabel.h"
#include "text/Encoding.h"

#include <QRect>
#include <QString>
#include <cstddef>

// Controls made from their source literals, as windows declare them: the control's name and its caption, both
// UTF-8 literals (the caption becomes GBK once, through Gbk).
template <std::size_t N, std::size_t M>
KitButton *MakeButton(QWidget *parent, const char (&name)[N], const char (&caption)[M], const QRect &place)
{
    return new KitButton(parent, QString::fromUtf8(name), Gbk(caption), place);
}

template <std::size_t N, std::size_t M>
KitLabel *MakeLabel(QWidget *parent, const char (&name)[N], const char (&caption)[M], const QRect &place)
{
    return new KitLabel(parent, QString::fromUtf8(name), Gbk(caption), place);
}
