#include "core/RecordsTextFormat.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FileMoves.h"
#include "text/GbkString.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view separator = "--";
constexpr std::string_view lineEnd = "\r\n";

// The working text holds every password of the file; clear it before its memory is given back.
void Wipe(std::string &text, std::size_t from = 0)
{
    volatile char *bytes = text.data();
    for (std::size_t i = from; i < text.size(); ++i) {
        bytes[i] = 0;
    }
}

// GBK as the byte walk sees it: a lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other than 0x7F.
bool IsGbkPair(unsigned char lead, unsigned char trail)
{
    return lead != 0x80 && lead != 0xFF && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

} // namespace

std::string ExportRecordsText(const std::vector<RecordRow> &rows)
{
    return ExportRecordsTextOf(rows.size(),
                               [&rows](std::size_t r, std::size_t t) -> std::string_view { return rows[r].texts[t]; });
}

ImportedRecords ImportRecordsText(std::string_view fileBytes)
{
    return ImportRecordsText(std::string(fileBytes));
}

ImportedRecords ImportRecordsText(std::string &&fileBytes)
{
    std::string &text = fileBytes;
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        Wipe(text, zero);
        text.resize(zero);
    }

    // Rows are made as their eighth value arrives, so no list of every value of a large file is held; counting
    // a bound on the separators lets the row list be allocated once, never moved (a move would leave copies of
    // short passwords behind). Each separator holds two of the dashes.
    const auto dashes = static_cast<std::size_t>(std::count(text.begin(), text.end(), '-'));
    ImportedRecords imported;
    imported.rows.reserve(dashes / separator.size() / RecordRow::textCount + 1);
    std::array<std::string_view, RecordRow::textCount> group;
    std::size_t filled = 0;
    const std::string_view kept(text);
    auto onValue = [&](std::size_t from, std::size_t to) {
        group[filled++] = kept.substr(from, to - from);
        if (filled == group.size()) {
            RecordRow &row = imported.rows.emplace_back();
            for (std::size_t f = 0; f < group.size(); ++f) {
                row.texts[f] = group[f];
            }
            filled = 0;
        }
    };

    // One walk over the characters: every CR LF that starts at a character is dropped (as ReplacePairs with that
    // one pair would), the text is compacted in place over itself (never copied into growing buffers that would be
    // freed holding passwords), and a "--" of the compacted text that starts at a character ends a value. Values
    // are views into the compacted part, which the walk never writes again.
    std::size_t out = 0;
    std::size_t valueStart = 0;
    bool dashPending = false; // the last character kept is a "-" that a second one would make a separator
    for (std::size_t in = 0; in < text.size();) {
        const auto byte = static_cast<unsigned char>(text[in]);
        if (byte == '\r' && in + 1 < text.size() && text[in + 1] == '\n') {
            in += lineEnd.size();
            continue;
        }
        if (byte == '-') {
            text[out++] = text[in++];
            if (dashPending) {
                onValue(valueStart, out - separator.size());
                valueStart = out;
            }
            dashPending = !dashPending;
            continue;
        }
        dashPending = false;
        if (IsLeadByte(byte)) {
            if (in + 1 == text.size() || !IsGbkPair(byte, static_cast<unsigned char>(text[in + 1]))) {
                imported.wellFormedGbk = false;
            }
            text[out++] = text[in++];
            if (in == text.size()) {
                break;
            }
        }
        text[out++] = text[in++];
    }
    if (out > valueStart) {
        onValue(valueStart, out);
    }
    imported.droppedValues = filled;
    Wipe(text);
    text.clear();
    return imported;
}

bool WriteExportFile(const std::string &path, std::string_view text)
{
    // Best effort: a leftover in use by a running export of another copy is left to it.
    RemoveStaleTemporaries(FolderOf(path));
    return WriteFileAtomically(path, text);
}
