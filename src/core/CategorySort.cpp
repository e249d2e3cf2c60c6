/*
 * Turns each row's category into a one-byte class in a single pass. Those classes are then either
 * checked for leading digits and empty categories, or counting-sorted into a permutation that
 * ApplyOrder carries out on the rows. A category whose first byte is ASCII takes its letter from
 * that byte; any other category takes the pinyin initial of its first two bytes, read as one GBK
 * character.
 */
#include "core/CategorySort.h"

#include "text/GbkString.h"
#include "text/PinyinInitial.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t letterCount = 26;

// Far enough ahead for a read from memory to arrive before its turn: a large table's rows are not in the caches.
constexpr std::size_t lookAhead = 16;

std::vector<CategoryClass> ClassesOfRows(const std::vector<RecordRow> &rows)
{
    std::vector<CategoryClass> classes(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + lookAhead < rows.size()) {
            // The bound check keeps the prefetch from forming an address past the last row.
            __builtin_prefetch(&rows[i + lookAhead].texts[categoryText]);
        }
        classes[i] = CategoryClassOf(rows[i].texts[categoryText]);
    }
    return classes;
}

} // namespace

std::optional<char> CategoryLetter(std::string_view category)
{
    if (category.empty()) {
        return std::nullopt;
    }
    // A lower-case ASCII letter counts as its capital, so "apple" gives 'A'. A GBK lead byte falls
    // outside 'A'..'Z' and goes on to the pinyin lookup.
    const char first = TextUpperAscii(category.substr(0, 1))[0];
    if (first >= 'A' && first <= 'Z') {
        return first;
    }
    // These two bytes are the lead and trail byte of one GBK character. An empty answer from the
    // lookup means the category has no letter.
    const std::string initial = GetPinyinInitial(category.substr(0, 2));
    if (initial.empty()) {
        return std::nullopt;
    }
    return TextUpperAscii(initial)[0];
}

CategoryClass CategoryClassOf(std::string_view category)
{
    if (category.empty()) {
        return emptyCategory;
    }
    // Digits are tested before letters, so "3D" is in the digit class, not the unlettered one.
    if (category[0] >= '0' && category[0] <= '9') {
        return digitCategory;
    }
    const std::optional<char> letter = CategoryLetter(category);
    // The letters map to 0..25; for example, 'C' - 'A' = 2.
    return letter ? static_cast<CategoryClass>(*letter - 'A') : unletteredCategory;
}

std::vector<std::size_t> CategorySortOrderOfClasses(const std::vector<CategoryClass> &classes, bool descending)
{
    // A counting sort over the 26 letters and the unlettered rest: stable, and linear in the row count.
    const auto bucketOf = [descending](CategoryClass c) -> std::size_t {
        // The unlettered, empty and digit classes (26, 27, 28) all share the last bucket, 26,
        // whether the sort is ascending or descending.
        if (c >= letterCount) {
            return letterCount;
        }
        return descending ? letterCount - 1 - c : c;
    };
    std::array<std::size_t, letterCount + 2> starts{};
    for (const CategoryClass c : classes) {
        // Counting into b + 1 and then summing gives each bucket its first output slot. With
        // classes {2,0,2} ascending, starts[1] = 1 and starts[3] = 2; after summing, bucket 0
        // starts at 0 and bucket 2 at 1, so order becomes {1,0,2}.
        ++starts[bucketOf(c) + 1];
    }
    for (std::size_t b = 1; b < starts.size(); ++b) {
        starts[b] += starts[b - 1];
    }
    std::vector<std::size_t> order(classes.size());
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // The post-increment places the rows of one bucket in their input order, which makes the
        // sort stable.
        order[starts[bucketOf(classes[i])]++] = i;
    }
    return order;
}

std::vector<std::size_t> CategorySortOrder(const std::vector<RecordRow> &rows, bool descending)
{
    return CategorySortOrderOfClasses(ClassesOfRows(rows), descending);
}

void SortRowsByCategory(std::vector<RecordRow> &rows, bool descending)
{
    ApplyOrder(rows, CategorySortOrder(rows, descending));
}

bool CategoryStartsWithDigit(const std::vector<RecordRow> &rows)
{
    for (const RecordRow &row : rows) {
        const std::string &category = row.texts[categoryText];
        if (!category.empty() && category[0] >= '0' && category[0] <= '9') {
            return true;
        }
    }
    return false;
}

SortCheck CheckSortable(const std::vector<RecordRow> &rows)
{
    return CheckSortableClasses(ClassesOfRows(rows));
}

SortCheck CheckSortableClasses(const std::vector<CategoryClass> &classes)
{
    // A digit anywhere beats an earlier empty category, and that refusal reports row 0.
    if (std::find(classes.begin(), classes.end(), digitCategory) != classes.end()) {
        return {SortRefusal::categoryStartsWithDigit, 0};
    }
    const auto empty = std::find(classes.begin(), classes.end(), emptyCategory);
    if (empty != classes.end()) {
        return {SortRefusal::categoryIsEmpty, static_cast<std::size_t>(empty - classes.begin())};
    }
    return {};
}
