#pragma once

#include <QLabel>
#include <string>

// A label of the kit: caption in GBK, placed at window coordinates, wrapped when it is longer than its width.
class KitLabel : public QLabel
{
    Q_OBJECT

public:
    KitLabel(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry);

    void SetCaption(const std::string &caption);
    std::string Caption() const;
};
