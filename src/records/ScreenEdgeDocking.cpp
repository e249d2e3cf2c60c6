#include "records/ScreenEdgeDocking.h"

#include "core/AppState.h"
#include "core/Docking.h"
#include "platform/kit/KitWindow.h"
#include "platform/system/SystemServices.h"

#include <QTimer>

namespace {

constexpr int stepIntervalMs = 100;

} // namespace

ScreenEdgeDocking::ScreenEdgeDocking(AppState &appState, KitWindow *ownerWindow, QWidget *editBox)
    : QObject(ownerWindow), state(appState), window(ownerWindow), cellEditor(editBox), timer(new QTimer(this))
{
    timer->setInterval(stepIntervalMs);
    connect(timer, &QTimer::timeout, this, &ScreenEdgeDocking::Step);
}

void ScreenEdgeDocking::Start()
{
    timer->start();
}

void ScreenEdgeDocking::Step()
{
    // A minimised window waits: docking would take it out of the window manager's care and show it again.
    if (!state.services || window->isMinimized()) {
        return;
    }
    // Back in the window manager's care, the window's place is known once the window manager shows it again.
    if (!window->FinishReturnToWindowManager()) {
        return;
    }
    const int screenWidth = state.services->PrimaryScreenWidth();
    if (screenWidth <= 0) {
        return; // no screen to dock at
    }
    const DockingStep step = DockAtScreenEdge(
        {window->frameGeometry(), state.services->PointerPosition(), screenWidth, cellEditor->hasFocus()});
    // A window manager keeps a window it manages mostly on the screen: the docked window leaves its care, and the
    // window that comes back returns to it.
    if (step.docked && step.moveTo) {
        if (!window->PlaceOutsideWindowManager(*step.moveTo)) {
            return; // placed at a later tick, once the window manager has let it go
        }
    } else {
        if (step.moveTo) {
            window->move(*step.moveTo);
        }
        window->ReturnToWindowManager();
    }
    if (step.alwaysOnTop) {
        window->SetAlwaysOnTop(*step.alwaysOnTop);
    }
}
