#pragma once

#include <string>
#include <string_view>

// Marker search and UTF-8 <-> GBK conversion shared by the credential codec, the visit counter and the update
// notice. All texts are GBK byte strings unless a name says otherwise.

// The bytes between the first startMarker at or after startPos (0 or 1: the first byte) and the next endMarker
// after it; "" when either marker is missing (an endMarker only before the startMarker does not count). ASCII
// letters of the markers match regardless of case (exactly with ignoreCase false), and a marker never matches from the
// second byte of a double-byte character, not even when startPos points at that byte (the search then begins with the
// next character). An empty marker is never found, so it gives "".
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        int startPos = 0, bool ignoreCase = true);

// Conversions of a whole text; the text counts up to its first zero byte, as a C string would. Invalid input
// and characters the target lacks become replacement characters ("?" in GBK, U+FFFD in UTF-8).
std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);
