#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The cells of a kit table: GBK texts in rows and columns, a title per column and a selection mark per row.
// Rows and columns are numbered from 1 in this class's own routines; the Qt overrides use Qt's 0-based indexes.
//
// Appending rows and writing cells only touch the store. Views learn of new rows and changed cells at the
// next Sync(), which KitTable runs once per turn of the event loop: a load of many rows then costs one
// insertion notice instead of one per row. rowCount() is what the views have been told; RowCount() is the
// store's count, which the program reads.
class KitTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Kinds of column as the kit numbers them.
    enum ColumnKind : int {
        PlainColumn = 0,
        LinkColumn = 2, // the cell text is drawn as a link the user clicks
    };
    // Extra item data roles: whether the cell's row is selected, and the kind of the cell's column.
    static constexpr int SelectedRole = Qt::UserRole + 1;
    static constexpr int ColumnKindRole = Qt::UserRole + 2;

    explicit KitTableModel(QObject *parent = nullptr);

    int InsertColumn(const std::string &title, int kind); // appends a column; returns its number
    int ColumnCount() const { return static_cast<int>(columns.size()); }
    int ColumnKindOf(int column) const; // PlainColumn for a column that does not exist

    int RowCount() const { return storedRows; }
    int AppendRow(); // a row of empty cells, announced at the next Sync(); returns its number

    // Row 0 is the title row. Reads outside the table give ""; writes outside it are ignored.
    const std::string &CellText(int row, int column) const;
    void SetCellText(int row, int column, std::string gbk);

    void DeleteRow(int row);
    void DeleteAllRows();
    void DeleteSelectedRows();
    // Puts the row that was at 0-based place order[k] at place k, for every k; every row comes back unselected.
    // order must be a permutation of 0..RowCount()-1; any other list changes nothing and gives false.
    bool ReorderRows(const std::vector<std::size_t> &order);

    bool IsRowSelected(int row) const;
    void SetRowSelected(int row, bool selected); // other rows keep their state
    int SelectedRowCount() const { return selectedCount; }
    void UnselectAllRows();

    bool HasPendingChanges() const { return announcedRows != storedRows || dirtyFirst >= 0; }
    // Tells the views of the rows appended and the cells changed since the last Sync.
    void Sync();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Column
    {
        std::string title;
        int kind;
    };

    bool IsRow(int row) const { return row >= 1 && row <= storedRows; }
    bool IsColumn(int column) const { return column >= 1 && column <= ColumnCount(); }
    std::string &Cell(int row, int column);
    const std::string &Cell(int row, int column) const;
    void MarkDirty(int row);
    void RemoveStoredRows(int first, int count); // 1-based first row; the store only
    void RemoveRowsByRanges(const std::vector<std::pair<int, int>> &ranges);

    std::vector<Column> columns;
    // Row-major, one stretch of ColumnCount() cells per row. A deque grows block by block: no copy of the whole
    // table, and no second copy held at once, while a large load grows it.
    std::deque<std::string> cells;
    std::vector<char> selected; // one mark per row
    int storedRows = 0;
    int announcedRows = 0;
    int selectedCount = 0;
    int dirtyFirst = -1; // 1-based range of announced rows changed since the last Sync; -1 when none
    int dirtyLast = -1;
};
