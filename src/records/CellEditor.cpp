/*
 * Connects the records table's and edit box's signals to handlers that share MainWindowState's
 * current cell, selection flags and pre-edit text. A double-click or a Ctrl+arrow move saves the
 * cell's text in cellTextBeforeEdit and places the edit box over the cell. Each edit is written
 * straight back to the table, and an address cell may then be replaced by a keyword page.
 * Selection rules come from OnRowPressed and ::OnRowEntered, and this class only applies their
 * results.
 */
#include "records/CellEditor.h"

#include "core/AddressKeywords.h"
#include "core/AppState.h"
#include "core/EditorMoves.h"
#include "core/RecordsStore.h"
#include "core/TableGestures.h"
#include "platform/kit/KitBalloonTip.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTable.h"
#include "platform/system/SystemServices.h"
#include "records/MainWindowState.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"
#include "text/VirtualKeyCodes.h"

#include <QCursor>
#include <QPointer>
#include <array>

namespace {

// The byte width of the field behind a column; 0 (no cap) for the number and link columns.
int FieldWidthOfColumn(int column)
{
    // Columns before firstFieldColumn give a negative index, and columns past the text fields give
    // one too large, so both return 0.
    const int field = column - firstFieldColumn;
    if (field < 0 || field >= static_cast<int>(RecordRow::textCount)) {
        return 0;
    }
    return RecordFields()[static_cast<std::size_t>(field)].width;
}

} // namespace

CellEditor::CellEditor(AppState &appState, MainWindowState &mainWindowState, QWidget *ownerWindow,
                       KitTable *recordsTable, KitEditBox *editBox)
    : QObject(ownerWindow), state(appState), windowState(mainWindowState), window(ownerWindow), table(recordsTable),
      editor(editBox)
{
    connect(table, &KitTable::cellPressed, this, &CellEditor::OnCellPressed);
    connect(table, &KitTable::cellReleased, this, &CellEditor::OnCellReleased);
    connect(table, &KitTable::cellClicked, this, &CellEditor::OnCellClicked);
    connect(table, &KitTable::cellDoubleClicked, this, &CellEditor::OnCellDoubleClicked);
    connect(table, &KitTable::rowChosen, this, &CellEditor::OnRowChosen);
    connect(table, &KitTable::rowEnteredWithButton, this, &CellEditor::OnRowEntered);
    connect(table, &KitTable::scrolled, this, &CellEditor::OnScrolled);
    connect(editor, &KitEditBox::textEdited, this, &CellEditor::CommitCellEditor);
    connect(editor, &KitEditBox::keyDown, this, &CellEditor::OnEditorKeyDown);
}

void CellEditor::PlaceCellEditor(int row, int column, const std::string &text)
{
    editor->show();
    editor->raise();
    const QRect cell = table->CellRect(row, column);
    editor->setGeometry(table->x() + cell.x(), table->y() + cell.y(), table->ColumnWidth(column), table->RowHeight());
    // The cap keeps typed input within the field, so that a save never has to cut a value.
    editor->SetMaxBytes(FieldWidthOfColumn(column));
    editor->SetText(text);
    // This counts as a change even when nothing is typed, so AskToSaveChanges asks after any
    // opening of the editor.
    windowState.changeCount += 1;
    editor->FocusBox();
}

void CellEditor::CommitCellEditor()
{
    // The target is windowState's current cell, which every press, click, double-click and move
    // updates.
    table->SetCellText(windowState.currentRow, windowState.currentColumn, editor->Text());
    if (windowState.currentColumn == addressColumn) {
        ApplyUrlKeywords(windowState.currentRow, addressColumn);
    }
}

void CellEditor::ApplyUrlKeywords(int row, int column)
{
    // When the text has no keyword page, the cell stays as typed.
    std::optional<std::string> page = AddressKeywordPage(table->CellText(row, column));
    if (!page) {
        return;
    }
    windowState.keywordPageAddress = std::move(*page);
    WriteKeywordPage();
}

void CellEditor::WriteKeywordPage()
{
    // The current cell is written, not ApplyUrlKeywords' row and column; coming from
    // CommitCellEditor, these are the same cell.
    table->SetCellText(windowState.currentRow, windowState.currentColumn, windowState.keywordPageAddress);
    windowState.changeCount += 1;
}

void CellEditor::OnEditorKeyDown(int keyCode)
{
    // Enter keeps what the edits already wrote. Esc restores the text saved when the editor
    // opened, undoing every write made since.
    if (keyCode == VirtualKey::Return) {
        CommitCellEditor();
        editor->hide();
    } else if (keyCode == VirtualKey::Escape) {
        table->SetCellText(windowState.currentRow, windowState.currentColumn, windowState.cellTextBeforeEdit);
        editor->hide();
    }
}

void CellEditor::OnCellPressed(int row, int column)
{
    windowState.currentRow = row;
    windowState.currentColumn = column;
    // The steps run in order: clear all, then select or unselect this row, then mark the button as
    // down so that OnRowEntered can drag-select.
    const SelectionStep step = OnRowPressed(row, table->IsRowSelected(row), windowState.ctrlHeld);
    if (step.unselectAllFirst) {
        table->UnselectAllRows();
    }
    if (step.row == RowChange::select) {
        table->SelectRow(row);
    } else if (step.row == RowChange::unselect) {
        table->UnselectRow(row);
    }
    if (step.buttonHeld) {
        windowState.listMouseDown = true;
    }
}

void CellEditor::OnCellReleased()
{
    windowState.listMouseDown = false;
}

void CellEditor::OnCellClicked(int row, int column)
{
    windowState.currentRow = row;
    windowState.currentColumn = column;
    if (column != linkColumn) {
        return;
    }
    state.services->SetClipboardText(table->CellText(row, firstFieldColumn + accountText), false);
    // Showing the box may let this object be destroyed, so the pointer is checked before the
    // address is opened.
    QPointer<CellEditor> self(this);
    KitMessageBox::Show(window, Gbk("提示 :"),
                        Gbk("账号已经放入剪辑版，可直接黏贴，如果打不开网址，请检查网址是否错误"), {Gbk("确定")}, 1,
                        1000);
    if (!self) {
        return;
    }
    state.services->OpenAddress(table->CellText(row, addressColumn));
}

void CellEditor::OnCellDoubleClicked(int row, int column)
{
    windowState.currentRow = row;
    windowState.currentColumn = column;
    windowState.cellTextBeforeEdit = table->CellText(row, column);
    PlaceCellEditor(row, column, windowState.cellTextBeforeEdit);
    // The editor opens over the cell either way. Only text that CopiedOnDoubleClick accepts goes
    // to the clipboard, marked secret for the password column.
    if (!CopiedOnDoubleClick(windowState.cellTextBeforeEdit)) {
        return;
    }
    state.services->SetClipboardText(windowState.cellTextBeforeEdit, column == passwordColumn);
    ShowBalloonTip(QCursor::pos() + QPoint(5, 0), std::string(), Gbk("已复制到剪贴板"), 0);
}

void CellEditor::OnRowChosen(int row)
{
    table->SelectRow(row);
}

void CellEditor::OnRowEntered(int row)
{
    const RowChange change =
        ::OnRowEntered(row, table->IsRowSelected(row), windowState.ctrlHeld, windowState.listMouseDown);
    if (change == RowChange::select) {
        table->SelectRow(row);
    } else if (change == RowChange::unselect) {
        table->UnselectRow(row);
    }
}

void CellEditor::OnScrolled()
{
    // The editor's geometry was fixed from the cell's rectangle at placement, so after a scroll it
    // is hidden unless it holds the keyboard focus.
    if (!editor->Editor()->hasFocus()) {
        editor->hide();
    }
}

void CellEditor::Move(EditorMove move)
{
    if (table->SelectedRowCount() > 0) {
        table->UnselectAllRows();
    }
    const EditorMoveResult result =
        MoveEditor(move, {windowState.currentRow, windowState.currentColumn}, table->RowCount(), table->ColumnCount());
    // The current cell takes MoveEditor's result even when result.opens is false and no editor is
    // placed.
    windowState.currentRow = result.current.row;
    windowState.currentColumn = result.current.column;
    if (!result.opens) {
        return;
    }
    // Only vertical moves can take the row out of view.
    if (move == EditorMove::up || move == EditorMove::down) {
        table->EnsureVisible(windowState.currentRow);
    }
    windowState.cellTextBeforeEdit = table->CellText(windowState.currentRow, windowState.currentColumn);
    PlaceCellEditor(windowState.currentRow, windowState.currentColumn, windowState.cellTextBeforeEdit);
}

void CellEditor::MoveEditorUp()
{
    Move(EditorMove::up);
}

void CellEditor::MoveEditorDown()
{
    Move(EditorMove::down);
}

void CellEditor::MoveEditorLeft()
{
    Move(EditorMove::left);
}

void CellEditor::MoveEditorRight()
{
    Move(EditorMove::right);
}

void CellEditor::OnArrowHotKey(int id)
{
    constexpr std::array<EditorMove, 4> moves = {EditorMove::up, EditorMove::down, EditorMove::left, EditorMove::right};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // An id of 0 marks a key that could not be registered, so it never matches. The index
        // follows the order of moves, the same order RegisterArrowHotKeys uses to fill
        // arrowHotKeyIds.
        if (id != 0 && id == windowState.arrowHotKeyIds[i]) {
            Move(moves[i]);
            return;
        }
    }
}
