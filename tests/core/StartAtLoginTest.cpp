#include "core/StartAtLogin.h"

#include "TestSupport.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/system/RecordingServices.h"
#include "text/Encoding.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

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
    }

    TempFolder folder;
    RecordingServices services;
    AppState state;
};

TEST_F(StartAtLoginTest, EachWaySetsTheEntryThenTheSetting)
{
    for (bool on : {false, true, false}) {
        services.autostartCalls.clear();
        EXPECT_EQ(SwitchStartAtLogin(state, on), StartAtLoginResult::Switched);
        ASSERT_EQ(services.autostartCalls.size(), 1u);
        EXPECT_EQ(services.autostartCalls[0].name, "Vodiviv");
        EXPECT_EQ(services.autostartCalls[0].data, ConvertUtf8ToGbk(state.executablePath));
        EXPECT_EQ(services.autostartCalls[0].remove, !on);
        EXPECT_EQ(Settings::StartAtLogin(state), on);
    }
}

TEST_F(StartAtLoginTest, AnEntryThatCannotBeChangedLeavesTheSetting)
{
    services.autostartResult = false;
    for (bool on : {false, true}) {
        ASSERT_TRUE(Settings::SetStartAtLogin(state, !on));
        EXPECT_EQ(SwitchStartAtLogin(state, on), StartAtLoginResult::EntryFailed);
        EXPECT_EQ(Settings::StartAtLogin(state), !on);
    }
}

TEST_F(StartAtLoginTest, ASettingThatCannotBeWrittenPutsTheEntryBack)
{
    const QString settings = QString::fromStdString(SettingsPath(state));
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(QDir().mkdir(settings));
    for (bool on : {true, false}) {
        services.autostartCalls.clear();
        EXPECT_EQ(SwitchStartAtLogin(state, on), StartAtLoginResult::SettingFailed);
        ASSERT_EQ(services.autostartCalls.size(), 2u);
        EXPECT_EQ(services.autostartCalls[0].remove, !on);
        EXPECT_EQ(services.autostartCalls[1].remove, on);
    }
}

TEST_F(StartAtLoginTest, WithoutServicesNothingChanges)
{
    state.services = nullptr;
    EXPECT_EQ(SwitchStartAtLogin(state, false), StartAtLoginResult::EntryFailed);
    EXPECT_TRUE(Settings::StartAtLogin(state));
}

} // namespace
