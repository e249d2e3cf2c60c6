/*
 * Keeps the column list, one selection mark per row and two row counts: storedRows, what the
 * subclass's store holds, and announcedRows, what the views have been told. Appends, cell writes
 * and selection changes only update the store, the marks and a dirty range. Sync turns these into
 * one insertion notice and one dataChanged. Removals, clears and reorders sync or reset the model
 * first and then notify at once, so the two counts are equal after each. The subclass keeps the
 * texts behind the pure virtual Store hooks.
 */
#include "platform/kit/KitTableModel.h"

#include "text/Encoding.h"

#include <algorithm>
#include <utility>

namespace {

// Beyond this many separate stretches of selected rows a reset is cheaper than one removal notice each.
constexpr size_t maxRemovalNotices = 32;

} // namespace

KitTableModel::KitTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int KitTableModel::InsertColumn(const std::string &title, int kind)
{
    const int oldCount = ColumnCount();
    // Columns are announced at once, not at Sync, and the store grows between the begin and end
    // calls.
    beginInsertColumns(QModelIndex(), oldCount, oldCount);
    columns.push_back({title, kind});
    StoreColumnAdded();
    endInsertColumns();
    // The new count is the 1-based number of the column just added.
    return ColumnCount();
}

int KitTableModel::ColumnKindOf(int column) const
{
    return IsColumn(column) ? columns[column - 1].kind : PlainColumn;
}

int KitTableModel::AppendRow()
{
    // The store grows first; views learn of the row at the next Sync.
    StoreRowsAppended(1);
    RowsAppended(1);
    return storedRows;
}

void KitTableModel::RowsAppended(int count)
{
    selected.resize(selected.size() + static_cast<size_t>(count), 0);
    storedRows += count;
}

std::string KitTableModel::CellText(int row, int column) const
{
    if (!IsColumn(column)) {
        return {};
    }
    if (row == 0) {
        return columns[column - 1].title;
    }
    return IsRow(row) ? StoredText(row, column) : std::string();
}

void KitTableModel::SetCellText(int row, int column, std::string gbk)
{
    if (!IsRow(row) || !IsColumn(column)) {
        return;
    }
    StoreText(row, column, std::move(gbk));
    MarkDirty(row);
}

void KitTableModel::MarkDirty(int row)
{
    RowsChanged(row, row);
}

void KitTableModel::RowsChanged(int first, int last)
{
    // With 10 rows announced and 12 stored, a write to row 12 records nothing, and a write to rows
    // 8..12 records 8..10.
    last = std::min(last, announcedRows); // the insertion notice covers the rest
    if (first > last) {
        return;
    }
    dirtyFirst = dirtyFirst < 0 ? first : std::min(dirtyFirst, first);
    // Writes to rows 3 and 8 widen the range to 3..8, so one dataChanged also repaints rows 4 to
    // 7.
    dirtyLast = std::max(dirtyLast, last);
}

void KitTableModel::Sync()
{
    if (announcedRows < storedRows) {
        // With 10 rows announced and 15 stored, one notice inserts 0-based rows 10..14.
        beginInsertRows(QModelIndex(), announcedRows, storedRows - 1);
        announcedRows = storedRows;
        endInsertRows();
    }
    if (dirtyFirst >= 0) {
        const int first = dirtyFirst;
        const int last = std::min(dirtyLast, announcedRows);
        dirtyFirst = dirtyLast = -1;
        // With no columns there is no cell index to name, so the notice is skipped.
        if (first <= last && !columns.empty()) {
            emit dataChanged(index(first - 1, 0), index(last - 1, ColumnCount() - 1));
        }
    }
}

void KitTableModel::RemoveRows(int first, int count)
{
    StoreRowsRemoved(first, count);
    const auto marks = selected.begin() + (first - 1);
    selectedCount -= static_cast<int>(std::count(marks, marks + count, 1));
    selected.erase(marks, marks + count);
    storedRows -= count;
}

void KitTableModel::DeleteRow(int row)
{
    if (!IsRow(row)) {
        return;
    }
    // Brings the views up to the store first, so the removal's row matches what they show and no
    // dirty range points at rows about to shift.
    Sync();
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    RemoveRows(row, 1);
    announcedRows = storedRows;
    endRemoveRows();
}

void KitTableModel::DeleteAllRows()
{
    beginResetModel();
    StoreCleared();
    selected.clear();
    storedRows = announcedRows = selectedCount = 0;
    dirtyFirst = dirtyLast = -1;
    endResetModel();
}

void KitTableModel::DeleteSelectedRows()
{
    if (selectedCount == 0) {
        return;
    }
    Sync();
    std::vector<std::pair<int, int>> ranges; // first row, count
    // Groups selected rows into stretches: rows 2, 3, 4 and 7 give (2, 3) and (7, 1).
    for (int row = 1; row <= storedRows; ++row) {
        if (!selected[row - 1]) {
            continue;
        }
        if (!ranges.empty() && ranges.back().first + ranges.back().second == row) {
            ++ranges.back().second;
        } else {
            ranges.emplace_back(row, 1);
        }
    }
    RemoveRowsByRanges(ranges);
}

void KitTableModel::RemoveRowsByRanges(const std::vector<std::pair<int, int>> &ranges)
{
    if (ranges.size() <= maxRemovalNotices) {
        // From the bottom up, so that the numbers of the stretches still to go stay valid.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
            // Removing (7, 1) before (2, 3) keeps 7 pointing at the right row; the other order
            // would have turned it into row 4.
            beginRemoveRows(QModelIndex(), it->first - 1, it->first + it->second - 2);
            RemoveRows(it->first, it->second);
            announcedRows = storedRows;
            endRemoveRows();
        }
        return;
    }
    beginResetModel();
    StoreRowsKept(selected);
    // selected still holds the marks the store used, and selectedCount is the number of rows those
    // marks removed.
    storedRows = announcedRows = storedRows - selectedCount;
    selected.assign(static_cast<size_t>(storedRows), 0);
    selectedCount = 0;
    dirtyFirst = dirtyLast = -1;
    endResetModel();
}

bool KitTableModel::ReorderRows(const std::vector<std::size_t> &order)
{
    const auto rows = static_cast<std::size_t>(storedRows);
    std::vector<char> seen(rows, 0);
    if (order.size() != rows) {
        return false;
    }
    for (std::size_t from : order) {
        // Each place must appear once: a repeated or out-of-range place rejects the list before
        // anything changes.
        if (from >= rows || seen[from]) {
            return false;
        }
        seen[from] = 1;
    }
    beginResetModel();
    StoreReordered(order);
    // Marks are not carried along with the rows, so every row comes back unselected.
    selected.assign(rows, 0);
    selectedCount = 0;
    announcedRows = storedRows;
    dirtyFirst = dirtyLast = -1;
    endResetModel();
    return true;
}

bool KitTableModel::IsRowSelected(int row) const
{
    return IsRow(row) && selected[row - 1];
}

void KitTableModel::SetRowSelected(int row, bool select)
{
    // Setting a mark to its current state changes nothing, which keeps selectedCount equal to the
    // number of set marks.
    if (!IsRow(row) || static_cast<bool>(selected[row - 1]) == select) {
        return;
    }
    selected[row - 1] = select ? 1 : 0;
    selectedCount += select ? 1 : -1;
    MarkDirty(row);
}

void KitTableModel::UnselectAllRows()
{
    if (selectedCount == 0) {
        return;
    }
    for (int row = 1; row <= storedRows; ++row) {
        if (selected[row - 1]) {
            selected[row - 1] = 0;
            MarkDirty(row);
        }
    }
    selectedCount = 0;
}

int KitTableModel::rowCount(const QModelIndex &parent) const
{
    // Views see only announced rows; rows appended since the last Sync stay hidden until it runs.
    return parent.isValid() ? 0 : announcedRows;
}

int KitTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant KitTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= announcedRows || index.column() >= ColumnCount()) {
        return {};
    }
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return FromGbk(StoredText(row, column));
    case Qt::TextAlignmentRole:
        return ColumnKindOf(column) == LinkColumn ? QVariant(Qt::AlignCenter)
                                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case SelectedRole:
        return static_cast<bool>(selected[row - 1]);
    case ColumnKindRole:
        return ColumnKindOf(column);
    default:
        return {};
    }
}

QVariant KitTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return FromGbk(columns[section].title);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant(Qt::AlignCenter);
    }
    return {};
}

Qt::ItemFlags KitTableModel::flags(const QModelIndex &index) const
{
    // Not editable and not selectable through the view: the program has its own cell editor and keeps the
    // row selection itself (a press toggles a row, Ctrl adds rows).
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
