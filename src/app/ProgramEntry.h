#pragma once

// The program: state, skin and first window, then the event loop until the last window is gone. Returns the
// process's exit code.
int ProgramEntry(int argc, char **argv);
