#include "core/BuildConfig.h"
#include "core/CredentialCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Any settings value must decode without harm, and every password a text box can hold must come back whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    (void)DecodeCredential(input);
    // Random text almost never carries the right tag; scrambling it with the key reaches the marker search and
    // both percent decodings with arbitrary inner text.
    (void)DecodeCredential(ScrambleText(input, BuildConfig::codecKey));
    (void)HexToBytes(input);
    (void)PercentDecode(input, true);

    if (input.find('\0') == std::string::npos && DecodeCredential(EncodeCredential(input)) != input) {
        std::abort();
    }
    return 0;
}
