#pragma once

#include <QObject>
#include <string>

struct AppState;
struct MainWindowState;
class KitEditBox;
class KitTable;
class QWidget;
enum class EditorMove;

// The records table's in-place editing: a double-click opens the edit box over a cell, every change of its content
// is written into the table at once, Enter closes it and Esc puts the cell's earlier text back; Ctrl with an arrow
// moves it to the neighbouring cell. The same handlers keep the row selection, copy a double-clicked cell, and make
// a click on the link column copy the account and open the address.
class CellEditor : public QObject
{
    Q_OBJECT
public:
    CellEditor(AppState &appState, MainWindowState &mainWindowState, QWidget *ownerWindow, KitTable *recordsTable,
               KitEditBox *editBox);

    // Shows the editor over the cell holding text, with the keyboard focus; every placement counts as a change.
    void PlaceCellEditor(int row, int column, const std::string &text);
    // Writes the editor's content into the current cell, then applies the address keywords there.
    void CommitCellEditor();

    void MoveEditorUp();
    void MoveEditorDown();
    void MoveEditorLeft();
    void MoveEditorRight();
    // The feedback of the Ctrl+arrow hot keys: the id of the pressed one picks the move.
    void OnArrowHotKey(int id);

private slots:
    void OnCellPressed(int row, int column);
    void OnCellReleased();
    void OnCellClicked(int row, int column);
    void OnCellDoubleClicked(int row, int column);
    void OnRowChosen(int row);
    void OnRowEntered(int row);
    void OnScrolled();
    void OnEditorKeyDown(int keyCode);

private:
    void Move(EditorMove move);
    void ApplyUrlKeywords(int row, int column);
    void WriteKeywordPage();

    AppState &state;
    MainWindowState &windowState;
    QWidget *window;
    KitTable *table;
    KitEditBox *editor;
};
