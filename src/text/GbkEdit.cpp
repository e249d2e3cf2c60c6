#include "text/GbkEdit.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

#include <algorithm>
#include <vector>

namespace {

// One character as shown (a single UTF-16 unit: GBK holds nothing beyond the BMP) with the bytes behind it.
struct ShownCharacter
{
    QChar shown;
    std::string_view bytes;
};

// Reads original as FromGbk does: a byte of 0x80 or above starts a two-byte character; a pair that does not
// decode shows one replacement character for its first byte, and decoding goes on at the next byte.
std::vector<ShownCharacter> ShownCharacters(std::string_view original)
{
    std::vector<ShownCharacter> characters;
    std::size_t at = 0;
    while (at < original.size()) {
        std::size_t length = 1;
        QString shown = FromGbk(original.substr(at, 1));
        if (IsLeadByte(static_cast<unsigned char>(original[at])) && at + 1 < original.size()) {
            const QString pair = FromGbk(original.substr(at, 2));
            if (pair.size() == 1 && pair[0] != QChar::ReplacementCharacter) {
                shown = pair;
                length = 2;
            }
        }
        characters.push_back(
            {shown.size() == 1 ? shown[0] : QChar(QChar::ReplacementCharacter), original.substr(at, length)});
        at += length;
    }
    return characters;
}

} // namespace

std::string ToGbkKeepingUntouched(std::string_view original, const QString &edited)
{
    const std::vector<ShownCharacter> characters = ShownCharacters(original);
    const auto shownCount = static_cast<qsizetype>(characters.size());
    const qsizetype editedCount = edited.size();
    const qsizetype most = std::min(shownCount, editedCount);
    qsizetype head = 0;
    while (head < most && characters[static_cast<std::size_t>(head)].shown == edited[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < most - head &&
           characters[static_cast<std::size_t>(shownCount - 1 - tail)].shown == edited[editedCount - 1 - tail]) {
        ++tail;
    }
    // A lone lead byte kept right before changed text would pair with the first byte that follows it and take in
    // the user's character: it counts as touched.
    const bool changed = head + tail < shownCount || head + tail < editedCount;
    if (changed && head > 0) {
        const std::string_view last = characters[static_cast<std::size_t>(head - 1)].bytes;
        if (last.size() == 1 && IsLeadByte(static_cast<unsigned char>(last[0]))) {
            --head;
        }
    }
    std::string result;
    for (qsizetype i = 0; i < head; ++i) {
        result += characters[static_cast<std::size_t>(i)].bytes;
    }
    result += ToGbk(edited.mid(head, editedCount - head - tail));
    for (qsizetype i = shownCount - tail; i < shownCount; ++i) {
        result += characters[static_cast<std::size_t>(i)].bytes;
    }
    return result;
}
