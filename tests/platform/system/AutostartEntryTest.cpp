#include "platform/system/AutostartEntry.h"

#include "TestSupport.h"
#include "text/Encoding.h"

#include <QByteArray>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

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

} // namespace
