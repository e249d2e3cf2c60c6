#include "settings/SettingsWindow.h"

#include "SignedInFixture.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/profile/Profile.h"
#include "records/MainWindow.h"
#include "settings/PasswordGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>

namespace {

// Alice is signed in; the settings window is loaded, hidden, with the main window.
class SettingsWindowTest : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        services.autostartCalls.clear(); // the first run's entry
    }

    void SignIn()
    {
        SignInAs("alice", "secret1");
        ASSERT_NE(Main(), nullptr);
        ASSERT_NE(Settings(), nullptr);
    }

    SettingsWindow *Settings() const { return qobject_cast<SettingsWindow *>(Window(WindowId::Settings)); }
    KitCheckBox *Box(const char *name) { return Find<KitCheckBox>(Settings(), name); }
    void Click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, 8)); }
    int CurrentPage() { return Find<QStackedWidget>(Settings(), SettingsWindowNames::pages)->currentIndex(); }
    void WriteSwitch(const char *name, const char *value)
    {
        ASSERT_TRUE(Profile::Write(SettingsPath(*state), ConvertUtf8ToGbk(name), ConvertUtf8ToGbk(name),
                                   ConvertUtf8ToGbk(value)));
    }
    // The settings file still reads, but no write can take its lock.
    void SpoilSettingsWrites()
    {
        const QString lock = QString::fromStdString(SettingsPath(*state) + ".lock");
        QFile::remove(lock);
        ASSERT_TRUE(QDir().mkpath(lock));
    }
    void AllowSettingsWrites() { QDir().rmdir(QString::fromStdString(SettingsPath(*state) + ".lock")); }
    // A settings file that is a folder reads as empty and cannot be written.
    void SpoilSettingsFile()
    {
        const QString path = QString::fromStdString(SettingsPath(*state));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
    }
};

TEST_F(SettingsWindowTest, LoadedHiddenWithTheMainWindow)
{
    SignIn();
    EXPECT_FALSE(Settings()->isVisible());
    EXPECT_EQ(Settings()->Title(), Gbk("设置"));
    EXPECT_EQ(Settings()->pos(), QPoint(50, 50));
    EXPECT_EQ(Settings()->size(), QSize(380, 278));
    // The two new-password boxes are masked, the old one is not.
    EXPECT_EQ(Find<KitEditBox>(Settings(), PasswordGroupNames::newBox)->InputFlags(), KitEditBox::Masked);
    EXPECT_EQ(Find<KitEditBox>(Settings(), PasswordGroupNames::confirmationBox)->InputFlags(), KitEditBox::Masked);
    EXPECT_EQ(Find<KitEditBox>(Settings(), PasswordGroupNames::oldBox)->InputFlags(), 0);
    // The about text names the contact.
    EXPECT_NE(Find<KitLabel>(Settings(), SettingsWindowNames::aboutLabel)->Caption().find(Gbk("问题跟踪")),
              std::string::npos);
}

TEST_F(SettingsWindowTest, TicksFollowTheSettingsFile)
{
    struct Case
    {
        const char *value;
        bool ticked;
    };
    for (const Case &c : {Case{"是", true}, Case{"否", false}, Case{"", false}, Case{"yes", false}}) {
        SCOPED_TRACE(c.value);
        for (const char *name : {"是否开机启动", "是否自动提示更新", "是否开启搜索栏"}) {
            WriteSwitch(name, c.value);
        }
        SignIn();
        EXPECT_EQ(Box(SettingsWindowNames::startAtLoginBox)->IsChecked(), c.ticked);
        EXPECT_EQ(Box(SettingsWindowNames::updatePromptBox)->IsChecked(), c.ticked);
        EXPECT_EQ(Box(SettingsWindowNames::searchBarBox)->IsChecked(), c.ticked);
        // The search-bar box's caption follows its tick from the start.
        EXPECT_EQ(Box(SettingsWindowNames::searchBarBox)->Caption(),
                  c.ticked ? Gbk("已开启搜索栏") : Gbk("已隐藏搜索栏"));
        EXPECT_TRUE(services.autostartCalls.empty()); // setting the ticks ran no click handler
        QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
    }
}

TEST_F(SettingsWindowTest, TheMainWindowsSettingsCaptionButtonShowsIt)
{
    // Offscreen every window that is shown takes the activation: the strip would take it from the main window.
    WriteSwitch("是否开启搜索栏", "否");
    SignIn();
    const int settingsButton = 3; // left of close (1) and minimise (2)
    ASSERT_NE(Main()->CaptionButton(settingsButton), nullptr);
    Main()->CaptionButton(KitWindow::MinimiseButton)->click();
    EXPECT_FALSE(Settings()->isVisible());
    Main()->CaptionButton(settingsButton)->click();
    EXPECT_TRUE(Settings()->isVisible());
    EXPECT_TRUE(Main()->isVisible());
    // Open behind the main window, or minimised: the button brings it to the front with the focus.
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "behind the main window");
        if (minimised) {
            Settings()->showMinimized();
        }
        Main()->raise();
        Main()->activateWindow();
        Settle();
        ASSERT_EQ(QApplication::activeWindow(), Main());
        Main()->CaptionButton(settingsButton)->click();
        Settle();
        EXPECT_FALSE(Settings()->isMinimized());
        EXPECT_EQ(QApplication::activeWindow(), Settings());
    }
    // Closing the main window is never taken for the settings button.
    Settings()->hide();
    Main()->CaptionButton(KitWindow::CloseButton)->click();
    Settle();
    EXPECT_FALSE(Window(WindowId::Main));
    EXPECT_FALSE(Window(WindowId::Settings));
}

TEST_F(SettingsWindowTest, StartAtLoginWritesTheEntryAndTheSetting)
{
    SignIn();
    ASSERT_TRUE(Box(SettingsWindowNames::startAtLoginBox)->IsChecked());
    for (bool on : {false, true}) {
        services.autostartCalls.clear();
        Click(Box(SettingsWindowNames::startAtLoginBox));
        EXPECT_EQ(Box(SettingsWindowNames::startAtLoginBox)->IsChecked(), on);
        ASSERT_EQ(services.autostartCalls.size(), 1u);
        EXPECT_EQ(services.autostartCalls[0].name, "Vodiviv");
        EXPECT_EQ(services.autostartCalls[0].data, ConvertUtf8ToGbk(state->executablePath));
        EXPECT_EQ(services.autostartCalls[0].remove, !on);
        EXPECT_EQ(Setting("是否开机启动", "是否开机启动"), on ? Gbk("是") : Gbk("否"));
    }
    EXPECT_TRUE(KitTestSeam::Shown().empty());
}

// Every failure is told, and the box then shows what the settings file holds: the old value when nothing changed,
// and on when the switch was left half done (on without an entry, so the program does not start at login).
TEST_F(SettingsWindowTest, AFailedStartAtLoginSwitchIsToldAndTheBoxShowsTheSetting)
{
    struct Case
    {
        const char *what;
        bool on;
        bool settingsFail;         // no settings write succeeds
        int failingEntryCall;      // 0: none
        bool settingsFailWithThem; // from the failing entry call on
        const char *message;
        bool ticked;
    };
    const char *entryFailed = "无法写入或删除开机启动项，设置没有改变";
    const char *settingFailed = "无法写入配置文件，设置没有改变";
    const char *onWithoutEntry =
        "无法完成设置：此选项仍为开启，但开机启动项不存在，程序不会开机启动；请关闭后重新开启此选项";
    const Case cases[] = {
        {"off, the entry fails", false, false, 1, false, entryFailed, true},
        {"on, the entry fails", true, false, 1, false, entryFailed, false},
        {"off, the setting fails", false, true, 0, false, settingFailed, true},
        {"on, the setting fails", true, true, 0, false, settingFailed, false},
        {"off, the setting fails and the entry cannot be put back", false, true, 2, false, onWithoutEntry, true},
        {"on, the entry fails and the setting cannot be put back", true, false, 1, true, onWithoutEntry, true},
    };
    SignIn();
    KitCheckBox *box = Box(SettingsWindowNames::startAtLoginBox);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        services.autostartAnswer = nullptr;
        AllowSettingsWrites();
        if (box->IsChecked() == c.on) {
            Click(box);
        }
        ASSERT_EQ(box->IsChecked(), !c.on);
        services.autostartCalls.clear();
        KitTestSeam::ClearShown();
        if (c.settingsFail) {
            SpoilSettingsWrites();
        }
        services.autostartAnswer = [&](const RecordingServices::AutostartCall &) {
            const bool fails = static_cast<int>(services.autostartCalls.size()) == c.failingEntryCall;
            if (fails && c.settingsFailWithThem) {
                SpoilSettingsWrites();
            }
            return !fails;
        };
        Click(box);
        EXPECT_EQ(KitTestSeam::Shown().size(), 1u);
        EXPECT_TRUE(BoxShownWith(c.message));
        EXPECT_EQ(box->IsChecked(), c.ticked);
        EXPECT_EQ(Setting("是否开机启动", "是否开机启动"), c.ticked ? Gbk("是") : Gbk("否"));
    }
    services.autostartAnswer = nullptr;
    AllowSettingsWrites();
}

TEST_F(SettingsWindowTest, TheSearchBarSwitchShowsAndHidesTheStrip)
{
    SignIn();
    QWidget *strip = Window(WindowId::SearchStrip);
    ASSERT_TRUE(strip && strip->isVisible());
    const QRect place = strip->geometry();
    Click(Box(SettingsWindowNames::searchBarBox));
    EXPECT_EQ(Setting("是否开启搜索栏", "是否开启搜索栏"), Gbk("否"));
    EXPECT_EQ(Box(SettingsWindowNames::searchBarBox)->Caption(), Gbk("已隐藏搜索栏"));
    EXPECT_FALSE(strip->isVisible());
    Click(Box(SettingsWindowNames::searchBarBox));
    EXPECT_EQ(Setting("是否开启搜索栏", "是否开启搜索栏"), Gbk("是"));
    EXPECT_EQ(Box(SettingsWindowNames::searchBarBox)->Caption(), Gbk("已开启搜索栏"));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->geometry(), place);
}

TEST_F(SettingsWindowTest, TheUpdatePromptSwitchWritesItsSetting)
{
    SignIn();
    for (const char *expected : {"否", "是"}) {
        Click(Box(SettingsWindowNames::updatePromptBox));
        EXPECT_EQ(Setting("是否自动提示更新", "是否自动提示更新"), ConvertUtf8ToGbk(expected));
    }
}

TEST_F(SettingsWindowTest, ASwitchWhoseSettingCannotBeWrittenKeepsItsTick)
{
    SignIn();
    QWidget *strip = Window(WindowId::SearchStrip);
    SpoilSettingsFile();
    for (const char *name : {SettingsWindowNames::searchBarBox, SettingsWindowNames::updatePromptBox}) {
        SCOPED_TRACE(name);
        Click(Box(name));
        EXPECT_TRUE(Box(name)->IsChecked());
        EXPECT_TRUE(BoxShownWith("无法写入配置文件，设置没有改变"));
    }
    EXPECT_TRUE(strip->isVisible());
}

// A settings window made while the settings file cannot be read ticks each switch as last read or written in this
// run, never "off" for a value it did not read, and says so once, naming the file, when the user first looks.
TEST_F(SettingsWindowTest, ASwitchThatCannotBeReadShowsTheValueLastSeenAndIsToldOnce)
{
    const std::string unread =
        "无法读取文件“" + SettingsPath(*state) + "”（它不是普通文件，而是文件夹或其他特殊文件）。";
    struct Case
    {
        const char *what;
        bool seenInThisRun;
        bool ticked; // the two switches the user left on
        std::string told;
    };
    // The update prompt, switched off by the user, is seen as written: off in both cases.
    const Case cases[] = {
        {"seen in this run", true, true,
         unread + "“开机自动启动”“搜索栏”“自动提示更新”的设置没有读出，选择框显示的是本次运行中上一次读到的设置"},
        {"never seen", false, false,
         unread + "“开机自动启动”“搜索栏”“自动提示更新”的设置没有读出，选择框未勾选，不表示该设置已关闭"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"是否开机启动", "是否自动提示更新", "是否开启搜索栏"}) {
            WriteSwitch(name, "是");
        }
        SignIn();
        Click(Box(SettingsWindowNames::updatePromptBox));
        ASSERT_EQ(ConvertGbkToUtf8(Setting("是否自动提示更新", "是否自动提示更新")), "否");
        if (!c.seenInThisRun) {
            state->seenSwitches = {};
        }
        const std::string settings = SettingsBytes();
        SpoilSettingsFile();
        program->Destroy(WindowId::Settings);
        Settle();
        program->Load(WindowId::Settings);
        ASSERT_NE(Settings(), nullptr);
        EXPECT_EQ(Box(SettingsWindowNames::startAtLoginBox)->IsChecked(), c.ticked);
        EXPECT_EQ(Box(SettingsWindowNames::searchBarBox)->IsChecked(), c.ticked);
        EXPECT_FALSE(Box(SettingsWindowNames::updatePromptBox)->IsChecked());
        EXPECT_TRUE(KitTestSeam::Shown().empty()) << "told before the window shows";

        // The search strip may tell of its own setting as the focus moves; the settings window tells once.
        const auto toldTimes = [&c] {
            return std::count_if(KitTestSeam::Shown().begin(), KitTestSeam::Shown().end(),
                                 [&c](const ShownBox &box) { return box.text == ConvertUtf8ToGbk(c.told); });
        };
        Main()->CaptionButton(3)->click();
        Settle();
        EXPECT_EQ(toldTimes(), 1);
        Settings()->hide();
        Main()->CaptionButton(3)->click();
        Settle();
        EXPECT_EQ(toldTimes(), 1) << "told a second time";
        KitTestSeam::ClearShown();

        ASSERT_TRUE(QDir().rmdir(QString::fromStdString(SettingsPath(*state))));
        WriteWholeFile(SettingsPath(*state), settings);
        QTest::mouseClick(Find<KitButton>(Main(), MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
    }
}

TEST_F(SettingsWindowTest, HidingKeepsThePageAndTheTypedText)
{
    SignIn();
    Main()->CaptionButton(3)->click();
    Click(Find<KitButton>(Settings(), SettingsWindowNames::aboutPageButton));
    EXPECT_EQ(CurrentPage(), SettingsWindow::AboutPage);
    Click(Find<KitButton>(Settings(), SettingsWindowNames::updatePageButton));
    EXPECT_EQ(CurrentPage(), SettingsWindow::UpdatePage);
    Click(Find<KitButton>(Settings(), SettingsWindowNames::settingsPageButton));
    EXPECT_EQ(CurrentPage(), SettingsWindow::SettingsPage);
    Find<KitEditBox>(Settings(), PasswordGroupNames::newBox)->SetText("typed");

    Click(Find<KitButton>(Settings(), SettingsWindowNames::updatePageButton));
    Click(Find<KitButton>(Settings(), SettingsWindowNames::closeButton));
    EXPECT_FALSE(Settings()->isVisible());
    Main()->CaptionButton(3)->click();
    EXPECT_EQ(CurrentPage(), SettingsWindow::UpdatePage);
    EXPECT_EQ(Find<KitEditBox>(Settings(), PasswordGroupNames::newBox)->Text(), "typed");

    // The frame's own close caption hides it too: it stays loaded.
    Settings()->CaptionButton(KitWindow::CloseButton)->click();
    Settle();
    ASSERT_TRUE(Settings());
    EXPECT_FALSE(Settings()->isVisible());
}

TEST_F(SettingsWindowTest, TheUpdatePageButtons)
{
    SignIn();
    // What the main window's creation tells once it has read the counts.
    emit Main()->visitCountsShown(Gbk("1234次"), Gbk("5次"));
    EXPECT_EQ(Find<KitLabel>(Settings(), SettingsWindowNames::totalVisitsLabel)->Caption(), Gbk("1234次"));
    EXPECT_EQ(Find<KitLabel>(Settings(), SettingsWindowNames::todayVisitsLabel)->Caption(), Gbk("5次"));
    Main()->CaptionButton(3)->click();
    Click(Find<KitButton>(Settings(), SettingsWindowNames::updatePageButton));
    Click(Find<KitButton>(Settings(), SettingsWindowNames::changeLogButton));
    EXPECT_TRUE(Window(WindowId::ChangeLog));
    // The manual update check: this program has no network client, so the connection test fails.
    Click(Find<KitButton>(Settings(), SettingsWindowNames::manualCheckButton));
    EXPECT_TRUE(BoxShownWith("电脑没联网哦！"));
}

} // namespace
