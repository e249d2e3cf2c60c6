/*
 * Finds the pinyin initial of a GB2312 character from its first two bytes. The lead byte picks a
 * row of the included table, the trail byte picks a letter code in that row, and that code's index
 * picks a name. A byte or code outside the ranges gives an empty string.
 */
#include "text/PinyinInitial.h"

#include <iterator>

namespace {

#include "text/PinyinInitialTable.inc"

constexpr unsigned firstLead = 0xB0;
constexpr unsigned lastLead = 0xF7;
constexpr unsigned firstTrail = 0xA1;
constexpr unsigned lastTrail = 0xFE;

// There are 72 rows, one for each lead byte from 0xB0 to 0xF7, so indexing by lead - firstLead
// stays in bounds.
static_assert(std::size(pinyinInitialCodes) == lastLead - firstLead + 1);

int CodeIndex(char code)
{
    if (code >= 'A' && code <= 'Z') {
        return code - 'A';
    }
    if (code >= 'a' && code <= 'z') {
        return code - 'a' + 26;
    }
    return -1;
}

} // namespace

std::string GetPinyinInitial(std::string_view text)
{
    if (text.size() < 2) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto trail = static_cast<unsigned char>(text[1]);
    if (lead < firstLead || lead > lastLead || trail < firstTrail || trail > lastTrail) {
        return {};
    }
    const std::string_view row = pinyinInitialCodes[lead - firstLead];
    // Codes 'A' to 'Z' give 0 to 25 and 'a' to 'z' give 26 to 51; any other code gives -1.
    const int index = CodeIndex(row[trail - firstTrail]);
    if (index < 0 || index >= static_cast<int>(std::size(pinyinInitialNames))) {
        return {};
    }
    return std::string(pinyinInitialNames[index]);
}
