#pragma once

#include "platform/kit/KitWindow.h"

#include <string>

struct AppState;
class Navigator;
class KitButton;
class KitCheckBox;
class KitLabel;
class PasswordGroup;
class QStackedWidget;

// The object names of the settings window's pages and controls.
namespace SettingsWindowNames {
inline constexpr char closeButton[] = "按钮EX3";
inline constexpr char settingsPageButton[] = "按钮EX2设置";
inline constexpr char aboutPageButton[] = "按钮EX2关于";
inline constexpr char updatePageButton[] = "按钮EX2检查更新";
inline constexpr char pages[] = "选择夹EX1";
inline constexpr char settingsPage[] = "设置";
inline constexpr char startAtLoginCaption[] = "标签EX1";
inline constexpr char startAtLoginBox[] = "选择框EX1开机启动";
inline constexpr char searchBarBox[] = "选择框EX1隐藏搜索栏";
inline constexpr char aboutPage[] = "关于";
inline constexpr char aboutLabel[] = "标签EX5";
inline constexpr char updatePage[] = "检查更新";
inline constexpr char totalVisitsCaption[] = "标签EX7";
inline constexpr char totalVisitsLabel[] = "标签EX使用次数总";
inline constexpr char todayVisitsCaption[] = "标签EX8";
inline constexpr char todayVisitsLabel[] = "标签EX今日使用次数";
inline constexpr char updateHint[] = "标签EX6";
inline constexpr char updatePromptBox[] = "选择框EX1更新";
inline constexpr char changeLogButton[] = "按钮EX3更新日志";
inline constexpr char manualCheckButton[] = "按钮EX2";
} // namespace SettingsWindowNames

// The settings window: three pages (the switches with the password group, the about text, and the visit counts
// with the update prompt, the change log and the manual update check). Loaded hidden with the main window and
// shown by its settings caption button; closing it only hides it, so the page and typed text stay.
class SettingsWindow : public KitWindow
{
    Q_OBJECT
public:
    enum Page { SettingsPage, AboutPage, UpdatePage };

    SettingsWindow(AppState &appState, Navigator &appNavigator);

    // The creation handler: ticks the switches from the settings file and masks the new-password boxes.
    void Create();

    // The main window's two visit-count captions, copied in by its creation.
    void SetVisitCounts(const std::string &total, const std::string &today);

protected:
    bool CanClose() override;
    void showEvent(QShowEvent *event) override;

private slots:
    void OnCloseButtonClicked();
    void OnStartAtLoginClicked();
    void OnSearchBarClicked();
    void OnUpdatePromptClicked();
    void OnChangeLogClicked();
    void OnManualUpdateCheckClicked();

private:
    QWidget *BuildSettingsPage();
    QWidget *BuildAboutPage();
    QWidget *BuildUpdatePage();
    void ShowSearchBarCaption(bool on);
    void TellUnreadSwitches();
    // Tells a failed write of a switch and puts its tick back.
    void RefuseSwitch(KitCheckBox *box, const std::string &message);
    // Tells a failed write of a switch and ticks the box as the settings file now has it.
    void TellSwitch(KitCheckBox *box, bool ticked, const std::string &message);

    AppState &state;
    Navigator &navigator;
    KitButton *closeButton;
    KitButton *settingsPageButton;
    KitButton *aboutPageButton;
    KitButton *updatePageButton;
    QStackedWidget *pages;
    KitCheckBox *startAtLoginBox = nullptr;
    KitCheckBox *searchBarBox = nullptr;
    PasswordGroup *passwordGroup = nullptr;
    KitLabel *totalVisitsLabel = nullptr;
    KitLabel *todayVisitsLabel = nullptr;
    KitCheckBox *updatePromptBox = nullptr;
    KitButton *changeLogButton = nullptr;
    KitButton *manualCheckButton = nullptr;
    bool checkingForUpdate = false; // a manual update check waits for the network
    std::string unreadSwitchesText; // told once, when the window is next shown
};
