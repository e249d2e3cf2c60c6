#pragma once

// The cell editor's four moves (Ctrl with an arrow key) from the current cell of the records table. Up and Down
// cycle through rows 1 to the row count, Left and Right through the entry columns 2 to 9, wrapping at the edges.
// Rows and columns count from 1; row 0 is the title row, and a negative row means there is no current cell (after
// Up from the title row), so that no move acts until the table is pressed or clicked again.

enum class EditorMove {
    up,
    down,
    left,
    right,
};

struct TableCell
{
    int row = 0;
    int column = 0;
    bool operator==(const TableCell &) const = default;
};

struct EditorMoveResult
{
    TableCell current;  // the new current cell
    bool opens = false; // the editor opens over it: only ever over rows 1..rowCount and columns 2..9
};

// The moved current cell for a table of rowCount rows and columnCount columns (the last being the link column).
// A move from outside the entry columns, or beyond the rows, changes the current cell as the wrap rules say but
// does not open the editor there.
EditorMoveResult MoveEditor(EditorMove move, TableCell current, int rowCount, int columnCount);
