#pragma once

#include <cstdint>
#include <string>

// Built-in keys and scrambling constants come from the build (cmake/BuildSettings.cmake), read here only.
namespace BuildSettings {

// Remembered-password codec: 11 lower-case ASCII letters.
inline const std::string &CodecKey()
{
    static const std::string value = VODIVIV_CODEC_KEY;
    return value;
}

// Remembered-password scrambling mask; only its low byte acts.
inline std::uint16_t XorMask()
{
    return static_cast<std::uint16_t>(VODIVIV_XOR_MASK);
}

// The fixed 15-character text that ends the accounts database's password.
inline const std::string &AccountsKeyText()
{
    static const std::string value = VODIVIV_ACCOUNTS_KEY_TEXT;
    return value;
}

// The fixed 15-character text in the middle of a records database's password.
inline const std::string &RecordsKeyText()
{
    static const std::string value = VODIVIV_RECORDS_KEY_TEXT;
    return value;
}

} // namespace BuildSettings
