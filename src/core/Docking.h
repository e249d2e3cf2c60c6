#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

// Screen-edge docking of the main window, one step per timer tick. A window that touches or crosses the
// left, right or top edge of the primary screen slides off it, leaving a strip of DockStripWidth pixels, while the
// pointer is outside; it comes back when the pointer is on the strip. There is no docking at the bottom edge.
// The step keeps no state: it decides from the present geometry and pointer alone.

struct DockingInput
{
    QRect window;                    // the window's frame in screen pixels
    QPoint pointer;                  // the mouse pointer in screen pixels
    int screenWidth = 0;             // width of the primary screen
    bool cellEditorHasFocus = false; // docking waits while a cell is being edited
};

struct DockingStep
{
    // The window's new top-left corner; set whenever the step places the window, also on the place it
    // already has (a docked window is placed again on every tick while the pointer stays away).
    std::optional<QPoint> moveTo;
    // Set or cleared by the step; empty when the flag stays as it is.
    std::optional<bool> alwaysOnTop;
    // True when the window is left slid off the screen with only its strip showing.
    bool docked = false;
};

inline constexpr int DockStripWidth = 2;

DockingStep DockAtScreenEdge(const DockingInput &input);
