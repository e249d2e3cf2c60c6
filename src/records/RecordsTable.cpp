#include "records/RecordsTable.h"

#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "core/SessionSecrets.h"
#include "platform/kit/KitTable.h"
#include "text/Encoding.h"

void SetUpRecordsTable(KitTable &table)
{
    table.InsertColumn(50, Gbk("序号"), KitTable::PlainColumn);
    for (const RecordField &field : RecordFields()) {
        table.InsertColumn(field.columnWidth, ConvertUtf8ToGbk(field.title), KitTable::PlainColumn);
    }
    table.InsertColumn(70, " ", KitTable::LinkColumn);
    table.SetRowHeight(30);
    table.Refresh();
}

void AppendRowsToTable(KitTable &table, std::vector<RecordRow> rows, std::vector<std::string> *hiddenPasswords)
{
    if (hiddenPasswords && table.RowCount() == 0) {
        hiddenPasswords->clear();
    }
    for (RecordRow &entry : rows) {
        const int row = table.AppendRow();
        table.SetCellText(row, numberColumn, std::to_string(row), false);
        table.SetCellText(row, linkColumn, Gbk("打开网址"), false);
        for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
            table.SetCellText(row, firstFieldColumn + static_cast<int>(i), std::move(entry.texts[i]), false);
        }
        if (hiddenPasswords) {
            hiddenPasswords->push_back(table.CellText(row, passwordColumn));
            table.SetCellText(row, passwordColumn, maskedPassword, false);
        }
    }
    if (table.RowCount() > 0) {
        table.EnsureVisible(table.RowCount());
    }
    table.Refresh();
}

std::vector<RecordRow> RowsOfTable(const KitTable &table)
{
    std::vector<RecordRow> rows(static_cast<std::size_t>(table.RowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
            rows[r].texts[i] = table.CellText(static_cast<int>(r) + 1, firstFieldColumn + static_cast<int>(i));
        }
    }
    return rows;
}

void RenumberRows(KitTable &table)
{
    const int rows = table.RowCount();
    for (int row = 1; row <= rows; ++row) {
        table.SetCellText(row, numberColumn, std::to_string(row), false);
    }
}

std::vector<std::string> ColumnTexts(const KitTable &table, int column)
{
    std::vector<std::string> texts(static_cast<std::size_t>(table.RowCount()));
    for (std::size_t r = 0; r < texts.size(); ++r) {
        texts[r] = table.CellText(static_cast<int>(r) + 1, column);
    }
    return texts;
}

void SetColumnTexts(KitTable &table, int column, std::vector<std::string> texts)
{
    for (std::size_t r = 0; r < texts.size(); ++r) {
        table.SetCellText(static_cast<int>(r) + 1, column, std::move(texts[r]), false);
    }
}

void WipeRows(std::vector<RecordRow> &rows)
{
    for (RecordRow &row : rows) {
        for (std::string &text : row.texts) {
            WipeText(text);
        }
    }
    rows.clear();
}

std::string UnreadableRecordsFileText(const AppState &state)
{
    return Gbk("无法读取本账号的记录文件“") + ConvertUtf8ToGbk(RecordsDatabasePath(state)) +
           Gbk("”（磁盘或文件系统出错）");
}
