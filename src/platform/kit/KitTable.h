#pragma once

#include "platform/kit/KitTableModel.h"

#include <QRect>
#include <QTableView>
#include <string>
#include <vector>

// The kit's table control: columns of GBK texts with a title row, rows of uniform height, a row selection
// that the program keeps itself, and the pointer events the program answers.
//
// Numbering: rows and columns start at 1; row 0 is the title row (reading a cell of row 0 gives the column's
// title). Reads outside the table give "", writes and selections outside it are ignored.
//
// Speed: rows appended and cells written reach the view together at the next turn of the event loop, in one
// insertion notice, so loading 100,000 rows costs one layout. Reads that depend on the layout (CellRect,
// VerticalScrollOffset) and every pointer event bring the view up to date first, so callers never see a
// half-told table.
//
// Geometry: no frame and no row header; the title row is as high as a data row. Row r (r >= 1) therefore
// starts r * RowHeight() - VerticalScrollOffset() pixels below the table's top edge.
class KitTable : public QTableView
{
    Q_OBJECT
public:
    // Column kinds as the kit numbers them; a link column's cells are drawn as links the user clicks.
    static constexpr int PlainColumn = KitTableModel::PlainColumn;
    static constexpr int LinkColumn = KitTableModel::LinkColumn;

    // With a model given the table shows it (and becomes its parent); otherwise it keeps a grid of the texts written
    // into it (KitGridModel).
    KitTable(QWidget *parent, const QString &objectName, const QRect &geometry, KitTableModel *model = nullptr);

    // Appends a column of the given width in pixels, title and kind; returns its number.
    int InsertColumn(int width, const std::string &title, int kind);
    int ColumnCount() const;
    int ColumnWidth(int column) const; // 0 for a column that does not exist
    int ColumnKindOf(int column) const;

    int RowCount() const;
    // Appends a row of empty cells; returns its number. The view lays it out at the next event-loop turn.
    int AppendRow();
    // The text the cell shows.
    std::string CellText(int row, int column) const;
    // With repaint false the change shows at the next Refresh (or any later repaint of the table).
    void SetCellText(int row, int column, std::string gbk, bool repaint = true);
    void DeleteRow(int row);
    void DeleteAllRows(); // rows only; the columns stay
    void DeleteSelectedRows();
    // Puts the row that was at 0-based place order[k] at place k (row k + 1); every row comes back unselected and
    // the view keeps its scroll position. False, changing nothing, when order is not a permutation of the rows.
    bool ReorderRows(const std::vector<std::size_t> &order);

    void EnsureVisible(int row); // scrolls vertically only as far as needed
    void Refresh();              // repaints the whole table at the next event-loop turn

    void SetRowHeight(int pixels); // the title row follows it
    int RowHeight() const;
    int VerticalScrollOffset() const; // pixels scrolled down from the top
    // The cell's rectangle in the table's own coordinates (row 0: the title cell); an empty rectangle for a
    // column that does not exist or a negative row. Rows beyond the last are placed as if they existed.
    QRect CellRect(int row, int column) const;

    // The program's row selection; the view never changes it by itself.
    bool IsRowSelected(int row) const;
    void SelectRow(int row); // other rows keep their state
    void UnselectRow(int row);
    void SelectOnlyRow(int row); // a row that does not exist changes nothing
    void UnselectAllRows();
    int SelectedRowCount() const;

signals:
    // Left button pressed on a data cell, or on a title cell (row 0).
    void cellPressed(int row, int column);
    // Left button released anywhere after a press in the table; row and column of the cell under the pointer,
    // 0 and 0 when it is over no data cell.
    void cellReleased(int row, int column);
    // Left button pressed and released on the same data cell (not reported for the release of a double-click).
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    // The keyboard moved the table's cursor onto a row (arrow keys, Page Up/Down, Home, End).
    void rowChosen(int row);
    // With a button held down the pointer moved onto another data row.
    void rowEnteredWithButton(int row);
    void scrolled();
    // Right click or the menu key; row 0 over the title row, row and column 0 where there is no cell.
    void contextMenuRequested(int row, int column, const QPoint &globalPos);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct CellPos
    {
        int row = 0;
        int column = 0;
        bool operator==(const CellPos &) const = default;
    };

    CellPos CellAt(const QPoint &viewportPos) const;
    void ScheduleSync();
    void SyncView() const;
    void ScrollRowIntoView(int row);
    void UpdatePointerShape(const CellPos &cell);

    KitTableModel *cells;
    bool syncQueued = false;
    int pendingScrollRow = 0;
    CellPos pressedCell; // of the last press, kept after the release to recognise a double-click
    bool pressActive = false;
    int lastEnteredRow = 0;
    bool pointerOverLink = false;
};
