/*
 * Tests the records search strip. RunSearch scans a table through a cell-reader callback and fills
 * a SearchState with the 1-based rows whose text holds the keyword. NextMatch and PreviousMatch
 * then walk those rows with wrap-around, reporting each row and its 1-based place in the list. A
 * row is searched as its eight fields joined by "--", so a keyword can run across field ends. GBK
 * double-byte characters match only on character boundaries, and keywords that are empty or
 * contain an ASCII space are refused. Several cases start from stale state to show what a search
 * replaces and what it leaves alone.
 */
#include "core/RecordsSearch.h"

#include "text/Encoding.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Row = std::array<std::string, 8>;

// The table as the strip reads it: row 1 is rows[0].
SearchCellReader ReaderOf(const std::vector<Row> &rows)
{
    // Row and field are 1-based, so (1, 1) reads rows[0][0]. The reader holds a reference to rows,
    // so the table must outlive every search that uses the reader.
    return [&rows](int row, int field) -> std::string_view {
        return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(field - 1)];
    };
}

// A function-local static, so every parameterized case reads the same four rows. Row 2's password
// is the literal mask text and row 4 is entirely empty.
const std::vector<Row> &Table()
{
    static const std::vector<Row> rows = {
        {Gbk("邮箱"), "alice", "pw1", "138", "a@x.cn", "", "", "mail.example"},
        {Gbk("游戏"), "Bob", "***********", "", "", Gbk("啊啊"), "", ""},
        {"bank", "carol", "Secret", "", "", "", Gbk("中文　备注"), "http://b"},
        {"", "", "", "", "", "", "", ""},
    };
    return rows;
}

struct SearchCase
{
    const char *name;
    std::string keyword;
    SearchOutcome outcome;
    std::vector<int> matches;
};

class RecordsSearchCases : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(RecordsSearchCases, FindsTheRowsThatHoldTheKeyword)
{
    const SearchCase &c = GetParam();
    // Stale matches and positions are preloaded so the test can see that the search replaces them
    // rather than adding to them.
    SearchState search;
    search.matches = {7, 8};
    search.nextPos = 5;
    search.prevPos = 4;
    const std::vector<Row> &rows = Table();
    EXPECT_EQ(RunSearch(search, static_cast<int>(rows.size()), ReaderOf(rows), c.keyword), c.outcome);
    // Every case that is not Found expects an empty list, so a NoMatch or BadKeyword outcome also
    // clears the preloaded {7, 8}.
    EXPECT_EQ(search.matches, c.matches);
    // A failed or refused search must leave done false.
    EXPECT_EQ(search.done, c.outcome == SearchOutcome::Found);
    if (c.outcome == SearchOutcome::Found) {
        // Only a Found search is checked for resetting both walk positions to zero.
        EXPECT_EQ(search.nextPos, 0);
        EXPECT_EQ(search.prevPos, 0);
    }
}

// Each case name becomes the gtest parameter name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keywords, RecordsSearchCases,
    ::testing::Values(
        // Every row text holds the separator, the empty row too.
        SearchCase{"Separator", "--", SearchOutcome::Found, {1, 2, 3, 4}},
        // The end of one field, the separator and the start of the next.
        SearchCase{"AcrossFields", "pw1--13", SearchOutcome::Found, {1}},
        SearchCase{"AcrossEmptyFields", "Secret------", SearchOutcome::Found, {3}},
        // A hidden password is searched as the asterisks the table shows.
        SearchCase{"Asterisk", "*", SearchOutcome::Found, {2}},
        SearchCase{"LetterCaseCounts", "bob", SearchOutcome::NoMatch, {}},
        SearchCase{"UpperCase", "Bob", SearchOutcome::Found, {2}},
        SearchCase{"Chinese", Gbk("啊"), SearchOutcome::Found, {2}},
        // "啊啊" is B0A1 B0A1: A1B0 ("“") lies across the two characters and must not be found there.
        SearchCase{"NotFromASecondByte", Gbk("“"), SearchOutcome::NoMatch, {}},
        // Only the ASCII space is refused; a full-width one is an ordinary character.
        SearchCase{"FullWidthSpace", Gbk("　"), SearchOutcome::Found, {3}},
        SearchCase{"AsciiSpace", "alice x", SearchOutcome::BadKeyword, {}},
        SearchCase{"LeadingSpace", " alice", SearchOutcome::BadKeyword, {}},
        SearchCase{"Empty", "", SearchOutcome::BadKeyword, {}}),
    [](const auto &tested) { return std::string(tested.param.name); });

// With zero rows, RunSearch returns NoRows before touching the state: matches, done and both
// positions stay exactly as preloaded, unlike NoMatch, which clears the matches.
TEST(RecordsSearch, AnEmptyTableChangesNothing)
{
    SearchState search;
    search.matches = {3, 5};
    search.done = true;
    search.nextPos = 2;
    search.prevPos = 2;
    const std::vector<Row> none;
    EXPECT_EQ(RunSearch(search, 0, ReaderOf(none), "x"), SearchOutcome::NoRows);
    EXPECT_EQ(search.matches, (std::vector<int>{3, 5}));
    EXPECT_TRUE(search.done);
    EXPECT_EQ(search.nextPos, 2);
    EXPECT_EQ(search.prevPos, 2);
}

// Rows whose first field is "m" match the keyword "m"; the others hold "x".
std::vector<Row> RowsMatchingAt(int rowCount, const std::vector<int> &matching)
{
    // Every row holds "x" in field 1 and nothing else, so the keyword "m" can match only the
    // listed rows, which are 1-based.
    std::vector<Row> rows(static_cast<std::size_t>(rowCount), Row{"x", "", "", "", "", "", "", ""});
    for (int row : matching) {
        rows[static_cast<std::size_t>(row - 1)][0] = "m";
    }
    return rows;
}

// Asserts Found, so callers must list at least one matching row.
SearchState Searched(const std::vector<Row> &rows)
{
    SearchState search;
    EXPECT_EQ(RunSearch(search, static_cast<int>(rows.size()), ReaderOf(rows), "m"), SearchOutcome::Found);
    return search;
}

using Walk = std::vector<std::pair<char, SearchStep>>; // 'n' next, 'p' previous, and what it must show

void ExpectWalk(SearchState &search, const Walk &walk)
{
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const auto &[button, expected] = walk[i];
        // Each expected pair is {row, position}, and each failure message names its step, counted
        // from 1.
        const SearchStep step = button == 'n' ? NextMatch(search) : PreviousMatch(search);
        EXPECT_EQ(step.row, expected.row) << "step " << i + 1;
        EXPECT_EQ(step.position, expected.position) << "step " << i + 1;
    }
}

struct WalkCase
{
    const char *name;
    std::vector<int> matching; // rows of a 12-row table
    Walk walk;
};

class RecordsSearchWalks : public ::testing::TestWithParam<WalkCase>
{
};

// Each case builds a 12-row table with only its listed rows matching, searches for "m", then
// presses the buttons in order.
TEST_P(RecordsSearchWalks, StepsAndWraps)
{
    const std::vector<Row> rows = RowsMatchingAt(12, GetParam().matching);
    SearchState search = Searched(rows);
    ExpectWalk(search, GetParam().walk);
}

// With matches {2, 5, 9}, a fresh search behaves as if it stands on the first match. So 'n' first
// shows {5, 2}, while 'p' wraps straight to {9, 3}. In "Mixed", next then previous returns to the
// same match, so both directions move from one shared current match.
INSTANTIATE_TEST_SUITE_P(
    Walks, RecordsSearchWalks,
    ::testing::Values(
        WalkCase{"NextWrapsToTheFirst", {2, 5, 9}, {{'n', {5, 2}}, {'n', {9, 3}}, {'n', {2, 1}}, {'n', {5, 2}}}},
        WalkCase{"PreviousFromTheFirstGoesToTheLast",
                 {2, 5, 9},
                 {{'p', {9, 3}}, {'p', {5, 2}}, {'p', {2, 1}}, {'p', {9, 3}}}},
        // A step in one direction leaves the other position on the same match.
        WalkCase{"Mixed", {2, 5, 9}, {{'n', {5, 2}}, {'n', {9, 3}}, {'p', {5, 2}}, {'n', {9, 3}}, {'p', {5, 2}}}},
        WalkCase{
            "AfterAWrapPreviousGoesToTheLast", {2, 5, 9}, {{'n', {5, 2}}, {'n', {9, 3}}, {'n', {2, 1}}, {'p', {9, 3}}}},
        WalkCase{"OneMatchStaysPut", {7}, {{'n', {7, 1}}, {'p', {7, 1}}, {'p', {7, 1}}, {'n', {7, 1}}}}),
    [](const auto &tested) { return std::string(tested.param.name); });

// Nine NextMatch calls on ten matches leave nextPos at 10. A new search over {3, 6, 11} must
// restart the walk: 'n' gives row 6 at position 2 and 'p' wraps to row 11 at position 3, instead
// of continuing from position 10.
TEST(RecordsSearch, ANewSearchStartsTheWalkAgain)
{
    std::vector<int> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<Row> many = RowsMatchingAt(12, ten);
    const std::vector<Row> three = RowsMatchingAt(12, {3, 6, 11});
    // Each button gets a fresh search, so the two runs do not share state.
    for (char button : {'n', 'p'}) {
        SearchState search = Searched(many);
        for (int i = 0; i < 9; ++i) {
            NextMatch(search);
        }
        ASSERT_EQ(search.nextPos, 10);
        ASSERT_EQ(RunSearch(search, 12, ReaderOf(three), "m"), SearchOutcome::Found);
        const SearchStep step = button == 'n' ? NextMatch(search) : PreviousMatch(search);
        EXPECT_EQ(step.row, button == 'n' ? 6 : 11) << button;
        EXPECT_EQ(step.position, button == 'n' ? 2 : 3) << button;
    }
}

// A first search succeeds on row 2. Then a NoMatch keyword ("q") or a refused one ("a b") must
// make both buttons return row 0 at position 0, so the earlier match is no longer walked.
TEST(RecordsSearch, StepsWithoutASuccessfulSearchShowNothing)
{
    const std::vector<Row> rows = RowsMatchingAt(4, {2});
    SearchState search = Searched(rows);
    for (const char *keyword : {"q", "a b"}) {
        RunSearch(search, 4, ReaderOf(rows), keyword);
        for (SearchStep step : {NextMatch(search), PreviousMatch(search)}) {
            EXPECT_EQ(step.row, 0) << keyword;
            EXPECT_EQ(step.position, 0) << keyword;
        }
    }
}

// The captions are GBK bytes, and the count is written in full with no digit grouping, as 100000
// shows.
TEST(RecordsSearch, LabelCaptions)
{
    EXPECT_EQ(MatchCountCaption(0), Gbk("共有：0个"));
    EXPECT_EQ(MatchCountCaption(100000), Gbk("共有：100000个"));
    EXPECT_EQ(MatchPositionCaption(1), Gbk("当前第 1 处"));
    EXPECT_EQ(MatchPositionCaption(37), Gbk("当前第 37 处"));
}

} // namespace
