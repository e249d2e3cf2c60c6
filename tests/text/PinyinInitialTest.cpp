/*
 * Checks GetPinyinInitial, which gives the pinyin initial of the first reading of a GBK string's
 * first character. When that syllable has no initial it gives the bare final; for anything else it
 * gives empty text. One test walks every position of the Chinese rows. It proves that only the
 * listed strokes, the radical forms and five unassigned positions go without an initial.
 */
#include "text/PinyinInitial.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Each character is written as UTF-8 and turned into GBK inside the test so the table stays
// readable; initial is the expected result, such as "zh" for 张 or "ai" for 爱.
struct ReadingCase
{
    const char *character; // UTF-8, converted to GBK
    const char *initial;
};

// Worked examples of the sort, common surnames and words of well-known service names, and syllables without an
// initial consonant, which count under their final.
const ReadingCase readingCases[] = {
    {"腾", "t"},  {"讯", "x"},  {"张", "zh"}, {"三", "s"},  {"爱", "ai"}, {"奇", "q"},  {"艺", "y"},   {"百", "b"},
    {"淘", "t"},  {"饿", "e"},  {"欧", "ou"}, {"一", "y"},  {"五", "w"},  {"王", "w"},  {"李", "l"},   {"赵", "zh"},
    {"刘", "l"},  {"陈", "ch"}, {"杨", "y"},  {"黄", "h"},  {"吴", "w"},  {"周", "zh"}, {"徐", "x"},   {"孙", "s"},
    {"马", "m"},  {"朱", "zh"}, {"胡", "h"},  {"郭", "g"},  {"何", "h"},  {"高", "g"},  {"林", "l"},   {"罗", "l"},
    {"郑", "zh"}, {"梁", "l"},  {"谢", "x"},  {"宋", "s"},  {"唐", "t"},  {"许", "x"},  {"韩", "h"},   {"冯", "f"},
    {"邓", "d"},  {"曹", "c"},  {"彭", "p"},  {"萧", "x"},  {"田", "t"},  {"董", "d"},  {"潘", "p"},   {"袁", "y"},
    {"蔡", "c"},  {"蒋", "j"},  {"任", "r"},  {"沈", "sh"}, {"钟", "zh"}, {"邹", "z"},  {"孔", "k"},   {"钱", "q"},
    {"微", "w"},  {"博", "b"},  {"优", "y"},  {"酷", "k"},  {"视", "sh"}, {"宝", "b"},  {"空", "k"},   {"间", "j"},
    {"京", "j"},  {"东", "d"},  {"支", "zh"}, {"付", "f"},  {"邮", "y"},  {"箱", "x"},  {"游", "y"},   {"戏", "x"},
    {"招", "zh"}, {"商", "sh"}, {"工", "g"},  {"建", "j"},  {"农", "n"},  {"中", "zh"}, {"国", "g"},   {"移", "y"},
    {"动", "d"},  {"联", "l"},  {"通", "t"},  {"电", "d"},  {"信", "x"},  {"里", "l"},  {"抖", "d"},   {"音", "y"},
    {"快", "k"},  {"手", "sh"}, {"美", "m"},  {"团", "t"},  {"阿", "a"},  {"安", "an"}, {"昂", "ang"}, {"奥", "ao"},
    {"额", "e"},  {"恩", "en"}, {"二", "er"}, {"哦", "o"},  {"从", "c"},  {"层", "c"},  {"草", "c"},   {"嗯", "n"},
};

class PinyinInitialReading : public ::testing::TestWithParam<ReadingCase>
{
};

TEST_P(PinyinInitialReading, GivesTheInitialOfTheFirstReading)
{
    const ReadingCase c = GetParam();
    // The UTF-8 form goes into the failure message, so a failing case names its character
    // readably.
    EXPECT_EQ(GetPinyinInitial(ConvertUtf8ToGbk(c.character)), c.initial) << c.character;
}

// No name generator is given, so the instances are numbered in table order.
INSTANTIATE_TEST_SUITE_P(Characters, PinyinInitialReading, ::testing::ValuesIn(readingCases));

// Only the first double-byte character is read: 淘宝 followed by ASCII still gives "t".
TEST(PinyinInitial, LooksOnlyAtTheFirstCharacter)
{
    EXPECT_EQ(GetPinyinInitial(Gbk("张三")), "zh");
    EXPECT_EQ(GetPinyinInitial(Gbk("爱奇艺")), "ai");
    EXPECT_EQ(GetPinyinInitial(Gbk("淘宝") + "abc"), "t");
}

struct NoReadingCase
{
    const char *name;
    std::string text;
};

// Each text must give empty output; the last case shows that a leading ASCII byte ends the lookup
// even though a Chinese character follows it.
const NoReadingCase noReadingCases[] = {
    {"empty", ""},
    {"ASCII letters", "zhang"},
    {"lone lead byte", "\xB0"},
    {"trail byte below the range", "\xB0\x40"},
    {"trail byte 0xFF", "\xB0\xFF"},
    {"lead byte below the Chinese rows", "\xA3\xC1"},
    {"GBK extension character", "\x81\x40"},
    {"lead byte above the Chinese rows", "\xF8\xA1"},
    {"first unassigned position", "\xD7\xFA"},
    {"last unassigned position", "\xD7\xFE"},
    {"ASCII before a Chinese character", " \xD5\xC5"},
};

class PinyinInitialNoReading : public ::testing::TestWithParam<NoReadingCase>
{
};

TEST_P(PinyinInitialNoReading, GivesEmptyText)
{
    EXPECT_EQ(GetPinyinInitial(GetParam().text), "") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Texts, PinyinInitialNoReading, ::testing::ValuesIn(noReadingCases));

// Strokes and combining forms of radicals have no reading of their own as a category's first character.
const char *const components[] = {"丨", "丿", "丶", "亠", "冂", "冖", "冫", "凵", "刂", "勹", "匚", "卩", "厶", "廴",
                                  "彐", "彡", "彳", "忄", "扌", "攵", "氵", "灬", "犭", "疒", "礻", "衤", "讠", "钅",
                                  "饣", "纟", "阝", "辶", "艹", "宀", "亻", "廾", "夂", "尢", "虍", "丬", "巛", "肀"};

TEST(PinyinInitial, EveryOtherChineseCharacterHasAnInitialOfTheList)
{
    const std::set<std::string> allowed = {"b",  "p",  "m",   "f",  "d",  "t",  "n",  "l",  "g", "k", "h", "j",
                                           "q",  "x",  "zh",  "ch", "sh", "r",  "z",  "c",  "s", "y", "w", "a",
                                           "ai", "an", "ang", "ao", "e",  "ei", "en", "er", "o", "ou"};
    std::set<std::string> withoutReading;
    for (const char *component : components) {
        withoutReading.insert(ConvertUtf8ToGbk(component));
    }
    // Trail bytes 0xFA to 0xFE of lead 0xD7 are the unassigned positions named in the no-reading
    // cases.
    for (int trail = 0xFA; trail <= 0xFE; ++trail) {
        withoutReading.insert(std::string{'\xD7', static_cast<char>(trail)});
    }
    // Guards the expected set itself: if two components converted to the same bytes, or one
    // equalled an unassigned position, the final comparison would check a smaller set.
    ASSERT_EQ(withoutReading.size(), std::size(components) + 5);
    std::set<std::string> foundWithout;
    // Walks lead bytes 0xB0 to 0xF7 against trail bytes 0xA1 to 0xFE, collecting empty results and
    // checking every other result against the allowed list.
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string initial = GetPinyinInitial(character);
            if (initial.empty()) {
                foundWithout.insert(character);
            } else {
                // std::hex prints lead and trail back to back, so a failure shows both bytes of
                // the character.
                EXPECT_TRUE(allowed.count(initial)) << std::hex << lead << trail << " gave " << initial;
            }
        }
    }
    // Comparing whole sets fails both ways: a component that gained an initial, or any other
    // character left without one.
    EXPECT_EQ(foundWithout, withoutReading);
}

} // namespace
