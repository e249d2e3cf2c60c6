/*
 * Runs a keyword search over the records table's eight text columns and steps through the matching
 * rows. RunSearch fills SearchState with the matching row numbers and resets both cursors.
 * NextMatch and PreviousMatch then move the shared nextPos and prevPos through that list with
 * wrap-around. They do nothing until a search has found rows.
 */
#include "core/RecordsSearch.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

namespace {

constexpr int fieldCount = 8;

bool UsableKeyword(std::string_view keyword)
{
    return !keyword.empty() && keyword.find(' ') == std::string_view::npos;
}

SearchStep StepTo(const SearchState &search, int position)
{
    return {search.matches[static_cast<std::size_t>(position - 1)], position};
}

} // namespace

SearchOutcome RunSearch(SearchState &search, int rowCount, const SearchCellReader &cell, std::string_view keyword)
{
    if (rowCount <= 0) {
        return SearchOutcome::NoRows;
    }
    search.matches.clear();
    search.done = false;
    if (!UsableKeyword(keyword)) {
        return SearchOutcome::BadKeyword;
    }
    std::string rowText;
    for (int row = 1; row <= rowCount; ++row) {
        rowText.clear();
        for (int field = 1; field <= fieldCount; ++field) {
            // Each row's fields are joined with "--" so that one text test covers the whole row.
            // As a result, a keyword can also match across a field boundary.
            rowText += cell(row, field);
            rowText += "--";
        }
        if (TextFind(rowText, keyword) > 0) {
            search.matches.push_back(row);
        }
    }
    if (search.matches.empty()) {
        return SearchOutcome::NoMatch;
    }
    search.nextPos = 0;
    search.prevPos = 0;
    search.done = true;
    return SearchOutcome::Found;
}

SearchStep NextMatch(SearchState &search)
{
    if (!search.done || search.matches.empty()) {
        return {};
    }
    // After a fresh search, the first Next goes to the second match: nextPos 0 becomes 1 and then
    // 2. Past the last match it returns to match 1 and resets both cursors.
    if (search.nextPos == 0) {
        search.nextPos = 1;
    }
    ++search.nextPos;
    if (search.nextPos <= static_cast<int>(search.matches.size())) {
        search.prevPos = search.nextPos;
        return StepTo(search, search.nextPos);
    }
    search.nextPos = 0;
    search.prevPos = 0;
    return StepTo(search, 1);
}

SearchStep PreviousMatch(SearchState &search)
{
    if (!search.done || search.matches.empty()) {
        return {};
    }
    const int count = static_cast<int>(search.matches.size());
    --search.prevPos;
    if (search.prevPos <= 0) {
        search.prevPos = count;
    }
    search.nextPos = search.prevPos;
    return StepTo(search, search.prevPos);
}

std::string MatchCountCaption(int count)
{
    return Gbk("共有：") + std::to_string(count) + Gbk("个");
}

std::string MatchPositionCaption(int position)
{
    return Gbk("当前第 ") + std::to_string(position) + Gbk(" 处");
}
