#pragma once

#include <QCheckBox>
#include <string>

// A check box of the kit: caption in GBK, placed at window coordinates.
class KitCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    KitCheckBox(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry);

    bool IsChecked() const;
    void SetChecked(bool on); // the program's own change: no clickedByUser
    void SetCaption(const std::string &caption);
    std::string Caption() const;

signals:
    void clickedByUser(); // after a click or the space key has toggled the box
};
