/*
 * Writes the table's rows to a text file chosen in a save dialog, and appends the rows of a chosen
 * text file to the table. Both commands enter a CommandGuard on the running flag, so a second
 * command while a dialog is up is turned away. After each dialog, both check a QPointer to this
 * object, because the object may be destroyed while the dialog runs. The export text is wiped once
 * written, and the import reads at most maxImportBytes.
 */
#include "records/RecordsTransfer.h"

#include "core/AppState.h"
#include "core/RecordsTextFormat.h"
#include "core/SessionSecrets.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitFileDialog.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "platform/system/WholeFileRead.h"
#include "records/MainWindowState.h"
#include "records/RecordsModel.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <QPointer>

namespace {

const std::string &TextFileFilter()
{
    return Gbk("文本文件（*.txt）|*.txt");
}

} // namespace

RecordsTransfer::RecordsTransfer(AppState &appState, MainWindowState &mainWindowState, QWidget *ownerWindow,
                                 KitTable *recordsTable, RecordsModel *recordsModel)
    : QObject(ownerWindow), state(appState), windowState(mainWindowState), window(ownerWindow), table(recordsTable),
      records(recordsModel)
{
}

bool RecordsTransfer::ExportRecords()
{
    CommandGuard guard(running, window);
    if (!guard.Entered()) {
        return false;
    }
    QPointer<RecordsTransfer> self(this);
    const std::optional<std::string> path =
        KitFileDialog::ChooseFileToSave(window, TextFileFilter(), ".txt", state.programFolder);
    if (!self || !path) {
        return false;
    }
    const RecordsModel &rows = *records;
    // The callback maps the format's row index r, which counts from 0, to the model's row r + 1
    // and returns text t of that row.
    std::string text = ExportRecordsTextOf(static_cast<std::size_t>(rows.RowCount()),
                                           [&rows](std::size_t r, std::size_t t) -> std::string_view {
                                               return rows.Row(static_cast<int>(r) + 1).texts[t];
                                           });
    const bool written = WriteExportFile(*path, text);
    // The export text holds the passwords, so it is overwritten whether or not the write
    // succeeded.
    WipeText(text);
    if (!written) {
        KitMessageBox::Show(
            window, Gbk("提示"),
            Gbk("无法写入所选的文件（磁盘已满、文件夹不可写或文件被占用），没有导出。原来的文件没有改变"),
            {Gbk("确认")});
        return false;
    }
    KitMessageBox::Show(window, Gbk("提示"), Gbk("保存成功"), {Gbk("确认")});
    return true;
}

void RecordsTransfer::OnImportClicked()
{
    // While a dialog of this class is up, the click is ignored and not counted.
    if (running) {
        return;
    }
    windowState.changeCount += 1;
    ImportRecords();
}

bool RecordsTransfer::ImportRecords()
{
    CommandGuard guard(running, window);
    if (!guard.Entered()) {
        return false;
    }
    windowState.changeCount += 1;
    QPointer<RecordsTransfer> self(this);
    const std::optional<std::string> path =
        KitFileDialog::ChooseFileToOpen(window, TextFileFilter(), state.programFolder);
    if (!self || !path) {
        return false;
    }
    // The read stops above maxImportBytes. Any status other than Read, whether the file is too
    // large or unreadable, imports nothing and tells the user which case it was.
    WholeFileRead file = ReadWholeFileUpTo(*path, maxImportBytes);
    if (file.status != WholeFileRead::Status::Read) {
        KitMessageBox::Show(window, Gbk("提示"),
                            file.status == WholeFileRead::Status::TooLarge
                                ? Gbk("所选的文件太大（超过256MB），不是导出的账号密码文件，没有导入任何内容")
                                : Gbk("无法读取所选的文件，没有导入任何内容"),
                            {Gbk("确认")});
        return false;
    }
    ImportedRecords imported = ImportRecordsText(std::move(file.bytes));
    // The rows are appended even when the text is not well-formed GBK; the warning comes
    // afterwards, with the rows already in the table.
    AppendRowsToTable(*table, *records, std::move(imported.rows));
    if (!imported.wellFormedGbk) {
        KitMessageBox::Show(window, Gbk("提示"),
                            Gbk("所选的文件不是GBK编码的文本，导入的部分文字会显示为乱码。请检查导入的内容"),
                            {Gbk("确认")});
    }
    return true;
}
