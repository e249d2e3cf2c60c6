#pragma once

#include <QLabel>
#include <string>

// A label of the kit: caption in GBK, placed at window coordinates, wrapped when it is longer than its width. A
// caption that its box cannot hold in the window's font is drawn in a smaller one, down to MinimumPointSize, so that
// no line is cut; a caption that fits keeps the window's font.
class KitLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr qreal MinimumPointSize = 8.0;

    KitLabel(QWidget *parent, const QString &objectName, const std::string &caption, const QRect &geometry);

    void SetCaption(const std::string &caption);
    std::string Caption() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool Fits(const QFont &font) const;
    void FitFontToBox();

    bool fitting = false;
};
