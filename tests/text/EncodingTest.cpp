#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each thread's converters live on from one text to the next: a text cut short in the middle of a character, or
// holding bytes the converter refused, leaves nothing behind for the text converted after it. glibc's GBK and UTF-8
// converters keep no state between calls (a character cut short is left in the input, not taken in), so this holds
// with or without the reset before each text in Encoding.cpp, which iconv's contract asks for; it checks that a
// converter reused after a conversion that ended on an error converts the next text whole.
TEST(EncodingReuse, ATextAfterACutOrRefusedOneConvertsWhole)
{
    const std::string zhongWen = "\xD6\xD0\xCE\xC4"; // 中文 in GBK
    const std::string zhongWenUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
    const std::string before[] = {"a\xD6", "\xD6", "\xFF", "\x81\x30", zhongWen};
    for (const std::string &first : before) {
        SCOPED_TRACE(first);
        ConvertGbkToUtf8(first);
        EXPECT_EQ(ConvertGbkToUtf8(zhongWen), zhongWenUtf8);
        EXPECT_EQ(ConvertGbkToUtf8("b\xCE"), "b\xEF\xBF\xBD");
    }
    const std::string beforeUtf8[] = {"a\xE4\xB8", "\xE4", "\xF0\x9F\x98\x80", "\xC0", zhongWenUtf8};
    for (const std::string &first : beforeUtf8) {
        SCOPED_TRACE(first);
        ConvertUtf8ToGbk(first);
        EXPECT_EQ(ConvertUtf8ToGbk(zhongWenUtf8), zhongWen);
        EXPECT_EQ(ConvertUtf8ToGbk("\xAD"
                                   "b"),
                  "?b");
        EXPECT_TRUE(GbkCanHold(QString::fromUtf8("中文 abc")));
    }
}

// Several threads convert at once, each with converters of its own, and each gets what one thread alone would.
TEST(EncodingReuse, ThreadsConvertAtOnce)
{
    std::vector<std::string> gbkTexts;
    std::vector<std::string> utf8Texts;
    for (int i = 0; i < 8; ++i) {
        utf8Texts.push_back("第" + std::to_string(i) + "行：账号信息备注" + std::string(static_cast<size_t>(i), 'x'));
        gbkTexts.push_back(ConvertUtf8ToGbk(utf8Texts.back()));
    }
    constexpr int rounds = 3000;
    std::vector<int> wrong(gbkTexts.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < gbkTexts.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                wrong[t] += ConvertGbkToUtf8(gbkTexts[t]) != utf8Texts[t];
                wrong[t] += ConvertUtf8ToGbk(utf8Texts[t]) != gbkTexts[t];
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
}

} // namespace
