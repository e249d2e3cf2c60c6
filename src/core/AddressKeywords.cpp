/*
 * Scans a constant table of six entries in order, using one helper that converts each UTF-8
 * keyword to GBK and searches the GBK cell text for it. The first entry whose keyword is found
 * settles the result by itself.
 */
#include "core/AddressKeywords.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

#include <array>

namespace {

struct KeywordEntry
{
    const char *keyword1; // UTF-8 source literals, compared as GBK
    const char *keyword2;
    const char *exception; // nullptr: none
    // The text that replaces the whole cell; on a hit it is copied into a new std::string.
    const char *page;
};

// Youku returns to a browser's start page after signing in; the cburl value is that address percent-encoded.
constexpr std::array<KeywordEntry, 6> keywordTable{{
    {"baidu", "百度", nullptr, "https://passport.baidu.com/v2/?login"},
    {"qq", "空间", "exe", "http://qzone.qq.com"},
    {"微博", "weibo", nullptr, "http://weibo.com"},
    {"优酷", "youku", ".exe", "http://www.youku.com/user/login/?cburl=http%3A%2F%2Fwww.hao123.com%2F"},
    {"乐视", "leshi", nullptr, "http://www.lemall.com/login.html"},
    {"淘宝", "taobao", nullptr, "https://login.taobao.com/member/login.jhtml"},
}};

bool Contains(std::string_view text, const char *utf8Keyword)
{
    // The keyword is converted afresh on every call, so one lookup makes up to two conversions for
    // each entry it tries, plus one for an exception. A result of -1 from TextFind is the only
    // miss.
    return TextFind(text, ConvertUtf8ToGbk(utf8Keyword), 1, false) != -1;
}

} // namespace

std::optional<std::string> AddressKeywordPage(std::string_view cellText)
{
    for (const KeywordEntry &entry : keywordTable) {
        if (!Contains(cellText, entry.keyword1) && !Contains(cellText, entry.keyword2)) {
            continue;
        }
        if (entry.exception != nullptr && Contains(cellText, entry.exception)) {
            return std::nullopt;
        }
        return std::string(entry.page);
    }
    return std::nullopt;
}
