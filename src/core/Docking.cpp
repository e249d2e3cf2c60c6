#include "core/Docking.h"

namespace {

// The right and bottom lines (left + width, top + height) count as inside, so the whole strip and the pixel
// past the window's last column both bring it back.
bool PointerOutside(const QRect &window, const QPoint &pointer)
{
    return pointer.x() < window.x() || pointer.x() > window.x() + window.width() || pointer.y() < window.y() ||
           pointer.y() > window.y() + window.height();
}

DockingStep SlideOut(const DockingInput &input)
{
    const QRect &w = input.window;
    if (w.x() <= 0) {
        // The left edge leaves the always-on-top flag alone, unlike the other two.
        return {QPoint(DockStripWidth - w.width(), w.y()), std::nullopt, true};
    }
    if (w.x() + w.width() >= input.screenWidth) {
        return {QPoint(input.screenWidth - DockStripWidth, w.y()), true, true};
    }
    if (w.y() > 1) {
        return {};
    }
    return {QPoint(w.x(), DockStripWidth - w.height()), true, true};
}

DockingStep ComeBack(const DockingInput &input)
{
    const QRect &w = input.window;
    if (w.x() <= 0) {
        return {QPoint(0, w.y()), false, false};
    }
    if (w.x() != input.screenWidth - DockStripWidth) {
        if (w.y() > 1) {
            return {};
        }
        return {QPoint(w.x(), 0), false, false};
    }
    return {QPoint(input.screenWidth - w.width(), w.y()), false, false};
}

} // namespace

DockingStep DockAtScreenEdge(const DockingInput &input)
{
    if (input.cellEditorHasFocus) {
        return {};
    }
    return PointerOutside(input.window, input.pointer) ? SlideOut(input) : ComeBack(input);
}
