#include "platform/profile/Profile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FileLock.h"
#include "platform/system/FileProbe.h"
#include "platform/system/WholeFileRead.h"
#include "text/GbkString.h"

#include <cstdint>
#include <optional>
#include <string_view>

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

// 1-based position of the last "]" that starts a character, or -1. Each search starts just past the bracket found
// before, which is a character's start, so the line is walked once however many brackets it holds.
int LastClosingBracket(std::string_view text)
{
    int last = -1;
    size_t from = 0;
    for (int at = TextFind(text, "]"); at != -1; at = TextFind(text.substr(from), "]")) {
        from += static_cast<size_t>(at);
        last = static_cast<int>(from);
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
    // A "[" line without a closing bracket is no header: it is read as a key line.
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

// The line that starts at offset start of content.
Line LineAt(std::string_view content, size_t start)
{
    Line line;
    line.start = start;
    size_t feed = content.find('\n', start);
    line.terminated = feed != std::string_view::npos;
    line.end = line.terminated ? feed : content.size();
    line.next = line.terminated ? feed + 1 : content.size();
    Classify(content.substr(start, line.end - start), line);
    return line;
}

// Where a key stands in the file: its section's header, the key's own line and the section's last key line.
struct Location
{
    std::optional<Line> section;
    std::optional<Line> key;
    Line lastKeyLine;
};

// One walk over the lines, keeping only the few that matter and stopping as soon as the answer is known: at the
// key's line, or at the header after its section.
Location Locate(std::string_view content, std::string_view section, std::string_view key)
{
    Location found;
    for (size_t start = 0; start < content.size();) {
        Line line = LineAt(content, start);
        start = line.next;
        if (line.kind == LineKind::Section) {
            if (found.section) {
                break; // only the first matching section counts
            }
            if (SameName(line.name, section)) {
                found.section = line;
                found.lastKeyLine = line;
            }
            continue;
        }
        if (!found.section || line.kind != LineKind::Key) {
            continue;
        }
        found.lastKeyLine = line;
        if (SameName(line.name, key)) {
            found.key = line; // the first matching key wins
            break;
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

// More than any settings file holds; a larger file is refused rather than read into memory.
constexpr std::int64_t MaxFileBytes = 16 << 20;

// The file's bytes; a missing file (ENOENT) is empty. Nothing when the file exists but cannot be read, or when the
// system cannot tell whether it exists, so that a write never replaces a file whose lines it could not keep.
std::optional<std::string> LoadFile(const std::string &path)
{
    WholeFileRead file = ReadWholeFileUpTo(path, MaxFileBytes);
    if (file.status == WholeFileRead::Status::Missing) {
        return std::string();
    }
    if (file.status != WholeFileRead::Status::Read) {
        return std::nullopt;
    }
    return std::move(file.bytes);
}

// Every read-modify-write of the file holds this lock, so that two copies of the program never lose each other's
// changes.
std::string LockPathOf(const std::string &iniPath)
{
    return iniPath + ".lock";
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
    Location at = Locate(content, section, key);
    if (at.key) {
        const Line &line = *at.key;
        std::string replacement = std::string(line.name) + "=" + std::string(value) + crlf;
        return content.replace(line.start, line.next - line.start, replacement);
    }
    std::string entry = std::string(key) + "=" + std::string(value) + crlf;
    if (at.section) {
        const Line &after = at.lastKeyLine;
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

std::optional<std::string> TryRead(const std::string &iniPath, const std::string &section, const std::string &key)
{
    std::string_view sectionName = Trim(section, NameBlanks);
    std::string_view keyName = Trim(key, NameBlanks);
    if (keyName.empty()) {
        return std::string();
    }
    std::optional<std::string> content = LoadFile(iniPath);
    if (!content) {
        return std::nullopt;
    }
    Location at = Locate(*content, sectionName, keyName);
    if (!at.key) {
        return std::string();
    }
    return TextLeft(Unquote(at.key->value), MaxValueBytes);
}

std::string Read(const std::string &iniPath, const std::string &section, const std::string &key)
{
    return TryRead(iniPath, section, key).value_or(std::string());
}

bool Write(const std::string &iniPath, const std::string &section, const std::string &key, const std::string &value)
{
    std::string_view sectionName = Trim(section, NameBlanks);
    std::string_view keyName = Trim(key, NameBlanks);
    if (!CanHoldSection(sectionName) || !CanHoldKey(keyName) || HasLineBreak(value)) {
        return false;
    }
    FileLock lock(LockPathOf(iniPath));
    if (!lock.IsHeld()) {
        return false;
    }
    std::optional<std::string> content = LoadFile(iniPath);
    if (!content) {
        return false;
    }
    std::string updated = WithKey(*content, sectionName, keyName, value);
    if (updated == *content && ProbeFile(iniPath).status == FileProbe::Status::File) {
        return true;
    }
    return WriteFileAtomically(iniPath, updated);
}

NewFile WriteNew(const std::string &iniPath, const std::vector<Entry> &entries)
{
    std::string content;
    for (const Entry &entry : entries) {
        std::string_view sectionName = Trim(entry.section, NameBlanks);
        std::string_view keyName = Trim(entry.key, NameBlanks);
        if (!CanHoldSection(sectionName) || !CanHoldKey(keyName) || HasLineBreak(entry.value)) {
            return NewFile::Failed;
        }
        content = WithKey(std::move(content), sectionName, keyName, entry.value);
    }
    FileLock lock(LockPathOf(iniPath));
    if (!lock.IsHeld()) {
        return NewFile::Failed;
    }
    switch (ProbeFile(iniPath).status) {
    case FileProbe::Status::Missing:
        return WriteFileAtomically(iniPath, content) ? NewFile::Written : NewFile::Failed;
    case FileProbe::Status::File:
        return NewFile::AlreadyThere;
    case FileProbe::Status::NotAFile:
    case FileProbe::Status::Unreadable:
        break;
    }
    return NewFile::Failed;
}

} // namespace Profile
