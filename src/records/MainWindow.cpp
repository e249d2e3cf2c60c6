#include "records/MainWindow.h"

#include "core/AppState.h"
#include "core/AutoFill.h"
#include "core/HotKeyRegistry.h"
#include "core/Navigator.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/SessionSecrets.h"
#include "core/Settings.h"
#include "core/UpdateCheck.h"
#include "core/WebPages.h"
#include "platform/input/HotKeyFacility.h"
#include "platform/input/VirtualKey.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMake.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitPopupMenu.h"
#include "platform/kit/KitTable.h"
#include "platform/system/SystemServices.h"
#include "platform/system/Waits.h"
#include "records/CellEditor.h"
#include "records/RecordsModel.h"
#include "records/RecordsTable.h"
#include "records/RecordsTransfer.h"
#include "records/ScreenEdgeDocking.h"
#include "records/TableCommands.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

// Ctrl+Q's id on the program's own hot-key list.
constexpr int autoFillHotKeyId = 1;

} // namespace

MainWindow::MainWindow(AppState &appState, Navigator &appNavigator)
    : KitWindow(Gbk("Vodiviv"), 1090, 538), state(appState), navigator(appNavigator), records(new RecordsModel(this)),
      table(new KitTable(this, QString::fromUtf8(MainWindowNames::table), QRect(32, 30, 1040, 420), records)),
      cellEditor(new KitEditBox(this, QString::fromUtf8(MainWindowNames::cellEditor), QRect(256, 2, 328, 16))),
      exportButton(MakeButton(this, MainWindowNames::exportButton, "导出账号密码", QRect(32, 473, 96, 32))),
      importButton(MakeButton(this, MainWindowNames::importButton, "导入账号密码", QRect(142, 473, 96, 32))),
      clearButton(MakeButton(this, MainWindowNames::clearButton, "清除所有", QRect(277, 474, 80, 32))),
      newRowButton(MakeButton(this, MainWindowNames::newRowButton, "新建表", QRect(370, 474, 80, 32))),
      readButton(MakeButton(this, MainWindowNames::readButton, "读取", QRect(463, 474, 80, 32))),
      saveButton(MakeButton(this, MainWindowNames::saveButton, "保存", QRect(556, 474, 80, 32))),
      deleteButton(MakeButton(this, MainWindowNames::deleteButton, "删除选中行", QRect(649, 474, 80, 32))),
      sortButton(MakeButton(this, MainWindowNames::sortButton, "重新排序", QRect(744, 474, 80, 32))),
      hidePasswordsBox(new KitCheckBox(this, QString::fromUtf8(MainWindowNames::hidePasswordsBox), Gbk("隐藏密码"),
                                       QRect(847, 482, 79, 24))),
      signOutButton(MakeButton(this, MainWindowNames::signOutButton, "注销登录", QRect(960, 472, 80, 32))),
      helpButton(MakeButton(this, MainWindowNames::helpButton, "使用帮助", QRect(960, 504, 80, 32))),
      hintLabel(MakeLabel(this, MainWindowNames::hintLabel,
                          "提示：如果隐藏密码被勾选，下不可执行导出、新建表，删除命令。", QRect(421, 510, 448, 24))),
      totalCaption(MakeLabel(this, MainWindowNames::totalCaption, "累计使用软件次数：", QRect(21, 507, 136, 32))),
      totalVisitsLabel(MakeLabel(this, MainWindowNames::totalVisitsLabel, "", QRect(151, 513, 70, 18))),
      todayCaption(MakeLabel(this, MainWindowNames::todayCaption, "今日使用人数：", QRect(223, 506, 95, 32))),
      todayVisitsLabel(MakeLabel(this, MainWindowNames::todayVisitsLabel, "", QRect(319, 515, 70, 14))),
      commands(new TableCommands(
          appState, windowState,
          {this, table, records, hidePasswordsBox, deleteButton, exportButton, newRowButton, readButton})),
      editing(new CellEditor(appState, windowState, this, table, cellEditor)),
      transfer(new RecordsTransfer(appState, windowState, this, table, records)),
      docking(new ScreenEdgeDocking(appState, this, cellEditor))
{
    setAttribute(Qt::WA_DeleteOnClose);
    qApp->installEventFilter(this);
    settingsCaptionButton = AddCaptionButton(Gbk("设置"));
    connect(this, &KitWindow::captionButtonClicked, this, &MainWindow::OnCaptionButtonClicked);
    connect(signOutButton, &QPushButton::clicked, this, &MainWindow::OnSignOutClicked);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::OnHelpClicked);
    connect(saveButton, &QPushButton::clicked, commands, &TableCommands::SaveTable);
    connect(readButton, &QPushButton::clicked, commands, &TableCommands::ReadRecords);
    connect(clearButton, &QPushButton::clicked, commands, &TableCommands::ClearAll);
    connect(newRowButton, &QPushButton::clicked, commands, &TableCommands::AddEmptyRow);
    connect(deleteButton, &QPushButton::clicked, commands, &TableCommands::DeleteSelectedRows);
    connect(sortButton, &QPushButton::clicked, commands, &TableCommands::SortByCategory);
    connect(hidePasswordsBox, &KitCheckBox::clickedByUser, commands, &TableCommands::ApplyPasswordMask);
    connect(exportButton, &QPushButton::clicked, transfer, &RecordsTransfer::ExportRecords);
    connect(importButton, &QPushButton::clicked, transfer, &RecordsTransfer::OnImportClicked);
    connect(table, &KitTable::contextMenuRequested, this,
            [this](int, int, const QPoint &globalPos) { PopUpRowMenu(globalPos); });
}

// A window destroyed without its close or sign-out (the program's end) still gives its keys back, Ctrl+Q first:
// the program's own list sits in front of the Ctrl+arrow keys.
MainWindow::~MainWindow()
{
    ReleaseHotKeys();
    WipeText(windowState.cellTextBeforeEdit);
}

void MainWindow::Create()
{
    move(50, 50);
    show();
    docking->Start();
    PlayEffect(-6);
    navigator.Hide(WindowId::SignIn);
    // Showing the splash handles pending events (Qt does so for splash screens), as the pause below does: the user
    // may close the window or sign out meanwhile, and then the creation stops.
    QPointer<MainWindow> self(this);
    navigator.Show(WindowId::Splash);
    if (!self || leaving) {
        return;
    }
    BuildRowMenus();
    SetUpRecordsTable(*table);
    navigator.Load(WindowId::SearchStrip);
    cellEditor->hide();
    if (hidePasswordsBox->IsChecked()) {
        for (KitButton *button : {deleteButton, exportButton, newRowButton}) {
            button->setEnabled(false);
        }
    }
    readButton->setEnabled(false);
    LoadRecordsAtStart();
    // The pause and the boxes of the load let the user close the window or sign out meanwhile; the window may be
    // gone, or on its way out.
    if (!self || leaving) {
        return;
    }
    navigator.Hide(WindowId::Splash);
    navigator.Load(WindowId::Settings);
    ReadNetworkAtStart();
    if (!self || leaving) {
        return;
    }
    RegisterArrowHotKeys();
    emit visitCountsShown(totalVisitsLabel->Caption(), todayVisitsLabel->Caption());
    RegisterAutoFillHotKey();
    navigator.Destroy(WindowId::SignIn);
}

// The Ctrl+arrow keys move the cell editor; an id of 0 stays where a key could not be had.
void MainWindow::RegisterArrowHotKeys()
{
    if (!state.hotKeys) {
        return;
    }
    arrowHotKeys = std::make_unique<HotKeyFacility>(*state.hotKeys);
    arrowHotKeys->SetFeedback([moves = QPointer<CellEditor>(editing)](int id) {
        if (moves) {
            moves->OnArrowHotKey(id);
        }
    });
    constexpr std::array<int, 4> arrows = {VirtualKey::Up, VirtualKey::Down, VirtualKey::Left, VirtualKey::Right};
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        windowState.arrowHotKeyIds[i] = arrowHotKeys->Register(HotKeyModifier::Ctrl, arrows[i]);
    }
}

// Ctrl+Q goes on the program's own list, in front of the Ctrl+arrow keys. A key another program holds leaves
// Ctrl+Q without effect; nothing is said about it.
void MainWindow::RegisterAutoFillHotKey()
{
    if (!state.ownHotKeys) {
        return;
    }
    holdsOwnHotKeys = true;
    state.ownHotKeys->Register(
        HotKeyModifier::Ctrl, VirtualKey::Q,
        [self = QPointer<MainWindow>(this)](int) {
            if (self) {
                self->OnAutoFillHotKey();
            }
        },
        autoFillHotKeyId);
}

void MainWindow::ReleaseHotKeys()
{
    if (holdsOwnHotKeys && state.ownHotKeys) {
        state.ownHotKeys->Release();
    }
    holdsOwnHotKeys = false;
    arrowHotKeys.reset();
}

void MainWindow::OnAutoFillHotKey()
{
    if (!state.keys || leaving) {
        return;
    }
    // The fill handles events between its steps: this window may be signed out or closed meanwhile, and then no
    // password of it leaves any more.
    AutoFillCurrentRow(state, *state.keys, windowState.autoFillRunning,
                       [self = QPointer<MainWindow>(this)](int column) -> std::optional<std::string> {
                           if (!self || self->leaving) {
                               return std::nullopt;
                           }
                           return self->table->CellText(self->windowState.currentRow, column);
                       });
}

void MainWindow::DockAtScreenEdge()
{
    docking->Step();
}

// With a working connection: the visit counts, then the automatic update check. Both read the network while the
// windows keep working, so the window may be closed or signed out meanwhile.
void MainWindow::ReadNetworkAtStart()
{
    QPointer<MainWindow> self(this);
    WebPages *pages = state.webPages;
    if (!pages || !pages->Connected() || !self || leaving) {
        return;
    }
    const VisitCounts counts = pages->ReadVisitCounts();
    if (!self || leaving) {
        return;
    }
    todayVisitsLabel->SetCaption(counts.today);
    totalVisitsLabel->SetCaption(counts.total);
    pages->CheckForUpdate(UpdateCheckMode::Automatic, WindowId::Main);
}

void MainWindow::BuildRowMenus()
{
    constexpr QRgb menuText = 0xFF000000;
    constexpr QRgb menuHotText = 0xFF606060;
    constexpr int menuItemHeight = 25;
    rowMenu = new KitPopupMenu(this);
    rowMenu->SetLook(menuText, menuHotText, menuItemHeight);
    rowMenu->AddItem(Gbk("删除"), [this] { commands->DeleteSelectedRows(); });
    rowMenu->AddItem(Gbk("新建一行"), [this] { commands->AddEmptyRow(); });
    rowMenu->AddItem(Gbk("取消所有选中"), [this] { commands->UnselectAllRows(); });
    rowMenu->AddItem(Gbk("重新排序"), [this] { commands->SortByCategory(); });
    rowMenu->AddItem(Gbk("保存"), [this] { commands->SaveTable(); });
    // While the passwords are hidden only the unselect is offered.
    maskedRowMenu = new KitPopupMenu(this);
    maskedRowMenu->SetLook(menuText, menuHotText, menuItemHeight);
    maskedRowMenu->AddItem(Gbk("取消所有选中"), [this] { commands->UnselectAllRows(); });
}

// Reads the records before the short pause that keeps the windows alive, so that no database is open while other
// handlers run; then fills the table.
void MainWindow::LoadRecordsAtStart()
{
    RecordsLoad load = LoadRecordRows(state, state.signedIn);
    // A file that could not even be looked at may hold records too: nothing may be saved over it either.
    windowState.recordsUnreadable =
        load.status == RecordsLoad::Status::Unreadable || load.status == RecordsLoad::Status::FileError;
    QPointer<MainWindow> self(this);
    if (windowState.recordsUnreadable) {
        const std::string why = load.status == RecordsLoad::Status::FileError
                                    ? UnreadableRecordsFileText(RecordsDatabasePath(state, state.signedIn), load.fault)
                                    : Gbk("无法打开本账号的记录文件（文件已损坏，或不是用本账号的密码保存的）");
        KitMessageBox::Show(this, Gbk("提示 :"),
                            why + Gbk("。为了不覆盖它，本次登录不能保存表格内容；记录文件没有任何改动"), {Gbk("确认")});
        return;
    }
    if (load.rows.empty()) {
        return;
    }
    WaitProcessingEvents(500);
    if (!self || leaving) {
        return;
    }
    AppendRowsToTable(*table, *records, std::move(load.rows));
}

TableSave MainWindow::SaveTable()
{
    return commands->SaveTable();
}

bool MainWindow::AskToSaveChanges()
{
    if (windowState.changeCount == 0) {
        return true;
    }
    QPointer<MainWindow> self(this);
    const int answer = KitMessageBox::Show(this, Gbk("提示 :"), Gbk("是否保存当前表格内容？"),
                                           {Gbk("保存并关闭"), Gbk("不保存并关闭"), Gbk("取消")});
    if (!self) {
        return false;
    }
    if (answer == 1) {
        // A save the user cancels in its own confirmation keeps the window: closing would drop what they asked
        // to keep.
        const TableSave save = commands->SaveTable();
        return self && save == TableSave::saved;
    }
    return answer == 2;
}

bool MainWindow::CanClose()
{
    QPointer<MainWindow> self(this);
    const bool mayClose = AskToSaveChanges();
    if (self && mayClose) {
        leaving = true;
        ReleaseHotKeys();
    }
    return mayClose;
}

// Ctrl is followed for every widget of the window before any of them sees the key: the cell editor keeps key
// releases to itself, and a release it kept left Ctrl held for good.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        windowState.ctrlHeld = type == QEvent::KeyPress;
    }
    return KitWindow::eventFilter(watched, event);
}

// The release of a Ctrl held while the window loses the keyboard goes to another window.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        windowState.ctrlHeld = false;
    }
    KitWindow::changeEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    PopUpRowMenu(event->globalPos());
}

void MainWindow::PopUpRowMenu(const QPoint &globalPos)
{
    const bool masked = hidePasswordsBox->IsChecked();
    KitPopupMenu *menu = masked ? maskedRowMenu : rowMenu;
    if (!menu) {
        return;
    }
    QPointer<MainWindow> self(this);
    const int item = menu->Popup(globalPos);
    if (self) {
        menu->RunItem(item);
    }
}

// Sign-out asks the close question first when there are unsaved changes ("取消" keeps the user signed in), then
// brings the sign-in window back without automatic sign-in.
void MainWindow::OnSignOutClicked()
{
    if (leaving || !AskToSaveChanges()) {
        return;
    }
    QPointer<MainWindow> self(this);
    // Only a file read as off is left alone: a switch that could not be read may be on.
    const std::optional<bool> autoSignIn = Settings::AutoSignIn(state);
    if ((!autoSignIn || *autoSignIn) && !Settings::SetAutoSignIn(state, false)) {
        KitMessageBox::Show(this, Gbk("提示 :"), Gbk("无法写入配置文件，下次启动仍会自动登录"), {Gbk("确认")});
        if (!self || leaving) {
            return;
        }
    }
    // The sign-in window that follows must not sign the user in again, also where the switch is still on.
    state.signedOut = true;
    WipeSessionSecrets(state);
    // Before the sign-in window comes: a sign-in it made at once would register its own keys.
    ReleaseHotKeys();
    navigator.Load(WindowId::SignIn);
    if (!self) {
        return;
    }
    navigator.Show(WindowId::SignIn);
    leaving = true;
    deleteLater();
}

void MainWindow::OnHelpClicked()
{
    navigator.Load(WindowId::Help);
}

void MainWindow::OnCaptionButtonClicked(int number)
{
    if (number == settingsCaptionButton) {
        navigator.Show(WindowId::Settings);
    }
}
