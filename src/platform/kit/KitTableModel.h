#pragma once

#include <QAbstractTableModel>
#include <string>
#include <utility>
#include <vector>

// The rows of a kit table: columns with a title and a kind, rows of GBK texts and a selection mark per row. This
// class keeps the columns, the marks and what the views have been told; a subclass keeps the texts (KitGridModel a
// plain grid of them, the program its own rows). Rows and columns are numbered from 1 in this class's own routines;
// the Qt overrides use Qt's 0-based indexes.
//
// Appending rows and writing cells only touch the store. Views learn of new rows and changed cells at the
// next Sync(), which KitTable runs once per turn of the event loop: a load of many rows then costs one
// insertion notice instead of one per row. rowCount() is what the views have been told; RowCount() is the
// store's count, which the program reads.
class KitTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Kinds of column as the kit numbers them; callers pass the kind as a plain int (KitTable::InsertColumn). There
    // is no kind 1: any number but 2 draws a plain column.
    enum ColumnKind : int {
        PlainColumn = 0, // the cell text is drawn as it is, left-aligned
        LinkColumn = 2,  // the cell text is drawn centred as a link the user clicks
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
    std::string CellText(int row, int column) const;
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

protected:
    bool IsRow(int row) const { return row >= 1 && row <= storedRows; }
    bool IsColumn(int column) const { return column >= 1 && column <= ColumnCount(); }

    // The store's side of the routines above, for a row and column that exist. Rows count from 1.
    virtual std::string StoredText(int row, int column) const = 0;
    virtual void StoreText(int row, int column, std::string gbk) = 0;
    virtual void StoreColumnAdded() = 0; // the column count has just grown by one
    virtual void StoreRowsAppended(int count) = 0;
    virtual void StoreRowsRemoved(int first, int count) = 0;
    // Removes every row whose mark is set, in one pass; marks has one entry per row.
    virtual void StoreRowsKept(const std::vector<char> &removed) = 0;
    virtual void StoreCleared() = 0;
    virtual void StoreReordered(const std::vector<std::size_t> &order) = 0;

    // For a subclass that appends rows of its own: count rows were added to the store.
    void RowsAppended(int count);
    // For a subclass that changes texts of its own: the views repaint rows first..last at the next Sync.
    void RowsChanged(int first, int last);

private:
    struct Column
    {
        std::string title;
        int kind;
    };

    void MarkDirty(int row);
    void RemoveRows(int first, int count); // 1-based first row; the store and the marks only
    void RemoveRowsByRanges(const std::vector<std::pair<int, int>> &ranges);

    std::vector<Column> columns;
    std::vector<char> selected; // one mark per row
    int storedRows = 0;
    int announcedRows = 0;
    int selectedCount = 0;
    int dirtyFirst = -1; // 1-based range of announced rows changed since the last Sync; -1 when none
    int dirtyLast = -1;
};
