#include "text/TextReplace.h"

#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/TextConvert.h"

namespace {

std::string ReplaceOne(std::string_view text, const ReplacePair &pair, const ReplaceOptions &options)
{
    if (pair.find.empty()) {
        return std::string(text);
    }
    const bool ignoreCase = !options.caseSensitive;
    const int findLength = TextLength(pair.find);
    std::string out;
    // The first search walks from the text's start so that startPos cannot split a character; later ones go on
    // from the end of the last replacement, which keeps the whole pass linear in the text's length.
    int at = TextFind(text, pair.find, options.startPos, ignoreCase);
    int from = 1;
    int done = 0;
    while (at != -1 && (options.count < 0 || done < options.count)) {
        out += TextMiddle(text, from, at - from);
        out += pair.replacement;
        from = at + findLength;
        ++done;
        const int next = TextFind(text.substr(static_cast<size_t>(from - 1)), pair.find, 1, ignoreCase);
        at = next == -1 ? -1 : from - 1 + next;
    }
    out += TextMiddle(text, from);
    return out;
}

} // namespace

std::string ReplacePairs(std::string_view text, const std::vector<ReplacePair> &pairs, ReplaceOptions options)
{
    std::string result(text);
    for (const auto &pair : pairs) {
        result = ReplaceOne(result, pair, options);
    }
    return result;
}

std::string ExtractArticle(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                           int startPos, bool ignoreCase)
{
    const std::string &quoteToken = Gbk("#引号");
    const std::string start = TextReplaceAll(startMarker, quoteToken, "\"");
    const std::string end = TextReplaceAll(endMarker, quoteToken, "\"");
    return TextBetween(text, start, end, startPos, ignoreCase);
}
