/*
 * Moves the signed-in account's records between its records database, reached through RecordDb,
 * and the main window's KitTable, and defines the eight fields both sides use. Loading opens or
 * reuses the database, reads every field into one flat list and closes the file before the table
 * is touched. Saving first checks every cell against its field width. It then empties the file and
 * appends one record per table row. If the write fails the change is discarded, and the success
 * message is shown and state.changeCount cleared only once the close has succeeded.
 */
#include "records/RecordsDatabase.h"

#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"

#include <QFileInfo>
#include <vector>

namespace {

const char *const maskedPassword = "***********";

// Makes the signed-in account's records database open and current; false when it cannot be opened.
bool OpenRecords(const AppState &state)
{
    const std::string path = state.RecordsDatabasePath();
    // An already open database is only made current, so it is not opened a second time.
    if (RecordDb::IsOpen(path)) {
        return RecordDb::MakeCurrent(path);
    }
    return RecordDb::Open(path, state.RecordsKey());
}

// Every field of every record, record after record, read before the table is touched.
std::vector<std::string> ReadAllFields()
{
    const int count = RecordDb::RecordCount();
    const size_t fieldCount = RecordFields().size();
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(count) * fieldCount);
    // The cursor starts on the first record; Next moves it only between records, and fields are
    // numbered from 1.
    for (int record = 1; record <= count; ++record) {
        if (record > 1) {
            RecordDb::Next();
        }
        for (size_t field = 1; field <= fieldCount; ++field) {
            values.push_back(RecordDb::ReadField(static_cast<int>(field)));
        }
    }
    return values;
}

bool Load(AppState &state, KitTable &table, bool masked)
{
    if (!OpenRecords(state)) {
        return false;
    }
    std::vector<std::string> values = ReadAllFields();
    // The file is closed before any row is added, so a table failure cannot leave it open.
    RecordDb::Close(state.RecordsDatabasePath());

    const size_t fieldCount = RecordFields().size();
    // Hidden passwords are only cleared for an empty table: loading onto existing rows appends
    // after theirs, keeping their order matched to the rows.
    if (table.RowCount() == 0) {
        state.hiddenPasswords.clear();
    }
    // Each row takes fieldCount values: with 8 fields and 3 records there are 24 values, and the
    // rows start at 0, 8 and 16.
    for (size_t first = 0; first < values.size(); first += fieldCount) {
        const int row = table.AppendRow();
        table.SetCellText(row, numberColumn, std::to_string(row), false);
        table.SetCellText(row, linkColumn, Gbk("打开网址"), false);
        for (size_t field = 0; field < fieldCount; ++field) {
            table.SetCellText(row, firstFieldColumn + static_cast<int>(field), std::move(values[first + field]), false);
        }
        if (masked) {
            // The real password is kept before the cell is overwritten with the mask.
            state.hiddenPasswords.push_back(table.CellText(row, passwordColumn));
            table.SetCellText(row, passwordColumn, maskedPassword, false);
        }
    }
    if (table.RowCount() > 0) {
        table.EnsureVisible(table.RowCount());
    }
    table.Refresh();
    return true;
}

// The first cell that its field cannot hold whole, as the message that names it; "" when all fit.
std::string OverlongCell(const KitTable &table)
{
    const auto &fields = RecordFields();
    // Rows are checked from 1 and fields in file order, so the first cell found names the earliest
    // row.
    for (int row = 1; row <= table.RowCount(); ++row) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const int column = firstFieldColumn + static_cast<int>(i);
            // TextLength is compared with the field's byte width: the account field is 20 wide, so
            // a text of length 21 stops the save.
            if (TextLength(table.CellText(row, column)) > fields[i].width) {
                return Gbk("第") + std::to_string(row) + Gbk("行的“") + Gbk(fields[i].title) + Gbk("”超过了") +
                       std::to_string(fields[i].width) + Gbk("个字节（一个汉字占2个字节），无法保存。请缩短后再保存");
            }
        }
    }
    return {};
}

bool WriteAllRows(const KitTable &table)
{
    const auto &fields = RecordFields();
    // The old records are marked deleted and purged first, so an empty table leaves an empty file.
    // Each later step runs only while all earlier ones succeeded.
    bool ok = RecordDb::MarkAllDeleted() && RecordDb::Purge();
    for (int row = 1; ok && row <= table.RowCount(); ++row) {
        ok = RecordDb::AppendBlank();
        for (size_t i = 0; ok && i < fields.size(); ++i) {
            // Fields are written by their file name, in RecordFields order, into the blank record
            // just appended.
            ok = RecordDb::WriteField(Gbk(fields[i].name), table.CellText(row, firstFieldColumn + static_cast<int>(i)));
        }
    }
    return ok;
}

void TellSaveFailed(QWidget *owner, const char *why)
{
    KitMessageBox::Show(owner, Gbk("提示 :"), Gbk(why), {Gbk("确认")});
}

} // namespace

const std::array<RecordField, 8> &RecordFields()
{
    // The width is both the field size in the file and the limit OverlongCell checks; the two
    // fields whose name and title differ are shown under their titles.
    static const std::array<RecordField, 8> fields = {{
        {"账号类别", "账号类别", 30, 100},
        {"账号", "账号", 20, 100},
        {"密码", "密码", 30, 120},
        {"绑定手机号", "绑定手机号", 100, 100},
        {"绑定邮箱", "绑定邮箱", 100, 120},
        {"绑定身份证", "账号信息备注1", 100, 150},
        {"身份证姓名", "账号信息备注2", 100, 100},
        {"网址", "网址", 100, 120},
    }};
    return fields;
}

void SetUpRecordsTable(KitTable &table)
{
    // Columns go in at the end: number first, then the eight fields, then the link column,
    // matching column constants 1 to 10.
    table.InsertColumn(50, Gbk("序号"), 0);
    for (const RecordField &field : RecordFields()) {
        table.InsertColumn(field.columnWidth, Gbk(field.title), 0);
    }
    table.InsertColumn(70, " ", 2);
    table.SetRowHeight(30);
    table.Refresh();
}

bool CreateRecordsDatabase(const AppState &state)
{
    const std::string path = state.RecordsDatabasePath();
    // An existing file is accepted as it is, without checking its fields or key.
    if (QFileInfo::exists(QString::fromStdString(path))) {
        return true;
    }
    std::vector<FieldInf> fieldList;
    for (const RecordField &field : RecordFields()) {
        fieldList.push_back({Gbk(field.name), 10, field.width});
    }
    // The new file is opened without a password so the account's key can then be set on it.
    if (!RecordDb::Create(path, fieldList) || !RecordDb::Open(path, "")) {
        return false;
    }
    const bool keyed = RecordDb::SetPassword(state.RecordsKey());
    // The file is closed even when setting the key failed, and either failure makes the result
    // false.
    return RecordDb::Close(path) && keyed;
}

bool LoadRecords(AppState &state, KitTable &table)
{
    return Load(state, table, false);
}

bool LoadRecordsMasked(AppState &state, KitTable &table)
{
    return Load(state, table, true);
}

bool SaveRecords(AppState &state, KitTable &table, QWidget *owner)
{
    // The width check comes before the database is opened, so an overlong cell changes nothing on
    // disk.
    if (std::string overlong = OverlongCell(table); !overlong.empty()) {
        KitMessageBox::Show(owner, Gbk("提示 :"), overlong, {Gbk("确认")});
        return false;
    }
    const std::string path = state.RecordsDatabasePath();
    if (!OpenRecords(state)) {
        TellSaveFailed(owner, "无法打开记录数据库，保存失败。表格内容没有丢失，请勿关闭程序");
        return false;
    }
    const bool written = WriteAllRows(table);
    if (!written) {
        // Drop the half-made change: the file keeps its last saved records.
        RecordDb::Discard(path);
        TellSaveFailed(owner, "写入记录数据库失败，保存失败。以前保存的内容没有改变");
        return false;
    }
    if (!RecordDb::Close(path)) {
        TellSaveFailed(owner, "写入记录数据库文件失败，保存失败。以前保存的内容没有改变");
        return false;
    }
    // Reached only after the close succeeded, so a failed save keeps the changes counted.
    state.changeCount = 0;
    KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("保存成功"), {Gbk("确认")}, 0, 1000);
    return true;
}
