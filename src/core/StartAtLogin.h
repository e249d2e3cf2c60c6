#pragma once

struct AppState;

enum class StartAtLoginResult {
    Switched,
    EntryFailed,   // the start-at-login entry could not be written or removed; nothing changed
    SettingFailed, // the settings file could not be written; nothing changed
    // A write failed and the other could not be undone: the setting says on, but there is no entry, so the program
    // does not start at login until the switch is turned off and on again.
    OnWithoutEntry,
};

// The two writes are ordered so that a failure or a kill between them can leave the setting on without an entry
// (harmless: nothing starts), never an entry that the setting says is not there. On: the setting is stored as on,
// then the entry that runs the program's own executable is written. Off: the entry is removed, then the setting is
// stored as off. A failed second write undoes the first as far as it can, which the result tells.
StartAtLoginResult SwitchStartAtLogin(const AppState &state, bool on);

// The program's start-at-login entry alone, written (on) or removed (off); false when that could not be done.
bool SetStartAtLoginEntry(const AppState &state, bool on);

// Removes what an interrupted write of the entry left beside it. The entry itself is left as it is, present or not:
// the user may have removed it through the desktop's own settings.
void RemoveStaleStartAtLoginTemporaries(const AppState &state);
