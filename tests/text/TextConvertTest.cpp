#include "text/TextConvert.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

struct BetweenCase
{
    std::string text;
    std::string startMarker;
    std::string endMarker;
    int startPos;
    std::string expected;
};

TEST(TextBetween, Table)
{
    const BetweenCase cases[] = {
        {"xx%01abc%99yy", "%01", "%99", 0, "abc"},
        {"%01%99", "%01", "%99", 0, ""},
        // An end marker only before the start marker does not count.
        {"%99abc%01", "%01", "%99", 0, ""},
        {"xABCyDEFz", "abc", "def", 0, "y"},
        {"no markers here", "%01", "%99", 0, ""},
        {"%01abc", "%01", "%99", 0, ""},
        // The first start marker and the next end marker after it.
        {"%01a%99b%99", "%01", "%99", 0, "a"},
        {"%01a%01b%99", "%01", "%99", 0, "a%01b"},
        // Start positions 0 and 1 both mean the first byte; a later one skips an earlier start marker.
        {"%01a%99%01b%99", "%01", "%99", 1, "a"},
        {"%01a%99%01b%99", "%01", "%99", 2, "b"},
        {"%01a%99", "%01", "%99", 99, ""},
        // The markers overlap: the end marker is searched only after the start marker.
        {"abab", "ab", "ba", 0, ""},
        // A marker never starts on the second byte of a double-byte character (0x81 0x25 is one character).
        {"\x81%01abc%99", "%01", "%99", 0, ""},
        {"%01ab\x81%99c%99", "%01", "%99", 0, "ab\x81%99c"},
        // A start position on a second byte begins the search with the next character.
        {"\x81\x41"
         "A[x]",
         "A[", "]", 2, "x"},
        {"\xD6\xD0"
         "<"
         "\xCE\xC4"
         ">",
         "<", ">", 0, "\xCE\xC4"},
        // Empty markers are never found.
        {"abc", "", "c", 0, ""},
        {"abc", "a", "", 0, ""},
        {"", "a", "b", 0, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextBetween(c.text, c.startMarker, c.endMarker, c.startPos), c.expected)
            << "text=" << c.text << " start=" << c.startMarker << " end=" << c.endMarker << " pos=" << c.startPos;
    }
}

TEST(TextConversion, ChineseBothWays)
{
    EXPECT_EQ(Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(GbkToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(Utf8ToGbk("plain ascii"), "plain ascii");
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk("更新啦!!!!(*＾-＾*)")), "更新啦!!!!(*＾-＾*)");
}

TEST(TextConversion, EmptyAndZeroByteEndTheText)
{
    EXPECT_EQ(Utf8ToGbk(""), "");
    EXPECT_EQ(GbkToUtf8(""), "");
    EXPECT_EQ(Utf8ToGbk(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(GbkToUtf8(std::string("\xD6\xD0\0\xCE\xC4", 5)), "\xE4\xB8\xAD");
}

TEST(TextConversion, UnconvertibleInputBecomesReplacementCharacters)
{
    // A character GBK lacks (an emoji) gives "?".
    EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80"
                        "b"),
              "a?b");
    // A lone lead byte at the end of GBK text becomes U+FFFD.
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a\xEF\xBF\xBD");
}

} // namespace
