#include "records/TableCommands.h"

#include "core/AppState.h"
#include "core/CategorySort.h"
#include "core/PasswordMask.h"
#include "core/RecordsStore.h"
#include "core/SaveCheck.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <QPointer>

namespace {

const std::string &DigitCategoryMessage()
{
    return Gbk("账户类别开头不能有数字，否则排序时会出错。请更改一下名称");
}

} // namespace

TableCommands::TableCommands(AppState &state, const Controls &controls)
    : QObject(controls.window), state(state), controls(controls)
{
}

void TableCommands::SetMaskedButtonsEnabled(bool enabled)
{
    for (KitButton *button : {controls.deleteButton, controls.exportButton, controls.newRowButton}) {
        button->setEnabled(enabled);
    }
}

void TableCommands::ApplyPasswordMask()
{
    KitTable &table = *controls.table;
    std::vector<std::string> column = ColumnTexts(table, passwordColumn);
    if (controls.hidePasswordsBox->IsChecked()) {
        MaskPasswords(column, state.hiddenPasswords);
        SetColumnTexts(table, passwordColumn, std::move(column));
        SetMaskedButtonsEnabled(false);
    } else {
        // Nothing to put back means nothing to change: the shown passwords are never overwritten.
        if (!state.hiddenPasswords.empty()) {
            UnmaskPasswords(column, state.hiddenPasswords);
            SetColumnTexts(table, passwordColumn, std::move(column));
        }
        SetMaskedButtonsEnabled(true);
    }
    table.Refresh();
}

void TableCommands::ShowPasswordsIfHidden()
{
    if (controls.hidePasswordsBox->IsChecked()) {
        controls.hidePasswordsBox->SetChecked(false);
        ApplyPasswordMask();
    }
}

bool TableCommands::SaveTable()
{
    CommandGuard guard(running, controls.window);
    if (!guard.Entered()) {
        return false;
    }
    ShowPasswordsIfHidden();
    return SaveCheckedRows();
}

bool TableCommands::SaveCheckedRows()
{
    QWidget *owner = controls.window;
    if (state.recordsUnreadable) {
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("本账号的记录文件无法打开，为了不覆盖它，本次登录不能保存。表格内容没有丢失"),
                            {Gbk("确认")});
        return false;
    }
    std::vector<RecordRow> rows = RowsOfTable(*controls.table);
    const SaveCheck check = CheckSaveable(rows);
    if (check.refusal != SaveRefusal::none) {
        WipeRows(rows);
        state.saveAccepted = false;
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            check.refusal == SaveRefusal::categoryStartsWithDigit
                                ? DigitCategoryMessage()
                                : Gbk("账户类不能为空，请删掉，或者随便填上内容"),
                            {Gbk("确认")});
        return false;
    }
    QPointer<TableCommands> self(this);
    const int answer =
        KitMessageBox::Show(owner, Gbk("提示"), Gbk("保存后会删除覆盖以前所有的内容，保存目前表内内容，是否保存？"),
                            {Gbk("确认保存"), Gbk("取消保存")});
    if (!self || answer != 1) {
        WipeRows(rows);
        return false;
    }
    // What the user confirmed is what is written.
    const RecordsSave save = SaveRecordRows(state, rows);
    WipeRows(rows);
    switch (save.status) {
    case RecordsSave::Status::Saved:
        break;
    case RecordsSave::Status::Overlong:
        state.saveAccepted = false;
        KitMessageBox::Show(owner, Gbk("提示 :"), save.message, {Gbk("确认")});
        return false;
    case RecordsSave::Status::Unreadable:
        KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("无法打开记录数据库，保存失败。表格内容没有丢失，请勿关闭程序"),
                            {Gbk("确认")});
        return false;
    case RecordsSave::Status::WriteFailed:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("写入记录数据库文件失败（磁盘已满或文件夹不可写），保存失败。以前保存的内容没有改变"),
                            {Gbk("确认")});
        return false;
    case RecordsSave::Status::FileError:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            UnreadableRecordsFileText(state) +
                                Gbk("，保存失败。以前保存的内容没有改变，表格内容没有丢失"),
                            {Gbk("确认")});
        return false;
    case RecordsSave::Status::ChangePending:
        KitMessageBox::Show(owner, Gbk("提示 :"),
                            Gbk("本账号的修改密码没有完成（另一个程序窗口在修改时被关闭），保存失败。表格内容没有丢失："
                                "请先导出表格内容，再退出登录并重新登录，登录时会完成修改"),
                            {Gbk("确认")});
        return false;
    }
    state.changeCount = 0;
    KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("保存成功"), {Gbk("确认")}, 0, 1000);
    return true;
}

void TableCommands::ReadRecords()
{
    if (Busy()) {
        return;
    }
    state.changeCount += 1;
    controls.readButton->setEnabled(false);
    RecordsLoad load = LoadRecordRows(state);
    if (load.status == RecordsLoad::Status::Unreadable || load.status == RecordsLoad::Status::FileError) {
        CommandGuard guard(running, controls.window);
        KitMessageBox::Show(
            controls.window, Gbk("提示 :"),
            load.status == RecordsLoad::Status::FileError
                ? UnreadableRecordsFileText(state) + Gbk("，没有读取任何内容")
                : Gbk("无法打开本账号的记录文件（文件已损坏，或不是用本账号的密码保存的），没有读取任何内容"),
            {Gbk("确认")});
        return;
    }
    const bool hidden = controls.hidePasswordsBox->IsChecked();
    AppendRowsToTable(*controls.table, std::move(load.rows), hidden ? &state.hiddenPasswords : nullptr);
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
    if (!self || answer != 1) {
        return;
    }
    state.changeCount += 1;
    controls.table->DeleteAllRows();
    controls.readButton->setEnabled(true);
}

void TableCommands::AddEmptyRow()
{
    if (Busy()) {
        return;
    }
    KitTable &table = *controls.table;
    state.changeCount += 1;
    const int row = table.AppendRow();
    table.SetCellText(row, numberColumn, std::to_string(row), false);
    table.SetCellText(row, linkColumn, Gbk("打开网址"), false);
    table.Refresh();
    table.EnsureVisible(row);
}

void TableCommands::DeleteSelectedRows()
{
    if (Busy()) {
        return;
    }
    KitTable &table = *controls.table;
    state.changeCount += 1;
    table.DeleteSelectedRows();
    RenumberRows(table);
    table.Refresh();
}

void TableCommands::SortByCategory()
{
    CommandGuard guard(running, controls.window);
    if (!guard.Entered()) {
        return;
    }
    ShowPasswordsIfHidden();
    KitTable &table = *controls.table;
    std::vector<std::string_view> categories(static_cast<std::size_t>(table.RowCount()));
    for (std::size_t r = 0; r < categories.size(); ++r) {
        categories[r] = table.CellTextRef(static_cast<int>(r) + 1, firstFieldColumn);
    }
    const SortCheck check = CheckSortable(categories);
    if (check.refusal == SortRefusal::categoryStartsWithDigit) {
        KitMessageBox::Show(controls.window, Gbk("提示 :"), DigitCategoryMessage(), {Gbk("确认")});
        return;
    }
    if (check.refusal == SortRefusal::emptyCategory) {
        const int row = static_cast<int>(check.row) + 1;
        table.SelectOnlyRow(row);
        table.EnsureVisible(row);
        KitMessageBox::Show(controls.window, Gbk("提示"), Gbk("有帐号类别为空，不能排序，请检查，并填上类别，进行备注"),
                            {Gbk("确认"), Gbk("取消")});
        return;
    }
    // The order is made before the rows move: the categories are views into the cells.
    const std::vector<std::size_t> order = CategorySortOrder(categories, state.sortDescending);
    if (!order.empty() && table.ReorderRows(order)) {
        RenumberRows(table);
        table.Refresh();
    }
    state.sortDescending = !state.sortDescending;
    state.changeCount += 1;
}

void TableCommands::RowMenuCommand(int item)
{
    switch (item) {
    case 1:
        DeleteSelectedRows();
        break;
    case 2:
        AddEmptyRow();
        break;
    case 3:
        controls.table->UnselectAllRows();
        break;
    case 4:
        SortByCategory();
        break;
    case 5:
        SaveTable();
        break;
    default:
        break;
    }
}

void TableCommands::MaskedRowMenuCommand(int item)
{
    if (item == 1) {
        controls.table->UnselectAllRows();
    }
}
