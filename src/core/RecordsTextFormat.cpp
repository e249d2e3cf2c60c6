#include "core/RecordsTextFormat.h"

#include "text/GbkString.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view separator = "--";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view emptyValue = "  ";

// The working text holds every password of the file; clear it before its memory is given back.
void Wipe(std::string &text, std::size_t from = 0)
{
    volatile char *bytes = text.data();
    for (std::size_t i = from; i < text.size(); ++i) {
        bytes[i] = 0;
    }
}

// Removes every CR LF that starts at a character, as ReplacePairs with that one pair would, but in place: the
// text is never copied into growing buffers that would be freed holding passwords, and a large file takes one
// pass.
void RemoveLineEnds(std::string &text)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += lineEnd.size();
            continue;
        }
        for (std::size_t b = 0; b < width && i < text.size(); ++b) {
            text[kept++] = text[i++];
        }
    }
    Wipe(text, kept);
    text.resize(kept);
}

// Calls onValue for each value between separators, in order; linear, since each search starts where the last
// separator ended, which is always the start of a character.
template <class OnValue> void ForEachValue(std::string_view text, OnValue onValue)
{
    std::size_t from = 0;
    while (from < text.size()) {
        const int at = TextFind(text.substr(from), separator, 1, false);
        if (at == -1) {
            onValue(text.substr(from));
            return;
        }
        onValue(text.substr(from, static_cast<std::size_t>(at - 1)));
        from += static_cast<std::size_t>(at - 1) + separator.size();
    }
}

// GBK: ASCII bytes alone; a lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other than 0x7F.
bool IsWellFormedGbk(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            continue;
        }
        if (byte == 0x80 || byte == 0xFF || i + 1 == text.size()) {
            return false;
        }
        const auto trail = static_cast<unsigned char>(text[++i]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ExportRecordsText(const std::vector<RecordRow> &rows)
{
    std::size_t size = 0;
    for (const RecordRow &row : rows) {
        for (const std::string &value : row.texts) {
            size += std::max(value.size(), emptyValue.size()) + separator.size();
        }
        size += lineEnd.size();
    }
    std::string text;
    text.reserve(size);
    for (const RecordRow &row : rows) {
        for (const std::string &value : row.texts) {
            text += value.empty() ? emptyValue : std::string_view(value);
            text += separator;
        }
        text += lineEnd;
    }
    return text;
}

ImportedRecords ImportRecordsText(std::string_view fileBytes)
{
    const std::size_t zero = fileBytes.find('\0');
    std::string text(fileBytes.substr(0, zero));
    const bool wellFormed = IsWellFormedGbk(text);
    RemoveLineEnds(text);

    // Rows are made as their eighth value arrives, so no list of every value of a large file is held; counting
    // a bound on the separators lets the row list be allocated once, never moved (a move would leave copies of
    // short passwords behind). Each separator holds two of the dashes.
    const auto dashes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '-'));
    ImportedRecords imported;
    imported.rows.reserve(dashes / separator.size() / RecordRow::textCount + 1);
    std::array<std::string_view, RecordRow::textCount> group;
    std::size_t filled = 0;
    ForEachValue(text, [&](std::string_view value) {
        group[filled++] = value;
        if (filled == group.size()) {
            RecordRow &row = imported.rows.emplace_back();
            for (std::size_t f = 0; f < group.size(); ++f) {
                row.texts[f] = group[f];
            }
            filled = 0;
        }
    });
    imported.droppedValues = filled;
    imported.wellFormedGbk = wellFormed;
    Wipe(text);
    return imported;
}
