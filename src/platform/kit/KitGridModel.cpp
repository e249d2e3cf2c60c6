#include "platform/kit/KitGridModel.h"

#include <algorithm>
#include <utility>

KitGridModel::KitGridModel(QObject *parent) : KitTableModel(parent) {}

std::string &KitGridModel::Cell(int row, int column)
{
    return cells[static_cast<size_t>(row - 1) * static_cast<size_t>(ColumnCount()) + (column - 1)];
}

const std::string &KitGridModel::Cell(int row, int column) const
{
    return cells[static_cast<size_t>(row - 1) * static_cast<size_t>(ColumnCount()) + (column - 1)];
}

std::string KitGridModel::StoredText(int row, int column) const
{
    return Cell(row, column);
}

void KitGridModel::StoreText(int row, int column, std::string gbk)
{
    Cell(row, column) = std::move(gbk);
}

void KitGridModel::StoreColumnAdded()
{
    const auto rows = static_cast<size_t>(RowCount());
    if (rows == 0) {
        return;
    }
    // Columns are normally all inserted before the first row; widening a filled table copies it once.
    const auto oldWidth = static_cast<ptrdiff_t>(ColumnCount() - 1);
    std::deque<std::string> wider(rows * static_cast<size_t>(ColumnCount()));
    for (size_t row = 0; row < rows; ++row) {
        const auto from = cells.begin() + static_cast<ptrdiff_t>(row) * oldWidth;
        std::move(from, from + oldWidth, wider.begin() + static_cast<ptrdiff_t>(row) * (oldWidth + 1));
    }
    cells = std::move(wider);
}

void KitGridModel::StoreRowsAppended(int count)
{
    cells.resize(cells.size() + static_cast<size_t>(count) * static_cast<size_t>(ColumnCount()));
}

void KitGridModel::StoreRowsRemoved(int first, int count)
{
    const auto width = static_cast<ptrdiff_t>(ColumnCount());
    cells.erase(cells.begin() + (first - 1) * width, cells.begin() + (first - 1 + count) * width);
}

void KitGridModel::StoreRowsKept(const std::vector<char> &removed)
{
    const auto width = static_cast<size_t>(ColumnCount());
    size_t kept = 0;
    for (size_t row = 0; row < removed.size(); ++row) {
        if (removed[row]) {
            continue;
        }
        if (kept != row) {
            std::move(cells.begin() + static_cast<ptrdiff_t>(row * width),
                      cells.begin() + static_cast<ptrdiff_t>((row + 1) * width),
                      cells.begin() + static_cast<ptrdiff_t>(kept * width));
        }
        ++kept;
    }
    cells.resize(kept * width);
}

void KitGridModel::StoreCleared()
{
    cells.clear();
}

void KitGridModel::StoreReordered(const std::vector<std::size_t> &order)
{
    // In place, cycle by cycle, swapping whole rows: no second table is allocated, and no copy of a cell is left
    // behind in freed memory.
    const auto width = static_cast<ptrdiff_t>(ColumnCount());
    std::vector<char> placed(order.size(), 0);
    for (std::size_t start = 0; start < order.size(); ++start) {
        std::size_t at = start;
        while (!placed[at] && order[at] != start) {
            const auto here = cells.begin() + static_cast<ptrdiff_t>(at) * width;
            std::swap_ranges(here, here + width, cells.begin() + static_cast<ptrdiff_t>(order[at]) * width);
            placed[at] = 1;
            at = order[at];
        }
        placed[at] = 1;
    }
}
