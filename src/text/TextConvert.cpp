/*
 * Cuts the bytes between two markers with two TextFind searches, and converts whole texts between
 * UTF-8 and GBK after cutting each at its first zero byte.
 */
#include "text/TextConvert.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

namespace {

std::string_view UpToFirstZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker, int startPos,
                        bool ignoreCase)
{
    const int start = TextFind(text, startMarker, startPos, ignoreCase);
    if (start == -1) {
        return {};
    }
    // The end search starts just past the start marker, so an end marker inside or before it is
    // skipped; a 2-byte start marker found at 3 makes the end search begin at 5.
    const int first = start + TextLength(startMarker);
    const int end = TextFind(text, endMarker, first, ignoreCase);
    if (end == -1) {
        return {};
    }
    return TextMiddle(text, first, end - first);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return ConvertUtf8ToGbk(UpToFirstZero(utf8));
}

std::string GbkToUtf8(std::string_view gbk)
{
    return ConvertGbkToUtf8(UpToFirstZero(gbk));
}
