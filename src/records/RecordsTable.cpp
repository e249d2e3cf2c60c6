/*
 * Sets up the records table's columns and row height, appends entry rows through the model and
 * scrolls to the end, and overwrites row texts before a row vector is emptied.
 */
#include "records/RecordsTable.h"

#include "core/RecordsStore.h"
#include "core/SessionSecrets.h"
#include "platform/kit/KitTable.h"
#include "records/RecordsModel.h"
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

void AppendRowsToTable(KitTable &table, RecordsModel &records, std::vector<RecordRow> rows)
{
    records.AppendRows(std::move(rows));
    // Scrolling is skipped while the table has no rows; otherwise RowCount is taken as the number
    // of the last row.
    if (table.RowCount() > 0) {
        table.EnsureVisible(table.RowCount());
    }
    table.Refresh();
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
