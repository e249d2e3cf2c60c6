#pragma once

#include "core/CategorySort.h"
#include "core/RecordRow.h"
#include "platform/kit/KitTableModel.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The records table's rows: the entries themselves, as RecordRow values, in the order the table shows them.
// Column 1 shows each row's place and column 10 the link caption; neither is kept with the entry. While the
// passwords are hidden the password column shows the mask and the rows keep the real passwords, so a command
// that works on the entries (save, export, sort) reads them as they are, and one that reads the table as shown
// (search, Ctrl+Q, the copy of a cell) reads CellText.
//
// A sort only changes the order in which the rows are shown: the entries stay where they are in memory.
class RecordsModel : public KitTableModel
{
    Q_OBJECT
public:
    explicit RecordsModel(QObject *parent = nullptr);
    // The entries held passwords: every text is overwritten before its memory goes back.
    ~RecordsModel() override;

    // Appends the entries as rows after the last one; the views learn of them at the next Sync.
    void AppendRows(std::vector<RecordRow> rows);
    // The entry shown in a row (1 to RowCount()).
    const RecordRow &Row(int row) const { return store[view[static_cast<std::size_t>(row - 1)]]; }
    // Copies of the entries, first row first; the caller wipes them (WipeRows).
    std::vector<RecordRow> Rows() const;
    // The text a field of a row (a RecordText) shows; valid until the table next changes.
    std::string_view ShownField(int row, std::size_t text) const;

    bool PasswordsHidden() const { return hidden; }
    // Texts written into the password column while it is hidden show only until it is shown again: then every
    // row shows its own password once more.
    void SetPasswordsHidden(bool hide);

    // Every row's category class (CategoryClassOf), first row first: what the category sort checks and orders.
    std::vector<CategoryClass> CategoryClasses() const;

protected:
    std::string StoredText(int row, int column) const override;
    void StoreText(int row, int column, std::string gbk) override;
    void StoreColumnAdded() override {}
    void StoreRowsAppended(int count) override;
    void StoreRowsRemoved(int first, int count) override;
    void StoreRowsKept(const std::vector<char> &removed) override;
    void StoreCleared() override;
    void StoreReordered(const std::vector<std::size_t> &order) override;

private:
    using Edits = std::unordered_map<std::uint32_t, std::string>;

    // Adds the entries to the store and the end of the view, without telling the base.
    void StoreEntries(std::vector<RecordRow> &&rows);
    std::uint32_t IndexOf(int row) const { return view[static_cast<std::size_t>(row - 1)]; }
    // Drops the entries of the rows whose mark is set, keeping the others in the order they are shown.
    void Compact(const std::vector<char> &removed);
    static void MoveEdit(Edits &from, std::uint32_t fromIndex, Edits &to, std::uint32_t toIndex);
    static void WipeEdits(Edits &edits);

    // A deque grows block by block: a growing table is never moved, so no copy of an entry is left behind in
    // memory given back.
    std::deque<RecordRow> store;
    // The category class of each entry in store, kept up to date as categories are written: the sort then reads
    // one byte per row instead of every entry, which in a large table lie beyond the caches.
    std::vector<CategoryClass> classes;
    std::vector<std::uint32_t> view; // view[r - 1]: the place in store of the entry shown in row r
    bool hidden = false;
    // Texts written into cells that show no entry text, by place in store: a row's number (until the rows are
    // numbered again, as a removal or a sort does), its link caption, and its password while hidden.
    Edits numberEdits;
    Edits linkEdits;
    Edits maskEdits;
};
