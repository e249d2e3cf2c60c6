#include "platform/kit/KitTableModel.h"

#include "text/Encoding.h"

#include <algorithm>
#include <utility>

namespace {

const std::string emptyText;

// Beyond this many separate stretches of selected rows a reset is cheaper than one removal notice each.
constexpr size_t maxRemovalNotices = 32;

} // namespace

KitTableModel::KitTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int KitTableModel::InsertColumn(const std::string &title, int kind)
{
    const int oldCount = ColumnCount();
    beginInsertColumns(QModelIndex(), oldCount, oldCount);
    if (storedRows > 0) {
        // Columns are normally all inserted before the first row; widening a filled table copies it once.
        std::deque<std::string> wider(static_cast<size_t>(storedRows) * (oldCount + 1));
        for (int row = 0; row < storedRows; ++row) {
            std::move(cells.begin() + static_cast<ptrdiff_t>(row) * oldCount,
                      cells.begin() + static_cast<ptrdiff_t>(row + 1) * oldCount,
                      wider.begin() + static_cast<ptrdiff_t>(row) * (oldCount + 1));
        }
        cells = std::move(wider);
    }
    columns.push_back({title, kind});
    endInsertColumns();
    return ColumnCount();
}

int KitTableModel::ColumnKindOf(int column) const
{
    return IsColumn(column) ? columns[column - 1].kind : PlainColumn;
}

int KitTableModel::AppendRow()
{
    cells.resize(cells.size() + columns.size());
    selected.push_back(0);
    return ++storedRows;
}

std::string &KitTableModel::Cell(int row, int column)
{
    return cells[static_cast<size_t>(row - 1) * columns.size() + (column - 1)];
}

const std::string &KitTableModel::Cell(int row, int column) const
{
    return cells[static_cast<size_t>(row - 1) * columns.size() + (column - 1)];
}

const std::string &KitTableModel::CellText(int row, int column) const
{
    if (!IsColumn(column)) {
        return emptyText;
    }
    if (row == 0) {
        return columns[column - 1].title;
    }
    return IsRow(row) ? Cell(row, column) : emptyText;
}

void KitTableModel::SetCellText(int row, int column, std::string gbk)
{
    if (!IsRow(row) || !IsColumn(column)) {
        return;
    }
    Cell(row, column) = std::move(gbk);
    MarkDirty(row);
}

void KitTableModel::MarkDirty(int row)
{
    if (row > announcedRows) {
        return; // the insertion notice will cover it
    }
    dirtyFirst = dirtyFirst < 0 ? row : std::min(dirtyFirst, row);
    dirtyLast = std::max(dirtyLast, row);
}

void KitTableModel::Sync()
{
    if (announcedRows < storedRows) {
        beginInsertRows(QModelIndex(), announcedRows, storedRows - 1);
        announcedRows = storedRows;
        endInsertRows();
    }
    if (dirtyFirst >= 0) {
        const int first = dirtyFirst;
        const int last = std::min(dirtyLast, announcedRows);
        dirtyFirst = dirtyLast = -1;
        if (first <= last && !columns.empty()) {
            emit dataChanged(index(first - 1, 0), index(last - 1, ColumnCount() - 1));
        }
    }
}

void KitTableModel::RemoveStoredRows(int first, int count)
{
    const auto width = static_cast<ptrdiff_t>(columns.size());
    cells.erase(cells.begin() + (first - 1) * width, cells.begin() + (first - 1 + count) * width);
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
    Sync();
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    RemoveStoredRows(row, 1);
    announcedRows = storedRows;
    endRemoveRows();
}

void KitTableModel::DeleteAllRows()
{
    beginResetModel();
    cells.clear();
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
            beginRemoveRows(QModelIndex(), it->first - 1, it->first + it->second - 2);
            RemoveStoredRows(it->first, it->second);
            announcedRows = storedRows;
            endRemoveRows();
        }
        return;
    }
    beginResetModel();
    const size_t width = columns.size();
    size_t kept = 0;
    for (size_t row = 0; row < selected.size(); ++row) {
        if (selected[row]) {
            continue;
        }
        if (kept != row) {
            std::move(cells.begin() + row * width, cells.begin() + (row + 1) * width, cells.begin() + kept * width);
        }
        ++kept;
    }
    cells.resize(kept * width);
    selected.assign(kept, 0);
    storedRows = announcedRows = static_cast<int>(kept);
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
        if (from >= rows || seen[from]) {
            return false;
        }
        seen[from] = 1;
    }
    beginResetModel();
    // In place, cycle by cycle, swapping whole rows: no second table is allocated, and no copy of a cell is left
    // behind in freed memory.
    const std::size_t width = columns.size();
    std::vector<char> placed(rows, 0);
    for (std::size_t start = 0; start < rows; ++start) {
        std::size_t at = start;
        while (!placed[at] && order[at] != start) {
            std::swap_ranges(cells.begin() + static_cast<ptrdiff_t>(at * width),
                             cells.begin() + static_cast<ptrdiff_t>((at + 1) * width),
                             cells.begin() + static_cast<ptrdiff_t>(order[at] * width));
            placed[at] = 1;
            at = order[at];
        }
        placed[at] = 1;
    }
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
        return FromGbk(Cell(row, column));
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
