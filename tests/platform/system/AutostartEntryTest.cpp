#include "platform/system/AutostartEntry.h"

#include "TestSupport.h"
#include "platform/system/DesktopServices.h"
#include "text/Encoding.h"

#include <QByteArray>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Points XDG_CONFIG_HOME (and HOME) at a fresh folder and puts the old values back afterwards.
class AutostartEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SaveAndSet("XDG_CONFIG_HOME", config.Path());
        SaveAndSet("HOME", home.Path());
    }

    void TearDown() override
    {
        for (const auto &[name, value] : saved) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    void SaveAndSet(const char *name, const std::string &value)
    {
        saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, QByteArray::fromStdString(value));
    }

    std::string Entry(const std::string &utf8Name) const { return config.File("autostart/" + utf8Name + ".desktop"); }

    TempFolder config;
    TempFolder home;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved;
};

TEST_F(AutostartEntryTest, WritesAValidDesktopEntry)
{
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "/opt/vodiviv/Vodiviv", false));
    EXPECT_EQ(ReadWholeFile(Entry("Vodiviv")), "[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=Vodiviv\n"
                                               "Exec=\"/opt/vodiviv/Vodiviv\"\n"
                                               "X-GNOME-Autostart-enabled=true\n");
}

TEST_F(AutostartEntryTest, ExecRunsThePathAsOneProgram)
{
    struct Case
    {
        std::string data;
        std::string exec;
    };
    // Quoted per the Desktop Entry rules: '"', '`', '$', '\' escaped inside the quotes, '%' doubled, and the
    // backslashes doubled once more by the string escaping.
    const std::vector<Case> cases = {
        {"/home/me/My Programs/Vodiviv", "Exec=\"/home/me/My Programs/Vodiviv\""},
        {"/a/it's;&|<>*?#~()", "Exec=\"/a/it's;&|<>*?#~()\""},
        {"/a/\"q\"/$HOME/`x`", "Exec=\"/a/\\\\\"q\\\\\"/\\\\$HOME/\\\\`x\\\\`\""},
        {"/a/back\\slash", "Exec=\"/a/back\\\\\\\\slash\""},
        {"/a/100%/%f", "Exec=\"/a/100%%/%%f\""},
        {Gbk("/程序/密码本"), "Exec=\"/程序/密码本\""},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(SetAutostartEntry("Vodiviv", c.data, false)) << c.exec;
        EXPECT_NE(ReadWholeFile(Entry("Vodiviv")).find("\n" + c.exec + "\n"), std::string::npos) << c.exec;
    }
}

TEST_F(AutostartEntryTest, GbkNameBecomesUtf8FileAndName)
{
    ASSERT_TRUE(SetAutostartEntry(Gbk("密码本"), "/opt/v", false));
    EXPECT_NE(ReadWholeFile(Entry("密码本")).find("\nName=密码本\n"), std::string::npos);
}

TEST_F(AutostartEntryTest, ReplaceAndRemove)
{
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "/old/Vodiviv", false));
    ASSERT_TRUE(SetAutostartEntry("Other", "/other", false));
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "/new/Vodiviv", false));
    const std::string text = ReadWholeFile(Entry("Vodiviv"));
    EXPECT_NE(text.find("Exec=\"/new/Vodiviv\""), std::string::npos);
    EXPECT_EQ(text.find("/old/"), std::string::npos);

    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "", true));
    EXPECT_FALSE(std::filesystem::exists(Entry("Vodiviv")));
    EXPECT_TRUE(std::filesystem::exists(Entry("Other")));

    // Removing what is not there changes nothing and is no failure.
    EXPECT_TRUE(SetAutostartEntry("Vodiviv", "", true));
    EXPECT_TRUE(std::filesystem::exists(Entry("Other")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.File("autostart")), {}), 1);
}

TEST_F(AutostartEntryTest, DefaultsToConfigFolderInHome)
{
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "/opt/v", false));
    EXPECT_TRUE(std::filesystem::exists(home.File(".config/autostart/Vodiviv.desktop")));
    qputenv("XDG_CONFIG_HOME", "relative/config"); // ignored, as the base directory rules say
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "", true));
    EXPECT_FALSE(std::filesystem::exists(home.File(".config/autostart/Vodiviv.desktop")));
}

TEST_F(AutostartEntryTest, RefusesNamesOutsideTheFolderAndBrokenData)
{
    const std::vector<std::string> badNames = {"", ".", "..", "../escape", "a/b", "/etc/x", "tab\tname", "new\nline"};
    for (const std::string &name : badNames) {
        EXPECT_FALSE(SetAutostartEntry(name, "/opt/v", false)) << name;
        EXPECT_FALSE(SetAutostartEntry(name, "", true)) << name;
    }
    EXPECT_FALSE(SetAutostartEntry("Vodiviv", "", false));
    EXPECT_FALSE(SetAutostartEntry("Vodiviv", "/opt/v\nExec=/bin/evil", false));
    const std::string folder = config.File("autostart");
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
    EXPECT_FALSE(std::filesystem::exists(config.File("escape.desktop")));
}

TEST_F(AutostartEntryTest, FailuresReturnFalse)
{
    // Tests run as root, so the folder is made unwritable by being a plain file.
    WriteWholeFile(config.File("autostart"), "in the way");
    EXPECT_FALSE(SetAutostartEntry("Vodiviv", "/opt/v", false));
    EXPECT_EQ(ReadWholeFile(config.File("autostart")), "in the way");

    std::filesystem::remove(config.File("autostart"));
    std::filesystem::create_directories(Entry("Vodiviv")); // a folder where the entry should be
    EXPECT_FALSE(SetAutostartEntry("Vodiviv", "/opt/v", false));
    EXPECT_FALSE(SetAutostartEntry("Vodiviv", "", true));
    EXPECT_TRUE(std::filesystem::is_directory(Entry("Vodiviv")));
}

// A kill just before the rename leaves "<name>.desktop.vdvtmp-XXXXXXXX" beside the entry; the start removes it through
// the desktop services, and nothing else of the folder: not the entry, not another program's files or temporaries,
// not a temporary whose write still runs (it is locked).
TEST_F(AutostartEntryTest, StaleTemporariesOfTheEntryGoAndEverythingElseStays)
{
    ASSERT_TRUE(SetAutostartEntry("Vodiviv", "/opt/v", false));
    const std::string entryText = ReadWholeFile(Entry("Vodiviv"));
    const std::string folder = config.File("autostart");
    const std::vector<std::string> kept = {"Other.desktop", "Other.desktop.vdvtmp-abcd1234", "Vodiviv.desktop.bak",
                                           "Vodiviv.desktop.vdvtmp-ABCD1234", "Vodiviv.desktop.vdvtmp-abc"};
    for (const std::string &name : kept) {
        WriteWholeFile(folder + "/" + name, "someone else's");
    }
    WriteWholeFile(folder + "/Vodiviv.desktop.vdvtmp-abcd1234", entryText);
    WriteWholeFile(folder + "/Vodiviv.desktop.vdvtmp-zzzz9999", entryText);
    const int held = ::open((folder + "/Vodiviv.desktop.vdvtmp-zzzz9999").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A name that would reach out of the autostart folder reaches nothing.
    WriteWholeFile(config.File("x.desktop.vdvtmp-abcd1234"), "outside");

    DesktopServices services;
    services.RemoveStaleAutostartTemporaries("../x");
    services.RemoveStaleAutostartTemporaries("Vodiviv");
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"Vodiviv.desktop", "Vodiviv.desktop.vdvtmp-zzzz9999"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
    EXPECT_EQ(ReadWholeFile(Entry("Vodiviv")), entryText);
    EXPECT_TRUE(std::filesystem::exists(config.File("x.desktop.vdvtmp-abcd1234")));

    ::close(held); // that write has ended: its leftover is stale now
    services.RemoveStaleAutostartTemporaries("Vodiviv");
    expected.erase(std::find(expected.begin(), expected.end(), "Vodiviv.desktop.vdvtmp-zzzz9999"));
    EXPECT_EQ(FolderEntries(folder), expected);

    // Without an autostart folder there is nothing to do, and none is made.
    std::filesystem::remove_all(folder);
    services.RemoveStaleAutostartTemporaries("Vodiviv");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
