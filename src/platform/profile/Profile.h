#pragma once

#include <optional>
#include <string>
#include <vector>

// The settings file, read and written by the classic INI profile rules: "[section]" headers, "key=value" lines,
// ";" comment lines, CRLF line ends. Section names, keys and values are GBK bytes; the path is the file system's own
// name (UTF-8), like every path of the program. Section and key names match without regard to ASCII case, and the
// first matching section, and the first matching key in it, wins. Nothing is cached: every call reads the file.
namespace Profile {

// The value of key in section, with surrounding spaces and tabs and one pair of matching quotes removed, cut to
// its first 10,239 bytes. A missing file, section or key reads as "". Nothing when the file could not be read (any
// error but ENOENT).
std::optional<std::string> TryRead(const std::string &iniPath, const std::string &section, const std::string &key);

// As TryRead, with a file that could not be read taken as empty: for values where nothing is written on their
// strength.
std::string Read(const std::string &iniPath, const std::string &section, const std::string &key);

// Sets key in section to value, creating the file, the section (at the end of the file) and the key (after the
// section's last key line) as needed; every other line stays byte for byte as it was. The file is replaced
// atomically, so a failed write leaves the old file whole, and under a lock of the file ("<file>.lock"), so that the
// changes of two copies of the program never overwrite each other. False when the file cannot be read (any error but
// ENOENT) or written, and when a name or the value cannot be held by an INI line (a line break anywhere, "]" in a
// section name, "=" in a key name, a key name starting with "[" or ";", an empty name); nothing is written then.
bool Write(const std::string &iniPath, const std::string &section, const std::string &key, const std::string &value);

struct Entry
{
    std::string section;
    std::string key;
    std::string value;
};

enum class NewFile { Written, AlreadyThere, Failed };

// Makes a new file with all the entries in one atomic write, under the same lock as Write, when there is none yet.
// AlreadyThere when a file exists (it is left untouched); Failed when an entry cannot be held by an INI line, the
// file could not be written, or the system cannot tell whether a file exists.
NewFile WriteNew(const std::string &iniPath, const std::vector<Entry> &entries);

} // namespace Profile
