#pragma once

class QApplication;

// The program: state, skin and first window, then the event loop until the last window is gone. Returns the
// process's exit code.
int ProgramEntry(int argc, char **argv);

// The application as the program runs it: it ends only when its last window is gone, it wears the kit's skin and
// font, and Qt's own texts (file dialogs, standard buttons) are Chinese.
void SetUpApplication(QApplication &app);

// Deletes every top-level window still there, so that none outlives the services it uses. Pop-up menus are
// top-level widgets with a parent window, which deletes them itself.
void DeleteRemainingWindows();
