#pragma once

#include "core/RecordRow.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The records table's sort by the initial letter of each row's category. A category counts under the
// upper-cased ASCII letter it begins with, or under the first letter of the pinyin initial of the GB2312 Chinese
// character it begins with (zh, ch, sh under Z, C, S; a syllable without an initial consonant under its vowel).
// The letters run A to Z, or Z to A when descending; within a letter rows keep their order in both directions.
// Rows whose category falls under no letter (a space, punctuation, a full-width form, a radical, a character
// outside GB2312) follow all lettered rows in their former order, so no row is ever lost.

// 'A'..'Z', or nothing when the category falls under no letter.
std::optional<char> CategoryLetter(std::string_view category);

// What the sort needs to know of a category, in one byte: 0 to 25 for the letters A to Z, or one of the classes
// below. A table's classes, made in one pass over its rows, are all that its checks and its order read.
using CategoryClass = unsigned char;
inline constexpr CategoryClass unletteredCategory = 26;
inline constexpr CategoryClass emptyCategory = 27;
inline constexpr CategoryClass digitCategory = 28; // begins with an ASCII digit
CategoryClass CategoryClassOf(std::string_view category);

// The new order as positions into rows: entry k is the 0-based index, before the sort, of the row that goes to
// place k. A permutation of 0..rows.size()-1, so the caller can move anything it keeps beside the rows (selection
// marks, hidden passwords) the same way.
std::vector<std::size_t> CategorySortOrder(const std::vector<RecordRow> &rows, bool descending);
// The same order from the rows' classes, entry i being row i's; empty and digit categories count as unlettered.
std::vector<std::size_t> CategorySortOrderOfClasses(const std::vector<CategoryClass> &classes, bool descending);

// Puts items[order[k]] at place k for every k, in place, cycle by cycle: each item moves once, straight to its
// place (a cycle of swaps would move it three times). The next items of the cycle are fetched ahead, since in a
// table larger than the caches each move reads from a random place. Nothing is allocated for the items and no
// storage of theirs is freed, so no copy of a value is left in freed memory. order must be a permutation of
// 0..items.size()-1, as CategorySortOrder gives.
template <class T> void ApplyOrder(std::vector<T> &items, const std::vector<std::size_t> &order)
{
    constexpr std::size_t lookAhead = 8;
    constexpr std::size_t line = 64;
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == start) {
            continue;
        }
        std::size_t ahead = start;
        for (std::size_t i = 0; i < lookAhead; ++i) {
            ahead = order[ahead];
        }
        T held = std::move(items[start]);
        std::size_t at = start;
        while (order[at] != start) {
            const char *next = reinterpret_cast<const char *>(&items[ahead]);
            for (std::size_t offset = 0; offset < sizeof(T); offset += line) {
                __builtin_prefetch(next + offset);
            }
            ahead = order[ahead];
            items[at] = std::move(items[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        items[at] = std::move(held);
        placed[at] = true;
    }
}

// Reorders rows by CategorySortOrder; every text of a row moves with it.
void SortRowsByCategory(std::vector<RecordRow> &rows, bool descending);

// What must be mended before the table may be sorted, checked in this order.
enum class SortRefusal {
    none,
    categoryStartsWithDigit, // some row's category begins with an ASCII digit
    categoryIsEmpty,         // some row's category is empty; SortCheck::row names the first one
};

struct SortCheck
{
    SortRefusal refusal = SortRefusal::none;
    std::size_t row = 0; // 0-based row of an empty category
};

// True when the category of some row begins with an ASCII digit 0-9.
bool CategoryStartsWithDigit(const std::vector<RecordRow> &rows);

// The sort's checks: a category that begins with a digit anywhere comes first, then the first empty category.
// A category of spaces is not empty here.
SortCheck CheckSortable(const std::vector<RecordRow> &rows);
SortCheck CheckSortableClasses(const std::vector<CategoryClass> &classes);
