#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The remembered password kept in the settings file: the password's GBK bytes percent-encoded, wrapped in "%01"
// and "%99", percent-encoded again, XOR-scrambled with the build's mask, written as upper-case hexadecimal and
// followed by a nine-digit tag of the build's codec key. A stored text holds only "0"-"9" and "A"-"F" and is
// 18 characters per password byte plus 45 long. Nothing here keeps state or reports anything: a text that does
// not decode gives "".

// The stored text of a password.
std::string EncodeCredential(std::string_view password);

// The password of a stored text, or "" when the tag does not match or the markers do not survive. The password
// runs from the first "%01" to the LAST "%99", so a password holding the byte 0x99 comes back whole.
std::string DecodeCredential(std::string_view stored);

// "%" and two upper-case hexadecimal digits per byte. With keepUnreserved, "-", ".", digits and ASCII letters
// stay as they are; with convertToUtf8First the text's UTF-8 form is encoded instead of its GBK bytes.
std::string PercentEncode(std::string_view text, bool keepUnreserved = false, bool convertToUtf8First = false);

// Every other byte is copied; "%" takes the next two characters, whatever they are: a hexadecimal digit (either
// case) counts its value, any other character -2 and a missing one 0; the byte is 16 * first + second, kept to
// 8 bits, and a zero byte is dropped. "+" stays "+". With convertFromUtf8After the result is read as UTF-8 and
// converted to GBK.
std::string PercentDecode(std::string_view text, bool convertFromUtf8After = false);

// BytesToHex of every byte XOR the mask's low byte, followed by the check tag of key.
std::string ScrambleText(std::string_view text, std::string_view key);

// The reverse of ScrambleText up to the first zero byte; "" when the last nine characters are not exactly the
// check tag of key (letter case counts).
std::string UnscrambleText(std::string_view stored, std::string_view key);

// Two upper-case hexadecimal digits per byte, high nibble first.
std::string BytesToHex(std::string_view bytes);
std::string ByteToHex(unsigned char byte);

// Pairs of characters from the left (an odd length leaves a last single character), each HexValue to 8 bits.
std::string HexToBytes(std::string_view hex);

// 16 * value + digit for each character, from 0, with -2 as the digit of a non-hexadecimal character; wraps
// modulo 2^64 on overlong input.
std::int64_t HexValue(std::string_view hex);

// The MD5 digest in hexadecimal, lower-case unless upperCase; with middle16 only digits 9 to 24.
std::string Md5Hex(std::string_view bytes, bool upperCase = false, bool middle16 = false);

enum class HashAlgorithm { Md5 };

// Upper-case hexadecimal digest of bytes; "" when digestLength is smaller than the algorithm's digest.
std::string HashBytes(std::string_view bytes, HashAlgorithm algorithm, int digestLength);
