#include "core/UpdateCheck.h"

#include "core/BuildConfig.h"
#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/TextConvert.h"
#include "text/TextReplace.h"

#include <QString>

namespace {

std::string_view UpToFirstZero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

bool ListsCurrentVersion(const std::string &sharePageText)
{
    return TextFind(sharePageText, ProductVersionText(), 1, false) != -1;
}

} // namespace

std::string ProductVersionText()
{
    return BuildConfig::productVersionText;
}

std::string PageTextFromUtf8(std::string_view pageBytes)
{
    const std::string_view text = UpToFirstZero(pageBytes);
    QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    decoded.remove(QChar::ReplacementCharacter);
    return ToGbk(decoded);
}

UpdateCheckStep DecideUpdateCheck(UpdateCheckMode mode, const UpdateCheckFacts &facts)
{
    if (mode == UpdateCheckMode::Automatic) {
        if (!facts.updatePromptOn || ListsCurrentVersion(facts.sharePageText)) {
            return UpdateCheckStep::Nothing;
        }
        return UpdateCheckStep::ShowNotice;
    }
    if (!facts.connected) {
        return UpdateCheckStep::TellNoConnection;
    }
    if (facts.noticeLoaded) {
        return UpdateCheckStep::ShowLoadedNotice;
    }
    return ListsCurrentVersion(facts.sharePageText) ? UpdateCheckStep::TellCurrent : UpdateCheckStep::ShowNotice;
}

std::string UpdateNotesOf(std::string_view noticePageBytes)
{
    const std::string page = PageTextFromUtf8(noticePageBytes);
    const std::string article = ExtractArticle(page, "newfont_family\">", Gbk("<!-- 正文结束 -->"));
    const std::string notes = ReplacePairs(article, {
                                                        {"<div>", ""},
                                                        {"</DIV>", "   "},
                                                        {"<br />", "\r\n"},
                                                        {"&nbsp;", ""},
                                                        {"<wbr>", ""},
                                                    });
    return notes.empty() ? Gbk("网络速度慢，没有加载出内容来哦~") : notes;
}

VisitCounts VisitCountsOf(std::string_view counterPageBytes)
{
    const std::string_view page = UpToFirstZero(counterPageBytes);
    return {TextBetween(page, Gbk("累计访问："), "&#10") + Gbk("次"),
            TextBetween(page, Gbk("今天访问："), "&#10") + Gbk("次")};
}
