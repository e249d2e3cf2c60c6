#include "core/StartAtLogin.h"

#include "TestSupport.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/system/RecordingServices.h"
#include "text/Encoding.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The entry and the setting, as the desktop and the next start would find them.
struct Seen
{
    bool entry = false;
    bool setting = false;
};

// The desktop's entry is kept by the recording backend's answer. The settings file is written only between two
// changes of the entry, so the states seen just before and just after each change, with the first and the last, are
// every state that a kill of the process could leave.
class StartAtLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.programFolder = folder.Path();
        // The entry names the real executable, whatever its file is called.
        state.executablePath = folder.File("程序/vodiviv-1.0");
        state.services = &services;
        ASSERT_EQ(Settings::WriteDefaults(state, "stamp"), Settings::DefaultsWrite::Written);
        services.autostartAnswer = [this](const RecordingServices::AutostartCall &call) {
            Note();
            const bool done = static_cast<int>(services.autostartCalls.size()) != failingEntryCall;
            if (!done && settingsFailWithTheEntry) {
                SpoilSettingsWrites();
            }
            entry = done ? !call.remove : entry;
            Note();
            return done;
        };
    }

    void Note() { seen.push_back({entry, Settings::StartAtLogin(state).value()}); }

    // The settings file still reads, but no write of it can take its lock.
    void SpoilSettingsWrites()
    {
        const QString lock = QString::fromStdString(SettingsPath(state) + ".lock");
        QFile::remove(lock);
        ASSERT_TRUE(QDir().mkdir(lock));
    }

    TempFolder folder;
    RecordingServices services;
    AppState state;
    bool entry = true; // the first run wrote it
    int failingEntryCall = 0;
    bool settingsFailWithTheEntry = false;
    std::vector<Seen> seen;
};

TEST_F(StartAtLoginTest, EachWaySetsTheEntryAndTheSetting)
{
    for (bool on : {false, true, false}) {
        services.autostartCalls.clear();
        EXPECT_EQ(SwitchStartAtLogin(state, on), StartAtLoginResult::Switched);
        ASSERT_EQ(services.autostartCalls.size(), 1u);
        EXPECT_EQ(services.autostartCalls[0].name, "Vodiviv");
        EXPECT_EQ(services.autostartCalls[0].data, ConvertUtf8ToGbk(state.executablePath));
        EXPECT_EQ(services.autostartCalls[0].remove, !on);
        EXPECT_EQ(entry, on);
        EXPECT_EQ(Settings::StartAtLogin(state), on);
    }
}

// Whichever write fails, and wherever the process stops, the program never starts at login while its switch says
// off: a half-done switch leaves the setting on without an entry, which turning the switch off and on mends.
TEST_F(StartAtLoginTest, NoFailureAndNoStopLeavesAnEntryThatTheSettingDenies)
{
    enum class SettingsFail { never, fromTheStart, withTheEntry };
    struct Case
    {
        const char *what;
        bool on;
        SettingsFail settingsFail;
        int failingEntryCall; // 0: none
        StartAtLoginResult result;
        Seen after;
    };
    using R = StartAtLoginResult;
    const Case cases[] = {
        {"on", true, SettingsFail::never, 0, R::Switched, {true, true}},
        {"on, the entry fails", true, SettingsFail::never, 1, R::EntryFailed, {false, false}},
        {"on, the setting fails", true, SettingsFail::fromTheStart, 0, R::SettingFailed, {false, false}},
        {"on, the entry fails and the setting cannot be put back",
         true,
         SettingsFail::withTheEntry,
         1,
         R::OnWithoutEntry,
         {false, true}},
        {"off", false, SettingsFail::never, 0, R::Switched, {false, false}},
        {"off, the entry fails", false, SettingsFail::never, 1, R::EntryFailed, {true, true}},
        {"off, the setting fails", false, SettingsFail::fromTheStart, 0, R::SettingFailed, {true, true}},
        {"off, the setting fails and the entry cannot be put back",
         false,
         SettingsFail::fromTheStart,
         2,
         R::OnWithoutEntry,
         {false, true}},
    };
    for (const Case &c : cases) {
        TempFolder caseFolder;
        state.programFolder = caseFolder.Path();
        ASSERT_EQ(Settings::WriteDefaults(state, "stamp"), Settings::DefaultsWrite::Written);
        ASSERT_TRUE(Settings::SetStartAtLogin(state, !c.on));
        entry = !c.on;
        services.autostartCalls.clear();
        failingEntryCall = c.failingEntryCall;
        settingsFailWithTheEntry = c.settingsFail == SettingsFail::withTheEntry;
        if (c.settingsFail == SettingsFail::fromTheStart) {
            SpoilSettingsWrites();
        }
        seen.clear();
        Note();

        EXPECT_EQ(SwitchStartAtLogin(state, c.on), c.result) << c.what;
        Note();
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_FALSE(seen[i].entry && !seen[i].setting) << c.what << ": an entry with the switch off, state " << i;
        }
        EXPECT_EQ(seen.back().entry, c.after.entry) << c.what;
        EXPECT_EQ(seen.back().setting, c.after.setting) << c.what;
    }
}

TEST_F(StartAtLoginTest, WithoutServicesNothingChanges)
{
    state.services = nullptr;
    for (bool on : {false, true}) {
        ASSERT_TRUE(Settings::SetStartAtLogin(state, !on));
        EXPECT_EQ(SwitchStartAtLogin(state, on), StartAtLoginResult::EntryFailed);
        EXPECT_EQ(Settings::StartAtLogin(state), !on);
    }
}

} // namespace
