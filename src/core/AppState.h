#pragma once

#include "core/RecordsSearch.h"
#include "core/SignedInUser.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>

class GlobalHotKeys;
class HotKeyRegistry;
class KeyPresser;
class SystemServices;
class WebClient;
class WebPages;

// The program-wide values, grouped by the part of the program that writes them. Made by the program entry (or a
// test, on a temporary folder) and passed to every window. It holds values only: paths, keys and window loading
// are routines and classes of their own. Texts are GBK; file paths are in the file system's own encoding (UTF-8).
struct AppState
{
    // The program: its folder (the executable's folder unless VODIVIV_HOME names another; no trailing "/"), its
    // own executable, the clock (tests fix it) and the services that reach outside the process.
    std::string programFolder;
    std::string executablePath;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    SystemServices *services = nullptr;
    WebClient *web = nullptr;
    // The program's web pages on that client: the connection test, the visit counter and the update check.
    WebPages *webPages = nullptr;
    // The desktop's global hot keys, its simulated key presses, and the program's own list of hot keys on them.
    GlobalHotKeys *hotKeys = nullptr;
    KeyPresser *keys = nullptr;
    HotKeyRegistry *ownHotKeys = nullptr;

    // The web pages of the update check and the visit counter.
    std::string sharePageUrl;
    std::string noticePageUrl;
    std::string counterPageUrl;

    // The signed-in user, which every routine of the records file takes as a value. It lives here, not in a window,
    // because three windows share it: the sign-in and new-account windows make it, the main window reads and writes
    // the records for it, and the settings window's change of password replaces its key material while the main
    // window stays open.
    SignedInUser signedIn;
    // Set by the first sign-out: from then on a sign-in window never signs in by itself, even where the settings
    // file could not be switched off.
    bool signedOut = false;
    // The key of the accounts database, DL.edb.
    std::string accountsKey;

    // The settings window's switches as last read or written in this run: a window that cannot read the settings
    // file shows these, never "off" for a value it did not read (see Settings::SwitchToShow).
    struct SeenSwitches
    {
        std::optional<bool> startAtLogin;
        std::optional<bool> searchBar;
        std::optional<bool> updatePrompt;
    };
    SeenSwitches seenSwitches;

    // The search strip's matches and walk; they outlive the strip, so a strip made after a new sign-in finds them
    // as the last search left them.
    SearchState search;
};
