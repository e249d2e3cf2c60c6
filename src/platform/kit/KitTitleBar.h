#pragma once

#include <QPoint>
#include <QWidget>
#include <map>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

// The title bar of the kit's skin frame: the title and the caption buttons, numbered by the caller, each new
// one placed left of those before it. Dragging the bar moves its window.
class KitTitleBar : public QWidget
{
    Q_OBJECT

public:
    enum class Glyph { Close, Minimise, Menu };
    static constexpr int Height = 30;

    explicit KitTitleBar(QWidget *window);

    void SetTitle(const QString &title);
    QString Title() const;
    QAbstractButton *AddButton(int number, Glyph glyph, const QString &tip);
    QAbstractButton *Button(int number) const;
    // Gives a button the caption glyph and the look of the title bar's caption buttons (the skin colours a close
    // glyph's button red under the pointer); it never takes the focus.
    static void WearGlyph(QAbstractButton *button, Glyph glyph);

signals:
    void buttonClicked(int number);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *titleLabel;
    QHBoxLayout *layout;
    std::map<int, QAbstractButton *> buttons;
    bool dragging = false;
    QPoint dragOffset; // pointer position relative to the window's top left at the press
};
