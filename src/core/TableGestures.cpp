#include "core/TableGestures.h"

SelectionStep OnRowPressed(int row, bool rowSelected, bool ctrlHeld)
{
    if (row == 0) {
        return {};
    }
    if (rowSelected) {
        return {false, RowChange::unselect, true};
    }
    return {!ctrlHeld, RowChange::select, true};
}

RowChange OnRowEntered(int row, bool rowSelected, bool ctrlHeld, bool buttonHeld)
{
    if (row == 0 || !ctrlHeld || !buttonHeld) {
        return RowChange::none;
    }
    return rowSelected ? RowChange::unselect : RowChange::select;
}

bool CopiedOnDoubleClick(std::string_view cellText)
{
    return !cellText.empty() && cellText.find(' ') == std::string_view::npos;
}
