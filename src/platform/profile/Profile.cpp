#include "platform/profile/Profile.h"

#include "platform/system/AtomicFile.h"
#include "text/GbkString.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The profile functions hand out at most this many bytes of a value.
constexpr int MaxValueBytes = 10239;

// CR belongs to the blanks of a line so that CRLF and LF files read alike; a caller's name is trimmed of spaces
// and tabs only, so a line break in it is refused, never trimmed away.
constexpr std::string_view LineBlanks = " \t\r";
constexpr std::string_view NameBlanks = " \t";

std::string_view Trim(std::string_view text, std::string_view blanks = LineBlanks)
{
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && TextUpperAscii(a) == TextUpperAscii(b);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// 1-based position of the last "]" that starts a character, or -1. One walk over the line, with no copies: a
// search from each "]" found would walk again from the line's start to keep to character starts, quadratic in a
// long line.
int LastClosingBracket(std::string_view text)
{
    int last = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i; // the second byte of a double-byte character is never a bracket
        } else if (text[i] == ']') {
            last = static_cast<int>(i) + 1;
        }
    }
    return last;
}

enum class LineKind { Blank, Comment, Section, Key };

struct Line
{
    size_t start = 0; // offset of the line's first byte
    size_t end = 0;   // offset just past its text, before the line feed
    size_t next = 0;  // offset of the following line
    bool terminated = false;
    LineKind kind = LineKind::Blank;
    std::string_view name; // section or key name, trimmed
    std::string_view value;
};

void Classify(std::string_view text, Line &line)
{
    std::string_view body = Trim(text);
    if (body.empty()) {
        line.kind = LineKind::Blank;
        return;
    }
    if (body.front() == ';') {
        line.kind = LineKind::Comment;
        return;
    }
    // A "[" line without a closing bracket is no header; Windows then takes it as a key line.
    int bracket = body.front() == '[' ? LastClosingBracket(body) : -1;
    if (bracket != -1) {
        line.kind = LineKind::Section;
        line.name = Trim(body.substr(1, static_cast<size_t>(bracket) - 2));
        return;
    }
    line.kind = LineKind::Key;
    int equals = TextFind(body, "=");
    if (equals == -1) {
        line.name = body;
        return;
    }
    line.name = Trim(body.substr(0, static_cast<size_t>(equals) - 1));
    line.value = Trim(body.substr(static_cast<size_t>(equals)));
}

std::vector<Line> SplitLines(std::string_view content)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        Line line;
        line.start = start;
        size_t feed = content.find('\n', start);
        line.terminated = feed != std::string_view::npos;
        line.end = line.terminated ? feed : content.size();
        line.next = line.terminated ? feed + 1 : content.size();
        Classify(content.substr(start, line.end - start), line);
        lines.push_back(line);
        start = line.next;
    }
    return lines;
}

// Where a key stands in the file: its section's header, the key's own line and the section's last key line.
struct Location
{
    std::optional<size_t> section;
    std::optional<size_t> key;
    size_t lastKeyLine = 0;
};

Location Locate(const std::vector<Line> &lines, std::string_view section, std::string_view key)
{
    Location found;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        if (line.kind == LineKind::Section) {
            if (found.section) {
                break; // only the first matching section counts
            }
            if (SameName(line.name, section)) {
                found.section = i;
                found.lastKeyLine = i;
            }
            continue;
        }
        if (!found.section || line.kind != LineKind::Key) {
            continue;
        }
        found.lastKeyLine = i;
        if (!found.key && SameName(line.name, key)) {
            found.key = i;
        }
    }
    return found;
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The file's bytes; a missing file is empty. Nothing when the file exists but cannot be read, so that a write
// never replaces a file whose lines it could not keep.
std::optional<std::string> LoadFile(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists()) {
        return std::string();
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes.toStdString();
}

bool SaveFile(const QString &path, const std::string &content)
{
    return WriteFileAtomically(path.toStdString(), content);
}

// True when the reader finds the delimiter written after name right there: the name holds no delimiter of its own
// and does not end in the first byte of a double-byte character, which would swallow the delimiter.
bool EndsAtDelimiter(std::string_view name, std::string_view delimiter)
{
    std::string withDelimiter = std::string(name) + std::string(delimiter);
    return TextFind(withDelimiter, delimiter) == TextLength(name) + 1;
}

bool CanHoldSection(std::string_view section)
{
    return !section.empty() && !HasLineBreak(section) && EndsAtDelimiter(section, "]");
}

bool CanHoldKey(std::string_view key)
{
    return !key.empty() && !HasLineBreak(key) && EndsAtDelimiter(key, "=") && key.front() != '[' && key.front() != ';';
}

std::string WithKey(std::string content, std::string_view section, std::string_view key, std::string_view value)
{
    const std::string crlf = "\r\n";
    std::vector<Line> lines = SplitLines(content);
    Location at = Locate(lines, section, key);
    if (at.key) {
        const Line &line = lines[*at.key];
        std::string replacement = std::string(line.name) + "=" + std::string(value) + crlf;
        return content.replace(line.start, line.next - line.start, replacement);
    }
    std::string entry = std::string(key) + "=" + std::string(value) + crlf;
    if (at.section) {
        const Line &after = lines[at.lastKeyLine];
        std::string insert = (after.terminated ? "" : crlf) + entry;
        return content.insert(after.next, insert);
    }
    if (!content.empty() && content.back() != '\n') {
        content += crlf;
    }
    return content + "[" + std::string(section) + "]" + crlf + entry;
}

} // namespace

namespace Profile {

std::string Read(const std::string &iniPath, const std::string &section, const std::string &key)
{
    std::string_view sectionName = Trim(section, NameBlanks);
    std::string_view keyName = Trim(key, NameBlanks);
    if (keyName.empty()) {
        return {};
    }
    std::optional<std::string> content = LoadFile(QString::fromStdString(iniPath));
    if (!content) {
        return {};
    }
    std::vector<Line> lines = SplitLines(*content);
    Location at = Locate(lines, sectionName, keyName);
    if (!at.key) {
        return {};
    }
    return TextLeft(Unquote(lines[*at.key].value), MaxValueBytes);
}

bool Write(const std::string &iniPath, const std::string &section, const std::string &key, const std::string &value)
{
    std::string_view sectionName = Trim(section, NameBlanks);
    std::string_view keyName = Trim(key, NameBlanks);
    if (!CanHoldSection(sectionName) || !CanHoldKey(keyName) || HasLineBreak(value)) {
        return false;
    }
    QString path = QString::fromStdString(iniPath);
    std::optional<std::string> content = LoadFile(path);
    if (!content) {
        return false;
    }
    std::string updated = WithKey(*content, sectionName, keyName, value);
    if (updated == *content && QFileInfo::exists(path)) {
        return true;
    }
    return SaveFile(path, updated);
}

} // namespace Profile
