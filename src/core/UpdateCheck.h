#pragma once

#include <string>
#include <string_view>

// The update check and the update notice without windows or network: what a check decides from the pages it read,
// and the notes cut out of the notice page. Texts are GBK unless a name says otherwise.

// "Vodiviv V" and this build's version: while the share page lists it, the version is current.
std::string ProductVersionText();

// A page's bytes as text: up to the first zero byte, UTF-8 converted to GBK. Bytes that are not UTF-8 are dropped
// (the rest of the page is kept), and a character GBK cannot hold becomes "?".
std::string PageTextFromUtf8(std::string_view pageBytes);

enum class UpdateCheckMode {
    Automatic, // after a sign-in, when the connection test succeeded
    Manual,    // the settings window's "手动检查更新"
};

enum class UpdateCheckStep {
    Nothing,          // the version is current (automatic), or the prompt is switched off
    ShowNotice,       // load the notice window, fetch the notes, show it on top
    ShowLoadedNotice, // the notice window is loaded already: show it again, without reading anything
    TellNoConnection, // "电脑没联网哦！"
    TellCurrent,      // "目前木有更新哦！！"
};

struct UpdateCheckFacts
{
    std::string sharePageText;  // the share page, read first in both modes
    bool updatePromptOn = true; // the setting 是否自动提示更新 (automatic check only)
    bool connected = true;      // the connection test (manual check only)
    bool noticeLoaded = false;  // the notice window is loaded (manual check only)
};

// What a check does once the share page is read: the automatic check looks at the setting and the version only;
// the manual one at the connection, then the loaded notice window, then the version.
UpdateCheckStep DecideUpdateCheck(UpdateCheckMode mode, const UpdateCheckFacts &facts);

// The update notes of the notice page's bytes: the article between its two markers, with the page's line and
// space markup replaced; the fallback text "网络速度慢，没有加载出内容来哦~" when there is none.
std::string UpdateNotesOf(std::string_view noticePageBytes);

struct VisitCounts
{
    std::string total; // the total count followed by "次"
    std::string today; // today's count followed by "次"
};

// The two counts of the counter page, taken as GBK as it comes (up to its first zero byte): the text after
// "累计访问：" and after "今天访问：", each up to the next "&#10"; a missing one is empty, followed by "次" all the
// same.
VisitCounts VisitCountsOf(std::string_view counterPageBytes);
