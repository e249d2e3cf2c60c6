#pragma once

#include <string>
#include <utility>
#include <vector>

// Variables set for the program started at login: name and value, in the file system's encoding (UTF-8).
using AutostartEnvironment = std::vector<std::pair<std::string, std::string>>;

// The per-user start-at-login entry of the desktop: $XDG_CONFIG_HOME/autostart/<name>.desktop (by default
// ~/.config/autostart), a freedesktop desktop entry whose Exec line runs data as one program path (through env(1)
// with the given variables when there are any). name and data
// are GBK; the file holds them as UTF-8. remove deletes the entry; a missing entry counts as deleted. False, with
// nothing shown and nothing written, for a name that is empty, ".", "..", holds "/" or a control character, for
// an empty data or one with a control character, and when the file cannot be written or deleted. The entry is
// replaced atomically.
bool SetAutostartEntry(const std::string &name, const std::string &data, bool remove,
                       const AutostartEnvironment &environment = {});

// Removes what interrupted writes of the entry name left beside it ("<name>.desktop.vdvtmp-XXXXXXXX"): no other file
// of the autostart folder, not the entry itself, and no temporary that a running write still holds. Best effort;
// nothing for a name that SetAutostartEntry refuses.
void RemoveStaleAutostartTemporaries(const std::string &name);
