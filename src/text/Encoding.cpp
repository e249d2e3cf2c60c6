#include "text/Encoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace {

// Converts with iconv; on an invalid or unconvertible sequence writes replacement and skips one source byte
// (one character for unconvertible input, which iconv reports as EILSEQ at the character's start).
std::string Convert(std::string_view input, const char *from, const char *to, std::string_view replacement,
                    bool *lossless = nullptr)
{
    if (lossless) {
        *lossless = true;
    }
    std::string out;
    if (input.empty()) {
        return out;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (lossless) {
            *lossless = false;
        }
        return out;
    }
    out.reserve(input.size() * 2);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof(buffer);
        size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, sizeof(buffer) - dstLeft);
        if (rc != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ or EINVAL (a truncated sequence at the end): replace and move on.
        if (lossless) {
            *lossless = false;
        }
        out.append(replacement);
        size_t skip = 1;
        if (std::string_view(from) == "UTF-8") {
            auto lead = static_cast<unsigned char>(in[0]);
            size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Skip a whole well-formed character that the target lacks; a broken one byte by byte.
            skip = 1;
            if (length > 1 && length <= inLeft) {
                bool wellFormed = true;
                for (size_t i = 1; i < length; ++i) {
                    wellFormed = wellFormed && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80;
                }
                skip = wellFormed ? length : 1;
            }
        }
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string ConvertGbkToUtf8(std::string_view gbk)
{
    return Convert(gbk, "GBK", "UTF-8", "\xEF\xBF\xBD");
}

std::string ConvertUtf8ToGbk(std::string_view utf8)
{
    return Convert(utf8, "UTF-8", "GBK", "?");
}

QString FromGbk(std::string_view gbk)
{
    return QString::fromStdString(ConvertGbkToUtf8(gbk));
}

std::string ToGbk(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    return ConvertUtf8ToGbk(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

bool GbkCanHold(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    bool lossless = true;
    Convert(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), "UTF-8", "GBK", "?", &lossless);
    return lossless;
}

const std::string &Gbk(const char *utf8Literal)
{
    static std::mutex mutex;
    static std::unordered_map<const char *, std::string> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) {
        it = cache.emplace(utf8Literal, ConvertUtf8ToGbk(utf8Literal)).first;
    }
    return it->second;
}
