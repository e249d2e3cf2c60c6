#include "core/CredentialCodec.h"

#include "core/BuildConfig.h"
#include "text/Encoding.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

std::string Key()
{
    return BuildConfig::codecKey;
}

std::string LowerAscii(std::string text)
{
    for (char &c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// Random passwords of the given length with bytes 1 to 255; zero bytes cannot come from a text box.
std::string RandomPassword(std::mt19937 &random, size_t length)
{
    std::uniform_int_distribution<int> byte(1, 255);
    std::string password(length, '\0');
    for (char &c : password) {
        c = static_cast<char>(byte(random));
    }
    return password;
}

TEST(CredentialCodec, BuildConstantsKeepScrambledBytesNonZero)
{
    const std::string &key = Key();
    ASSERT_EQ(key.size(), 11u);
    for (char c : key) {
        EXPECT_TRUE(c >= 'a' && c <= 'z') << key;
    }
    // The once-encoded layer holds only "%" and digits; XOR with one of them would give a zero byte.
    const char low = static_cast<char>(BuildConfig::xorMask & 0xFF);
    EXPECT_EQ(std::string("%0123456789").find(low), std::string::npos);
}

TEST(CredentialCodec, WorkedExampleLayers)
{
    const std::string p1 = PercentEncode("abc");
    EXPECT_EQ(p1, "%61%62%63");
    const std::string p3 = PercentEncode("%01" + p1 + "%99");
    EXPECT_EQ(p3, "%25%30%31%25%36%31%25%36%32%25%36%33%25%39%39");
    const std::string stored = EncodeCredential("abc");
    EXPECT_EQ(stored.size(), 99u);
    EXPECT_EQ(stored, ScrambleText(p3, Key()));
    EXPECT_EQ(UnscrambleText(stored, Key()), p3);
    EXPECT_EQ(DecodeCredential(stored), "abc");
}

TEST(CredentialCodec, StoredTextLengthAlphabetAndTag)
{
    // The tag is the first nine digits of the key's upper-case MD5; it holds a letter, so case matters to it.
    const std::string tag = Md5Hex(Key(), true).substr(0, 9);
    ASSERT_NE(tag.find_first_of("ABCDEF"), std::string::npos) << tag;
    std::mt19937 random(7);
    for (size_t n : {0, 1, 2, 17, 100, 566}) {
        const std::string stored = EncodeCredential(RandomPassword(random, n));
        EXPECT_EQ(stored.size(), 18 * n + 45) << n;
        EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos) << n;
        EXPECT_EQ(stored.substr(stored.size() - 9), tag) << n;
    }
}

TEST(CredentialCodec, EmptyPassword)
{
    const std::string stored = EncodeCredential("");
    EXPECT_EQ(stored.size(), 45u);
    EXPECT_EQ(DecodeCredential(stored), "");
}

TEST(CredentialCodec, RandomPasswordsRoundTrip)
{
    std::mt19937 random(20240309);
    std::uniform_int_distribution<size_t> length(0, 566);
    for (int i = 0; i < 200; ++i) {
        const std::string password = RandomPassword(random, length(random));
        ASSERT_EQ(DecodeCredential(EncodeCredential(password)), password) << "round " << i;
    }
}

TEST(CredentialCodec, PasswordsWithTheEndMarkerByteComeBackWhole)
{
    const std::string cases[] = {
        "\x99",
        "a\x99",
        "\x99z",
        "%99",
        "%01x%99",
        "\x99\x99\x99",
        // 0x99 as the first and as the second byte of a double-byte character.
        "pw\x99\xA1"
        "end",
        "pw\xB0\x99",
        Gbk("密码中文") + "\x99\x40",
    };
    for (const auto &password : cases) {
        EXPECT_EQ(DecodeCredential(EncodeCredential(password)), password) << password;
    }
}

TEST(CredentialCodec, LongestStorablePassword)
{
    std::mt19937 random(3);
    // A settings value is read back up to 10,239 bytes: 566 password bytes fit, 567 do not.
    const std::string fits = RandomPassword(random, 566);
    const std::string fitsStored = EncodeCredential(fits);
    ASSERT_LE(fitsStored.size(), 10239u);
    EXPECT_EQ(DecodeCredential(fitsStored.substr(0, 10239)), fits);

    const std::string stored = EncodeCredential(RandomPassword(random, 567));
    ASSERT_GT(stored.size(), 10239u);
    EXPECT_EQ(DecodeCredential(stored.substr(0, 10239)), "");
}

TEST(CredentialCodec, TagDecidesWhatDecodes)
{
    const std::string stored = EncodeCredential("secret");
    const std::string body = stored.substr(0, stored.size() - 9);
    const std::string tag = stored.substr(stored.size() - 9);
    // The body's digits read the same in either case; the tag must match exactly.
    EXPECT_EQ(DecodeCredential(LowerAscii(body) + tag), "secret");
    EXPECT_EQ(DecodeCredential(LowerAscii(stored)), "");
    EXPECT_EQ(DecodeCredential(body), "");
    EXPECT_EQ(DecodeCredential(stored.substr(0, stored.size() - 1)), "");
    EXPECT_EQ(DecodeCredential(tag.substr(1)), "");
    EXPECT_EQ(DecodeCredential(""), "");
    EXPECT_EQ(UnscrambleText(stored, "otherkeyabc"), "");
    // A stored text made with another key does not decode either.
    EXPECT_EQ(DecodeCredential(ScrambleText(UnscrambleText(stored, Key()), "otherkeyabc")), "");
}

TEST(CredentialCodec, AlteredBodyWithRightTag)
{
    struct Case
    {
        std::string inner;
        std::string expected;
    };
    const Case cases[] = {
        {"%01%41%42", ""},          // end marker lost
        {"%41%42%99", ""},          // start marker lost
        {"junk%01%41%99tail", "A"}, // whatever lies between the markers
        {"%01%41%99%42%99", "A\x99"
                            "B"}, // the last end marker after the start counts
        {"%99%01%41", ""},        // end marker only before the start marker
        {"%01%4A%4a%99", "JJ"},   // hexadecimal digits in either case
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DecodeCredential(ScrambleText(PercentEncode(c.inner), Key())), c.expected) << c.inner;
    }
    // A zero byte after unscrambling ends the text there.
    EXPECT_EQ(UnscrambleText(ScrambleText(std::string("ab\0cd", 5), Key()), Key()), "ab");
}

struct PercentCase
{
    std::string input;
    std::string expected;
};

TEST(CredentialCodec, PercentDecodeTable)
{
    const PercentCase cases[] = {
        {"%7", "p"},      // a missing digit counts as 0
        {"%", ""},        // a lone "%" gives a zero byte, which adds nothing
        {"a%2fb", "a/b"}, // lower-case digits count
        {"a%2Fb", "a/b"},
        {"a+b", "a+b"},
        {"%00x", "x"},
        {"%G1", "\xE1"}, // "G" counts -2: (16 * -2 + 1) & 0xFF
        {"%%41", "\xE4"
                 "1"}, // "%" consumes the next two characters whatever they are
        {"%D6%D0", "\xD6\xD0"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PercentDecode(c.input), c.expected) << c.input;
    }
}

TEST(CredentialCodec, PercentEncodeTable)
{
    struct Case
    {
        std::string input;
        bool keepUnreserved;
        std::string expected;
    };
    const Case cases[] = {
        {"a b", true, "a%20b"},
        {"-./_", true, "-.%2F%5F"},
        {"~Az09", true, "%7EAz09"},
        {"a b", false, "%61%20%62"},
        {"\xD6\xD0\x01", false, "%D6%D0%01"},
        {"", false, ""},
        {"", true, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PercentEncode(c.input, c.keepUnreserved), c.expected) << c.input;
    }
}

TEST(CredentialCodec, OptionalUtf8Modes)
{
    EXPECT_EQ(PercentEncode(Gbk("中a"), false, true), "%E4%B8%AD%61");
    EXPECT_EQ(PercentEncode(Gbk("中a"), true, true), "%E4%B8%ADa");
    EXPECT_EQ(PercentDecode("%E4%B8%ADa", true), Gbk("中a"));
    EXPECT_EQ(PercentDecode("%E4%B8%ADa"), "\xE4\xB8\xAD"
                                           "a");
}

TEST(CredentialCodec, HexConversions)
{
    EXPECT_EQ(HexToBytes("ABC"), "\xAB\x0C");
    EXPECT_EQ(HexToBytes("abc"), "\xAB\x0C");
    EXPECT_EQ(HexToBytes("00FF"), std::string("\x00\xFF", 2));
    EXPECT_EQ(HexToBytes("G0"), "\xE0");
    EXPECT_EQ(HexToBytes(""), "");
    EXPECT_EQ(ByteToHex(0x00), "00");
    EXPECT_EQ(ByteToHex(0x0A), "0A");
    EXPECT_EQ(ByteToHex(0xFF), "FF");
    EXPECT_EQ(BytesToHex(std::string("\x00\x9A\xF0", 3)), "009AF0");
    EXPECT_EQ(HexToBytes(BytesToHex("any \xD6\xD0 bytes")), "any \xD6\xD0 bytes");

    EXPECT_EQ(HexValue(""), 0);
    EXPECT_EQ(HexValue("ff"), 255);
    EXPECT_EQ(HexValue("1G"), 14);
    EXPECT_EQ(HexValue("G"), -2);
    EXPECT_EQ(HexValue("7FFFFFFFFFFFFFFF"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(HexValue("FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(HexValue("10000000000000000"), 0); // overlong input wraps
}

TEST(CredentialCodec, Md5Digests)
{
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Md5Hex("abc", false, true), "3cd24fb0d6963f7d");
    EXPECT_EQ(HashBytes("abc", HashAlgorithm::Md5, 16), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HashBytes("abc", HashAlgorithm::Md5, 20), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HashBytes("abc", HashAlgorithm::Md5, 15), "");
}

} // namespace
