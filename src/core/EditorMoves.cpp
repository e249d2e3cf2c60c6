/*
 * Works out the cell editor's Ctrl+arrow moves. Moved steps the row or column by one and wraps at
 * the table's edges, and MoveEditor decides whether the editor opens on the result. A negative row
 * stops every move, both before the step and after it.
 */
#include "core/EditorMoves.h"

namespace {

constexpr int firstEntryColumn = 2;

// A value wraps only when it lands exactly on the edge it just passed: Up from row 1 gives
// rowCount, Up from row 0 gives -1, and Left from column 2 gives columnCount - 1.
TableCell Moved(EditorMove move, TableCell cell, int rowCount, int columnCount)
{
    switch (move) {
    case EditorMove::up:
        cell.row -= 1;
        if (cell.row == 0) {
            cell.row = rowCount;
        }
        break;
    case EditorMove::down:
        cell.row += 1;
        // An equality: a row left beyond the end by a delete keeps counting and is not wrapped.
        if (cell.row == rowCount + 1) {
            cell.row = 1;
        }
        break;
    case EditorMove::left:
        cell.column -= 1;
        if (cell.column == firstEntryColumn - 1) {
            cell.column = columnCount - 1;
        }
        break;
    case EditorMove::right:
        cell.column += 1;
        if (cell.column == columnCount) {
            cell.column = firstEntryColumn;
        }
        break;
    }
    return cell;
}

} // namespace

EditorMoveResult MoveEditor(EditorMove move, TableCell current, int rowCount, int columnCount)
{
    if (current.row < 0) {
        return {current, false};
    }
    const TableCell next = Moved(move, current, rowCount, columnCount);
    // Up from the title row gives row -1, so the current cell is dropped and the editor stays
    // shut.
    if (next.row < 0) {
        return {next, false};
    }
    // With 5 rows and 10 columns, Down from (5, 3) wraps to (1, 3) and opens there. Right from the
    // link column 10 gives column 11, which is kept but does not open.
    const bool inside =
        next.row >= 1 && next.row <= rowCount && next.column >= firstEntryColumn && next.column <= columnCount - 1;
    return {next, inside};
}
