/*
 * Helpers shared by the tests: a folder backed by QTemporaryDir that hands out std::string paths,
 * whole-file binary reads and writes, a sorted folder listing, and the process's resident memory
 * read from /proc/self/statm.
 */
#include "TestSupport.h"

#include <QDir>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

TempFolder::TempFolder() = default;

std::string TempFolder::Path() const
{
    return dir.path().toStdString();
}

std::string TempFolder::File(const std::string &name) const
{
    return Path() + "/" + name;
}

std::string ReadWholeFile(const std::string &path)
{
    // A missing or unreadable file gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    // Truncates, so afterwards the file holds exactly these bytes; binary mode keeps them
    // unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::string &path)
{
    std::vector<std::string> names;
    const QStringList entries =
        QDir(QString::fromStdString(path))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        names.push_back(entry.toStdString());
    }
    return names;
}

std::size_t ResidentBytes()
{
    std::size_t pages = 0;
    std::size_t resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        EXPECT_EQ(std::fscanf(statm, "%zu %zu", &pages, &resident), 2);
        std::fclose(statm);
    }
    // statm counts in pages, and its second field is the resident count, scaled here by the page
    // size; when the file cannot be opened, resident stays 0 and so does the result.
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
