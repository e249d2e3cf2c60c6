#include "core/CategorySort.h"

#include "text/GbkString.h"
#include "text/PinyinInitial.h"

#include <array>

namespace {

constexpr std::size_t letterCount = 26;

// Bucket of a category: its letter's place in the walk (0 first), or letterCount for rows under no letter.
std::size_t Bucket(std::string_view category, bool descending)
{
    const std::optional<char> letter = CategoryLetter(category);
    if (!letter) {
        return letterCount;
    }
    const auto fromA = static_cast<std::size_t>(*letter - 'A');
    return descending ? letterCount - 1 - fromA : fromA;
}

std::vector<std::string_view> Categories(const std::vector<RecordRow> &rows)
{
    std::vector<std::string_view> categories;
    categories.reserve(rows.size());
    for (const RecordRow &row : rows) {
        categories.push_back(row.texts[categoryText]);
    }
    return categories;
}

} // namespace

std::optional<char> CategoryLetter(std::string_view category)
{
    if (category.empty()) {
        return std::nullopt;
    }
    const char first = TextUpperAscii(category.substr(0, 1))[0];
    if (first >= 'A' && first <= 'Z') {
        return first;
    }
    const std::string initial = GetPinyinInitial(category.substr(0, 2));
    if (initial.empty()) {
        return std::nullopt;
    }
    return TextUpperAscii(initial)[0];
}

std::vector<std::size_t> CategorySortOrder(const std::vector<RecordRow> &rows, bool descending)
{
    return CategorySortOrder(Categories(rows), descending);
}

std::vector<std::size_t> CategorySortOrder(const std::vector<std::string_view> &categories, bool descending)
{
    // A counting sort over 26 letters and the unlettered rest: stable, and linear in the row count.
    std::vector<std::size_t> buckets(categories.size());
    std::array<std::size_t, letterCount + 2> starts{};
    for (std::size_t i = 0; i < categories.size(); ++i) {
        buckets[i] = Bucket(categories[i], descending);
        ++starts[buckets[i] + 1];
    }
    for (std::size_t b = 1; b < starts.size(); ++b) {
        starts[b] += starts[b - 1];
    }
    std::vector<std::size_t> order(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        order[starts[buckets[i]]++] = i;
    }
    return order;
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
    return CheckSortable(Categories(rows));
}

SortCheck CheckSortable(const std::vector<std::string_view> &categories)
{
    for (std::string_view category : categories) {
        if (!category.empty() && category[0] >= '0' && category[0] <= '9') {
            return {SortRefusal::categoryStartsWithDigit, 0};
        }
    }
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].empty()) {
            return {SortRefusal::emptyCategory, i};
        }
    }
    return {};
}
