/*
 * Checks the update check's decisions and text handling. These are the product version text, the
 * step chosen from the facts of an automatic or a manual check, the release notes cut out of a
 * page, the turning of page bytes from UTF-8 into GBK, and the two visit counts read from a
 * counter page. Expected texts are written in UTF-8 and turned into GBK before they are compared.
 */
#include "core/UpdateCheck.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Step = UpdateCheckStep;

TEST(UpdateCheck, ProductVersionTextNamesTheProductAndThisBuild)
{
    const std::string text = ProductVersionText();
    EXPECT_EQ(text.rfind("Vodiviv V", 0), 0u);
    EXPECT_GT(text.size(), std::string("Vodiviv V").size());
}

TEST(UpdateCheck, DecisionsOfBothModes)
{
    // listed holds this build's own version text in a list item, and newer holds a different
    // version text, V99.0.0.
    const std::string listed = "<li>" + ProductVersionText() + ".zip</li>";
    const std::string newer = "<li>Vodiviv V99.0.0.zip</li>";
    // As the case names show, the facts are, in order, the share page, the update prompt setting,
    // whether there is a connection and whether a notice is already loaded. An empty page lacks
    // the version text too, so the automatic check shows the notice.
    struct Case
    {
        const char *name;
        UpdateCheckMode mode;
        UpdateCheckFacts facts;
        Step expected;
    } cases[] = {
        {"automatic, newer version", UpdateCheckMode::Automatic, {newer, true, true, false}, Step::ShowNotice},
        {"automatic, current version", UpdateCheckMode::Automatic, {listed, true, true, false}, Step::Nothing},
        {"automatic, prompt off", UpdateCheckMode::Automatic, {newer, false, true, false}, Step::Nothing},
        {"automatic, unreadable share page", UpdateCheckMode::Automatic, {"", true, true, false}, Step::ShowNotice},
        // The automatic check never looks at the connection or a loaded notice.
        {"automatic ignores manual facts", UpdateCheckMode::Automatic, {newer, true, false, true}, Step::ShowNotice},
        {"manual, offline", UpdateCheckMode::Manual, {newer, true, false, true}, Step::TellNoConnection},
        {"manual, notice loaded", UpdateCheckMode::Manual, {listed, true, true, true}, Step::ShowLoadedNotice},
        {"manual, current version", UpdateCheckMode::Manual, {listed, true, true, false}, Step::TellCurrent},
        {"manual, newer version", UpdateCheckMode::Manual, {newer, true, true, false}, Step::ShowNotice},
        // The manual check ignores the prompt setting.
        {"manual, prompt off", UpdateCheckMode::Manual, {newer, false, true, false}, Step::ShowNotice},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecideUpdateCheck(c.mode, c.facts), c.expected) << c.name;
    }
}

TEST(UpdateCheck, VersionSearchCountsLetterCase)
{
    // With its first letter lowered, the version text is no longer found, so the manual check
    // takes the page for a newer version.
    std::string lower = ProductVersionText();
    lower[0] = 'v';
    EXPECT_EQ(DecideUpdateCheck(UpdateCheckMode::Manual, {lower, true, true, false}), Step::ShowNotice);
}

TEST(UpdateCheck, NotesAreCutOutOfThePageAndCleaned)
{
    // The notes are the text between the start marker and the first end marker after it. Without
    // both, a fixed message saying that the network was slow and nothing loaded takes their place;
    // an end marker before the start does not count.
    const std::string start = "<p class=\"newfont_family\">";
    const std::string end = "<!-- 正文结束 -->";
    struct Case
    {
        const char *name;
        std::string page;  // UTF-8
        std::string notes; // UTF-8
    } cases[] = {
        {"markup replaced in order, case ignored", "head" + start + "<DIV>a</div><br />b&nbsp;<wbr>" + end + "tail",
         "a   \r\nb"},
        {"no start marker", "a" + end, "网络速度慢，没有加载出内容来哦~"},
        {"no end marker", start + "a", "网络速度慢，没有加载出内容来哦~"},
        {"end marker only before the start", end + start + "a", "网络速度慢，没有加载出内容来哦~"},
        {"end before start, another after", end + start + "新版本" + end, "新版本"},
        {"empty page", "", "网络速度慢，没有加载出内容来哦~"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpdateNotesOf(c.page), ConvertUtf8ToGbk(c.notes)) << c.name;
    }
}

TEST(UpdateCheck, PageBytesThatAreNotUtf8AreDroppedNotCutShort)
{
    // The invalid bytes between the two characters are skipped without ending the text, but the
    // zero byte does end it, so "after zero" is not kept.
    const std::string page = std::string("前\xff\xfe后") + std::string(1, '\0') + "after zero";
    EXPECT_EQ(PageTextFromUtf8(page), Gbk("前后"));
    // A character GBK cannot hold becomes "?".
    EXPECT_EQ(PageTextFromUtf8("a\xF0\x9F\x98\x80z"), "a?z");
}

TEST(VisitCounter, CountsBetweenTheirMarkers)
{
    // Each count is the text between its marker and the next &#10 reference, with the suffix 次
    // appended. A missing marker or end reference leaves the suffix alone. A zero byte ends the
    // page, so a today count after it is not found.
    struct Case
    {
        const char *name;
        std::string page; // GBK
        const char *total;
        const char *today;
    } cases[] = {
        {"both", Gbk("累计访问：1234&#10今天访问：56&#10"), "1234次", "56次"},
        {"today first", Gbk("今天访问：7&#10累计访问：89&#10"), "89次", "7次"},
        {"markers missing", "nothing here", "次", "次"},
        {"no end reference", Gbk("累计访问：12"), "次", "次"},
        {"cut at a zero byte", Gbk("累计访问：3&#10") + std::string(1, '\0') + Gbk("今天访问：4&#10"), "3次", "次"},
    };
    for (const Case &c : cases) {
        const VisitCounts counts = VisitCountsOf(c.page);
        EXPECT_EQ(counts.total, ConvertUtf8ToGbk(c.total)) << c.name;
        EXPECT_EQ(counts.today, ConvertUtf8ToGbk(c.today)) << c.name;
    }
}

} // namespace
