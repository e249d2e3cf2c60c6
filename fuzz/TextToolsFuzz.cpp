#include "text/TextConvert.h"
#include "text/TextReplace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

// Markers, pairs and positions are cut from the input; the text is what is left. Besides not crashing, the tools
// must agree with each other where their rules coincide.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::string startMarker = provider.ConsumeRandomLengthString(16);
    const std::string endMarker = provider.ConsumeRandomLengthString(16);
    const int startPos = provider.ConsumeIntegralInRange<int>(-2, 64);
    const bool ignoreCase = provider.ConsumeBool();
    ReplaceOptions options;
    options.count = provider.ConsumeIntegralInRange<int>(-1, 8);
    options.startPos = provider.ConsumeIntegralInRange<int>(-2, 64);
    options.caseSensitive = provider.ConsumeBool();
    std::vector<ReplacePair> pairs(provider.ConsumeIntegralInRange<std::size_t>(0, 5));
    for (auto &pair : pairs) {
        pair.find = provider.ConsumeRandomLengthString(8);
        pair.replacement = provider.ConsumeRandomLengthString(8);
    }
    const std::string text = provider.ConsumeRemainingBytesAsString();

    const std::string between = TextBetween(text, startMarker, endMarker, startPos);
    Check(between.empty() || text.find(between) != std::string::npos);

    const std::string article = ExtractArticle(text, startMarker, endMarker, startPos, ignoreCase);
    Check(article.empty() || text.find(article) != std::string::npos);
    // Without the quote token and ignoring case, cutting an article is the marker search.
    if (ignoreCase && startMarker.find('#') == std::string::npos && endMarker.find('#') == std::string::npos) {
        Check(article == TextBetween(text, startMarker, endMarker, startPos));
    }

    (void)ReplacePairs(text, pairs, options);
    // Replacing every find text by itself (matched exactly), or nothing at all, changes nothing.
    if (options.caseSensitive) {
        std::vector<ReplacePair> same = pairs;
        for (auto &pair : same) {
            pair.replacement = pair.find;
        }
        Check(ReplacePairs(text, same, options) == text);
    }
    ReplaceOptions none = options;
    none.count = 0;
    Check(ReplacePairs(text, pairs, none) == text);

    (void)Utf8ToGbk(text);
    (void)GbkToUtf8(text);
    return 0;
}
