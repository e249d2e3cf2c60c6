/*
 * Checks ReplacePairs and ExtractArticle, which both work on GBK bytes and never begin a match on
 * the second byte of a double-byte character. ReplacePairs applies find-and-replace pairs in list
 * order, each on the previous result. ExtractArticle returns the text between a start and an end
 * marker. By these cases, ReplaceOptions hold a per-pair count (-1 for all), a start position
 * counted from 1, and a case-sensitive switch that is off by default.
 */
#include "text/TextReplace.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

// The pairs the update notice strips from the article, in their order.
std::vector<ReplacePair> NoticePairs()
{
    // Order matters: each pair runs on the text the earlier pairs left.
    return {{"<div>", ""}, {"</DIV>", "   "}, {"<br />", "\r\n"}, {"&nbsp;", ""}, {"<wbr>", ""}};
}

TEST(ReplacePairs, NoticePairsIgnoreCase)
{
    // Case is ignored by default, so <DIV> and </div> match; the closing tag becomes three spaces
    // and the break becomes CRLF.
    EXPECT_EQ(ReplacePairs("<DIV>a</div><br />b&nbsp;", NoticePairs()), "a   \r\nb");
    EXPECT_EQ(ReplacePairs("<Div>x<WBR>y</Div>", NoticePairs()), "xy   ");
}

TEST(ReplacePairs, ImportRemovesLineBreaks)
{
    // Every CRLF is removed, while the lone trailing CR stays.
    EXPECT_EQ(ReplacePairs("a\r\nb\r\n\r\nc\r", {{"\r\n", ""}}), "abc\r");
}

struct ReplaceCase
{
    const char *name;
    std::string text;
    std::vector<ReplacePair> pairs;
    ReplaceOptions options;
    std::string expected;
};

TEST(ReplacePairs, Table)
{
    // Start positions count bytes from 1; a start below 1 acts as 1, and one past the end replaces
    // nothing. Count 2 with start 2 on xxxxx changes bytes 2 and 3 only, giving xyyxx.
    const ReplaceCase cases[] = {
        {"every occurrence by default", "aXbxc", {{"x", "-"}}, {}, "a-b-c"},
        {"case-sensitive", "aXbxc", {{"x", "-"}}, {-1, 1, true}, "aXb-c"},
        {"count limits each pair", "xxxx", {{"x", "y"}}, {2, 1, false}, "yyxx"},
        {"count zero replaces nothing", "xxxx", {{"x", "y"}}, {0, 1, false}, "xxxx"},
        {"start position", "x.x.x", {{"x", "y"}}, {-1, 2, false}, "x.y.y"},
        {"start position below 1", "x.x", {{"x", "y"}}, {-1, -5, false}, "y.y"},
        {"start position past the end", "x.x", {{"x", "y"}}, {-1, 9, false}, "x.x"},
        {"count and start together", "xxxxx", {{"x", "y"}}, {2, 2, false}, "xyyxx"},
        {"replaced text is not searched again", "aaa", {{"a", "aa"}}, {}, "aaaaaa"},
        {"non-overlapping, left to right", "aaaa", {{"aa", "b"}}, {}, "bb"},
        {"each pair works on the result before it", "ab", {{"a", "b"}, {"b", "c"}}, {}, "cc"},
        {"empty find leaves the text", "abc", {{"", "z"}, {"b", "B"}}, {}, "aBc"},
        {"no pairs", "abc", {}, {}, "abc"},
        {"empty text", "", {{"a", "b"}}, {}, ""},
        {"replacement may be longer or empty", "a-b-c", {{"-", "<->"}, {"b", ""}}, {}, "a<-><->c"},
        // 0x81 0x41 is one character: its second byte is no "A" (nor "a" ignoring case).
        {"second byte never matches",
         "\x81\x41"
         "aA",
         {{"A", "_"}},
         {},
         "\x81\x41"
         "__"},
        {"start on a second byte",
         "\x81\x41"
         "A",
         {{"A", "_"}},
         {-1, 2, true},
         "\x81\x41"
         "_"},
        {"double-byte find text",
         "\xD6\xD0"
         "x"
         "\xD6\xD0",
         {{"\xD6\xD0", "Z"}},
         {},
         "ZxZ"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReplacePairs(c.text, c.pairs, c.options), c.expected) << c.name;
    }
}

struct ArticleCase
{
    const char *name;
    std::string text;
    std::string startMarker;
    std::string endMarker;
    int startPos;
    bool ignoreCase;
    std::string expected;
};

TEST(ExtractArticle, Table)
{
    const std::string end = Gbk("<!-- 正文结束 -->");
    const std::string start = "newfont_family\">";
    // The end marker counts only after the start marker. A start marker that is empty, missing or
    // inside a double-byte character gives empty text. The quote token in a marker stands for a
    // double quote.
    const ArticleCase cases[] = {
        {"article between the markers", "<p newfont_family\">notes" + end + "tail", start, end, 1, false, "notes"},
        {"start marker missing, end present", "notes" + end, start, end, 1, false, ""},
        {"end marker missing", "<p newfont_family\">notes", start, end, 1, false, ""},
        {"end before start: the next end after the start counts", "x" + end + "newfont_family\">notes" + end, start,
         end, 1, false, "notes"},
        {"end only before start", end + "newfont_family\">notes", start, end, 1, false, ""},
        {"quote token in a marker", "<p newfont_family\">notes" + end, Gbk("newfont_family#引号>"), end, 1, false,
         "notes"},
        {"case-sensitive by default", "[A]x[/a]", "[a]", "[/a]", 1, false, ""},
        {"ignore case", "[A]x[/a]", "[a]", "[/a]", 1, true, "x"},
        {"start position skips an earlier start", "[a]1[/a][a]2[/a]", "[a]", "[/a]", 2, false, "2"},
        {"start position below 1", "[a]1[/a]", "[a]", "[/a]", -3, false, "1"},
        {"adjacent markers", "[a][/a]", "[a]", "[/a]", 1, false, ""},
        {"empty start marker", "[a]1[/a]", "", "[/a]", 1, false, ""},
        {"marker inside a double-byte character", "\x81[a]1[/a]", "[a]", "[/a]", 1, false, ""},
    };
    for (const auto &c : cases) {
        // Here ignoreCase false means case-sensitive, so [a] does not find [A]; start positions
        // below 1 act as 1.
        EXPECT_EQ(ExtractArticle(c.text, c.startMarker, c.endMarker, c.startPos, c.ignoreCase), c.expected) << c.name;
    }
}

} // namespace
