#pragma once

#include <string_view>

// How the records table's row selection answers the pointer. The table reports presses, releases and the pointer
// entering rows; these rules say what each does to the selection. Row 0 is the title row.

enum class RowChange {
    none,
    select,
    unselect,
};

struct SelectionStep
{
    bool unselectAllFirst = false;
    RowChange row = RowChange::none;
    bool buttonHeld = false; // the press counts as held until the release (what a drag with Ctrl needs)
};

// A press on row: a selected row is unselected (also without Ctrl); otherwise, unless Ctrl is held, every other row
// is unselected first, and the row is selected. A press on the title row changes nothing.
SelectionStep OnRowPressed(int row, bool rowSelected, bool ctrlHeld);

// The pointer entered row with the button held since a press on a row: with Ctrl held the row is toggled;
// otherwise nothing happens.
RowChange OnRowEntered(int row, bool rowSelected, bool ctrlHeld, bool buttonHeld);

// A double-clicked cell's text goes to the clipboard only when it is not empty and holds no ASCII space (an
// imported empty value is two spaces).
bool CopiedOnDoubleClick(std::string_view cellText);
