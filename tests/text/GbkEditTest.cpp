#include "text/GbkEdit.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

// "中文" as UTF-8 bytes, as an imported UTF-8 file leaves them: not a GBK text.
const std::string utf8Chinese = "\xE4\xB8\xAD\xE6\x96\x87";

struct EditCase
{
    const char *name;
    std::string original;
    // The edit, made on the text as the editor shows it.
    QString (*edit)(QString shown);
    std::string expected;
};

const EditCase cases[] = {
    {"Untouched", "ab" + utf8Chinese, [](QString s) { return s; }, "ab" + utf8Chinese},
    {"TypedAtTheEnd", "ab" + utf8Chinese + "c", [](QString s) { return s + "x"; }, "ab" + utf8Chinese + "cx"},
    {"TypedAtTheStart", utf8Chinese + "ab", [](QString s) { return "x" + s; }, "x" + utf8Chinese + "ab"},
    {"TypedBetween", utf8Chinese + "-" + utf8Chinese,
     [](QString s) { return s.insert(s.indexOf('-') + 1, QString::fromUtf8("汉")); },
     utf8Chinese + "-" + Gbk("汉") + utf8Chinese},
    {"ChangedInTheMiddle", utf8Chinese + "abc" + utf8Chinese,
     [](QString s) { return s.replace(QStringLiteral("b"), QStringLiteral("XY")); },
     utf8Chinese + "aXYc" + utf8Chinese},
    {"AllReplaced", "ab" + utf8Chinese, [](QString) { return QStringLiteral("new"); }, "new"},
    {"AllDeleted", utf8Chinese, [](QString) { return QString(); }, ""},
    {"LeadByteAloneAtTheEnd", "ab\xB0", [](QString s) { return "x" + s; }, "xab\xB0"},
    // A lone byte (here the last of a UTF-8 character) would take in the typed "c" as its second byte: it becomes
    // "?" instead.
    {"TypedRightAfterALoneLeadByte", "ab\xB0", [](QString s) { return s + "c"; }, "ab?c"},
    {"TypedRightAfterUtf8", "ab" + utf8Chinese, [](QString s) { return s + "c"; },
     "ab" + utf8Chinese.substr(0, 5) + "?c"},
    {"LastCharacterDeleted", "ab" + utf8Chinese, [](QString s) { return s.chopped(1); },
     std::string("ab") + utf8Chinese.substr(0, 5)},
    {"GbkTextTypedOn", Gbk("工作") + "1", [](QString s) { return s + QString::fromUtf8("号"); }, Gbk("工作1号")},
    {"RepeatedCharactersKeepTheirBytes", "aa" + utf8Chinese + "aa", [](QString s) { return s.insert(1, "a"); },
     "aaa" + utf8Chinese + "aa"},
};

class GbkEditTest : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(GbkEditTest, KeepsTheBytesNotTouched)
{
    const EditCase &c = GetParam();
    EXPECT_EQ(ToGbkKeepingUntouched(c.original, c.edit(FromGbk(c.original))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Edits, GbkEditTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<EditCase> &tested) {
                             return std::string(tested.param.name);
                         });

// Every byte string reads back as itself when nothing is edited, whatever bytes it holds.
TEST(GbkEditBytes, AnyUnchangedTextKeepsEveryByte)
{
    std::string everyByte;
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
        everyByte += static_cast<char>(255 - b + 1);
    }
    for (std::size_t length = 0; length <= everyByte.size(); length += 7) {
        const std::string original = everyByte.substr(0, length);
        EXPECT_EQ(ToGbkKeepingUntouched(original, FromGbk(original)), original) << length;
    }
}

} // namespace
