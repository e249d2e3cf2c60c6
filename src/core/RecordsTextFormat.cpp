#include "core/RecordsTextFormat.h"

#include "text/GbkString.h"
#include "text/TextReplace.h"

#include <algorithm>

namespace {

constexpr std::string_view separator = "--";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view emptyValue = "  ";

// The working text holds every password of the file; clear it before its memory is given back.
void Wipe(std::string &text)
{
    volatile char *bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = 0;
    }
}

// Pieces between separators; linear, since each search starts where the last separator ended, which is always the
// start of a character.
std::vector<std::string_view> SplitPieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    while (from < text.size()) {
        const int at = TextFind(text.substr(from), separator, 1, false);
        if (at == -1) {
            pieces.push_back(text.substr(from));
            break;
        }
        pieces.push_back(text.substr(from, static_cast<std::size_t>(at - 1)));
        from += static_cast<std::size_t>(at - 1) + separator.size();
    }
    return pieces;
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
    ReplaceOptions exact;
    exact.caseSensitive = true;
    std::string text = ReplacePairs(fileBytes.substr(0, zero), {{std::string(lineEnd), ""}}, exact);
    const std::vector<std::string_view> pieces = SplitPieces(text);

    ImportedRecords imported;
    const std::size_t groups = pieces.size() / RecordRow::textCount;
    imported.rows.resize(groups);
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t f = 0; f < RecordRow::textCount; ++f) {
            imported.rows[g].texts[f] = pieces[g * RecordRow::textCount + f];
        }
    }
    imported.droppedPieces = pieces.size() - groups * RecordRow::textCount;
    Wipe(text);
    return imported;
}
