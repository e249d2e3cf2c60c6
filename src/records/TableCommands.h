#pragma once

#include <QObject>

struct AppState;
struct MainWindowState;
class KitButton;
class KitCheckBox;
class KitTable;
class RecordsModel;
class QWidget;

// How a save of the table ended.
enum class TableSave {
    saved,
    refused,   // the checks, an overlong value or an unreadable records file: the user has to mend something
    cancelled, // the user said no to the confirmation
    failed,    // the file could not be written; the table is as it was
};

// The commands that act on the records table as a whole: save, read, clear all, new row, delete the selected rows,
// hide and show the passwords, the category sort and unselect all. The window owns the controls; this class reads
// them, calls core and writes them.
class TableCommands : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window;
        KitTable *table;
        RecordsModel *records;         // the table's rows
        KitCheckBox *hidePasswordsBox; // ticked: the passwords are hidden
        KitButton *deleteButton;
        KitButton *exportButton;
        KitButton *newRowButton;
        KitButton *readButton;
    };

    TableCommands(AppState &appState, MainWindowState &mainWindowState, const Controls &windowControls);

    // Shows the passwords again (the box comes back unticked), checks the table, asks for confirmation, writes the
    // records file and tells the user how it went.
    TableSave SaveTable();
    void ReadRecords();
    void ClearAll();
    void AddEmptyRow();
    void DeleteSelectedRows();
    void UnselectAllRows();
    // Brings the password column in line with the hide box's state: hides when ticked, shows when unticked.
    void ApplyPasswordMask();
    void SortByCategory();

private:
    bool Busy() const { return running; }
    // Unticks the hide box and shows the passwords, as the save and the sort do before anything else.
    void ShowPasswords();
    void SetMaskedButtonsEnabled(bool enabled);
    TableSave SaveCheckedRows();

    AppState &state;
    MainWindowState &windowState;
    Controls controls;
    bool running = false; // a command that asks the user is under way
};
