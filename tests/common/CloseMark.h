#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

// What a window shows of a close button lying on its title bar, read from the window's picture: the frame's close
// mark is white strokes straight on the title bar's colour, which shows around them. Returns what is wrong, or "".
inline std::string CloseMarkProblem(QWidget &window, const QWidget &button)
{
    const QImage picture = window.grab().toImage();
    const QRect place(button.mapTo(&window, QPoint(0, 0)), button.size());
    int white = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            white += colour.red() >= 225 && colour.green() >= 225 && colour.blue() >= 225;
        }
    }
    // The rows of the title bar's gradient just beside the button are the colours its corners must show.
    for (const int y : {place.top() + 1, place.top() + 3}) {
        if (picture.pixelColor(place.left() + 1, y) != picture.pixelColor(place.left() - 2, y)) {
            return "the button's own background covers the title bar at its left, row " + std::to_string(y);
        }
        if (picture.pixelColor(place.right() - 1, y) != picture.pixelColor(place.right() + 2, y)) {
            return "the button's own background covers the title bar at its right, row " + std::to_string(y);
        }
    }
    // The two strokes of the cross, 10 pixels each.
    if (white < 8) {
        return "no white mark: " + std::to_string(white) + " white pixels";
    }
    return {};
}
