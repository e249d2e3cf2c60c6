// Feeds arbitrary settings files and names to the profile reader and writer. Input: file bytes, then a NUL and
// the section, a NUL and the key, a NUL and the value, then a NUL and a stretch (missing parts have defaults).
// Checks that a write reads back as written, leaves other keys alone, and that a refused write leaves the file as
// it was.
//
// The stretch makes a short input stand for a large one, so that long lines (a "[" and many "]", a long key and
// many "=") are reached within the fuzzer's usual input length: its first byte picks the part (low two bits: file,
// section, key, value) and where in it (the other six bits, as a fraction of its length), the next two bytes a
// repeat count, and the rest is the pattern inserted there that many times, at most StretchLimit bytes in all.
#include "platform/profile/Profile.h"
#include "text/Encoding.h"
#include "text/GbkString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One folder for the whole run, under TMPDIR (the fuzz script points it into the build folder), removed at exit.
const std::string &IniPath()
{
    static const std::string path = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vodiviv-profile-XXXXXX";
        if (!mkdtemp(folder.data())) {
            std::abort();
        }
        static std::string made;
        made = folder;
        std::atexit([] {
            std::remove((made + "/fuzz.ini").c_str());
            rmdir(made.c_str());
        });
        return folder + "/fuzz.ini";
    }();
    return path;
}

void Store(const std::string &bytes)
{
    std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Load()
{
    std::ifstream in(IniPath(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "profile check failed: %s\n", what);
        std::abort();
    }
}

std::string Trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What the profile functions hand back for a written value: blanks trimmed, one pair of matching quotes
// removed, at most 10,239 bytes.
std::string AsRead(const std::string &value)
{
    std::string text = Trimmed(value);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text.substr(0, 10239);
}

bool SameName(const std::string &a, const std::string &b)
{
    return TextUpperAscii(Trimmed(a)) == TextUpperAscii(Trimmed(b));
}

// Large enough for a settings file several times the largest the program meets.
constexpr std::size_t StretchLimit = 256 * 1024;

void Stretch(std::vector<std::string> &parts, const std::string &stretch)
{
    if (stretch.size() < 4) {
        return;
    }
    const auto pick = static_cast<unsigned char>(stretch[0]);
    std::string &target = parts[pick % 4];
    const std::size_t at = target.size() * (pick >> 2) / 63;
    const auto high = static_cast<unsigned char>(stretch[1]);
    const auto low = static_cast<unsigned char>(stretch[2]);
    const std::size_t count = (static_cast<std::size_t>(high) << 8 | low) + 1;
    const std::string pattern = stretch.substr(3);
    std::string repeated;
    for (std::size_t i = 0; i < count && repeated.size() + pattern.size() <= StretchLimit; ++i) {
        repeated += pattern;
    }
    target.insert(at, repeated);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> parts = {"", "a", "k", "value", ""};
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    for (size_t part = 0; part < parts.size() && start <= input.size(); ++part) {
        size_t end = part + 1 < parts.size() ? input.find('\0', start) : std::string::npos;
        end = end == std::string::npos ? input.size() : end;
        parts[part] = input.substr(start, end - start);
        start = end + 1;
    }
    Stretch(parts, parts[4]);
    const std::string &file = parts[0], &section = parts[1], &key = parts[2], &value = parts[3];

    Store(file);
    const std::vector<std::pair<std::string, std::string>> others = {
        {"a", "k"}, {"A", "x"}, {Gbk("是否保存"), Gbk("保存账号")}, {section, "k"}, {"a", key}};
    std::vector<std::string> before;
    for (const auto &[otherSection, otherKey] : others) {
        before.push_back(Profile::Read(IniPath(), otherSection, otherKey));
    }
    Profile::Read(IniPath(), section, key);

    if (!Profile::Write(IniPath(), section, key, value)) {
        Check(Load() == file, "a refused write changed the file");
        return 0;
    }
    Check(Profile::Read(IniPath(), section, key) == AsRead(value), "written value does not read back");
    for (size_t i = 0; i < others.size(); ++i) {
        if (SameName(others[i].first, section) && SameName(others[i].second, key)) {
            continue;
        }
        Check(Profile::Read(IniPath(), others[i].first, others[i].second) == before[i], "another key changed");
    }
    return 0;
}
