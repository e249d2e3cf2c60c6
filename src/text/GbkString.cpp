#include "text/GbkString.h"

#include <algorithm>

namespace {

unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool MatchesAt(std::string_view text, size_t at, std::string_view what, bool ignoreCase)
{
    if (at + what.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i < what.size(); ++i) {
        auto a = static_cast<unsigned char>(text[at + i]);
        auto b = static_cast<unsigned char>(what[i]);
        if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b) {
            return false;
        }
    }
    return true;
}

} // namespace

int TextLength(std::string_view text)
{
    return static_cast<int>(text.size());
}

std::string TextLeft(std::string_view text, int n)
{
    if (n <= 0) {
        return {};
    }
    return std::string(text.substr(0, static_cast<size_t>(n)));
}

std::string TextRight(std::string_view text, int n)
{
    if (n <= 0) {
        return {};
    }
    size_t count = std::min(text.size(), static_cast<size_t>(n));
    return std::string(text.substr(text.size() - count));
}

std::string TextMiddle(std::string_view text, int start, int n)
{
    size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    if (from >= text.size() || n == 0) {
        return {};
    }
    return std::string(text.substr(from, n < 0 ? std::string_view::npos : static_cast<size_t>(n)));
}

int TextFind(std::string_view text, std::string_view what, int start, bool ignoreCase)
{
    if (what.empty()) {
        return -1;
    }
    size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    // Walk character by character from the text's start so that a lead byte's partner is never a match start,
    // even when start itself points into the middle of the text.
    size_t i = 0;
    while (i < text.size()) {
        if (i >= from && MatchesAt(text, i, what, ignoreCase)) {
            return static_cast<int>(i + 1);
        }
        i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return -1;
}

std::vector<std::string> TextSplit(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    int from = 1;
    for (int at = TextFind(text, separator, from); at != -1; at = TextFind(text, separator, from)) {
        parts.push_back(TextMiddle(text, from, at - from));
        from = at + TextLength(separator);
    }
    parts.push_back(TextMiddle(text, from));
    return parts;
}

std::string TextUpperAscii(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else {
            out[i] = static_cast<char>(FoldAscii(c));
        }
    }
    return out;
}

std::string TextReplaceAll(std::string_view text, std::string_view what, std::string_view with)
{
    if (what.empty()) {
        return std::string(text);
    }
    std::string out;
    int from = 1;
    for (int at = TextFind(text, what, from); at != -1; at = TextFind(text, what, from)) {
        out += TextMiddle(text, from, at - from);
        out += with;
        from = at + TextLength(what);
    }
    out += TextMiddle(text, from);
    return out;
}
