#pragma once

// The program: state, skin and first window, then the event loop until the last window is gone. Returns the
// process's exit code.
int ProgramEntry(int argc, char **argv);

// Deletes every top-level window still there, so that none outlives the services it uses. Pop-up menus are
// top-level widgets with a parent window, which deletes them itself.
void DeleteRemainingWindows();
