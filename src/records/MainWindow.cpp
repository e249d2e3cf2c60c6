#include "records/MainWindow.h"

#include "app/AppSettings.h"
#include "app/AppState.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitPopupMenu.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/system/Waits.h"
#include "records/RecordsDatabase.h"
#include "settings/HelpWindow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

KitButton *MakeButton(QWidget *parent, const char *name, const char *caption, const QRect &place)
{
    return new KitButton(parent, QString::fromUtf8(name), Gbk(caption), place);
}

KitLabel *MakeLabel(QWidget *parent, const char *name, const char *caption, const QRect &place)
{
    return new KitLabel(parent, QString::fromUtf8(name), Gbk(caption), place);
}

// The two pop-up menus live for the whole run: the first main window fills them, later ones reuse them.
void BuildMenus(AppState &state)
{
    if (state.rowMenu) {
        return;
    }
    state.rowMenu = std::make_unique<KitPopupMenu>();
    for (const char *item : {"删除", "新建一行", "取消所有选中", "重新排序", "保存"}) {
        state.rowMenu->AddItem(Gbk(item));
    }
    state.maskedRowMenu = std::make_unique<KitPopupMenu>();
    state.maskedRowMenu->AddItem(Gbk("取消所有选中"));
}

} // namespace

MainWindow::MainWindow(AppState &state)
    : KitWindow(Gbk("Vodiviv"), 1090, 538), state(state),
      table(new KitTable(this, QStringLiteral("超级列表框EX1"), QRect(32, 30, 1040, 420))),
      cellEditor(new KitEditBox(this, QStringLiteral("编辑框EX1输入框"), QRect(256, 2, 328, 16))),
      exportButton(MakeButton(this, "按钮EX1导出账号密码", "导出账号密码", QRect(32, 473, 96, 32))),
      importButton(MakeButton(this, "按钮EX1导入账号密码", "导入账号密码", QRect(142, 473, 96, 32))),
      clearButton(MakeButton(this, "按钮EX1清除所有", "清除所有", QRect(277, 474, 80, 32))),
      newRowButton(MakeButton(this, "按钮EX1新建", "新建表", QRect(370, 474, 80, 32))),
      readButton(MakeButton(this, "按钮EX1读取", "读取", QRect(463, 474, 80, 32))),
      saveButton(MakeButton(this, "按钮EX1保存", "保存", QRect(556, 474, 80, 32))),
      deleteButton(MakeButton(this, "按钮EX1删除该行", "删除选中行", QRect(649, 474, 80, 32))),
      sortButton(MakeButton(this, "按钮EX1重新排序", "重新排序", QRect(744, 474, 80, 32))),
      hidePasswordsBox(
          new KitCheckBox(this, QStringLiteral("选择框EX1显示密码"), Gbk("隐藏密码"), QRect(847, 482, 79, 24))),
      signOutButton(MakeButton(this, "按钮EX1注销登录", "注销登录", QRect(960, 472, 80, 32))),
      helpButton(MakeButton(this, "按钮EX1帮助", "使用帮助", QRect(960, 504, 80, 32))),
      hintLabel(MakeLabel(this, "标签EX1", "提示：如果隐藏密码被勾选，下不可执行导出、新建表，删除命令。",
                          QRect(421, 510, 448, 24))),
      totalCaption(MakeLabel(this, "标签EX7", "累计使用软件次数：", QRect(21, 507, 136, 32))),
      totalVisitsLabel(MakeLabel(this, "标签EX使用次数总", "", QRect(151, 513, 70, 18))),
      todayCaption(MakeLabel(this, "标签EX8", "今日使用人数：", QRect(223, 506, 95, 32))),
      todayVisitsLabel(MakeLabel(this, "标签EX今日使用次数", "", QRect(319, 515, 70, 14)))
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(signOutButton, &QPushButton::clicked, this, &MainWindow::OnSignOutClicked);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::OnHelpClicked);
    connect(table, &KitTable::contextMenuRequested, this,
            [this](int, int, const QPoint &globalPos) { PopUpRowMenu(globalPos); });
}

MainWindow::~MainWindow()
{
    // The windows that belong to the main window go with it; help and change log stay.
    if (state.splashWindow) {
        state.splashWindow->deleteLater();
    }
}

void MainWindow::Create()
{
    move(50, 50);
    show();
    PlayEffect(-6);
    if (state.signInWindow) {
        state.signInWindow->hide();
    }
    if (state.splashWindow) {
        state.splashWindow->show();
    }
    BuildMenus(state);
    SetUpRecordsTable(*table);
    cellEditor->hide();
    if (hidePasswordsBox->IsChecked()) {
        for (KitButton *button : {deleteButton, exportButton, newRowButton}) {
            button->setEnabled(false);
        }
    }
    readButton->setEnabled(false);
    LoadRecordsAtStart();
    if (state.splashWindow) {
        state.splashWindow->hide();
    }
    if (state.signInWindow) {
        state.signInWindow->deleteLater();
    }
}

// Opens the records database to count its records; with records, a short pause that keeps the windows alive,
// then the load. No database is left open either way.
void MainWindow::LoadRecordsAtStart()
{
    const std::string path = state.RecordsDatabasePath();
    if (!RecordDb::Open(path, state.RecordsKey())) {
        return;
    }
    if (RecordDb::RecordCount() == 0) {
        RecordDb::Close(path);
        return;
    }
    WaitProcessingEvents(500);
    LoadRecords(state, *table);
}

bool MainWindow::CanClose()
{
    if (state.changeCount == 0) {
        return true;
    }
    const int answer = KitMessageBox::Show(this, Gbk("提示 :"), Gbk("是否保存当前表格内容？"),
                                           {Gbk("保存并关闭"), Gbk("不保存并关闭"), Gbk("取消")});
    if (answer == 1) {
        state.saveAccepted = true;
        hidePasswordsBox->SetChecked(false);
        state.saveAccepted = SaveRecords(state, *table, this);
        return state.saveAccepted;
    }
    return answer == 2;
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control) {
        state.ctrlHeld = true;
    }
    KitWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control) {
        state.ctrlHeld = false;
    }
    KitWindow::keyReleaseEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    PopUpRowMenu(event->globalPos());
}

void MainWindow::PopUpRowMenu(const QPoint &globalPos)
{
    KitPopupMenu *menu = hidePasswordsBox->IsChecked() ? state.maskedRowMenu.get() : state.rowMenu.get();
    if (menu) {
        menu->Popup(globalPos);
    }
}

// Sign-out drops unsaved changes without asking and brings the sign-in window back without automatic sign-in.
void MainWindow::OnSignOutClicked()
{
    if (AppSettings::IsOn(state, "是否保存", "自动登录")) {
        AppSettings::SetSwitch(state, "是否保存", "自动登录", false);
    }
    if (state.loadSignInWindow) {
        state.loadSignInWindow();
    }
    deleteLater();
}

void MainWindow::OnHelpClicked()
{
    state.Load<HelpWindow>(state.helpWindow);
}
