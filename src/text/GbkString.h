#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-string primitives of the program's GBK texts. Lengths and positions count bytes, positions start at 1,
// a search that finds nothing gives -1, and a match never starts on the second byte of a double-byte
// character (a byte of 0x80 or above starts a two-byte character).

// True when the byte starts a two-byte GBK character.
inline bool IsLeadByte(unsigned char byte)
{
    return byte >= 0x80;
}

int TextLength(std::string_view text);

// The first n bytes (all of them when n is larger; "" when n <= 0).
std::string TextLeft(std::string_view text, int n);

// The last n bytes (all of them when n is larger; "" when n <= 0).
std::string TextRight(std::string_view text, int n);

// n bytes from 1-based position start; n < 0 means "to the end". A start below 1 counts as 1.
std::string TextMiddle(std::string_view text, int start, int n = -1);

// 1-based position of the first occurrence of what at or after start, or -1. With ignoreCase, ASCII letters
// match regardless of case. The scan steps over both bytes of a double-byte character. An empty what is
// never found.
int TextFind(std::string_view text, std::string_view what, int start = 1, bool ignoreCase = false);

// Splits at every occurrence of separator (found as TextFind finds it). An empty text gives no parts;
// an empty separator gives the whole text as the one part.
std::vector<std::string> TextSplit(std::string_view text, std::string_view separator);

// ASCII letters a-z upper-cased; every other byte, both bytes of double-byte characters included, unchanged.
std::string TextUpperAscii(std::string_view text);

// Every occurrence of what replaced by with, left to right, never re-scanning replaced text.
std::string TextReplaceAll(std::string_view text, std::string_view what, std::string_view with);
