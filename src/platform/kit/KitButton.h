#pragma once

#include <QPushButton>
#include <string>

// A push button of the kit: caption in GBK, placed at window coordinates.
class KitButton : public QPushButton
{
    Q_OBJECT

public:
    KitButton(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry);

    void SetCaption(const std::string &caption);
    std::string Caption() const;
};
