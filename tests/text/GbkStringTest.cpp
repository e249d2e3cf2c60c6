#include "text/GbkString.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

// "中" in GBK is D6 D0; its second byte is no ASCII letter, but "乙" (D2 D2) and "丁" (B6 A1) are handy too.
// "慈" is B4 C8: its second byte 0xC8 is the lead byte of other characters, so a search for "\xC8\xCB"
// ("人") must not find it straddling two characters.
const std::string zhong = "\xD6\xD0";

TEST(GbkString, LeftRightMiddleCountBytes)
{
    const std::string s = "ab" + zhong + "cd";
    EXPECT_EQ(TextLength(s), 6);
    EXPECT_EQ(TextLeft(s, 3), "ab\xD6");
    EXPECT_EQ(TextLeft(s, 99), s);
    EXPECT_EQ(TextLeft(s, 0), "");
    EXPECT_EQ(TextLeft(s, -1), "");
    EXPECT_EQ(TextRight(s, 2), "cd");
    EXPECT_EQ(TextRight(s, 99), s);
    EXPECT_EQ(TextRight(s, 0), "");
    EXPECT_EQ(TextMiddle(s, 3, 2), zhong);
    EXPECT_EQ(TextMiddle(s, 5), "cd");
    EXPECT_EQ(TextMiddle(s, 7), "");
    EXPECT_EQ(TextMiddle(s, 0, 1), "a");
}

struct FindCase
{
    std::string text;
    std::string what;
    int start;
    bool ignoreCase;
    int expected;
};

TEST(GbkString, FindTable)
{
    const FindCase cases[] = {
        {"hello", "l", 1, false, 3},
        {"hello", "l", 4, false, 4},
        {"hello", "l", 5, false, -1},
        {"hello", "L", 1, false, -1},
        {"hello", "L", 1, true, 3},
        {"HeLLo", "ll", 1, true, 3},
        {"hello", "", 1, false, -1},
        {"", "a", 1, false, -1},
        {"abc", "abcd", 1, false, -1},
        // The second byte of a double-byte character never starts a match: 0xB4 0xC8 then 0xCB 0x41.
        {"\xB4\xC8\xCB\x41", "\xC8\xCB", 1, false, -1},
        // ... but the same bytes at a character boundary are found.
        {"a\xC8\xCB", "\xC8\xCB", 1, false, 2},
        // A second byte that looks like an ASCII letter is not matched either (0x81 0x41 is one character).
        {"\x81\x41"
         "A",
         "A", 1, false, 3},
        {"\x81\x41"
         "a",
         "A", 1, true, 3},
        // A start position inside a character does not make its second byte a match start.
        {"\x81\x41"
         "A",
         "A", 2, false, 3},
        // Within one run of high bytes: B0A1 B0A1 A1B0 holds A1B0 straddling the first two characters (passed
        // over) and as the third character (found); the other way round needs the parity of the whole run.
        {"\xB0\xA1\xB0\xA1\xA1\xB0", "\xA1\xB0", 1, false, 5},
        {"\xB0\xA1\xB0\xA1\xA1\xB0", "\xA1\xB0", 3, false, 5},
        {"\xB0\xA1\xB0\xA1\xB0", "\xA1\xB0", 1, false, -1},
        {"x\xB0\xA1\xB0\xA1\xB0\xA1", "\xA1\xB0", 1, false, -1},
        {"\xB0\xA1\xB0\xA1\xA1\xB0", "\xA1\xB0", 1, true, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextFind(c.text, c.what, c.start, c.ignoreCase), c.expected)
            << "text=" << c.text << " what=" << c.what << " start=" << c.start;
    }
}

TEST(GbkString, SplitKeepsEmptyPartsAndRespectsCharacters)
{
    EXPECT_EQ(TextSplit("a--b----c", "--"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(TextSplit("a--", "--"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(TextSplit("abc", "--"), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(TextSplit("", "--").empty());
    // "\x81\x2D" is one character whose second byte is "-": no split inside it.
    EXPECT_EQ(TextSplit("\x81\x2D-x", "--"), (std::vector<std::string>{"\x81\x2D-x"}));
}

TEST(GbkString, UpperAsciiLeavesDoubleByteCharactersAlone)
{
    EXPECT_EQ(TextUpperAscii("abZ9"), "ABZ9");
    EXPECT_EQ(TextUpperAscii("\x81\x61"
                             "a"),
              "\x81\x61"
              "A");
}

TEST(GbkString, ReplaceAll)
{
    EXPECT_EQ(TextReplaceAll("a&amp;b&amp;", "&amp;", "&"), "a&b&");
    EXPECT_EQ(TextReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(TextReplaceAll("abc", "", "x"), "abc");
}

TEST(Encoding, RoundTripsAndReplacesWhatGbkLacks)
{
    EXPECT_EQ(ConvertUtf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(ConvertGbkToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(ConvertUtf8ToGbk(""), "");
    // An emoji has no GBK form: it becomes one "?" and the text around it survives.
    EXPECT_EQ(ConvertUtf8ToGbk("a\xF0\x9F\x98\x80"
                               "b"),
              "a?b");
    EXPECT_EQ(ConvertGbkToUtf8("a\xFF"
                               "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_TRUE(GbkCanHold(QString::fromUtf8("中文 abc")));
    EXPECT_FALSE(GbkCanHold(QString::fromUtf8("a\xF0\x9F\x98\x80")));
    EXPECT_EQ(ToGbk(FromGbk("\xD6\xD0"
                            "x")),
              "\xD6\xD0"
              "x");
}

TEST(Encoding, GbkLiteralIsConvertedOnceAndStable)
{
    const std::string &first = Gbk("中");
    const std::string &second = Gbk("中");
    EXPECT_EQ(first, zhong);
    EXPECT_EQ(&first, &second);
}

} // namespace
