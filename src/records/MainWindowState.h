#pragma once

#include <array>
#include <string>

// What the main window and its parts (table commands, cell editor, transfer, docking, hot keys) share while it is
// open. It ends with the window: a new sign-in starts from a fresh one.
struct MainWindowState
{
    // Unsaved changes; only a save clears it.
    int changeCount = 0;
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
    // The ids of the Ctrl+Up, Ctrl+Down, Ctrl+Left and Ctrl+Right hot keys, in this order (0 where the key could not
    // be registered), and whether Ctrl+Q's auto-fill is running.
    std::array<int, 4> arrowHotKeyIds{};
    bool autoFillRunning = false;
    // The records file of this sign-in could not be opened: nothing may be saved over it.
    bool recordsUnreadable = false;
};
