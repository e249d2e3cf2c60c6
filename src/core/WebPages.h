#pragma once

#include "core/Navigator.h"
#include "core/UpdateCheck.h"

// The program's web pages as the windows use them: the connection test, the visit counter and the update check.
// Every call reads the network while the windows keep working (a nested event loop): a caller checks that its own
// window still exists afterwards. The settings subsystem implements it on the network client; the program's
// windows (app's Program) make it and hand it to the windows through AppState::webPages.
class WebPages
{
public:
    virtual ~WebPages() = default;

    // The connection test; false also without a network client.
    virtual bool Connected() = 0;
    // The counts of the counter page; a page that could not be read gives empty counts (each still with its "次").
    virtual VisitCounts ReadVisitCounts() = 0;
    // One update check: reads the share page, decides (DecideUpdateCheck) and tells the outcome in a box over the
    // owner window, or shows the notes in the update notice window. False when the owner went meanwhile and the
    // check stopped.
    virtual bool CheckForUpdate(UpdateCheckMode mode, WindowId owner) = 0;
};
