/*
 * Builds a temporary folder holding two executable scripts, a plain file and a subfolder, then
 * checks ClassifyAddress against a table of strings. Web prefixes match in any letter case, and
 * near-misses fall to Other. Existing files and folders count as LocalPath and the scripts as
 * Executable, while relative names, missing paths and command-like text stay Other.
 */
#include "platform/system/AddressKind.h"

#include "TestSupport.h"
#include "text/Encoding.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

void MakeExecutable(const std::string &path, const std::string &content)
{
    WriteWholeFile(path, content);
    // The add option keeps the file's existing bits and sets read, write and execute for the
    // owner, which is what makes these files count as executable.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

TEST(AddressKindTest, ClassifiesAddresses)
{
    TempFolder folder;
    MakeExecutable(folder.File("run me"), "#!/bin/sh\n");
    // The file is named in UTF-8 on disk, but its case passes the GBK form, so the classifier must
    // map GBK back to that file.
    MakeExecutable(folder.File("程序"), "#!/bin/sh\n");
    WriteWholeFile(folder.File("notes.txt"), "text");
    std::filesystem::create_directory(folder.File("folder"));

    struct Case
    {
        std::string address;
        AddressKind kind;
    };
    const std::vector<Case> cases = {
        {"http://example.com/a b", AddressKind::Web},
        {"https://example.com", AddressKind::Web},
        {"HTTPS://EXAMPLE.COM", AddressKind::Web},
        {"www.example.com", AddressKind::Web},
        {"WWW.example.com", AddressKind::Web},
        {"wwwexample.com", AddressKind::Other},
        {"example.com", AddressKind::Other},
        {"ftp://example.com", AddressKind::Other},
        {"http:/example.com", AddressKind::Other},
        {" http://example.com", AddressKind::Other},
        {"", AddressKind::Other},
        {folder.File("run me"), AddressKind::Executable},
        {ConvertUtf8ToGbk(folder.File("程序")), AddressKind::Executable},
        {folder.File("notes.txt"), AddressKind::LocalPath},
        {folder.File("folder"), AddressKind::LocalPath},
        {folder.Path(), AddressKind::LocalPath},
        {folder.File("missing"), AddressKind::Other},
        {"run me", AddressKind::Other}, // relative: never resolved against the current folder
        {"sh", AddressKind::Other},
        {"/bin/sh; rm -rf /", AddressKind::Other},
    };
    for (const Case &c : cases) {
        // The address is streamed on failure so that the failing case is named.
        EXPECT_EQ(ClassifyAddress(c.address), c.kind) << c.address;
    }
}

} // namespace
