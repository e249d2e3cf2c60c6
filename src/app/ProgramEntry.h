#pragma once

struct AppState;

// Wires the program-wide state to the windows and loads the sign-in window as the first window.
void StartProgram(AppState &state);

// The program: state, skin and first window, then the event loop until the last window is gone. Returns the
// process's exit code.
int ProgramEntry(int argc, char **argv);
