/*
 * Builds the three-page settings window and wires its controls to the stored settings, the
 * navigator and the web pages held in AppState. The constructor makes the page buttons and the
 * stacked widget, and the three page builders make the remaining controls, which must exist before
 * their signals are connected. Create ticks the switches from the settings file, falling back to
 * the values already seen in this run, and stores a message about any switch that could not be
 * read; showEvent tells it once the window is visible. Each switch click writes the setting first;
 * on failure the tick is put back and the user is told, and only a successful write updates
 * state.seenSwitches. Closing by the button or by the frame only hides the window.
 */
#include "settings/SettingsWindow.h"

#include "core/AppState.h"
#include "core/Navigator.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/StartAtLogin.h"
#include "core/WebPages.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMake.h"
#include "platform/kit/KitMessageBox.h"
#include "settings/PasswordGroup.h"
#include "settings/SettingsResources.h"
#include "text/Encoding.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

// The page is created without a parent; addWidget on the stacked widget reparents it, so pages
// owns it afterwards.
QWidget *MakePage(const char *name)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromUtf8(name));
    return page;
}

// The message for the switches (captions with what the boxes show) that could not be read; empty when all were.
std::string UnreadSwitchesText(const std::string &settingsPath,
                               const std::vector<std::pair<std::string, Settings::ShownSwitch>> &shown)
{
    // Unread switches are split by whether a value is known: seen collects those that have a value
    // from earlier in this run (ticked or not), and unseen collects those with none, which are
    // shown unticked.
    std::string seen;
    std::string unseen;
    for (const auto &[caption, value] : shown) {
        if (value.unread) {
            (value.on ? seen : unseen) += Gbk("“") + caption + Gbk("”");
        }
    }
    // When every switch was read, the result is empty, and showEvent then posts nothing.
    if (seen.empty() && unseen.empty()) {
        return {};
    }
    // The message starts with the general text about the unreadable settings file at this path.
    std::string text = UnreadableFileText(settingsPath);
    if (!seen.empty()) {
        text += seen + Gbk("的设置没有读出，选择框显示的是本次运行中上一次读到的设置");
    }
    if (!unseen.empty()) {
        // The separator appears only when both parts exist. For example, if the search bar has a
        // value seen earlier and the update prompt was never seen, the message is the file text,
        // the quoted search-bar caption with the first sentence, the separator, then the quoted
        // update-prompt caption with the second sentence.
        text += (seen.empty() ? "" : Gbk("；")) + unseen + Gbk("的设置没有读出，选择框未勾选，不表示该设置已关闭");
    }
    return text;
}

} // namespace

SettingsWindow::SettingsWindow(AppState &appState, Navigator &appNavigator)
    : KitWindow(Gbk("设置"), 380, 278), state(appState), navigator(appNavigator),
      closeButton(MakeButton(this, SettingsWindowNames::closeButton, "", QRect(345, 7, 24, 24))),
      settingsPageButton(MakeButton(this, SettingsWindowNames::settingsPageButton, "设置", QRect(22, 37, 56, 32))),
      aboutPageButton(MakeButton(this, SettingsWindowNames::aboutPageButton, "关于", QRect(78, 37, 56, 32))),
      updatePageButton(MakeButton(this, SettingsWindowNames::updatePageButton, "其他", QRect(134, 37, 64, 32))),
      pages(new QStackedWidget(this))
{
    pages->setObjectName(QString::fromUtf8(SettingsWindowNames::pages));
    pages->setGeometry(8, 56, 363, 216);
    // The order of these three calls fixes indices 0, 1 and 2, which the Page values SettingsPage,
    // AboutPage and UpdatePage name; reordering them would send the page buttons to the wrong
    // pages.
    pages->addWidget(BuildSettingsPage());
    pages->addWidget(BuildAboutPage());
    pages->addWidget(BuildUpdatePage());
    SetOwnCloseButton(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &SettingsWindow::OnCloseButtonClicked);
    connect(settingsPageButton, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(SettingsPage); });
    connect(aboutPageButton, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(AboutPage); });
    connect(updatePageButton, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(UpdatePage); });
    // These connections use pointers that start null and are set by the page builders above, so
    // they must stay after the addWidget calls.
    connect(startAtLoginBox, &KitCheckBox::clickedByUser, this, &SettingsWindow::OnStartAtLoginClicked);
    connect(searchBarBox, &KitCheckBox::clickedByUser, this, &SettingsWindow::OnSearchBarClicked);
    connect(updatePromptBox, &KitCheckBox::clickedByUser, this, &SettingsWindow::OnUpdatePromptClicked);
    connect(changeLogButton, &QPushButton::clicked, this, &SettingsWindow::OnChangeLogClicked);
    connect(manualCheckButton, &QPushButton::clicked, this, &SettingsWindow::OnManualUpdateCheckClicked);
}

QWidget *SettingsWindow::BuildSettingsPage()
{
    QWidget *page = MakePage(SettingsWindowNames::settingsPage);
    MakeLabel(page, SettingsWindowNames::startAtLoginCaption, "开机启动：", QRect(13, 18, 80, 32));
    startAtLoginBox = new KitCheckBox(page, QString::fromUtf8(SettingsWindowNames::startAtLoginBox),
                                      Gbk("开机自动启动"), QRect(88, 18, 104, 32));
    searchBarBox = new KitCheckBox(page, QString::fromUtf8(SettingsWindowNames::searchBarBox), Gbk("已开启搜索栏"),
                                   QRect(215, 17, 120, 32));
    // The password group shares the same AppState, so a change applies to the signed-in account
    // that this window serves.
    passwordGroup = new PasswordGroup(page, state, QRect(11, 48, 344, 152));
    return page;
}

QWidget *SettingsWindow::BuildAboutPage()
{
    QWidget *page = MakePage(SettingsWindowNames::aboutPage);
    InitSettingsResources();
    auto *about = new KitLabel(page, QString::fromUtf8(SettingsWindowNames::aboutLabel),
                               ReadGbkTextResource(QStringLiteral(":/settings/about.txt")), QRect(9, 16, 344, 192));
    // Top-left alignment makes multi-line text start at the top of the 344 by 192 label instead of
    // being centred.
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return page;
}

QWidget *SettingsWindow::BuildUpdatePage()
{
    QWidget *page = MakePage(SettingsWindowNames::updatePage);
    MakeLabel(page, SettingsWindowNames::totalVisitsCaption, "累计使用软件次数：", QRect(8, 32, 131, 32));
    // Both count labels start empty and stay so until SetVisitCounts fills them.
    totalVisitsLabel = MakeLabel(page, SettingsWindowNames::totalVisitsLabel, "", QRect(133, 38, 70, 18));
    MakeLabel(page, SettingsWindowNames::todayVisitsCaption, "今日使用次数：", QRect(36, 72, 95, 32));
    todayVisitsLabel = MakeLabel(page, SettingsWindowNames::todayVisitsLabel, "", QRect(133, 81, 70, 14));
    MakeLabel(page, SettingsWindowNames::updateHint, "有空可点击右边，万一更新了呢！", QRect(7, 107, 248, 40));
    updatePromptBox = new KitCheckBox(page, QString::fromUtf8(SettingsWindowNames::updatePromptBox),
                                      Gbk("自动提示更新"), QRect(250, 112, 109, 32));
    changeLogButton = MakeButton(page, SettingsWindowNames::changeLogButton, "更新日志", QRect(144, 145, 96, 40));
    manualCheckButton =
        MakeButton(page, SettingsWindowNames::manualCheckButton, "手动检查更新", QRect(250, 145, 95, 40));
    return page;
}

// Setting the ticks here runs none of the click handlers. A switch that could not be read is ticked as last seen
// in this run, and told when the window is first shown, where the user looks at the boxes.
void SettingsWindow::Create()
{
    move(50, 50);
    // When on has no value, value_or below shows the box unticked, and UnreadSwitchesText files
    // the switch under unseen.
    const Settings::ShownSwitch startAtLogin =
        Settings::SwitchToShow(Settings::StartAtLogin(state), state.seenSwitches.startAtLogin);
    const Settings::ShownSwitch updatePrompt =
        Settings::SwitchToShow(Settings::UpdatePrompt(state), state.seenSwitches.updatePrompt);
    const Settings::ShownSwitch searchBar =
        Settings::SwitchToShow(Settings::SearchBar(state), state.seenSwitches.searchBar);
    startAtLoginBox->SetChecked(startAtLogin.on.value_or(false));
    updatePromptBox->SetChecked(updatePrompt.on.value_or(false));
    searchBarBox->SetChecked(searchBar.on.value_or(false));
    // The caption is set from the same value as the tick, so the two always agree after Create.
    ShowSearchBarCaption(searchBar.on.value_or(false));
    // The order of this list sets the order in which the captions appear within each part of the
    // message.
    unreadSwitchesText = UnreadSwitchesText(
        SettingsPath(state),
        {{Gbk("开机自动启动"), startAtLogin}, {Gbk("搜索栏"), searchBar}, {Gbk("自动提示更新"), updatePrompt}});
    passwordGroup->MaskNewPasswordBoxes();
}

void SettingsWindow::SetVisitCounts(const std::string &total, const std::string &today)
{
    // The texts are shown exactly as given, without parsing or formatting.
    totalVisitsLabel->SetCaption(total);
    todayVisitsLabel->SetCaption(today);
}

// The frame's own close caption hides the window as its close button does: only the main window destroys it.
bool SettingsWindow::CanClose()
{
    // Returning false keeps the frame from closing the window; hiding keeps the current page and
    // any typed text for the next show.
    hide();
    return false;
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    KitWindow::showEvent(event);
    // The window is raised and activated on every show, since it is shown again after each hide.
    raise();
    activateWindow();
    if (!unreadSwitchesText.empty()) {
        // After the show has finished: the box runs an event loop of its own.
        QTimer::singleShot(0, this, &SettingsWindow::TellUnreadSwitches);
    }
}

void SettingsWindow::TellUnreadSwitches()
{
    // exchange empties the stored text before the box runs, so a show during the box's loop, or
    // any later show, does not tell it again.
    const std::string text = std::exchange(unreadSwitchesText, std::string());
    if (!text.empty()) {
        KitMessageBox::Show(this, Gbk("提示 :"), text, {Gbk("确认")});
    }
}

void SettingsWindow::OnCloseButtonClicked()
{
    hide();
}

void SettingsWindow::ShowSearchBarCaption(bool on)
{
    searchBarBox->SetCaption(on ? Gbk("已开启搜索栏") : Gbk("已隐藏搜索栏"));
}

void SettingsWindow::RefuseSwitch(KitCheckBox *box, const std::string &message)
{
    // The click has already flipped the tick, so the opposite of the current tick is the state
    // from before the click.
    TellSwitch(box, !box->IsChecked(), message);
}

void SettingsWindow::TellSwitch(KitCheckBox *box, bool ticked, const std::string &message)
{
    // The tick is set before the box runs, so the user sees the real state while reading the
    // message.
    box->SetChecked(ticked);
    KitMessageBox::Show(this, Gbk("提示 :"), message, {Gbk("确认")});
}

void SettingsWindow::OnStartAtLoginClicked()
{
    // Read after the click, the tick is the state the user asks for.
    const bool on = startAtLoginBox->IsChecked();
    switch (SwitchStartAtLogin(state, on)) {
    case StartAtLoginResult::Switched:
        // The value is remembered only after a successful switch, so a later failed read falls
        // back to a value that was actually written.
        state.seenSwitches.startAtLogin = on;
        return;
    case StartAtLoginResult::EntryFailed:
        RefuseSwitch(startAtLoginBox, Gbk("无法写入或删除开机启动项，设置没有改变"));
        return;
    case StartAtLoginResult::SettingFailed:
        RefuseSwitch(startAtLoginBox, Gbk("无法写入配置文件，设置没有改变"));
        return;
    case StartAtLoginResult::OnWithoutEntry:
        // The settings file says on, whichever way the click went.
        state.seenSwitches.startAtLogin = true;
        // The box is ticked whichever way the click went, matching the settings file.
        TellSwitch(startAtLoginBox, true,
                   Gbk("无法完成设置：此选项仍为开启，但开机启动项不存在，程序不会开机启动；请关闭后重新开启此选项"));
        return;
    }
}

void SettingsWindow::OnSearchBarClicked()
{
    const bool on = searchBarBox->IsChecked();
    // The setting is written first; when the write fails, the search strip is neither shown nor
    // hidden, and its caption keeps its old text.
    if (!Settings::SetSearchBar(state, on)) {
        RefuseSwitch(searchBarBox, Gbk("无法写入配置文件，设置没有改变"));
        return;
    }
    state.seenSwitches.searchBar = on;
    if (on) {
        navigator.Show(WindowId::SearchStrip);
    } else {
        navigator.Hide(WindowId::SearchStrip);
    }
    ShowSearchBarCaption(on);
}

void SettingsWindow::OnUpdatePromptClicked()
{
    const bool on = updatePromptBox->IsChecked();
    if (!Settings::SetUpdatePrompt(state, on)) {
        RefuseSwitch(updatePromptBox, Gbk("无法写入配置文件，设置没有改变"));
        return;
    }
    // Only a written value is remembered for the fallback in Create.
    state.seenSwitches.updatePrompt = on;
}

void SettingsWindow::OnChangeLogClicked()
{
    navigator.Load(WindowId::ChangeLog);
}

// The check reads the network while the windows keep working: a second press meanwhile is ignored, and nothing
// here touches the window once it may be gone.
void SettingsWindow::OnManualUpdateCheckClicked()
{
    // The guard holds checkingForUpdate for the whole check, including its network waits and any
    // message boxes.
    const CommandGuard guard(checkingForUpdate, this);
    if (!guard.Entered()) {
        return;
    }
    // The window leaves always-on-top before the check, whose message boxes and notice window are
    // then shown.
    SetAlwaysOnTop(false);
    // Without a web-pages object, the click does nothing beyond dropping always-on-top.
    if (state.webPages) {
        state.webPages->CheckForUpdate(UpdateCheckMode::Manual, WindowId::Settings);
    }
}
