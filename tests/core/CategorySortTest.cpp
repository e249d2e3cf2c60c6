/*
 * Tests filing categories under letters and sorting record rows by category. CategoryLetter and
 * CategoryClassOf give a category's letter and its class. SortRowsByCategory sorts in place, while
 * CategorySortOrder computes the new order and ApplyOrder applies it to the rows and to any vector
 * kept beside them. CheckSortable decides whether a table may be sorted at all. RowsOf gives every
 * row unique texts, so the tests can tell that whole rows moved and that equal categories kept
 * their order, in both directions.
 */
#include "core/CategorySort.h"

#include "text/Encoding.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rows with the given categories (UTF-8); each row's other texts name its place before the sort, so a test can
// tell that a whole row moved and not only its category.
std::vector<RecordRow> RowsOf(const std::vector<std::string> &categories)
{
    std::vector<RecordRow> rows;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        RecordRow row;
        // Categories are stored as GBK bytes, so every expectation is converted the same way
        // before it is compared.
        row.texts[categoryText] = ConvertUtf8ToGbk(categories[i]);
        for (std::size_t t = accountText; t < RecordRow::textCount; ++t) {
            // A label such as "row2text5" makes every row distinct even when categories repeat, so
            // std::find in ExpectWholeRowsMoved matches exactly one original.
            row.texts[t] = "row" + std::to_string(i) + "text" + std::to_string(t);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> CategoriesOf(const std::vector<RecordRow> &rows)
{
    std::vector<std::string> categories;
    for (const RecordRow &row : rows) {
        // The result is raw GBK bytes. Tests compare it against GbkAll of a UTF-8 list and never
        // against UTF-8 directly.
        categories.push_back(row.texts[categoryText]);
    }
    return categories;
}

std::vector<std::string> GbkAll(const std::vector<std::string> &utf8)
{
    std::vector<std::string> out;
    for (const std::string &text : utf8) {
        out.push_back(ConvertUtf8ToGbk(text));
    }
    return out;
}

struct LetterCase
{
    const char *category; // UTF-8
    char letter;          // 0: under no letter
};

// Latin letters of either case go under their capital. A Chinese category goes under the initial
// of its first character's reading: 腾讯 under T, 爱奇艺 under A. A leading space, punctuation, a
// full-width letter, a radical or the empty string gives no letter.
const LetterCase letterCases[] = {
    {"QQ", 'Q'},     {"qq邮箱", 'Q'}, {"腾讯", 'T'},     {"张三", 'Z'}, {"爱奇艺", 'A'}, {"饿了么", 'E'}, {"欧洲", 'O'},
    {"一号店", 'Y'}, {"五八", 'W'},   {"中国银行", 'Z'}, {"常用", 'C'}, {"上网", 'S'},   {"a", 'A'},      {"z", 'Z'},
    {"Zoo", 'Z'},    {"百度", 'B'},   {" QQ", 0},        {"-x", 0},     {"亻人", 0},     {"氵水", 0},     {"Ａ", 0},
    {"（公司）", 0}, {"", 0},         {"@mail", 0},      {"[game]", 0}, {"`x", 0},       {"{x", 0},
};

class CategoryLetterCase : public ::testing::TestWithParam<LetterCase>
{
};

TEST_P(CategoryLetterCase, FilesTheCategoryUnderItsLetter)
{
    const LetterCase c = GetParam();
    const std::optional<char> letter = CategoryLetter(ConvertUtf8ToGbk(c.category));
    if (c.letter == 0) {
        EXPECT_FALSE(letter.has_value()) << c.category << " gave " << letter.value_or('?');
    } else {
        EXPECT_EQ(letter, c.letter) << c.category;
    }
    // A letter gives its class counted from A, so Q gives 16 and Z gives 25. Without a letter, the
    // empty string is emptyCategory and any other text is unletteredCategory.
    const CategoryClass expected = c.letter != 0                     ? static_cast<CategoryClass>(c.letter - 'A')
                                   : std::string(c.category).empty() ? emptyCategory
                                                                     : unletteredCategory;
    EXPECT_EQ(CategoryClassOf(ConvertUtf8ToGbk(c.category)), expected) << c.category;
}

// Only a leading ASCII digit gives digitCategory. A digit after a letter leaves the letter's
// class, so "a1" is class 0.
TEST(CategoryClass, ADigitFirstIsAClassOfItsOwn)
{
    for (const char *category : {"0day", "9", "5x"}) {
        EXPECT_EQ(CategoryClassOf(category), digitCategory) << category;
    }
    EXPECT_EQ(CategoryClassOf("a1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Categories, CategoryLetterCase, ::testing::ValuesIn(letterCases));

TEST(CategoryLetter, RawBytesOutsideTheChineseRowsFallUnderNoLetter)
{
    for (const std::string &text : {std::string("\x81\x40"), std::string("\xB0"), std::string("\xD7\xFA"),
                                    std::string("\xB0\x40"), std::string("\xF8\xA1")}) {
        // Each of these byte strings must give no letter, including the single byte with nothing
        // after it.
        EXPECT_FALSE(CategoryLetter(text).has_value());
    }
}

// descending is the result of sorting the ascending result again, so any order it keeps among
// equal classes is the order the first sort left.
struct SortCase
{
    const char *name;
    std::vector<std::string> categories;
    std::vector<std::string> ascending;  // the categories after the first sort
    std::vector<std::string> descending; // after a second sort of that result
};

// Rows sort stably by letter class alone. In the worked example, A1 and a0 share A and keep their
// first order, as do b2 and 百度 under B. The descending pass reverses the classes, putting 淘宝
// first, but keeps A1 before a0 and b2 before 百度. Rows under no letter stay at the end, in their
// order, in both directions.
const SortCase sortCases[] = {
    {"worked example",
     {"b2", "A1", "百度", "a0", "淘宝"},
     {"A1", "a0", "b2", "百度", "淘宝"},
     {"淘宝", "b2", "百度", "A1", "a0"}},
    {"equal categories keep their order",
     {"x", "QQ", "x", "QQ", "x"},
     {"QQ", "QQ", "x", "x", "x"},
     {"x", "x", "x", "QQ", "QQ"}},
    {"vowels and initials",
     {"张", "欧", "一", "饿", "爱", "五"},
     {"爱", "饿", "欧", "五", "一", "张"},
     {"张", "一", "五", "欧", "饿", "爱"}},
    {"rows under no letter stay last in their order",
     {" space", "b", "（", "亻x", "a", "-dash"},
     {"a", "b", " space", "（", "亻x", "-dash"},
     {"b", "a", " space", "（", "亻x", "-dash"}},
    {"only rows under no letter", {"?", " ", "!"}, {"?", " ", "!"}, {"?", " ", "!"}},
    {"one row", {"z"}, {"z"}, {"z"}},
    {"no rows", {}, {}, {}},
};

class CategorySortCase : public ::testing::TestWithParam<SortCase>
{
};

// Checks that rows is a reordering of before in which every row is whole.
void ExpectWholeRowsMoved(const std::vector<RecordRow> &before, const std::vector<RecordRow> &rows)
{
    // Checked first, so seen can be indexed by an original's position. With equal sizes, no row
    // missing and none twice, rows is a permutation of before.
    ASSERT_EQ(rows.size(), before.size());
    std::vector<bool> seen(before.size(), false);
    for (const RecordRow &row : rows) {
        // A row not found among the originals had some text changed during the sort.
        const auto at = std::find(before.begin(), before.end(), row);
        ASSERT_NE(at, before.end()) << "a row came back changed: " << row.texts[accountText];
        const auto index = static_cast<std::size_t>(at - before.begin());
        EXPECT_FALSE(seen[index]) << "row " << index << " twice";
        seen[index] = true;
    }
}

TEST_P(CategorySortCase, SortsAscendingThenDescending)
{
    const SortCase &c = GetParam();
    const std::vector<RecordRow> before = RowsOf(c.categories);
    std::vector<RecordRow> rows = before;

    // The second argument asks for descending order; false sorts ascending.
    SortRowsByCategory(rows, false);
    EXPECT_EQ(CategoriesOf(rows), GbkAll(c.ascending)) << c.name;
    ExpectWholeRowsMoved(before, rows);

    SortRowsByCategory(rows, true);
    EXPECT_EQ(CategoriesOf(rows), GbkAll(c.descending)) << c.name;
    ExpectWholeRowsMoved(before, rows);
}

TEST_P(CategorySortCase, EqualCategoriesKeepTheirFormerOrder)
{
    const SortCase &c = GetParam();
    const std::vector<RecordRow> before = RowsOf(c.categories);
    for (bool descending : {false, true}) {
        // order[k] is the index in before of the row that goes to place k. Any two rows with equal
        // categories must keep their original index order, in either direction.
        const std::vector<std::size_t> order = CategorySortOrder(before, descending);
        for (std::size_t k = 1; k < order.size(); ++k) {
            for (std::size_t j = 0; j < k; ++j) {
                if (before[order[j]].texts[categoryText] == before[order[k]].texts[categoryText]) {
                    EXPECT_LT(order[j], order[k]) << c.name;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, CategorySortCase, ::testing::ValuesIn(sortCases),
                         [](const auto &tested) { return "case" + std::to_string(tested.index); });

TEST(CategorySort, ValuesKeptBesideTheRowsMoveTheSameWay)
{
    std::vector<RecordRow> rows = RowsOf({"t", "?", "b", "a", "b"});
    std::vector<std::string> besides = {"pw-t", "pw-?", "pw-b1", "pw-a", "pw-b2"};
    const std::vector<std::size_t> order = CategorySortOrder(rows, false);
    // The same order applied to a parallel vector keeps each value beside its row: the two b rows
    // keep pw-b1 before pw-b2, and "?" goes last.
    ApplyOrder(rows, order);
    ApplyOrder(besides, order);
    EXPECT_EQ(CategoriesOf(rows), GbkAll({"a", "b", "b", "t", "?"}));
    EXPECT_EQ(besides, (std::vector<std::string>{"pw-a", "pw-b1", "pw-b2", "pw-t", "pw-?"}));
}

TEST(CategorySort, ApplyOrderFollowsEveryCycleOfAPermutation)
{
    // Covers the empty order, the identity, swaps, three-cycles, mixed cycles and a full reversal.
    const std::vector<std::vector<std::size_t>> orders = {
        {}, {0}, {1, 0}, {2, 0, 1}, {1, 2, 0}, {0, 2, 1, 3}, {3, 4, 5, 0, 1, 2}, {5, 4, 3, 2, 1, 0}, {1, 0, 3, 2, 4},
    };
    for (const auto &order : orders) {
        std::vector<int> items;
        for (std::size_t i = 0; i < order.size(); ++i) {
            items.push_back(static_cast<int>(i) * 10);
        }
        ApplyOrder(items, order);
        for (std::size_t k = 0; k < order.size(); ++k) {
            // Before the call items[k] is 10·k, so afterwards place k must hold 10·order[k]. For
            // {2, 0, 1} the items become 20, 0, 10.
            EXPECT_EQ(items[k], static_cast<int>(order[k]) * 10) << "place " << k;
        }
    }
}

// Counts the moves made of it, so that a test can tell how often an item was moved.
struct Counted
{
    int value = 0;
    int *moves = nullptr;
    Counted(int initial, int *moveCount) : value(initial), moves(moveCount) {}
    // Declaring the moves deletes the copies, so ApplyOrder has to work by moving. Every move adds
    // to the one counter the items share.
    Counted(Counted &&other) noexcept : value(other.value), moves(other.moves) { ++*moves; }
    Counted &operator=(Counted &&other) noexcept
    {
        value = other.value;
        moves = other.moves;
        ++*moves;
        return *this;
    }
};

TEST(CategorySort, ApplyOrderMovesEachItemOnce)
{
    // One cycle through all 1,000 items, and a table of two-item cycles: one move per item and one per cycle.
    const std::size_t count = 1000;
    std::vector<std::size_t> rotation(count);
    std::vector<std::size_t> pairs(count);
    for (std::size_t i = 0; i < count; ++i) {
        // rotation sends item i+1 to place i, one cycle through all 1,000 items. pairs uses i^1 to
        // swap 0 with 1, 2 with 3 and so on, which gives 500 cycles.
        rotation[i] = (i + 1) % count;
        pairs[i] = i ^ 1U;
    }
    for (const auto &[order, cycles] : {std::pair{rotation, std::size_t{1}}, std::pair{pairs, count / 2}}) {
        int moves = 0;
        std::vector<Counted> items;
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            items.emplace_back(static_cast<int>(i), &moves);
        }
        // Reset after the items are built, so only ApplyOrder's moves are counted; reserve keeps
        // emplace_back from adding any.
        moves = 0;
        ApplyOrder(items, order);
        // One move per item plus one per cycle: 1,001 for the rotation and 1,500 for the pairs.
        EXPECT_EQ(moves, static_cast<int>(count + cycles));
        for (std::size_t k = 0; k < count; ++k) {
            ASSERT_EQ(items[k].value, static_cast<int>(order[k])) << "place " << k;
        }
    }
}

struct CheckCase
{
    const char *name;
    std::vector<std::string> categories;
    SortRefusal refusal;
    std::size_t row;
};

// Only ASCII 0 to 9 at the start count as digits, so a full-width digit, "/" and ":" pass. A digit
// anywhere in the table wins over an earlier empty category. For an empty category, row is the
// index of the first empty one; spaces do not make a category empty.
const CheckCase checkCases[] = {
    {"no rows", {}, SortRefusal::none, 0},
    {"letters and Chinese", {"a", "百度"}, SortRefusal::none, 0},
    {"spaces are not empty", {"a", "  "}, SortRefusal::none, 0},
    {"full-width digit", {"１号"}, SortRefusal::none, 0},
    {"bytes next to the digits", {"/x", ":x"}, SortRefusal::none, 0},
    {"digit 0", {"a", "0x"}, SortRefusal::categoryStartsWithDigit, 0},
    {"digit 9", {"9"}, SortRefusal::categoryStartsWithDigit, 0},
    {"digit wins over an earlier empty category", {"a", "", "5"}, SortRefusal::categoryStartsWithDigit, 0},
    {"first empty category", {"a", "", "b", ""}, SortRefusal::categoryIsEmpty, 1},
    {"empty first row", {"", "a"}, SortRefusal::categoryIsEmpty, 0},
    {"digit inside is fine", {"a1"}, SortRefusal::none, 0},
};

class SortCheckCase : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(SortCheckCase, RefusesAsTheTableRequires)
{
    const CheckCase &c = GetParam();
    const std::vector<RecordRow> rows = RowsOf(c.categories);
    const SortCheck check = CheckSortable(rows);
    EXPECT_EQ(check.refusal, c.refusal) << c.name;
    // row matters only for an empty category; for other refusals it is not checked.
    if (c.refusal == SortRefusal::categoryIsEmpty) {
        EXPECT_EQ(check.row, c.row) << c.name;
    }
    // CategoryStartsWithDigit must be true exactly in the cases CheckSortable refuses for a
    // leading digit.
    EXPECT_EQ(CategoryStartsWithDigit(rows), c.refusal == SortRefusal::categoryStartsWithDigit) << c.name;
}

// Index names, as the table's descriptive names hold spaces that gtest names cannot carry.
INSTANTIATE_TEST_SUITE_P(Tables, SortCheckCase, ::testing::ValuesIn(checkCases),
                         [](const auto &tested) { return "case" + std::to_string(tested.index); });

} // namespace
