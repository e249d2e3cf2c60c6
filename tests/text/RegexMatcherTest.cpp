/*
 * Checks the GBK regular-expression helpers and the RegexMatcher class. By these cases,
 * CountRegexMatches and GetRegexMatch find ASCII digits and report failures through the system
 * message sink. RegexMatcher's Search stores matches that GetMatchText, GetSubMatchText and
 * ReplaceMatches then read. The fixture records every message, so each test states exactly which
 * one, if any, was shown. Positions are zero-based byte offsets into the GBK subject, while match
 * and group numbers start at 1.
 */
#include "text/RegexMatcher.h"

#include "text/Encoding.h"
#include "text/SystemMessage.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Message = std::pair<std::string, std::string>;

// Records every system message shown during a test, as (title, text) in GBK.
class RegexMessages : public ::testing::Test
{
protected:
    // The sink lambda captures this, so it must be removed before the fixture is destroyed.
    void SetUp() override
    {
        SetSystemMessageSink(
            [this](const std::string &title, const std::string &text) { shown.emplace_back(title, text); });
    }
    // Clearing the sink keeps later code from writing into this destroyed fixture's vector.
    void TearDown() override { SetSystemMessageSink(nullptr); }

    static Message NoMatch() { return {Gbk("信息："), Gbk("匹配失败，请检检查正则语句是否有误，数量：0")}; }
    static Message BadIndex() { return {Gbk("信息："), Gbk("参数二 - 匹配索引必须大于0。")}; }

    std::vector<Message> shown;
};

TEST_F(RegexMessages, DigitsInOrder)
{
    EXPECT_EQ(CountRegexMatches("a1b22c"), 3);
    EXPECT_EQ(GetRegexMatch("a1b22c", 1), "1");
    EXPECT_EQ(GetRegexMatch("a1b22c", 2), "2");
    EXPECT_EQ(GetRegexMatch("a1b22c", 3), "2");
    EXPECT_TRUE(shown.empty());
}

TEST_F(RegexMessages, DigitsAmongDoubleByteCharacters)
{
    // A creation stamp as the settings file holds it; its second bytes are never read as digits.
    const std::string stamp = Gbk("2024年3月9日 08:05:07");
    const std::string digits = "2024390805"
                               "07";
    // The stamp holds twelve ASCII digits, 2024 3 9 08 05 07, returned one by one in order; the
    // second bytes of the Chinese characters between them are never taken as digits.
    ASSERT_EQ(CountRegexMatches(stamp), static_cast<int>(digits.size()));
    for (size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(GetRegexMatch(stamp, static_cast<int>(i) + 1), digits.substr(i, 1)) << i;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(RegexMessages, NoDigitShowsNoMatchMessage)
{
    EXPECT_EQ(CountRegexMatches(""), 0);
    EXPECT_EQ(shown, std::vector<Message>{NoMatch()});
    shown.clear();
    EXPECT_EQ(GetRegexMatch("abc", 1), "");
    EXPECT_EQ(shown, std::vector<Message>{NoMatch()});
}

TEST_F(RegexMessages, OnlyAsciiDigitsCount)
{
    // Full-width digits, circled, bracketed and stopped numbers, Roman numerals and Chinese numerals all exist in
    // GBK; none is an ASCII digit.
    const char *othersUtf8 = "０１２３４５６７８９①⑴⒈ⅫⅰⅨ〇一二三";
    // Makes sure every character really exists in GBK, so the converted text holds these
    // characters rather than replacement marks.
    ASSERT_TRUE(GbkCanHold(QString::fromUtf8(othersUtf8)));
    const std::string others = ConvertUtf8ToGbk(othersUtf8);
    EXPECT_EQ(CountRegexMatches(others), 0);
    EXPECT_EQ(shown, std::vector<Message>{NoMatch()});
    shown.clear();
    // Only the ASCII 7 counts, between a full-width nine and a circled one.
    const std::string mixed = Gbk("９a7①");
    EXPECT_EQ(CountRegexMatches(mixed), 1);
    EXPECT_EQ(GetRegexMatch(mixed, 1), "7");
    EXPECT_TRUE(shown.empty());
}

TEST_F(RegexMessages, MatchNumberBelowOneShowsMessage)
{
    // Zero and a negative number both give empty text and the bad-index message; shown is cleared
    // first so each round checks only its own message.
    for (int i : {0, -1}) {
        shown.clear();
        EXPECT_EQ(GetRegexMatch("a1b2", i), "");
        EXPECT_EQ(shown, std::vector<Message>{BadIndex()}) << i;
    }
}

TEST_F(RegexMessages, MatchNumberAboveCountIsSilent)
{
    EXPECT_EQ(GetRegexMatch("a1b2", 3), "");
    // Asking past the last match gives empty text without any message, also with the third
    // argument.
    EXPECT_EQ(GetRegexMatch("a1b2", 1, 1), "");
    EXPECT_TRUE(shown.empty());
}

TEST_F(RegexMessages, NoSinkShowsNothing)
{
    // With the sink cleared, the no-match case reaches no recorder, so shown stays empty.
    SetSystemMessageSink(nullptr);
    EXPECT_EQ(CountRegexMatches("none"), 0);
    EXPECT_TRUE(shown.empty());
}

struct SearchCase
{
    const char *name;
    std::string pattern;
    std::string subject;
    bool caseSensitive;
    bool multiline;
    bool global;
    int expectedCount;
};

TEST(RegexMatcher, SettingsTable)
{
    const SearchCase cases[] = {
        {"ignore case by default", "abc", "xABCx", false, true, true, 1},
        {"case-sensitive", "abc", "xABCx", true, true, true, 0},
        {"multiline anchors at each line", "^b", "a\nb\nb", false, true, true, 2},
        {"single-line anchors at the start only", "^b", "a\nb\nb", false, false, true, 0},
        {"global finds every match", "[0-9]", "1a2b3", false, false, true, 3},
        {"not global keeps the first", "[0-9]", "1a2b3", false, false, false, 1},
        {"not global, no match", "[0-9]", "abc", false, false, false, 0},
        {"valid pattern, empty subject", "[0-9]", "", false, false, true, 0},
    };
    for (const auto &c : cases) {
        RegexMatcher matcher;
        // Search returns true for every valid pattern here, even without a match; only the count
        // shows how the switches changed the search.
        EXPECT_TRUE(matcher.Search(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global)) << c.name;
        EXPECT_EQ(matcher.GetMatchCount(), c.expectedCount) << c.name;
    }
}

TEST(RegexMatcher, RejectedPatternKeepsNoMatches)
{
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Search("[0-9]", "1"));
    // A rejected pattern returns false and drops the earlier match of "1", yet GetPattern still
    // reports the rejected text.
    EXPECT_FALSE(matcher.Search("[0-9", "123"));
    EXPECT_EQ(matcher.GetMatchCount(), 0);
    EXPECT_EQ(matcher.GetMatchText(1), "");
    EXPECT_EQ(matcher.GetPattern(), "[0-9");
    EXPECT_EQ(matcher.ReplaceMatches("x"), "");
}

TEST(RegexMatcher, QuoteTokenOnlyWithSwitch)
{
    const std::string pattern = Gbk("#引号[a-z]+#引号");
    RegexMatcher matcher;
    // The sixth argument turns each quote token into a double quote, as GetPattern shows; without
    // it the token is searched literally and nothing matches.
    ASSERT_TRUE(matcher.Search(pattern, "say \"hi\"", false, true, true, true));
    EXPECT_EQ(matcher.GetPattern(), "\"[a-z]+\"");
    EXPECT_EQ(matcher.GetMatchText(1), "\"hi\"");
    ASSERT_TRUE(matcher.Search(pattern, "say \"hi\""));
    EXPECT_EQ(matcher.GetPattern(), pattern);
    EXPECT_EQ(matcher.GetMatchCount(), 0);
    EXPECT_EQ(RegexMatcher().GetPattern(), "");
}

TEST(RegexMatcher, MatchTextAndBytePositionInGbk)
{
    const std::string subject = Gbk("中1文1");
    RegexMatcher matcher;
    // Matching works on whole GBK characters: "文." takes the digit after 文 in one match and the x
    // in the next.
    ASSERT_TRUE(matcher.Search(Gbk("文."), subject + Gbk("文x")));
    EXPECT_EQ(matcher.GetMatchText(1), Gbk("文1"));
    EXPECT_EQ(matcher.GetMatchText(2), Gbk("文x"));

    ASSERT_TRUE(matcher.Search("[0-9]", subject));
    int position = 0;
    EXPECT_EQ(matcher.GetMatchText(1, &position), "1");
    // 中 takes bytes 0 and 1, so the first 1 is at byte 2 and the second, after 文, at byte 5; a
    // missing match sets -1.
    EXPECT_EQ(position, 2);
    // The second "1" is found at its own place, not at the first equal text.
    EXPECT_EQ(matcher.GetMatchText(2, &position), "1");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(matcher.GetMatchText(3, &position), "");
    EXPECT_EQ(position, -1);
    EXPECT_EQ(matcher.GetMatchText(0), "");
}

TEST(RegexMatcher, SubMatches)
{
    RegexMatcher matcher;
    // There are two matches, "a1" and "ab2"; optional group 2 is empty in the first and "b" at
    // byte 5 in the second. Group 0, a group above 3 and match 3 all give empty text.
    ASSERT_TRUE(matcher.Search("(a)(b)?([0-9])", "xa1 ab2"));
    ASSERT_EQ(matcher.GetMatchCount(), 2);
    EXPECT_EQ(matcher.GetSubMatchCount(), 3);
    EXPECT_EQ(matcher.GetSubMatchText(1, 1), "a");
    EXPECT_EQ(matcher.GetSubMatchText(1, 2), "");
    EXPECT_EQ(matcher.GetSubMatchText(1, 3), "1");
    int position = 0;
    EXPECT_EQ(matcher.GetSubMatchText(2, 2, &position), "b");
    EXPECT_EQ(position, 5);
    EXPECT_EQ(matcher.GetSubMatchText(2, 4), "");
    EXPECT_EQ(matcher.GetSubMatchText(2, 0), "");
    EXPECT_EQ(matcher.GetSubMatchText(3, 1), "");
    ASSERT_TRUE(matcher.Search("(a)", "xyz"));
    EXPECT_EQ(matcher.GetSubMatchCount(), 0);
}

TEST(RegexMatcher, ReplaceMatches)
{
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Search("([a-z])([0-9])", Gbk("中a1-b2")));
    // Each match is replaced and the text between matches is kept: $2$1 swaps letter and digit.
    EXPECT_EQ(matcher.ReplaceMatches("<$2$1>"), Gbk("中<1a>-<2b>"));
    // $` and $' are the whole subject before and after the match, not the text since the previous
    // match: for b2 the prefix is 中a1-.
    EXPECT_EQ(matcher.ReplaceMatches("[$&|$`|$']"), Gbk("中[a1|中|-b2]-[b2|中a1-|]"));
    // $$ gives one dollar sign, while $0, $3 with only two groups, and a trailing $ stay literal.
    EXPECT_EQ(matcher.ReplaceMatches("$$ $0 $3 $"), Gbk("中$ $0 $3 $-$ $0 $3 $"));
    // "$12" with two groups is group 1 followed by "2".
    EXPECT_EQ(matcher.ReplaceMatches("$12"), Gbk("中a2-b2"));
    // With global off only the first digit matches, so only it is replaced.
    ASSERT_TRUE(matcher.Search("[0-9]", "1a2", false, true, false));
    EXPECT_EQ(matcher.ReplaceMatches(Gbk("数")), Gbk("数a2"));
    // A matcher that never searched gives empty text.
    EXPECT_EQ(RegexMatcher().ReplaceMatches("x"), "");
}

} // namespace
