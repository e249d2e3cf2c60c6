/*
 * Carries out the main window's table-wide commands on the controls it is given. Commands that
 * open a dialog enter a CommandGuard on the running flag and check a QPointer to this object
 * afterwards. Read, new row and delete return at once while that flag is set. Edits raise
 * windowState.changeCount, and only a save that was written sets it back to 0. Save and sort first
 * unhide the passwords, and the row copy taken for a save is wiped on every path out.
 */
#include "records/TableCommands.h"

#include "core/AppState.h"
#include "core/CategorySort.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/SaveCheck.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "records/MainWindowState.h"
#include "records/RecordsModel.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <QPointer>

namespace {

const std::string &DigitCategoryMessage()
{
    return Gbk("账户类别开头不能有数字，否则排序时会出错。请更改一下名称");
}

} // namespace

TableCommands::TableCommands(AppState &appState, MainWindowState &mainWindowState, const Controls &windowControls)
    : QObject(windowControls.window), state(appState), windowState(mainWindowState), controls(windowControls)
{
}

void TableCommands::SetMaskedButtonsEnabled(bool enabled)
{
    // Delete, export and new row are usable only while the passwords show; the mask turns them
    // off.
    for (KitButton *button : {controls.deleteButton, controls.exportButton, controls.newRowButton}) {
        button->setEnabled(enabled);
    }
}

void TableCommands::ApplyPasswordMask()
{
    // The model's mask, the buttons and the refresh all follow the box as it is now, so
    // ShowPasswords can untick the box and then call this.
    const bool hide = controls.hidePasswordsBox->IsChecked();
    controls.records->SetPasswordsHidden(hide);
    SetMaskedButtonsEnabled(!hide);
    controls.table->Refresh();
}

void TableCommands::ShowPasswords()
{
    // Nothing changes when the box is already unticked.
    if (controls.hidePasswordsBox->IsChecked()) {
        controls.hidePasswordsBox->SetChecked(false);
        ApplyPasswordMask();
    }
}

TableSave TableCommands::SaveTable()
{
    CommandGuard guard(running, controls.window);
    if (!guard.Entered()) {
        return TableSave::cancelled;
    }
    // The passwords show before the checks and the confirmation, so the table displays the texts
    // that will be written.
    ShowPasswords();
    return SaveCheckedRows();
}

TableSave TableCommands::SaveCheckedRows()
{
    QWidget *owner = controls.window;
    // A records file marked unreadable refuses the save before any rows are copied, so that file
    // is not overwritten.
    if (windowState.recordsUnreadable) {
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("本账号的记录文件无法打开，为了不覆盖它，本次登录不能保存。表格内容没有丢失"),
                            {Gbk("确认")});
        return TableSave::refused;
    }
    // This is a copy of all rows and holds the passwords, so every path from here wipes it.
    std::vector<RecordRow> rows = controls.records->Rows();
    const SaveCheck check = CheckSaveable(rows);
    if (check.refusal != SaveRefusal::none) {
        WipeRows(rows);
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            check.refusal == SaveRefusal::categoryStartsWithDigit
                                ? DigitCategoryMessage()
                                : Gbk("账户类不能为空，请删掉，或者随便填上内容"),
                            {Gbk("确认")});
        return TableSave::refused;
    }
    QPointer<TableCommands> self(this);
    const int answer =
        KitMessageBox::Show(owner, Gbk("提示"), Gbk("保存后会删除覆盖以前所有的内容，保存目前表内内容，是否保存？"),
                            {Gbk("确认保存"), Gbk("取消保存")});
    // The confirm button is answer 1. Any other answer cancels, and so does this object being
    // destroyed while the box was up.
    if (!self || answer != 1) {
        WipeRows(rows);
        return TableSave::cancelled;
    }
    // What the user confirmed is what is written.
    const RecordsSave save = SaveRecordRows(state, state.signedIn, rows);
    WipeRows(rows);
    // Each failing status tells the user and returns before the change count is reset; only Saved
    // falls through.
    switch (save.status) {
    case RecordsSave::Status::Saved:
        break;
    case RecordsSave::Status::Overlong:
        KitMessageBox::Show(owner, Gbk("提示 :"), save.message, {Gbk("确认")});
        return TableSave::refused;
    case RecordsSave::Status::Unreadable:
        KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("无法打开记录数据库，保存失败。表格内容没有丢失，请勿关闭程序"),
                            {Gbk("确认")});
        return TableSave::failed;
    case RecordsSave::Status::WriteFailed:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("写入记录数据库文件失败（磁盘已满或文件夹不可写），保存失败。以前保存的内容没有改变"),
                            {Gbk("确认")});
        return TableSave::failed;
    case RecordsSave::Status::FileError:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            UnreadableRecordsFileText(RecordsDatabasePath(state, state.signedIn), save.fault) +
                                Gbk("，保存失败。以前保存的内容没有改变，表格内容没有丢失"),
                            {Gbk("确认")});
        return TableSave::failed;
    case RecordsSave::Status::ChangePending:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("本账号的修改密码没有完成（另一个程序窗口在修改时被关闭），保存失败。表格内容没有丢失："
                                "请先导出表格内容，再退出登录并重新登录，登录时会完成修改"),
                            {Gbk("确认")});
        return TableSave::failed;
    }
    windowState.changeCount = 0;
    KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("保存成功"), {Gbk("确认")}, 0, 1000);
    return TableSave::saved;
}

void TableCommands::ReadRecords()
{
    if (Busy()) {
        return;
    }
    windowState.changeCount += 1;
    // The read button stays disabled, and in the code shown only ClearAll enables it again; a
    // second read would append the same rows again.
    controls.readButton->setEnabled(false);
    RecordsLoad load = LoadRecordRows(state, state.signedIn);
    // Only these two statuses stop the read; any other status appends load.rows.
    if (load.status == RecordsLoad::Status::Unreadable || load.status == RecordsLoad::Status::FileError) {
        // The guard is held only for the message box, so a dialog command started meanwhile is
        // turned away; Busy was already checked above.
        CommandGuard guard(running, controls.window);
        KitMessageBox::Show(
            controls.window, Gbk("提示 :"),
            load.status == RecordsLoad::Status::FileError
                ? UnreadableRecordsFileText(RecordsDatabasePath(state, state.signedIn), load.fault) +
                      Gbk("，没有读取任何内容")
                : Gbk("无法打开本账号的记录文件（文件已损坏，或不是用本账号的密码保存的），没有读取任何内容"),
            {Gbk("确认")});
        return;
    }
    AppendRowsToTable(*controls.table, *controls.records, std::move(load.rows));
}

void TableCommands::ClearAll()
{
    CommandGuard guard(running, controls.window);
    if (!guard.Entered()) {
        return;
    }
    QPointer<TableCommands> self(this);
    const int answer = KitMessageBox::Show(controls.window,
                                           Gbk("提示:确定删除所有？如果删掉了，又后悔了，\r\n请重新读取，不要点击保存"),
                                           std::string(), {Gbk("确认"), Gbk("取消")});
    // The confirm button is answer 1; any other answer, or this object gone, leaves the table
    // untouched.
    if (!self || answer != 1) {
        return;
    }
    windowState.changeCount += 1;
    // The rows are deleted through the table, and the read button is enabled again so the saved
    // records can be read back.
    controls.table->DeleteAllRows();
    controls.readButton->setEnabled(true);
}

void TableCommands::AddEmptyRow()
{
    if (Busy()) {
        return;
    }
    KitTable &table = *controls.table;
    windowState.changeCount += 1;
    // AppendRow returns the new row's number, which is scrolled into view after the refresh.
    const int row = table.AppendRow();
    table.Refresh();
    table.EnsureVisible(row);
}

void TableCommands::DeleteSelectedRows()
{
    if (Busy()) {
        return;
    }
    KitTable &table = *controls.table;
    windowState.changeCount += 1;
    table.DeleteSelectedRows();
    table.Refresh();
}

void TableCommands::UnselectAllRows()
{
    controls.table->UnselectAllRows();
}

void TableCommands::SortByCategory()
{
    CommandGuard guard(running, controls.window);
    if (!guard.Entered()) {
        return;
    }
    ShowPasswords();
    KitTable &table = *controls.table;
    // The checks run on the category classes taken from the model. A category that starts with a
    // digit stops the sort with the same message the save uses.
    const std::vector<CategoryClass> classes = controls.records->CategoryClasses();
    const SortCheck check = CheckSortableClasses(classes);
    if (check.refusal == SortRefusal::categoryStartsWithDigit) {
        KitMessageBox::Show(controls.window, Gbk("提示 :"), DigitCategoryMessage(), {Gbk("确认")});
        return;
    }
    if (check.refusal == SortRefusal::categoryIsEmpty) {
        // check.row counts from 0 and the table's rows from 1; for example, check.row 2 selects
        // and scrolls to row 3.
        const int row = static_cast<int>(check.row) + 1;
        table.SelectOnlyRow(row);
        table.EnsureVisible(row);
        KitMessageBox::Show(controls.window, Gbk("提示"), Gbk("有帐号类别为空，不能排序，请检查，并填上类别，进行备注"),
                            {Gbk("确认"), Gbk("取消")});
        return;
    }
    const std::vector<std::size_t> order = CategorySortOrderOfClasses(classes, windowState.sortDescending);
    // An empty order or a failed reorder leaves the table unrefreshed, but the direction still
    // flips and the change still counts.
    if (!order.empty() && table.ReorderRows(order)) {
        table.Refresh();
    }
    // Each sort that passes the checks flips the direction, so the next sort runs the other way.
    windowState.sortDescending = !windowState.sortDescending;
    windowState.changeCount += 1;
}
