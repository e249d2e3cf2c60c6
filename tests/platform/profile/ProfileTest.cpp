/*
 * Checks Profile::Read and Profile::Write against settings files whose exact bytes are written
 * with WriteWholeFile and compared with ReadWholeFile. Most tests are case tables. Each case
 * overwrites the same settings.ini in a fresh temporary folder, calls Read or Write, and checks
 * the result or the whole file, with its label streamed into the failure message. The cases pin
 * down several things: how lines, sections, keys, quotes, comments and double-byte names are
 * parsed; which bytes a write touches; which arguments a write refuses; and that a write replaces
 * the file rather than editing it, so a failure leaves the old one whole.
 */
#include "platform/profile/Profile.h"

#include "TestSupport.h"
#include "text/Encoding.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One read expectation. content is the whole file, section and key go to Read exactly as written,
// and expected is what Read must return; what labels the case in failures.
struct ReadCase
{
    const char *what;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

// Fixture whose TempFolder gives every test its own empty folder. Ini() names the one settings
// file that the case tables keep overwriting.
class ProfileFile : public ::testing::Test
{
protected:
    std::string Ini() const { return folder.File("settings.ini"); }

    TempFolder folder;
};

// Missing sections, missing keys, keys under an unclosed header's line and key lines without '='
// all read as the empty string, the same result as an empty value. So these cases show what Read
// returns, not whether a key exists.
TEST_F(ProfileFile, ReadsAsTheProfileFunctionsDo)
{
    // A value of 10,239 bytes reads back unchanged. The case that appends "xyz" (10,242 bytes)
    // reads back only the same first 10,239 bytes.
    const std::string longValue(10239, 'v');
    // In "first matching section wins" the key sits only under [A], the second header matching
    // "a", and still reads empty, so lookup stays in the first matching section. In "the last
    // bracket closes the header", the section name runs from the first '[' to the line's last ']':
    // "[a]b] ; c]d" names "a]b] ; c".
    const std::vector<ReadCase> cases = {
        {"plain", "[a]\r\nk=v\r\n", "a", "k", "v"},
        {"LF line ends", "[a]\nk=v\nm=w\n", "a", "m", "w"},
        {"last line without line end", "[a]\r\nk=v", "a", "k", "v"},
        {"missing section", "[a]\r\nk=v\r\n", "b", "k", ""},
        {"missing key", "[a]\r\nk=v\r\n", "a", "x", ""},
        {"key of another section", "[a]\r\nk=v\r\n[b]\r\nx=y\r\n", "a", "x", ""},
        {"key before any section", "k=v\r\n[a]\r\n", "a", "k", ""},
        {"section and key ignore case", "[Main]\r\nColor=red\r\n", "mAIN", "cOLOR", "red"},
        {"spaces and tabs around names and value", " [ a ] \r\n\t k \t=  v w \t\r\n", "a", "k", "v w"},
        {"caller's names trimmed", "[a]\r\nk=v\r\n", " a\t", " k ", "v"},
        {"double quotes removed", "[a]\r\nk=\" v \"\r\n", "a", "k", " v "},
        {"single quotes removed", "[a]\r\nk='v'\r\n", "a", "k", "v"},
        {"unmatched quotes kept", "[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
        {"lone quote kept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
        {"comment line ignored", "[a]\r\n;k=c\r\nk=v\r\n", "a", "k", "v"},
        {"comment after spaces ignored", "[a]\r\n  ;k=c\r\n", "a", "k", ""},
        {"first matching key wins", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
        {"first matching section wins", "[a]\r\nx=0\r\n[A]\r\nk=2\r\n", "a", "k", ""},
        {"only the first equals sign splits", "[a]\r\nk=b=c\r\n", "a", "k", "b=c"},
        {"key line without equals sign", "[a]\r\nk\r\n", "a", "k", ""},
        {"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
        {"empty key asked", "[a]\r\n=v\r\n", "a", "", ""},
        {"header with text after the bracket", "[a] ; note\r\nk=v\r\n", "a", "k", "v"},
        {"the last bracket closes the header", "[a]b] ; c]d\r\nk=v\r\n", "a]b] ; c", "k", "v"},
        {"unclosed header is no section", "[a]\r\n[b\r\nk=v\r\n", "a", "k", "v"},
        {"long value kept whole", "[a]\r\nk=" + longValue + "\r\n", "a", "k", longValue},
        {"longer value cut to 10,239 bytes", "[a]\r\nk=" + longValue + "xyz\r\n", "a", "k", longValue},
        {"GBK names", Gbk("[是否保存]\r\n保存账号=是\r\n"), Gbk("是否保存"), Gbk("保存账号"), Gbk("是")},
        // 0x5D (']') is the second byte of this character; it must not end the header.
        {"GBK trail byte like a bracket", "[x\x81]y]\r\nk=v\r\n", "x\x81]y", "k", "v"},
    };
    // Each case writes its file before reading, so no case sees another case's content.
    for (const ReadCase &c : cases) {
        WriteWholeFile(Ini(), c.content);
        EXPECT_EQ(Profile::Read(Ini(), c.section, c.key), c.expected) << c.what;
    }
}

// A missing file and a path inside a missing folder both read as the empty string; Read has no
// separate failure result.
TEST_F(ProfileFile, MissingFileReadsEmpty)
{
    EXPECT_EQ(Profile::Read(Ini(), "a", "k"), "");
    EXPECT_EQ(Profile::Read(folder.File("no/such/folder.ini"), "a", "k"), "");
}

// Write creates the file on first use, adds a second key at the end of its existing section and
// puts a new section at the end of the file. Each line it writes here ends in CRLF.
TEST_F(ProfileFile, WriteCreatesFileSectionAndKey)
{
    ASSERT_TRUE(Profile::Write(Ini(), Gbk("是否保存"), Gbk("保存账号"), Gbk("否")));
    EXPECT_EQ(ReadWholeFile(Ini()), Gbk("[是否保存]\r\n保存账号=否\r\n"));
    ASSERT_TRUE(Profile::Write(Ini(), Gbk("是否保存"), Gbk("自动登录"), Gbk("是")));
    ASSERT_TRUE(Profile::Write(Ini(), "other", "k", "v"));
    EXPECT_EQ(ReadWholeFile(Ini()), Gbk("[是否保存]\r\n保存账号=否\r\n自动登录=是\r\n[other]\r\nk=v\r\n"));
    EXPECT_EQ(Profile::Read(Ini(), Gbk("是否保存"), Gbk("自动登录")), Gbk("是"));
}

// The path string goes to the file system as its own bytes, unlike the Gbk() section and key
// names. std::filesystem must find the file under that same name.
TEST_F(ProfileFile, PathIsTheFileSystemsOwnName)
{
    const std::string path = folder.File("Q配置.ini");
    ASSERT_TRUE(Profile::Write(path, "a", "k", "v"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Profile::Read(path, "a", "k"), "v");
}

// One write expectation. before is the file written first, section, key and value go to Write, and
// after is the whole file Write must leave.
struct WriteCase
{
    const char *what;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

// Write rewrites or inserts one line and copies every other byte as it was, whatever its line end.
// A new key goes right after the section's last key line, ahead of the comments and blank lines
// that follow. A replaced line becomes key=value with the file's spelling of the key, its spaces
// trimmed and a CRLF end.
TEST_F(ProfileFile, WriteChangesOnlyItsOwnLine)
{
    const std::vector<WriteCase> cases = {
        {"replace keeps other lines byte for byte", "; head\n[a]\n  x = 1 \nk=old\r\nother junk\n\n[b]\nk=b\n", "a",
         "K", "new", "; head\n[a]\n  x = 1 \nk=new\r\nother junk\n\n[b]\nk=b\n"},
        {"new key after the section's last key line, not at the end", "[a]\r\nx=1\r\n; note\r\n\r\n[b]\r\ny=2\r\n", "a",
         "k", "v", "[a]\r\nx=1\r\nk=v\r\n; note\r\n\r\n[b]\r\ny=2\r\n"},
        {"new key right after the header of an empty section", "[a]\r\n\r\n[b]\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n\r\n[b]\r\n"},
        {"new key when the last line has no line end", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
        {"new section at the end", "[a]\r\nx=1\r\n\r\n", "b", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        {"new section after a last line without line end", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\r\n[b]\r\nk=v\r\n"},
        {"first of two matching sections is written", "[a]\r\n[A]\r\nk=1\r\n", "a", "k", "2",
         "[a]\r\nk=2\r\n[A]\r\nk=1\r\n"},
        {"first of two matching keys is written", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "3", "[a]\r\nk=3\r\nk=2\r\n"},
        {"replaced line keeps the file's spelling of the key", "[a]\r\n Key = 1\r\n", "a", "KEY", "2",
         "[a]\r\nKey=2\r\n"},
        {"comment line that looks like the key is no key line", "[a]\r\n;k=c\r\n", "a", "k", "v",
         "[a]\r\nk=v\r\n;k=c\r\n"},
        {"unparsable lines survive", "garbage\x01\xff\r\n[a\r\n=\r\n", "s", "k", "v",
         "garbage\x01\xff\r\n[a\r\n=\r\n[s]\r\nk=v\r\n"},
    };
    for (const WriteCase &c : cases) {
        WriteWholeFile(Ini(), c.before);
        ASSERT_TRUE(Profile::Write(Ini(), c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ReadWholeFile(Ini()), c.after) << c.what;
        // The written value must also read back through Read, so Write and Read agree on which
        // line holds the key.
        EXPECT_EQ(Profile::Read(Ini(), c.section, c.key), c.value) << c.what;
    }
}

// Concatenates times copies of text; reserve sizes the buffer once, and times of 0 gives an empty
// string.
std::string Repeated(const std::string &text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Lines as long as a whole large settings file, built to make a search restart from the line's start.
TEST_F(ProfileFile, LongCraftedLinesReadAndWriteLikeShortOnes)
{
    // n is 204,800 bytes, far above the 10,239 bytes a read value keeps, so each crafted line is
    // many times longer than any value Read returns.
    const size_t n = 200 * 1024;
    const std::string brackets(n, ']');
    const std::string longKey(n, 'x');
    const std::string equals(n, '=');
    // Every "]" here is the second byte of a double-byte character: none of them closes a header.
    const std::string trailBrackets = Repeated("\x81]", n / 2);

    // The long-key case traces the split. The key is the 204,800 'x' bytes up to the first '=';
    // the value is the remaining 204,799 '=' bytes, and Read returns only their first 10,239. A
    // header of one '[' and n ']' bytes names a section of n - 1 ']' bytes, because the last ']'
    // closes it.
    const std::vector<ReadCase> reads = {
        {"header of one [ and many ]", "[" + brackets + "\r\nk=v\r\n", brackets.substr(1), "k", "v"},
        {"section after the many-bracket header", "[" + brackets + "\r\n[a]\r\nk=v\r\n", "a", "k", "v"},
        {"many-bracket header ends the section before it", "[a]\r\n[" + brackets + "\r\nk=v\r\n", "a", "k", ""},
        {"trail-byte brackets close nothing", "[a]\r\n[" + trailBrackets + "\r\nk=v\r\n", "a", "k", "v"},
        {"header closed by the one bracket among trail bytes",
         "[" + trailBrackets + "] ;" + trailBrackets + "\r\nk=v\r\n", trailBrackets, "k", "v"},
        {"long key of many equals signs", "[a]\r\n" + longKey + equals + "\r\n", "a", longKey, equals.substr(1, 10239)},
        {"key after the long line", "[a]\r\n" + longKey + equals + "\r\nk=v\r\n", "a", "k", "v"},
        {"line of equals signs only has an empty key", "[a]\r\n" + equals + "\r\nk=v\r\n", "a", "k", "v"},
    };
    for (const ReadCase &c : reads) {
        WriteWholeFile(Ini(), c.content);
        EXPECT_EQ(Profile::Read(Ini(), c.section, c.key), c.expected) << c.what;
    }

    // The same crafted lines when Write locates sections and keys. In the second case the
    // many-bracket header ends the empty [a], so [a]'s new key goes right after its header. In the
    // last case the long key's line is rewritten as key=v with a CRLF end in place of its LF.
    const std::vector<WriteCase> writes = {
        {"new key after the many-bracket header's section", "[" + brackets + "\r\n[a]\r\nk=v\r\n", "a", "m", "w",
         "[" + brackets + "\r\n[a]\r\nk=v\r\nm=w\r\n"},
        {"new section after a many-bracket header", "[a]\r\n[" + brackets, "a", "k", "v", "[a]\r\nk=v\r\n[" + brackets},
        {"key after the long line replaced", "[a]\r\n" + longKey + equals + "\r\nk=v\r\n", "a", "k", "w",
         "[a]\r\n" + longKey + equals + "\r\nk=w\r\n"},
        {"long key replaced", "[a]\r\n" + longKey + equals + "\n", "a", longKey, "v", "[a]\r\n" + longKey + "=v\r\n"},
    };
    for (const WriteCase &c : writes) {
        WriteWholeFile(Ini(), c.before);
        ASSERT_TRUE(Profile::Write(Ini(), c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ReadWholeFile(Ini()), c.after) << c.what;
    }
}

// Write takes the file's content afresh each time. The edit made between the two writes survives
// the second write, which changes only k.
TEST_F(ProfileFile, WriteReadsTheFileAgainEachTime)
{
    ASSERT_TRUE(Profile::Write(Ini(), "a", "k", "1"));
    WriteWholeFile(Ini(), "[a]\r\nk=edited\r\nx=y\r\n");
    ASSERT_TRUE(Profile::Write(Ini(), "a", "k", "2"));
    EXPECT_EQ(ReadWholeFile(Ini()), "[a]\r\nk=2\r\nx=y\r\n");
}

// Each refused call returns false and leaves the file's bytes as they were. Refused arguments
// include line breaks anywhere, ']' in a section, '=' in a key, keys beginning with '[' or ';',
// names that trim to nothing, and names ending in the first byte of a double-byte character.
TEST_F(ProfileFile, WriteRefusesWhatAnIniLineCannotHold)
{
    const std::string before = "[a]\r\nk=v\r\n";
    const std::vector<std::vector<std::string>> refused = {
        {"a", "k", "two\r\nlines"},
        {"a", "k", "line\nfeed"},
        {"a", "k", "carriage\rreturn"},
        {"a\nb", "k", "v"},
        {"a]b", "k", "v"},
        {"a", "k=x", "v"},
        {"a", "k\n", "v"},
        {"\ra", "k", "v"},
        {"a", "[k]", "v"},
        {"a", ";k", "v"},
        {"a", " ", "v"},
        {"", "k", "v"},
        // A name ending in the first byte of a double-byte character would swallow the "]" or "=" after it.
        {"a\x81", "k", "v"},
        {"a", "k\x81", "v"},
    };
    for (const auto &args : refused) {
        WriteWholeFile(Ini(), before);
        EXPECT_FALSE(Profile::Write(Ini(), args[0], args[1], args[2])) << args[0] << "/" << args[1];
        EXPECT_EQ(ReadWholeFile(Ini()), before) << args[0] << "/" << args[1];
    }
    // A refused write to a file that did not exist creates nothing, not even an empty file.
    EXPECT_FALSE(Profile::Write(folder.File("new.ini"), "a", "k", "x\ny"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("new.ini")));
}

TEST_F(ProfileFile, FailedWriteLeavesTheOldFileWhole)
{
    // Tests run as root, where permissions do not stop a write; a folder that is missing or is a plain file does.
    EXPECT_FALSE(Profile::Write(folder.File("missing/settings.ini"), "a", "k", "v"));
    WriteWholeFile(folder.File("plain"), "not a folder");
    EXPECT_FALSE(Profile::Write(folder.File("plain/settings.ini"), "a", "k", "v"));
    // The plain file standing where a folder was expected keeps its content after the failed
    // write.
    EXPECT_EQ(ReadWholeFile(folder.File("plain")), "not a folder");

    // A settings file that cannot be read is never replaced by one without its lines.
    std::filesystem::create_directory(folder.File("dir.ini"));
    // is_directory afterwards confirms that no file took the folder's place.
    EXPECT_FALSE(Profile::Write(folder.File("dir.ini"), "a", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("dir.ini")));
}

TEST_F(ProfileFile, WriteReplacesTheFileAtomically)
{
    // The old file is replaced by a new one (temporary file renamed over it), never rewritten in place: a
    // hard link to the old file keeps the old content.
    WriteWholeFile(Ini(), "[a]\r\nk=old\r\n");
    // The hard link shares the old file's data. Had Write changed the file in place, old.ini would
    // show the new value too.
    std::filesystem::create_hard_link(Ini(), folder.File("old.ini"));
    ASSERT_TRUE(Profile::Write(Ini(), "a", "k", "new"));
    EXPECT_EQ(ReadWholeFile(folder.File("old.ini")), "[a]\r\nk=old\r\n");
    EXPECT_EQ(ReadWholeFile(Ini()), "[a]\r\nk=new\r\n");
    // The settings file, its hard link and the lock file of its writes; no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3) << "temporary file left";
}

} // namespace
