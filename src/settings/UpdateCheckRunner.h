#pragma once

#include "core/UpdateCheck.h"

struct AppState;
class Navigator;
class QWidget;

// Runs one update check: reads the share page, decides (core's DecideUpdateCheck) and tells or shows the notes in
// the update notice window. The reads run while the windows keep working (a nested event loop): the owner may be
// gone when this returns. False when the check could not run to its end because owner went meanwhile.
bool RunUpdateCheck(AppState &state, Navigator &navigator, UpdateCheckMode mode, QWidget *owner);
