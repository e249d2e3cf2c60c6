#pragma once

#include <QObject>

struct AppState;
class KitButton;
class KitCheckBox;
class KitTable;
class QWidget;

// The commands that act on the records table as a whole: save, read, clear all, new row, delete the selected rows,
// hide and show the passwords, the category sort, and the items of the two row menus. The window owns the
// controls; this class reads them, calls core and writes them.
class TableCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window;
        KitTable *table;
        KitCheckBox *hidePasswordsBox; // ticked: the passwords are hidden
        KitButton *deleteButton;
        KitButton *exportButton;
        KitButton *newRowButton;
        KitButton *readButton;
    };

    TableCommands(AppState &state, const Controls &controls);

    // Checks the table, asks for confirmation and writes the records file. True only when the file was written;
    // a refusal by the checks (or of an overlong value) sets saveAccepted to false, a cancel leaves it alone.
    bool SaveTable();
    void ReadRecords();
    void ClearAll();
    void AddEmptyRow();
    void DeleteSelectedRows();
    // Brings the password column in line with the hide box's state: hides when ticked, shows when unticked.
    void ApplyPasswordMask();
    void SortByCategory();
    void RowMenuCommand(int item);
    void MaskedRowMenuCommand(int item);

    // Puts the real passwords back when the box is ticked, and leaves it unticked: what the save, the sort and
    // the close question do before they read the password column.
    void ShowPasswordsIfHidden();

private:
    bool Busy() const { return running; }
    void SetMaskedButtonsEnabled(bool enabled);
    bool SaveCheckedRows();

    AppState &state;
    Controls controls;
    bool running = false; // a command that asks the user is under way
};
