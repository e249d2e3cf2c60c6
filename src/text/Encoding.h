#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// Conversions between the program's GBK byte strings and the outside world (UTF-8 files and pages, Qt's
// UTF-16). Invalid source bytes become a replacement character (U+FFFD in UTF-8 and UTF-16, "?" in GBK), and
// so does a character that GBK cannot hold; nothing is dropped silently.

std::string ConvertGbkToUtf8(std::string_view gbk);
std::string ConvertUtf8ToGbk(std::string_view utf8);

QString FromGbk(std::string_view gbk);
std::string ToGbk(const QString &text);

// True when every character of text has a GBK form, so that ToGbk loses nothing.
bool GbkCanHold(const QString &text);

namespace detail {
// The cache behind Gbk, keyed by the literal's address: only for string literals, which live as long as the process.
const std::string &GbkOfLiteral(const char *utf8Literal);
} // namespace detail

// A UTF-8 source literal as GBK bytes, converted once and cached for the life of the process. It takes string
// literals only (a pointer does not compile): texts built while the program runs go through ConvertUtf8ToGbk.
template <std::size_t N> const std::string &Gbk(const char (&utf8Literal)[N])
{
    return detail::GbkOfLiteral(utf8Literal);
}
