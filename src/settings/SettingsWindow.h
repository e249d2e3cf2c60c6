#pragma once

#include "platform/kit/KitWindow.h"

struct AppState;
class Navigator;
class KitButton;
class KitCheckBox;
class KitLabel;
class PasswordGroup;
class QStackedWidget;

// The settings window: three pages (the switches with the password group, the about text, and the visit counts
// with the update prompt, the change log and the manual update check). Loaded hidden with the main window and
// shown by its settings caption button; closing it only hides it, so the page and typed text stay.
class SettingsWindow : public KitWindow
{
    Q_OBJECT
public:
    enum Page { SettingsPage, AboutPage, UpdatePage };

    SettingsWindow(AppState &state, Navigator &navigator);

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
    // Tells a failed write of a switch and puts its tick back.
    void RefuseSwitch(KitCheckBox *box, const std::string &message);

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
};
