#pragma once

#include <QObject>

struct AppState;
class KitWindow;
class QTimer;
class QWidget;

// Screen-edge docking of the main window: while the window exists, its timer runs one docking step every 100 ms.
// A docked window leaves the window manager's care, which would keep it mostly on the screen, and returns to it
// when the pointer brings it back.
class ScreenEdgeDocking : public QObject
{
    Q_OBJECT
public:
    // editBox (the cell editor) holds docking back while it has the keyboard focus.
    ScreenEdgeDocking(AppState &appState, KitWindow *ownerWindow, QWidget *editBox);

    void Start();
    // One step of the docking.
    void Step();

private:
    AppState &state;
    KitWindow *window;
    QWidget *cellEditor;
    QTimer *timer;
};
