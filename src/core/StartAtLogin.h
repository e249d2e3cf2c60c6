#pragma once

struct AppState;

enum class StartAtLoginResult {
    Switched,
    EntryFailed,   // the start-at-login entry could not be written or removed; nothing changed
    SettingFailed, // the settings file could not be written; the entry was put back as it was
    // The settings file could not be written, and neither could the entry be put back: it is as the click asked.
    SettingFailedEntryChanged,
};

// Start at login on: the entry that runs the program's own executable is written, then the setting is stored as
// on. Off: the entry is removed, then the setting is stored as off. Either both change or neither does (as far as
// putting the entry back succeeds, which the result tells).
StartAtLoginResult SwitchStartAtLogin(const AppState &state, bool on);
