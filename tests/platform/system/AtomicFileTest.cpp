#include "platform/system/AtomicFile.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned FileMode(const std::string &path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(WriteFileAtomically, ReplacesTheFileWithThePiecesInOrderReadableByItsOwnerOnly)
{
    TempFolder folder;
    const std::string path = folder.File("notes.ini");
    WriteWholeFile(path, "old content");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const mode_t oldMask = ::umask(0);

    const std::string big(100000, 'x');
    const bool written = WriteFileAtomically(path, {"ab", "", big, "cd"});
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadWholeFile(path), "ab" + big + "cd");
    EXPECT_EQ(FileMode(path), 0600u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"notes.ini"});

    const std::string fresh = folder.File("fresh");
    ASSERT_TRUE(WriteFileAtomically(fresh, ""));
    EXPECT_EQ(ReadWholeFile(fresh), "");
    EXPECT_EQ(FileMode(fresh), 0600u);
}

// A write that the file system cuts short (here a file-size limit, as on a full disk) is refused: the old file
// stays byte for byte as it was and no temporary file is left.
TEST(WriteFileAtomically, ShortWriteIsRefusedAndLeavesTheOldFileWhole)
{
    struct Case
    {
        rlim_t limit;
        bool oldFileExists;
    } cases[] = {
        {0, true},     // not one byte can be written
        {1000, true},  // the first piece fits, the second is cut short
        {9999, true},  // only the last byte is missing
        {1000, false}, // a new file is not made at all
    };
    const std::string head(600, 'h');
    const std::string body(9400, 'b');
    for (const Case &c : cases) {
        TempFolder folder;
        const std::string path = folder.File("data.edb");
        if (c.oldFileExists) {
            WriteWholeFile(path, "the earlier content");
        }
        bool written = true;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.IsActive());
            written = WriteFileAtomically(path, {head, body});
        }
        EXPECT_FALSE(written) << c.limit;
        if (c.oldFileExists) {
            EXPECT_EQ(ReadWholeFile(path), "the earlier content") << c.limit;
            EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"data.edb"}) << c.limit;
        } else {
            EXPECT_TRUE(FolderEntries(folder.Path()).empty()) << c.limit;
        }
    }
}

TEST(WriteFileAtomically, PathsThatNameNoFileAreRefused)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(QString::fromStdString(folder.Path())).mkdir("sub"));
    WriteWholeFile(folder.File("sub/kept"), "kept");
    WriteWholeFile(folder.File("plain"), "plain");
    const std::string paths[] = {
        "",
        folder.File("sub"),              // a folder
        folder.File("sub/"),             // a folder, named as one
        folder.File("missing/data.edb"), // in a folder that does not exist
        folder.File("plain/data.edb"),   // in a plain file
    };
    for (const std::string &path : paths) {
        EXPECT_FALSE(WriteFileAtomically(path, "new")) << path;
        EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"plain", "sub"})) << path;
        EXPECT_EQ(FolderEntries(folder.File("sub")), std::vector<std::string>{"kept"}) << path;
        EXPECT_EQ(ReadWholeFile(folder.File("plain")), "plain") << path;
    }
}

// What a write stopped by a kill left behind is removed, by the folder's clean-up and by the next write of the same
// file; a temporary whose write still runs (it is locked) and files that only look alike stay.
TEST(WriteFileAtomically, StaleTemporariesGoAndTemporariesInUseStay)
{
    TempFolder folder;
    const std::string stale = folder.File("list.txt.vdvtmp-abcd1234");
    const std::string inUse = folder.File("list.txt.vdvtmp-zzzz9999");
    const std::string staleOfSettings = folder.File("settings.ini.vdvtmp-0000aaaa");
    const std::vector<std::string> lookAlikes = {"list.txt.vdvtmp-ABCD1234", "list.txt.vdvtmp-abc", "list.txt",
                                                 "notes.vdvtmp-abcd12345", "list.txt.XXXXXX"};
    for (const std::string &path : {stale, inUse, staleOfSettings}) {
        WriteWholeFile(path, "every password in the clear");
    }
    for (const std::string &name : lookAlikes) {
        WriteWholeFile(folder.File(name), "the user's own");
    }
    const int held = ::open(inUse.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The next write of settings.ini removes that file's leftover only.
    ASSERT_TRUE(WriteFileAtomically(folder.File("settings.ini"), "[a]"));
    std::vector<std::string> expected = lookAlikes;
    expected.insert(expected.end(), {"list.txt.vdvtmp-abcd1234", "list.txt.vdvtmp-zzzz9999", "settings.ini"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder.Path()), expected);

    // The folder's clean-up removes every stale one, and leaves the one in use.
    EXPECT_TRUE(RemoveStaleTemporaries(folder.Path()));
    expected.erase(std::find(expected.begin(), expected.end(), "list.txt.vdvtmp-abcd1234"));
    EXPECT_EQ(FolderEntries(folder.Path()), expected);
    ::close(held);
    EXPECT_TRUE(RemoveStaleTemporaries(folder.Path()));
    expected.erase(std::find(expected.begin(), expected.end(), "list.txt.vdvtmp-zzzz9999"));
    EXPECT_EQ(FolderEntries(folder.Path()), expected);
    EXPECT_FALSE(RemoveStaleTemporaries(folder.File("missing")));
}

} // namespace
