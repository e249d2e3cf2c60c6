#pragma once

#include <string>
#include <string_view>
#include <vector>

// Find-and-replace pairs and article cutting for the update notice and the text import. GBK byte strings.

struct ReplacePair
{
    std::string find;
    std::string replacement;
};

struct ReplaceOptions
{
    int count = -1;             // occurrences each pair replaces at most (0: none); below 0: every occurrence
    int startPos = 1;           // 1-based byte position where replacing begins; below 1 counts as 1
    bool caseSensitive = false; // false: ASCII letters match regardless of case
};

// Applies the pairs in order (the callers give at most five), each to the result of the one before. A pair
// replaces left to right from startPos; the scan goes on after each replaced occurrence, which is never searched
// again, and no match starts on the second byte of a double-byte character. A pair with an empty find text
// changes nothing.
std::string ReplacePairs(std::string_view text, const std::vector<ReplacePair> &pairs, ReplaceOptions options = {});

// The bytes after the first startMarker found from startPos (below 1 counts as 1) up to the next endMarker after
// it; "" when either is missing or empty. A "#引号" in a marker stands for a double quote, so that markers
// written in settings or code can hold one.
std::string ExtractArticle(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                           int startPos = 1, bool ignoreCase = false);
