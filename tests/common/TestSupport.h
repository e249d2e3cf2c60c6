#pragma once

#include <QTemporaryDir>
#include <cstddef>
#include <string>
#include <vector>

// A fresh temporary folder per test; paths inside it as std::string.
class TempFolder
{
public:
    TempFolder();
    std::string Path() const;
    std::string File(const std::string &name) const;

private:
    QTemporaryDir dir;
};

std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &bytes);

// The names in a folder, sorted, without "." and ".."; a check that a failed write left no temporary file behind.
std::vector<std::string> FolderEntries(const std::string &path);

// The resident memory of this process, in bytes.
std::size_t ResidentBytes();
