#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders of src/ and the folders each may include, besides its own. Dependencies point down only: app ->
// accounts, records, settings -> core -> platform -> text; the window folders never include one another. Each
// library in src/CMakeLists.txt links the folders its files include, so along these edges only.
const std::map<std::string, std::set<std::string>> &AllowedIncludes()
{
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"text", {}},
        {"platform/system", {"text"}},
        {"platform/profile", {"text", "platform/system"}},
        {"platform/recorddb", {"text", "platform/system"}},
        {"platform/kit", {"text"}},
        {"platform/input", {"text"}},
        {"platform/net", {"text"}},
        {"core", {"text", "platform/system", "platform/profile", "platform/recorddb", "platform/input"}},
        {"settings", {"text", "platform/kit", "platform/system", "platform/net", "core"}},
        {"records", {"text", "platform/kit", "platform/system", "platform/input", "core"}},
        {"accounts", {"text", "platform/kit", "platform/system", "core"}},
        {"app",
         {"text", "platform/system", "platform/profile", "platform/recorddb", "platform/kit", "platform/input",
          "platform/net", "core", "accounts", "records", "settings"}},
    };
    return allowed;
}

// The folder of a path relative to src/ ("platform/kit/KitTable.h" -> "platform/kit"), as the table names them.
std::string FolderOf(const std::string &relative)
{
    const auto slash = relative.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    for (const auto &[name, edges] : AllowedIncludes()) {
        if (folder == name || folder.rfind(name + "/", 0) == 0) {
            return name;
        }
    }
    return folder;
}

// A file of src/ in a folder, and the headers of ours it includes ("..." includes).
struct SourceFile
{
    std::string relative;
    std::string folder;
    std::vector<std::string> includes;
};

std::vector<SourceFile> SourceFiles()
{
    const QString root = QStringLiteral(VODIVIV_SOURCE_DIR);
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    std::vector<SourceFile> sources;
    QDirIterator files(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        SourceFile source;
        source.relative = QDir(root).relativeFilePath(path).toStdString();
        source.folder = FolderOf(source.relative);
        if (source.folder.empty()) {
            continue; // main.cpp
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.relative;
        auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            source.includes.push_back(matches.next().captured(1).toStdString());
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

TEST(Layering, EveryIncludeOfOurOwnPointsDown)
{
    const std::vector<SourceFile> sources = SourceFiles();
    for (const SourceFile &source : sources) {
        const std::string &from = source.folder;
        ASSERT_TRUE(AllowedIncludes().count(from)) << source.relative << " is in a folder the layering does not know";
        for (const std::string &target : source.includes) {
            const std::string to = FolderOf(target);
            if (target == "core/BuildConfig.h") {
                EXPECT_EQ(from, "core") << source.relative << " includes the build settings, which are core's alone";
                continue;
            }
            if (to == from || to.empty()) {
                continue;
            }
            EXPECT_TRUE(AllowedIncludes().at(from).count(to))
                << source.relative << " includes " << target << ": " << from << " may not depend on " << to;
        }
    }
    EXPECT_GT(sources.size(), 50u);
}

// The folders of ours each library of src/CMakeLists.txt links ("vodiviv_library(<name> <folder> ...)").
std::map<std::string, std::set<std::string>> LinkedFolders()
{
    QFile file(QStringLiteral(VODIVIV_SOURCE_DIR "/CMakeLists.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpression library(QStringLiteral("^vodiviv_library\\((\\w+)\\s+([\\w/]+)([^)]*)\\)"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpression dependency(QStringLiteral("\\bvodiviv_\\w+"));
    std::map<std::string, std::string> folderOfLibrary;
    std::map<std::string, std::set<std::string>> librariesLinked;
    auto libraries = library.globalMatch(text);
    while (libraries.hasNext()) {
        const auto match = libraries.next();
        const std::string folder = match.captured(2).toStdString();
        folderOfLibrary[match.captured(1).toStdString()] = folder;
        auto dependencies = dependency.globalMatch(match.captured(3));
        while (dependencies.hasNext()) {
            librariesLinked[folder].insert(dependencies.next().captured(0).toStdString());
        }
    }
    std::map<std::string, std::set<std::string>> linked;
    for (const auto &[folder, names] : librariesLinked) {
        for (const std::string &name : names) {
            EXPECT_TRUE(folderOfLibrary.count(name)) << folder << " links " << name << ", a library of no folder";
            linked[folder].insert(folderOfLibrary.count(name) ? folderOfLibrary.at(name) : name);
        }
    }
    for (const auto &entry : folderOfLibrary) {
        linked[entry.second]; // a library that links nothing of ours
    }
    return linked;
}

// Each library links exactly the folders its files include: an include without its link builds only while another
// library happens to bring the folder in, and a link without an include is an edge the code does not have.
TEST(Layering, EachLibraryLinksExactlyTheFoldersItsFilesInclude)
{
    std::map<std::string, std::set<std::string>> included;
    for (const SourceFile &source : SourceFiles()) {
        for (const std::string &target : source.includes) {
            const std::string to = FolderOf(target);
            if (to != source.folder && !to.empty() && target != "core/BuildConfig.h") {
                included[source.folder].insert(to);
            }
        }
    }
    const std::map<std::string, std::set<std::string>> linked = LinkedFolders();
    ASSERT_EQ(linked.size(), AllowedIncludes().size());
    for (const auto &[folder, links] : linked) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(AllowedIncludes().count(folder)) << "a library of a folder the layering does not know";
        EXPECT_EQ(links, included[folder]);
    }
}

} // namespace
