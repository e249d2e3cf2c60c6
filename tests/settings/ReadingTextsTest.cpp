/*
 * Checks the help and change-log text resources, read as GBK: they must use only CRLF line ends,
 * and the help must have its sections, its twelve numbered functions in order and each address
 * keyword. The change log must have dated version headers in a fixed format and numbered items
 * between them. Lines for the change-log checks are split on CRLF after converting from GBK.
 */
#include "settings/SettingsResources.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string HelpText()
{
    return ReadGbkTextResource(QStringLiteral(":/settings/help.txt"));
}

std::string ChangeLogText()
{
    return ReadGbkTextResource(QStringLiteral(":/settings/changelog.txt"));
}

QStringList Lines(const std::string &gbk)
{
    return FromGbk(gbk).split(QStringLiteral("\r\n"));
}

TEST(ReadingTexts, UseCrLfLineEndsOnly)
{
    for (const std::string &text : {HelpText(), ChangeLogText()}) {
        // More than 2000 bytes makes an empty or cut-short read fail here, not in the later
        // checks.
        ASSERT_GT(text.size(), 2000u);
        // Every LF must follow a CR, and every CR must come before an LF.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            }
            if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
            }
        }
    }
}

TEST(ReadingTexts, HelpHasItsThreePartsAndTwelveFunctionsInOrder)
{
    const std::string help = HelpText();
    // As the checks show, TextFind gives a byte offset and -1 when the text is absent.
    int foreword = TextFind(help, Gbk("【前言】"));
    int notice = TextFind(help, Gbk("【重要提示】"));
    int functions = TextFind(help, Gbk("【功能】"));
    // The foreword mark is expected one byte into the text.
    EXPECT_EQ(foreword, 1);
    EXPECT_GT(notice, foreword);
    EXPECT_GT(functions, notice);

    // The settings-file warning belongs to the important notice.
    int settingsFile = TextFind(help, Gbk("\"Q配置.ini\""));
    EXPECT_GT(settingsFile, notice);
    EXPECT_LT(settingsFile, functions);

    int last = functions;
    // Each function mark is the number in brackets followed by a full-width colon. It must come
    // after the previous one and appear only once; the third argument of TextFind is where the
    // search starts.
    for (int n = 1; n <= 12; ++n) {
        std::string mark = "[" + std::to_string(n) + "]" + Gbk("：");
        int at = TextFind(help, mark);
        ASSERT_GT(at, last) << "function " << n << " missing or out of order";
        EXPECT_EQ(TextFind(help, mark, at + 1), -1) << "function " << n << " twice";
        last = at;
    }
    EXPECT_EQ(TextFind(help, "[13]"), -1);
    EXPECT_NE(TextFind(help, "Vodiviv"), -1);
}

TEST(ReadingTexts, HelpNamesEveryAddressKeyword)
{
    const std::string help = HelpText();
    for (const char *keyword :
         {"baidu", "百度", "qq", "空间", "微博", "weibo", "优酷", "youku", "乐视", "leshi", "淘宝", "taobao"}) {
        // Keywords are written in UTF-8 and converted to GBK so that they match the resource
        // bytes.
        EXPECT_NE(TextFind(help, ConvertUtf8ToGbk(keyword)), -1) << keyword;
    }
}

TEST(ReadingTexts, ChangeLogVersionsRunFromSixDownToFourInTheHeaderFormat)
{
    const QStringList lines = Lines(ChangeLogText());
    // A header is six equals signs, a date y.m.d, three dashes, a version V digit.digit that may
    // carry the suffix, then seven equals signs.
    static const QRegularExpression header(
        QStringLiteral("^={6}(\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})---(V\\d\\.\\d(?:正式版)?)={7}$"));
    ASSERT_FALSE(lines.isEmpty());
    ASSERT_TRUE(header.match(lines.first()).hasMatch()) << lines.first().toStdString();
    EXPECT_EQ(header.match(lines.first()).captured(4), QStringLiteral("V6.0正式版"));

    QStringList versions;
    QDate previous;
    // Any line that starts with an equals sign must be a valid header, and dates must fall
    // strictly from one header to the next.
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1Char('='))) {
            continue;
        }
        QRegularExpressionMatch m = header.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        ASSERT_TRUE(date.isValid()) << line.toStdString();
        if (previous.isValid()) {
            EXPECT_LT(date, previous) << line.toStdString();
        }
        previous = date;
        versions << m.captured(4);
    }
    EXPECT_EQ(versions, QStringList({QStringLiteral("V6.0正式版"), QStringLiteral("V5.3"), QStringLiteral("V5.2"),
                                     QStringLiteral("V5.1"), QStringLiteral("V5.0"), QStringLiteral("V4.0")}));
}

TEST(ReadingTexts, ChangeLogItemsAreNumberedAndSeparatedByBlankLines)
{
    const QStringList lines = Lines(ChangeLogText());
    static const QRegularExpression item(QStringLiteral("^(\\d+)、\\S"));
    // Before a header there must be a blank line and at least one item of the previous version.
    // Items count from 1. From item 2 on, each item needs a blank line before it, and two blank
    // lines in a row fail.
    int expected = 0; // number of the next item; 0 right after a header
    bool blankBefore = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1Char('='))) {
            EXPECT_TRUE(i == 0 || blankBefore) << "no blank line before line " << i + 1;
            EXPECT_TRUE(i == 0 || expected > 1) << "version without items before line " << i + 1;
            expected = 1;
            blankBefore = false;
            continue;
        }
        if (line.isEmpty()) {
            EXPECT_FALSE(blankBefore) << "two blank lines at line " << i + 1;
            blankBefore = true;
            continue;
        }
        QRegularExpressionMatch m = item.match(line);
        ASSERT_TRUE(m.hasMatch()) << "line " << i + 1 << " is not an item";
        EXPECT_EQ(m.captured(1).toInt(), expected) << "line " << i + 1;
        EXPECT_TRUE(expected == 1 || blankBefore) << "no blank line before line " << i + 1;
        ++expected;
        blankBefore = false;
    }
    // The last version must also have items.
    EXPECT_GT(expected, 1);
}

} // namespace
