#pragma once

#include <QLabel>

class QMovie;

// A picture box: a still picture or an animated GIF from a Qt resource or file path, stretched to the box.
// An animation starts playing as soon as it is set.
class KitPicture : public QLabel
{
    Q_OBJECT

public:
    KitPicture(QWidget *parent, const QString &objectName, const QRect &geometry);

    // False when the path holds no readable picture; the box is then empty.
    bool SetPicture(const QString &path);
    void Start();
    void Stop();
    bool IsAnimated() const;
    bool IsRunning() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ScaleToBox();

    QMovie *movie = nullptr;
    QPixmap still;
};
