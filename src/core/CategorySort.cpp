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

// Far enough ahead for a read from memory to arrive before its turn: a large table's rows are not in the caches.
constexpr std::size_t lookAhead = 16;

// A counting sort over 26 letters and the unlettered rest: stable, and linear in the row count.
std::vector<std::size_t> OrderOfBuckets(const std::vector<unsigned char> &buckets)
{
    std::array<std::size_t, letterCount + 2> starts{};
    for (const unsigned char bucket : buckets) {
        ++starts[bucket + 1U];
    }
    for (std::size_t b = 1; b < starts.size(); ++b) {
        starts[b] += starts[b - 1];
    }
    std::vector<std::size_t> order(buckets.size());
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        order[starts[buckets[i]]++] = i;
    }
    return order;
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
    // Straight from the rows, each read once: a list of views first would read every row twice.
    std::vector<unsigned char> buckets(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + lookAhead < rows.size()) {
            __builtin_prefetch(&rows[i + lookAhead].texts[categoryText]);
        }
        buckets[i] = static_cast<unsigned char>(Bucket(rows[i].texts[categoryText], descending));
    }
    return OrderOfBuckets(buckets);
}

std::vector<std::size_t> CategorySortOrder(const std::vector<std::string_view> &categories, bool descending)
{
    std::vector<unsigned char> buckets(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (i + lookAhead < categories.size()) {
            __builtin_prefetch(categories[i + lookAhead].data());
        }
        buckets[i] = static_cast<unsigned char>(Bucket(categories[i], descending));
    }
    return OrderOfBuckets(buckets);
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
