/*
 * Keeps the records table's entries in a deque and shows them through view, which maps each shown
 * row to its place in store. A classes vector runs parallel to store, and three edit maps hold
 * texts typed into cells that have no entry field. KitTableModel calls the Store hooks when rows
 * are added, removed, reordered or cleared, and StoredText and StoreText route each column to an
 * entry text or an edit map. A sort only permutes view. A removal rebuilds store in shown order,
 * so each row's place in store equals its row again. Every text that is overwritten or dropped is
 * wiped first.
 */
#include "records/RecordsModel.h"

#include "core/PasswordMask.h"
#include "core/SessionSecrets.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The entry text shown in a column, or nothing for a column that shows none.
std::optional<std::size_t> TextOfColumn(int column)
{
    // Column 2 gives text 0; columns 1 and 10, and any beyond the entry texts, give nothing.
    const int text = column - firstFieldColumn;
    if (text < 0 || text >= static_cast<int>(RecordRow::textCount)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(text);
}

const std::string *EditOf(const std::unordered_map<std::uint32_t, std::string> &edits, std::uint32_t index)
{
    const auto found = edits.find(index);
    // The pointer stays valid only until the map changes.
    return found == edits.end() ? nullptr : &found->second;
}

} // namespace

RecordsModel::RecordsModel(QObject *parent) : KitTableModel(parent) {}

RecordsModel::~RecordsModel()
{
    StoreCleared();
}

void RecordsModel::AppendRows(std::vector<RecordRow> rows)
{
    // The count is taken before the rows are moved away.
    const auto count = static_cast<int>(rows.size());
    StoreEntries(std::move(rows));
    RowsAppended(count);
}

void RecordsModel::StoreEntries(std::vector<RecordRow> &&rows)
{
    for (RecordRow &row : rows) {
        // A new entry's place is the store size before it is pushed, so view and classes grow in
        // step with store.
        view.push_back(static_cast<std::uint32_t>(store.size()));
        classes.push_back(CategoryClassOf(row.texts[categoryText]));
        store.push_back(std::move(row));
    }
    WipeRows(rows); // what a move leaves behind of a short text
}

std::vector<RecordRow> RecordsModel::Rows() const
{
    std::vector<RecordRow> rows;
    rows.reserve(view.size());
    for (const std::uint32_t index : view) {
        rows.push_back(store[index]);
    }
    return rows;
}

std::string_view RecordsModel::ShownField(int row, std::size_t text) const
{
    const std::uint32_t index = IndexOf(row);
    // While hidden, a password cell shows what was typed into it, or the mask, and never the
    // stored password.
    if (hidden && text == passwordText) {
        const std::string *edit = EditOf(maskEdits, index);
        return edit ? std::string_view(*edit) : std::string_view(maskedPasswordText);
    }
    return store[index].texts[text];
}

void RecordsModel::SetPasswordsHidden(bool hide)
{
    // Typed mask texts are wiped on hiding and on showing alike, so every row shows its own
    // password again.
    WipeEdits(maskEdits);
    hidden = hide;
    RowsChanged(1, RowCount());
}

std::vector<CategoryClass> RecordsModel::CategoryClasses() const
{
    std::vector<CategoryClass> shown(view.size());
    for (std::size_t r = 0; r < view.size(); ++r) {
        // Classes are read in shown order, not store order.
        shown[r] = classes[view[r]];
    }
    return shown;
}

std::string RecordsModel::StoredText(int row, int column) const
{
    const std::uint32_t index = IndexOf(row);
    if (column == numberColumn) {
        const std::string *edit = EditOf(numberEdits, index);
        // Without a typed number, column 1 shows the row itself, so the numbers follow any
        // reorder.
        return edit ? *edit : std::to_string(row);
    }
    if (column == linkColumn) {
        const std::string *edit = EditOf(linkEdits, index);
        return edit ? *edit : Gbk("打开网址");
    }
    const std::optional<std::size_t> text = TextOfColumn(column);
    return text ? std::string(ShownField(row, *text)) : std::string();
}

void RecordsModel::StoreText(int row, int column, std::string gbk)
{
    const std::uint32_t index = IndexOf(row);
    const std::optional<std::size_t> text = TextOfColumn(column);
    std::string *target = nullptr;
    if (column == numberColumn) {
        target = &numberEdits[index];
    } else if (column == linkColumn) {
        target = &linkEdits[index];
    } else if (text && hidden && *text == passwordText) {
        target = &maskEdits[index];
    } else if (text) {
        target = &store[index].texts[*text];
    } else {
        return;
    }
    // The old text is wiped before it is replaced.
    WipeText(*target);
    *target = std::move(gbk);
    // A nullopt never equals categoryText, so only a written category recomputes the class.
    if (text == categoryText) {
        classes[index] = CategoryClassOf(*target);
    }
}

void RecordsModel::StoreRowsAppended(int count)
{
    // The base already knows of these blank rows, so they are stored without calling RowsAppended.
    StoreEntries(std::vector<RecordRow>(static_cast<std::size_t>(count)));
}

void RecordsModel::StoreRowsRemoved(int first, int count)
{
    std::vector<char> removed(view.size(), 0);
    // Rows are 1-based: first 3 and count 2 mark view places 2 and 3.
    std::fill_n(removed.begin() + (first - 1), count, 1);
    Compact(removed);
}

void RecordsModel::StoreRowsKept(const std::vector<char> &removed)
{
    Compact(removed);
}

void RecordsModel::Compact(const std::vector<char> &removed)
{
    std::deque<RecordRow> kept;
    std::vector<CategoryClass> keptClasses;
    keptClasses.reserve(view.size());
    Edits keptLinks;
    Edits keptMasks;
    for (std::size_t r = 0; r < view.size(); ++r) {
        if (removed[r]) {
            continue;
        }
        // Kept entries are renumbered in shown order, and their link and mask edits follow them.
        // Number edits are not carried over, so the rows are numbered again.
        const auto index = static_cast<std::uint32_t>(kept.size());
        MoveEdit(linkEdits, view[r], keptLinks, index);
        MoveEdit(maskEdits, view[r], keptMasks, index);
        keptClasses.push_back(classes[view[r]]);
        kept.push_back(std::move(store[view[r]]));
    }
    // Clearing after the moves wipes the removed entries, what the moves left behind and the
    // number edits.
    StoreCleared();
    store = std::move(kept);
    classes = std::move(keptClasses);
    linkEdits = std::move(keptLinks);
    maskEdits = std::move(keptMasks);
    // After compaction view is the identity: row r shows store place r - 1.
    view.resize(store.size());
    for (std::size_t r = 0; r < view.size(); ++r) {
        view[r] = static_cast<std::uint32_t>(r);
    }
}

void RecordsModel::StoreCleared()
{
    for (RecordRow &entry : store) {
        for (std::string &text : entry.texts) {
            WipeText(text);
        }
    }
    store.clear();
    classes.clear();
    view.clear();
    for (Edits *edits : {&numberEdits, &linkEdits, &maskEdits}) {
        WipeEdits(*edits);
    }
}

void RecordsModel::StoreReordered(const std::vector<std::size_t> &order)
{
    std::vector<std::uint32_t> reordered(view.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // order[k] is the old place of new row k: order {2,0,1} over view {5,6,7} gives {7,5,6}.
        reordered[k] = view[order[k]];
    }
    view = std::move(reordered);
    WipeEdits(numberEdits); // the rows are numbered again
}

void RecordsModel::MoveEdit(Edits &from, std::uint32_t fromIndex, Edits &to, std::uint32_t toIndex)
{
    const auto found = from.find(fromIndex);
    if (found != from.end()) {
        // A missing edit leaves the target untouched. The moved-from text is wiped later with its
        // map.
        to[toIndex] = std::move(found->second);
    }
}

void RecordsModel::WipeEdits(Edits &edits)
{
    for (auto &edit : edits) {
        WipeText(edit.second);
    }
    edits.clear();
}
