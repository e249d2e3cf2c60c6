/*
 * Builds the layered encoding of remembered passwords from small helpers: percent-encoding, XOR
 * with the low byte of the build mask, hexadecimal, and a tag taken from the MD5 of the codec key.
 * Encoding percent-encodes the password, wraps it in markers, percent-encodes it again and
 * scrambles it. Decoding runs the same steps backwards and cuts the password out from between the
 * markers. No step throws or reports: each passes an empty or shortened text on.
 */
#include "core/CredentialCodec.h"

#include "core/BuildConfig.h"
#include "text/GbkString.h"
#include "text/TextConvert.h"

#include <QCryptographicHash>

namespace {

// This holds upper case only, and DigitValue searches it directly, so a lower-case letter has to
// be upper-cased before the lookup.
constexpr std::string_view hexDigits = "0123456789ABCDEF";
constexpr std::string_view startMarker = "%01";
constexpr std::string_view endMarker = "%99";
constexpr int checkTagLength = 9;

// The first nine digits of the key's upper-case MD5; computed on every call, as nothing is cached.
std::string CheckTag(std::string_view key)
{
    return TextLeft(Md5Hex(key, true), checkTagLength);
}

std::string XorBytes(std::string_view bytes)
{
    // Only the low 8 bits of the mask are used. XOR undoes itself, so the same routine serves both
    // ScrambleText and UnscrambleText.
    const auto mask = static_cast<unsigned char>(BuildConfig::xorMask & 0xFF);
    std::string out(bytes);
    for (char &byte : out) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ mask);
    }
    return out;
}

// The digit value of an upper-case hexadecimal character, or -2 for any other character.
int DigitValue(char c)
{
    const size_t at = hexDigits.find(c);
    return at == std::string_view::npos ? -2 : static_cast<int>(at);
}

int PercentDigit(std::string_view text, size_t at)
{
    // A '%' near the end reads a missing digit as 0; for example, a trailing "%4" gives 16 * 4 + 0
    // = 0x40.
    if (at >= text.size()) {
        return 0;
    }
    const char c = text[at];
    return DigitValue(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

// Between the first start marker and the last end marker after it: a password byte 0x99 puts "%99" inside the
// once-encoded password, and only the last one is the real end.
std::string BetweenFirstAndLastMarker(std::string_view text)
{
    // TextFind positions are 1-based here: a marker at the very start gives 1, so first is the
    // 1-based position just past "%01".
    const int start = TextFind(text, startMarker, 1, true);
    if (start == -1) {
        return {};
    }
    const int first = start + TextLength(startMarker);
    int last = TextFind(text, endMarker, first, true);
    if (last == -1) {
        return {};
    }
    // The end marker is three one-byte characters, so the text right after a match starts a character and the
    // next search may begin there without rescanning from the start.
    for (;;) {
        // after is the 0-based offset just past the current match, found as the 1-based last,
        // minus one, plus three. Adding the next 1-based hit inside the substring gives its
        // 1-based position in the whole text.
        const int after = last - 1 + TextLength(endMarker);
        const int next = TextFind(text.substr(static_cast<size_t>(after)), endMarker, 1, true);
        if (next == -1) {
            break;
        }
        last = after + next;
    }
    // For "%01AB%99", start is 1, first is 4 and last is 6, so two characters are taken: "AB".
    return TextMiddle(text, first, last - first);
}

QCryptographicHash::Algorithm QtAlgorithm(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::Md5:
        return QCryptographicHash::Md5;
    }
    // This return covers any enum value the switch leaves out, so every path returns an algorithm.
    return QCryptographicHash::Md5;
}

} // namespace

std::string EncodeCredential(std::string_view password)
{
    // The password "a" gives the inner text "%01%61%99". The second encoding escapes every byte
    // again, nine bytes become 27, hex doubles that to 54, and the tag brings it to 63.
    const std::string inner = std::string(startMarker) + PercentEncode(password) + std::string(endMarker);
    return ScrambleText(PercentEncode(inner), BuildConfig::codecKey);
}

std::string DecodeCredential(std::string_view stored)
{
    // One percent-encoding is peeled off before the markers are sought and the other after. A
    // wrong tag yields "" here, which carries through as an empty password.
    const std::string inner = PercentDecode(UnscrambleText(stored, BuildConfig::codecKey));
    return PercentDecode(BetweenFirstAndLastMarker(inner));
}

std::string PercentEncode(std::string_view text, bool keepUnreserved, bool convertToUtf8First)
{
    const std::string bytes = convertToUtf8First ? GbkToUtf8(text) : std::string(text);
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const bool unreserved =
            c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (keepUnreserved && unreserved) {
            out += c;
        } else {
            out += '%';
            out += ByteToHex(static_cast<unsigned char>(c));
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text, bool convertFromUtf8After)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A non-hex digit counts as -2: "%G1" gives 16 * -2 + 1 = -31, which the 8-bit mask turns
        // into 0xE1.
        const int byte = (16 * PercentDigit(text, i + 1) + PercentDigit(text, i + 2)) & 0xFF;
        // Dropping zero bytes means "%00" vanishes instead of cutting the string short.
        if (byte != 0) {
            out += static_cast<char>(byte);
        }
        // The two characters after '%' are skipped even when they are not hex digits or are
        // missing; the loop bound then ends the scan.
        i += 2;
    }
    return convertFromUtf8After ? Utf8ToGbk(out) : out;
}

std::string ScrambleText(std::string_view text, std::string_view key)
{
    return BytesToHex(XorBytes(text)) + CheckTag(key);
}

std::string UnscrambleText(std::string_view stored, std::string_view key)
{
    if (TextRight(stored, checkTagLength) != CheckTag(key)) {
        return {};
    }
    const std::string bytes = XorBytes(HexToBytes(TextLeft(stored, TextLength(stored) - checkTagLength)));
    // Everything from the first zero byte on is dropped. With no zero byte, find gives npos and
    // substr keeps the whole text.
    return bytes.substr(0, bytes.find('\0'));
}

std::string BytesToHex(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out += ByteToHex(static_cast<unsigned char>(c));
    }
    return out;
}

std::string ByteToHex(unsigned char byte)
{
    // The high nibble comes first, so 0xA7 gives "A7".
    return {hexDigits[byte >> 4], hexDigits[byte & 0x0F]};
}

std::string HexToBytes(std::string_view hex)
{
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    for (size_t i = 0; i < hex.size(); i += 2) {
        // A single character left at the end counts on its own, so "F" gives 0x0F.
        out += static_cast<char>(HexValue(hex.substr(i, 2)) & 0xFF);
    }
    return out;
}

std::int64_t HexValue(std::string_view hex)
{
    // Unsigned arithmetic, so that overlong input wraps instead of overflowing.
    std::uint64_t value = 0;
    for (char c : TextUpperAscii(hex)) {
        // The -2 of a bad digit wraps as unsigned, so it subtracts: "G" gives -2 and "1G" gives 16
        // - 2 = 14.
        value = 16 * value + static_cast<std::uint64_t>(static_cast<std::int64_t>(DigitValue(c)));
    }
    return static_cast<std::int64_t>(value);
}

std::string Md5Hex(std::string_view bytes, bool upperCase, bool middle16)
{
    // A digestLength of 16 equals the size of the MD5 digest, so HashBytes never refuses here, and
    // the digest comes back as 32 upper-case digits.
    std::string digest = HashBytes(bytes, HashAlgorithm::Md5, 16);
    if (!upperCase) {
        for (char &c : digest) {
            c = (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return middle16 ? TextMiddle(digest, 9, 16) : digest;
}

std::string HashBytes(std::string_view bytes, HashAlgorithm algorithm, int digestLength)
{
    const QCryptographicHash::Algorithm qtAlgorithm = QtAlgorithm(algorithm);
    // digestLength only guards and never truncates: any value of at least the digest size gives
    // the full digest.
    if (digestLength < QCryptographicHash::hashLength(qtAlgorithm)) {
        return {};
    }
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), qtAlgorithm);
    return BytesToHex(std::string_view(digest.constData(), static_cast<size_t>(digest.size())));
}
