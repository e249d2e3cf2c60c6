#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// The folders of src/ and the folders each may include, besides its own. Dependencies point down only: app ->
// accounts, records, settings -> core -> platform -> text; the window folders never include one another. The
// libraries in src/CMakeLists.txt link the same edges.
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

TEST(Layering, EveryIncludeOfOurOwnPointsDown)
{
    const QString root = QStringLiteral(VODIVIV_SOURCE_DIR);
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    int filesSeen = 0;
    QDirIterator files(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::string relative = QDir(root).relativeFilePath(path).toStdString();
        const std::string from = FolderOf(relative);
        if (from.empty()) {
            continue; // main.cpp
        }
        ASSERT_TRUE(AllowedIncludes().count(from)) << relative << " is in a folder the layering does not know";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
        const QString text = QString::fromUtf8(file.readAll());
        ++filesSeen;
        auto matches = include.globalMatch(text);
        while (matches.hasNext()) {
            const std::string target = matches.next().captured(1).toStdString();
            const std::string to = FolderOf(target);
            if (target == "core/BuildConfig.h") {
                EXPECT_EQ(from, "core") << relative << " includes the build settings, which are core's alone";
                continue;
            }
            if (to == from || to.empty()) {
                continue;
            }
            EXPECT_TRUE(AllowedIncludes().at(from).count(to))
                << relative << " includes " << target << ": " << from << " may not depend on " << to;
        }
    }
    EXPECT_GT(filesSeen, 50);
}

} // namespace
