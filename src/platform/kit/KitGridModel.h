#pragma once

#include "platform/kit/KitTableModel.h"

#include <deque>
#include <string>
#include <vector>

// A kit table's texts as a plain grid: what a table shows is what was written into it.
class KitGridModel : public KitTableModel
{
    Q_OBJECT
public:
    explicit KitGridModel(QObject *parent = nullptr);

protected:
    std::string StoredText(int row, int column) const override;
    void StoreText(int row, int column, std::string gbk) override;
    void StoreColumnAdded() override;
    void StoreRowsAppended(int count) override;
    void StoreRowsRemoved(int first, int count) override;
    void StoreRowsKept(const std::vector<char> &removed) override;
    void StoreCleared() override;
    void StoreReordered(const std::vector<std::size_t> &order) override;

private:
    std::string &Cell(int row, int column);
    const std::string &Cell(int row, int column) const;

    // Row-major, one stretch of ColumnCount() cells per row. A deque grows block by block: no copy of the whole
    // table, and no second copy held at once, while a large load grows it.
    std::deque<std::string> cells;
};
