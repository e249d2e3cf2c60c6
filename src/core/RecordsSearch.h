#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The search of the records table: which rows hold a keyword, and the walk to the next and previous of them. Row
// numbers are 1-based and stored as numbers: rows sorted, deleted or added after a search do not change them.
struct SearchState
{
    std::vector<int> matches; // ascending row numbers of the rows the last search found
    bool done = false;        // matches holds the result of a search that found rows
    int nextPos = 0;          // 1-based positions in matches used by the next and previous steps
    int prevPos = 0;
};

enum class SearchOutcome {
    NoRows,     // the table is empty: nothing changed
    BadKeyword, // empty, or holds an ASCII space: the state is back to not searched
    NoMatch,    // no row holds the keyword: not searched
    Found,      // matches holds the rows; the first is the one to show
};

// The text of one cell of the table as it shows it: row (1-based) and the entry's field (1 to 8). The text needs to
// stay valid only until the next call.
using SearchCellReader = std::function<std::string_view(int row, int field)>;

// A row's search text is its eight field texts, each followed by "--", so a keyword may span the end of one field
// and the start of the next. Each row's text is built once into one reused buffer, and the keyword is found as
// the program's text search finds it: exact bytes, never from the second byte of a double-byte character.
SearchOutcome RunSearch(SearchState &search, int rowCount, const SearchCellReader &cell, std::string_view keyword);

// One step of the walk: the row to select alone (0 when the state is not searched) and the 1-based position of
// that match in the list, as the position label shows it.
struct SearchStep
{
    int row = 0;
    int position = 0;
};

// Next walks 2, 3, ... N and wraps to 1 (both positions back to 0); previous from the first match goes to N and
// walks down. A step in one direction leaves the other position on the same match.
SearchStep NextMatch(SearchState &search);
SearchStep PreviousMatch(SearchState &search);

// The captions of the strip's two labels (GBK): "共有：N个" and "当前第 K 处".
std::string MatchCountCaption(int count);
std::string MatchPositionCaption(int position);
