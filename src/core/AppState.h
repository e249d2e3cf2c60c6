#pragma once

#include "core/RecordsSearch.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <string>
#include <vector>

class GlobalHotKeys;
class HotKeyRegistry;
class KeyPresser;
class SystemServices;
class WebClient;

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
    // The desktop's global hot keys, its simulated key presses, and the program's own list of hot keys on them.
    GlobalHotKeys *hotKeys = nullptr;
    KeyPresser *keys = nullptr;
    HotKeyRegistry *ownHotKeys = nullptr;

    // The web pages of the update check and the visit counter.
    std::string sharePageUrl;
    std::string noticePageUrl;
    std::string counterPageUrl;

    // Sign-in. passwordPrefix holds the first four bytes of the last sign-in password; only its first three are
    // ever used.
    std::string signedInAccount;
    std::string passwordPrefix;
    std::string accountsKey;

    // Records book. hiddenPasswords holds the real passwords of the table's password column while the table
    // shows them masked; changeCount counts unsaved changes, and only a save clears it.
    std::vector<std::string> hiddenPasswords;
    int changeCount = 0;
    bool saveAccepted = false;
    bool ctrlHeld = false;
    // The direction of the next category sort: it alternates, A to Z first.
    bool sortDescending = false;
    // The cell editor: the table's current cell (row 0 none or the title row; a negative row none at all), whether
    // the left button is held since a press on a row, the text the cell had when the editor opened over it, and the
    // page of the latest address-keyword hit.
    int currentRow = 0;
    int currentColumn = 0;
    bool listMouseDown = false;
    std::string cellTextBeforeEdit;
    std::string keywordPageAddress;
    // The ids of the main window's Ctrl+Up, Ctrl+Down, Ctrl+Left and Ctrl+Right hot keys, in this order (0 where the
    // key could not be registered), and whether Ctrl+Q's auto-fill is running.
    std::array<int, 4> arrowHotKeyIds{};
    bool autoFillRunning = false;
    // The records file of this sign-in could not be opened: nothing may be saved over it.
    bool recordsUnreadable = false;

    // The search strip's matches and walk; they outlive the strip, so a strip made after a new sign-in finds them
    // as the last search left them.
    SearchState search;

    // The program's web pages (connection test, visit counter, update check), made by app's Program.
    class WebPages *webPages = nullptr;
};
