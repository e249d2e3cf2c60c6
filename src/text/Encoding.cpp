#include "text/Encoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

enum class Direction { gbkToUtf8, utf8ToGbk };

// An iconv converter of one direction, opened at its first use and closed with its owner. Opening one costs more
// than converting a cell's text, and every painted cell is converted, so each thread keeps one per direction (a
// converter must not be used by two threads at once). A failed open is tried again at the next conversion.
class Converter
{
public:
    explicit Converter(Direction way) : direction(way) {}
    ~Converter()
    {
        if (IsOpen()) {
            iconv_close(cd);
        }
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // The converter in its initial state, ready for a new text; nullopt when it cannot be opened.
    std::optional<iconv_t> Reset()
    {
        if (!IsOpen()) {
            cd = direction == Direction::gbkToUtf8 ? iconv_open("UTF-8", "GBK") : iconv_open("GBK", "UTF-8");
        }
        if (!IsOpen()) {
            return std::nullopt;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // forgets whatever the last text, perhaps cut short, left
        return cd;
    }

private:
    bool IsOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }

    Direction direction;
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

std::optional<iconv_t> ThisThreadsConverter(Direction direction)
{
    thread_local Converter gbkToUtf8(Direction::gbkToUtf8);
    thread_local Converter utf8ToGbk(Direction::utf8ToGbk);
    return (direction == Direction::gbkToUtf8 ? gbkToUtf8 : utf8ToGbk).Reset();
}

// Converts with iconv; on an invalid or unconvertible sequence writes a replacement ("?" in GBK, U+FFFD in UTF-8)
// and skips one source byte (one character for unconvertible input, which iconv reports as EILSEQ at the
// character's start).
std::string Convert(std::string_view input, Direction direction, bool *lossless = nullptr)
{
    if (lossless) {
        *lossless = true;
    }
    std::string out;
    if (input.empty()) {
        return out;
    }
    const std::optional<iconv_t> cd = ThisThreadsConverter(direction);
    if (!cd) {
        if (lossless) {
            *lossless = false;
        }
        return out;
    }
    const bool fromUtf8 = direction == Direction::utf8ToGbk;
    const std::string_view replacement = fromUtf8 ? "?" : "\xEF\xBF\xBD";
    out.reserve(input.size() * 2);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof(buffer);
        size_t rc = iconv(*cd, &in, &inLeft, &dst, &dstLeft);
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
        if (fromUtf8) {
            auto lead = static_cast<unsigned char>(in[0]);
            size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Skip a whole well-formed character that the target lacks; a broken one byte by byte.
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
    return out;
}

} // namespace

std::string ConvertGbkToUtf8(std::string_view gbk)
{
    return Convert(gbk, Direction::gbkToUtf8);
}

std::string ConvertUtf8ToGbk(std::string_view utf8)
{
    return Convert(utf8, Direction::utf8ToGbk);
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
    Convert(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), Direction::utf8ToGbk, &lossless);
    return lossless;
}

namespace detail {

const std::string &GbkOfLiteral(const char *utf8Literal)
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

} // namespace detail
