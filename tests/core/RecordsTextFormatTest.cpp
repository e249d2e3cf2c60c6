/*
 * Tests the plain-text export and import of record rows. Export writes each row's eight texts,
 * each followed by "--", ends the row with CR LF, and writes an empty text as two spaces. Import
 * reads the bytes as a stream of "--"-ended values and takes them eight at a time, whatever the
 * line ends. Values left over at the end are counted as dropped. The import cases fix the byte
 * rules for CR LF, lone CR and LF, zero bytes and GBK lead bytes. Import also reports whether the
 * text is well-formed GBK.
 */
#include "core/RecordsTextFormat.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Texts beyond eight are ignored, and missing ones stay empty.
RecordRow Row(std::vector<std::string> texts)
{
    RecordRow row;
    for (std::size_t i = 0; i < RecordRow::textCount && i < texts.size(); ++i) {
        row.texts[i] = texts[i];
    }
    return row;
}

// The file line of eight values, written out by hand: each value, "--", and CR LF at the end.
std::string Line(const std::vector<std::string> &values)
{
    std::string line;
    for (const std::string &value : values) {
        line += value + "--";
    }
    return line + "\r\n";
}

struct ExportCase
{
    const char *name;
    std::vector<RecordRow> rows;
    std::string bytes;
};

// Markers and line ends inside values are exported unchanged, so such a row does not import back
// as the same row.
const ExportCase exportCases[] = {
    {"no rows", {}, ""},
    {"one full row",
     {Row({"c", "acc", "pw", "138", "a@b.c", "n1", "n2", "http://x"})},
     Line({"c", "acc", "pw", "138", "a@b.c", "n1", "n2", "http://x"})},
    {"empty account",
     {Row({"c", "", "pw", "138", "a@b.c", "n1", "n2", "http://x"})},
     Line({"c", "  ", "pw", "138", "a@b.c", "n1", "n2", "http://x"})},
    {"all empty", {RecordRow{}}, Line({"  ", "  ", "  ", "  ", "  ", "  ", "  ", "  "})},
    {"markers, line ends and spaces unchanged",
     {Row({"a--b", "x\r\ny", "\n", " ", "   ", "-", "--", "\r"})},
     Line({"a--b", "x\r\ny", "\n", " ", "   ", "-", "--", "\r"})},
    {"GBK bytes as they are",
     {Row({Gbk("网络游戏"), Gbk("张三"), "p", "", "", Gbk("备注"), "", ""})},
     Line({Gbk("网络游戏"), Gbk("张三"), "p", "  ", "  ", Gbk("备注"), "  ", "  "})},
    {"rows in order",
     {Row({"1", "a", "b", "c", "d", "e", "f", "g"}), Row({"2", "h", "i", "j", "k", "l", "m", "n"})},
     Line({"1", "a", "b", "c", "d", "e", "f", "g"}) + Line({"2", "h", "i", "j", "k", "l", "m", "n"})},
};

class RecordsExport : public ::testing::TestWithParam<ExportCase>
{
};

TEST_P(RecordsExport, WritesTheFileBytes)
{
    EXPECT_EQ(ExportRecordsText(GetParam().rows), GetParam().bytes) << GetParam().name;
}

// Case names contain spaces, which gtest does not allow in parameter names, so the index is used
// instead.
INSTANTIATE_TEST_SUITE_P(Tables, RecordsExport, ::testing::ValuesIn(exportCases),
                         [](const auto &tested) { return "case" + std::to_string(tested.index); });

// Two sets of distinct values, so a row shifted by even one value shows up in a comparison.
const std::vector<std::string> eight = {"c", "a", "p", "m", "e", "n1", "n2", "u"};
const std::vector<std::string> eightMore = {"C", "A", "P", "M", "E", "N1", "N2", "U"};

// Values joined with their marker but no line end, for input whose last line has no CR LF or whose
// line ends are not CR LF.
std::string Joined(const std::vector<std::string> &values, const std::string &after = "--")
{
    std::string text;
    for (const std::string &value : values) {
        text += value + after;
    }
    return text;
}

struct ImportCase
{
    const char *name;
    std::string bytes;
    std::vector<RecordRow> rows;
    // The number of values read that never became part of a row.
    std::size_t dropped;
};

// Some traces. Seven values then a full line give the row 1–7 plus "c", and the other seven values
// are dropped. "a-\r\n-b" joins into a marker, giving ten values, so one row and 2 dropped. Bare
// LF is not a line end, so it starts the next value ("\nC"), and the final "\n" is dropped. A lead
// byte pairs with the next byte, so "\x81-" never starts a marker, and "\x81\r" keeps its LF.
const ImportCase importCases[] = {
    {"empty file", "", {}, 0},
    {"one line", Line(eight), {Row(eight)}, 0},
    {"two lines", Line(eight) + Line(eightMore), {Row(eight), Row(eightMore)}, 0},
    {"no line end after the last line", Line(eight) + Joined(eightMore), {Row(eight), Row(eightMore)}, 0},
    {"two spaces stay",
     Line({"  ", "  ", "p", "  ", "  ", "  ", "  ", "  "}),
     {Row({"  ", "  ", "p", "  ", "  ", "  ", "  ", "  "})},
     0},
    {"partial last group dropped", Line(eight) + "x--y--z--w--v--", {Row(eight)}, 5},
    {"fewer than eight values", "a--b--c--", {}, 3},
    {"eighth value empty without its closing marker", Line(eight) + "1--2--3--4--5--6--7--\r\n", {Row(eight)}, 7},
    {"eighth value without closing marker still counts",
     Line(eight) + "1--2--3--4--5--6--7--8",
     {Row(eight), Row({"1", "2", "3", "4", "5", "6", "7", "8"})},
     0},
    {"values counted across lines",
     "1--2--3--4--\r\n5--6--7--8--\r\n",
     {Row({"1", "2", "3", "4", "5", "6", "7", "8"})},
     0},
    {"a line of seven values shifts the next row",
     "1--2--3--4--5--6--7--\r\n" + Line(eight),
     {Row({"1", "2", "3", "4", "5", "6", "7", "c"})},
     7},
    {"marker inside a value splits it",
     Line({"a--b", "2", "3", "4", "5", "6", "7", "8"}),
     {Row({"a", "b", "2", "3", "4", "5", "6", "7"})},
     1},
    {"LF line ends stay at the start of the next row",
     Joined(eight) + "\n" + Joined(eightMore) + "\n",
     {Row(eight), Row({"\nC", "A", "P", "M", "E", "N1", "N2", "U"})},
     1},
    {"lone CR stays",
     Joined({"a\rb", "2", "3", "4", "5", "6", "7", "8\r"}),
     {Row({"a\rb", "2", "3", "4", "5", "6", "7", "8\r"})},
     0},
    {"CR LF inside a value is removed",
     Joined({"a\r\nb", "2", "3", "4", "5", "6", "7", "8"}),
     {Row({"ab", "2", "3", "4", "5", "6", "7", "8"})},
     0},
    {"CR LF between two dashes makes a marker",
     "a-\r\n-b--2--3--4--5--6--7--8--9--",
     {Row({"a", "b", "2", "3", "4", "5", "6", "7"})},
     2},
    {"zero byte ends the text", Line(eight) + std::string("x\0", 2) + Line(eightMore), {Row(eight)}, 1},
    {"zero byte first", std::string("\0", 1) + Line(eight), {}, 0},
    {"double-byte character with '-' as its second byte",
     Joined({"\x81-", "\x81-x", "3", "4", "5", "6", "7", "8"}),
     {Row({"\x81-", "\x81-x", "3", "4", "5", "6", "7", "8"})},
     0},
    {"lead byte before CR LF keeps the LF",
     Joined({"\x81\r\n", "2", "3", "4", "5", "6", "7", "8"}),
     {Row({"\x81\r\n", "2", "3", "4", "5", "6", "7", "8"})},
     0},
    {"empty values between adjacent markers count", "----------------", {RecordRow{}}, 0},
    {"text without a marker is one value", "just text", {}, 1},
    {"UTF-8 bytes taken as they are",
     Line({"\xE7\xBD\x91\xE7\xBB\x9C", "2", "3", "4", "5", "6", "7", "8"}),
     {Row({"\xE7\xBD\x91\xE7\xBB\x9C", "2", "3", "4", "5", "6", "7", "8"})},
     0},
    // Read as GBK, the last byte of a three-byte UTF-8 character starts a pair with the first dash.
    {"odd-length UTF-8 value takes the first dash of its marker",
     Line({"\xE7\xBD\x91", "2", "3", "4", "5", "6", "7", "8"}),
     {},
     7},
};

class RecordsImport : public ::testing::TestWithParam<ImportCase>
{
};

TEST_P(RecordsImport, GroupsValuesIntoRows)
{
    const ImportCase &c = GetParam();
    // The rows and the dropped count are both checked, so a case can yield no rows and still
    // report how many values it read.
    const ImportedRecords imported = ImportRecordsText(c.bytes);
    EXPECT_EQ(imported.rows, c.rows) << c.name;
    EXPECT_EQ(imported.droppedValues, c.dropped) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Tables, RecordsImport, ::testing::ValuesIn(importCases),
                         [](const auto &tested) { return "case" + std::to_string(tested.index); });

TEST(RecordsTextFormat, RoundTripGivesTheRowsBackWithEmptyValuesAsTwoSpaces)
{
    std::vector<RecordRow> rows;
    // Across 300 rows, (i + t) % 7 == 0 leaves a text empty: for example row 0, text 0 and row 1,
    // text 6.
    for (int i = 0; i < 300; ++i) {
        RecordRow row;
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            // Every seventh value empty; the rest mix ASCII, GBK and single dashes.
            if ((i + static_cast<int>(t)) % 7 != 0) {
                row.texts[t] = Gbk("账号") + std::to_string(i) + "-" + std::to_string(t);
            }
        }
        rows.push_back(row);
    }
    // Each empty text comes back as two spaces, and no value is dropped. The single dashes such as
    // "0-1" never form a marker.
    const ImportedRecords back = ImportRecordsText(ExportRecordsText(rows));
    ASSERT_EQ(back.rows.size(), rows.size());
    EXPECT_EQ(back.droppedValues, 0u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            const std::string &was = rows[i].texts[t];
            EXPECT_EQ(back.rows[i].texts[t], was.empty() ? "  " : was) << "row " << i << " text " << t;
        }
    }
}

TEST(RecordsTextFormat, ValuesLongerThanTheirFieldsStayWhole)
{
    // The text format itself applies no field widths: the 300-byte password and the note of more
    // than 5000 bytes come back whole.
    const std::string longPassword(300, 'p');
    const std::string longNote = Gbk("很长的备注") + std::string(5000, 'n');
    const RecordRow row = Row({"c", "a", longPassword, "m", "e", longNote, "n2", "u"});
    const ImportedRecords back = ImportRecordsText(ExportRecordsText({row}));
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.rows[0], row);
}

TEST(RecordsTextFormat, ImportTellsWhetherTheTextIsGbk)
{
    const struct
    {
        const char *name;
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"Ascii", "a--b--", true},
        {"GbkChinese", Gbk("邮箱--账号--"), true},
        // 中 in UTF-8: its third byte is followed by a dash, which no GBK trail byte is.
        {"Utf8Chinese", "\xe4\xb8\xad--", false},
        {"LoneLeadByteAtTheEnd", "abc\xb0", false},
        {"LeadByteBeforeControl", "\xb0\x0a--", false},
        {"Byte80", "\x80--", false},
        {"ByteFF", "\xff\xa1--", false},
        // Only the text up to the first zero byte counts.
        {"BadBytesAfterZero", std::string("a--", 3) + std::string(1, '\0') + "\xff", true},
    };
    for (const auto &c : cases) {
        // Only the wellFormedGbk flag is checked here. A lead byte at the end or before a control
        // byte, the byte 0x80 and a pair starting with 0xFF all count as malformed.
        EXPECT_EQ(ImportRecordsText(c.bytes).wellFormedGbk, c.wellFormed) << c.name;
    }
}

} // namespace
