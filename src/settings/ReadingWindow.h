#pragma once

#include "platform/kit/KitWindow.h"

#include <QRect>
#include <QString>

class KitEditBox;
class QSizeGrip;
class QTimer;

// The object names of a reading window's box and clock.
namespace ReadingWindowNames {
inline constexpr char logBox[] = "编辑框EX1日志";
inline constexpr char clock[] = "时钟1";
} // namespace ReadingWindowNames

// A window that shows one fixed text in a read-only box. The box keeps its left and top and follows the window's
// size through the 100 ms timer `时钟1`: width W - 20, height H - heightMargin. The user resizes the window by a
// grip in its lower right corner, since the kit's frame has none.
class ReadingWindow : public KitWindow
{
    Q_OBJECT

public:
    KitEditBox *LogBox() const { return logBox; }

    // The creation handler: fills the text box and shows the window.
    void Create();

protected:
    struct Design
    {
        const char *title; // UTF-8
        int width;
        int height;
        QRect box;
        int heightMargin;
        QString textResource;
    };

    ReadingWindow(const Design &design, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;

private slots:
    void OnClockTick();

private:
    void FitLogBox();

    static constexpr int widthMargin = 20;
    static constexpr int clockIntervalMs = 100;

    KitEditBox *logBox;
    QTimer *clock;
    QSizeGrip *grip;
    int heightMargin;
    QString textResource;
};
