#include "records/SearchStrip.h"

#include "core/AppState.h"
#include "core/Navigator.h"
#include "core/Paths.h"
#include "core/RecordsSearch.h"
#include "core/Settings.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "records/MainWindow.h"
#include "records/RecordsModel.h"
#include "text/Encoding.h"
#include "text/VirtualKeyCodes.h"

#include <QEvent>
#include <QTimer>

namespace {

constexpr int stripHeight = 140;
// The strip's lower edge stays this far above the main window's.
constexpr int topAboveMainBottom = 240;
// A strip that collapses after the pointer left it without the focus stands a little further in.
constexpr int collapsedAfterLeaveOffset = 5;

} // namespace

SearchStrip::SearchStrip(AppState &appState, Navigator &appNavigator, MainWindow *ownerWindow)
    : KitWindow(Gbk("搜索"), openWidth, stripHeight), state(appState), navigator(appNavigator), mainWindow(ownerWindow),
      mainObject(ownerWindow), tabLabel(new KitLabel(this, QString::fromUtf8(SearchStripNames::tabLabel),
                                                     Gbk("点 我 搜 索"), QRect(2, 8, 16, 128))),
      keywordCaption(new KitLabel(this, QString::fromUtf8(SearchStripNames::keywordCaption), Gbk("关键字："),
                                  QRect(22, 24, 56, 32))),
      keywordBox(new KitEditBox(this, QString::fromUtf8(SearchStripNames::keywordBox), QRect(73, 25, 167, 32))),
      searchButton(
          new KitButton(this, QString::fromUtf8(SearchStripNames::searchButton), Gbk("搜索"), QRect(252, 25, 77, 33))),
      countLabel(
          new KitLabel(this, QString::fromUtf8(SearchStripNames::countLabel), Gbk("共有：0个"), QRect(17, 64, 72, 32))),
      positionLabel(new KitLabel(this, QString::fromUtf8(SearchStripNames::positionLabel), "", QRect(139, 64, 72, 32))),
      previousButton(new KitButton(this, QString::fromUtf8(SearchStripNames::previousButton), Gbk("上一个"),
                                   QRect(150, 95, 64, 32))),
      nextButton(
          new KitButton(this, QString::fromUtf8(SearchStripNames::nextButton), Gbk("下一个"), QRect(248, 95, 64, 32))),
      ticker(new QTimer(this))
{
    SetTitleBarShown(false);
    setWindowFlag(Qt::Tool);
    // Re-showing the strip (its on-top state changes with the main window's focus) must not take the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(keywordBox, &KitEditBox::keyDown, this, &SearchStrip::OnKeywordKeyDown);
    connect(searchButton, &QPushButton::clicked, this, &SearchStrip::SearchTable);
    connect(nextButton, &QPushButton::clicked, this, &SearchStrip::ShowNextMatch);
    connect(previousButton, &QPushButton::clicked, this, &SearchStrip::ShowPreviousMatch);
    connect(ticker, &QTimer::timeout, this, &SearchStrip::OnTick);
    if (mainWindow) {
        mainWindow->installEventFilter(this);
    }
}

// The strip is placed even when it starts hidden, so that the settings switch can show it where it belongs.
void SearchStrip::Create()
{
    PlaceCollapsed(collapsedWidth);
    PlaceTop();
    setVisible(SearchBarOn());
    state.search.done = false;
    ticker->start(100);
}

int SearchStrip::MainRight() const
{
    return mainWindow ? mainWindow->x() + mainWindow->width() : x() + width();
}

int SearchStrip::MainBottom() const
{
    return mainWindow ? mainWindow->y() + mainWindow->height() : y() + stripHeight + topAboveMainBottom;
}

void SearchStrip::PlaceCollapsed(int offsetFromRight)
{
    setGeometry(MainRight() - offsetFromRight, y(), collapsedWidth, stripHeight);
}

void SearchStrip::PlaceTop()
{
    move(x(), MainBottom() - topAboveMainBottom);
}

void SearchStrip::Open()
{
    tabLabel->hide();
    setGeometry(MainRight() - openWidth, y(), openWidth, stripHeight);
    activateWindow();
    keywordBox->FocusBox();
}

void SearchStrip::enterEvent(QEnterEvent *event)
{
    KitWindow::enterEvent(event);
    Open();
}

void SearchStrip::leaveEvent(QEvent *event)
{
    KitWindow::leaveEvent(event);
    if (isActiveWindow()) {
        tabLabel->hide();
    } else {
        PlaceCollapsed(collapsedAfterLeaveOffset);
    }
    if (!isActiveWindow() && mainWindow && mainWindow->isActiveWindow()) {
        tabLabel->show();
    }
}

bool SearchStrip::eventFilter(QObject *watched, QEvent *event)
{
    // While the main window is being destroyed it is no longer a MainWindow (qobject_cast fails): its last events
    // are left alone.
    if (watched == mainObject && qobject_cast<MainWindow *>(watched)) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            OnMainGotFocus();
            break;
        case QEvent::WindowDeactivate:
            OnMainLostFocus();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            OnMainMoved();
            break;
        case QEvent::Hide:
            OnMainHidden();
            break;
        case QEvent::Enter:
            OnMainPointerEntered();
            break;
        default:
            break;
        }
    }
    return KitWindow::eventFilter(watched, event);
}

// A strip that the main window took away comes back with the main window's focus while the setting is on.
void SearchStrip::OnMainGotFocus()
{
    if (!isVisible() && hiddenByMain && SearchBarOn()) {
        hiddenByMain = false;
        PlaceCollapsed(collapsedWidth);
        PlaceTop();
        tabLabel->show();
        show();
    }
    if (isVisible()) {
        SetAlwaysOnTop(true);
    }
}

void SearchStrip::OnMainLostFocus()
{
    if (!isVisible()) {
        return;
    }
    SetAlwaysOnTop(false);
    if (!isActiveWindow() && !navigator.IsShown(WindowId::Settings)) {
        hide();
        hiddenByMain = true;
    }
}

// The strip follows the main window also while hidden, so that it shows where it belongs.
void SearchStrip::OnMainMoved()
{
    tabLabel->show();
    setGeometry(MainRight() - collapsedWidth, MainBottom() - topAboveMainBottom, width(), stripHeight);
}

void SearchStrip::OnMainHidden()
{
    if (isVisible()) {
        hide();
        hiddenByMain = true;
    }
}

void SearchStrip::OnMainPointerEntered()
{
    if (isVisible()) {
        PlaceCollapsed(collapsedWidth);
        tabLabel->show();
    }
}

void SearchStrip::OnTick()
{
    if (mainWindow && mainWindow->isActiveWindow()) {
        tabLabel->show();
    } else {
        SetAlwaysOnTop(false);
    }
}

void SearchStrip::OnKeywordKeyDown(int keyCode)
{
    if (keyCode == VirtualKey::Return) {
        SearchTable();
    }
}

// The setting as read now; when the settings file cannot be read, as last seen in this run (hidden when it was
// never seen), told once while the strip lives.
bool SearchStrip::SearchBarOn()
{
    const Settings::ShownSwitch shown =
        Settings::SwitchToShow(Settings::SearchBar(state), state.seenSwitches.searchBar);
    if (shown.unread && !toldUnreadSetting) {
        toldUnreadSetting = true;
        // Later, from the event loop: the strip is made within the main window's creation, and the focus change
        // that reads the setting again must not run a box of its own.
        QTimer::singleShot(0, this, [this, on = shown.on] { TellUnreadSetting(on); });
    }
    return shown.on.value_or(false);
}

void SearchStrip::TellUnreadSetting(std::optional<bool> shownOn)
{
    const std::string what = !shownOn   ? Gbk("搜索栏暂不显示")
                             : *shownOn ? Gbk("搜索栏按本次运行中上一次读到的设置显示")
                                        : Gbk("搜索栏按本次运行中上一次读到的设置隐藏");
    QWidget *owner = mainWindow ? static_cast<QWidget *>(mainWindow) : this;
    KitMessageBox::Show(owner, Gbk("提示 :"),
                        UnreadableFileText(SettingsPath(state)) + Gbk("“是否开启搜索栏”的设置没有读出，") + what,
                        {Gbk("确认")});
}

void SearchStrip::Tell(const std::string &title, const std::string &text)
{
    KitMessageBox::Show(this, title, text, {Gbk("确认")}, 1, 1000);
}

void SearchStrip::SearchTable()
{
    if (searching || !mainWindow) {
        return;
    }
    searching = true;
    QPointer<SearchStrip> self(this);
    // The table as shown: while the passwords are hidden their column holds the mask.
    const RecordsModel *records = mainWindow->Records();
    const auto cell = [records](int row, int field) {
        return records->ShownField(row, static_cast<std::size_t>(field - 1));
    };
    const SearchOutcome outcome = RunSearch(state.search, records->RowCount(), cell, keywordBox->Text());
    switch (outcome) {
    case SearchOutcome::NoRows:
        Tell(Gbk("提示"), Gbk("没有账号密码"));
        break;
    case SearchOutcome::BadKeyword:
        Tell(Gbk("告警 :"), Gbk("请输入搜索关键字，请不要带空格"));
        break;
    case SearchOutcome::NoMatch:
        Tell(Gbk("提示"), Gbk("搜索没有结果！"));
        if (self) {
            ResetLabels();
        }
        break;
    case SearchOutcome::Found:
        countLabel->SetCaption(MatchCountCaption(static_cast<int>(state.search.matches.size())));
        ShowStep(state.search.matches.front(), 1);
        break;
    }
    if (self) {
        searching = false;
    }
}

void SearchStrip::ShowNextMatch()
{
    const SearchStep step = NextMatch(state.search);
    ShowStep(step.row, step.position);
}

void SearchStrip::ShowPreviousMatch()
{
    const SearchStep step = PreviousMatch(state.search);
    ShowStep(step.row, step.position);
}

// A row number beyond the table (rows deleted since the search) selects nothing; the label still moves on.
void SearchStrip::ShowStep(int row, int position)
{
    if (position == 0) {
        ResetLabels();
        return;
    }
    if (mainWindow) {
        mainWindow->Table()->SelectOnlyRow(row);
        mainWindow->Table()->EnsureVisible(row);
    }
    positionLabel->SetCaption(MatchPositionCaption(position));
}

void SearchStrip::ResetLabels()
{
    countLabel->SetCaption(MatchCountCaption(0));
    positionLabel->SetCaption("");
}
