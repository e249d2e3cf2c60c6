#include "core/RecordsTextFormat.h"
#include "text/GbkString.h"
#include "text/TextReplace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The import's rules spelt out with the general text tools: the text up to the first zero byte, every CR LF
// removed, split at "--", no empty last piece.
std::vector<std::string> ReferencePieces(std::string_view bytes)
{
    const std::string text(bytes.substr(0, bytes.find('\0')));
    std::vector<std::string> pieces = TextSplit(ReplacePairs(text, {{"\r\n", ""}}, {-1, 1, true}), "--");
    if (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

// True when the value's last character is whole (no lead byte left without its trail byte).
bool EndsOnAWholeCharacter(std::string_view value)
{
    std::size_t at = 0;
    while (at < value.size()) {
        at += IsLeadByte(static_cast<unsigned char>(value[at])) ? 2 : 1;
    }
    return at == value.size();
}

} // namespace

// The import reads any bytes a user may choose. Besides not crashing, it must cut the same pieces as the general
// text tools do, group them by eight in order, and an export of what it gave must import to the same rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const ImportedRecords imported = ImportRecordsText(bytes);
    const std::vector<std::string> pieces = ReferencePieces(bytes);

    Check(imported.rows.size() * RecordRow::textCount + imported.droppedValues == pieces.size());
    Check(imported.droppedValues < RecordRow::textCount);
    for (std::size_t r = 0; r < imported.rows.size(); ++r) {
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            Check(imported.rows[r].texts[t] == pieces[r * RecordRow::textCount + t]);
        }
    }

    // Values that hold no "-", CR or LF, are not empty and end on a whole character survive an export unchanged.
    std::vector<RecordRow> plain;
    for (const RecordRow &row : imported.rows) {
        bool keeps = true;
        for (const std::string &value : row.texts) {
            keeps = keeps && !value.empty() && value.find_first_of("-\r\n") == std::string::npos &&
                    EndsOnAWholeCharacter(value);
        }
        if (keeps) {
            plain.push_back(row);
        }
    }
    const ImportedRecords back = ImportRecordsText(ExportRecordsText(plain));
    Check(back.droppedValues == 0);
    Check(back.rows == plain);
    return 0;
}
