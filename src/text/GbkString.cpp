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

size_t NextCharacter(std::string_view text, size_t i)
{
    return i + (IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1);
}

// True when byte index at starts a character, given boundary (at or before it) that does. A byte below 0x80 always
// ends a character (a one-byte character or a second byte), so only the run of bytes of 0x80 or above just before
// at matters: they pair up into characters, leaving at a start, exactly when there is an even number of them.
bool StartsCharacter(std::string_view text, size_t boundary, size_t at)
{
    size_t run = 0;
    while (at - run > boundary && IsLeadByte(static_cast<unsigned char>(text[at - run - 1]))) {
        ++run;
    }
    return run % 2 == 0;
}

// The first match at or after byte index from, scanning character by character from boundary, an index known
// to start a character (at or before from); npos when there is none. Scanning from a known boundary keeps a
// lead byte's partner from ever being a match start.
size_t FindFromBoundary(std::string_view text, std::string_view what, size_t boundary, size_t from, bool ignoreCase)
{
    if (what.empty()) {
        return std::string_view::npos;
    }
    if (!ignoreCase) {
        // The library's byte search finds the candidates; one that begins on a second byte is passed over, and the
        // byte after it starts a character, so no byte is looked at twice.
        for (size_t at = text.find(what, from); at != std::string_view::npos; at = text.find(what, at + 1)) {
            if (StartsCharacter(text, boundary, at)) {
                return at;
            }
            boundary = at + 1;
        }
        return std::string_view::npos;
    }
    for (size_t i = boundary; i < text.size(); i = NextCharacter(text, i)) {
        if (i >= from && MatchesAt(text, i, what, ignoreCase)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Calls onPart for each part between the occurrences of separator, then for the rest; linear in the text.
template <class OnPart, class OnSeparator>
void WalkParts(std::string_view text, std::string_view separator, OnPart onPart, OnSeparator onSeparator)
{
    size_t partStart = 0;
    size_t boundary = 0;
    for (size_t at = FindFromBoundary(text, separator, 0, 0, false); at != std::string_view::npos;
         at = FindFromBoundary(text, separator, boundary, partStart, false)) {
        onPart(text.substr(partStart, at - partStart));
        onSeparator();
        // The match began at a character start; resume the walk there so boundaries stay known.
        boundary = at;
        partStart = at + separator.size();
    }
    onPart(text.substr(partStart));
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
    size_t at = FindFromBoundary(text, what, 0, static_cast<size_t>(std::max(start, 1) - 1), ignoreCase);
    return at == std::string_view::npos ? -1 : static_cast<int>(at + 1);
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
    WalkParts(
        text, separator, [&](std::string_view part) { parts.emplace_back(part); }, [] {});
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
    out.reserve(text.size());
    WalkParts(
        text, what, [&](std::string_view part) { out += part; }, [&] { out += with; });
    return out;
}
