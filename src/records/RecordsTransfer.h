#pragma once

#include <QObject>

struct AppState;
struct MainWindowState;
class KitTable;
class RecordsModel;
class QWidget;

// The table's text export and import: the rows written to a plain text file chosen in a save dialog, and rows of
// such a file appended to the table (shown masked while the passwords are hidden). Neither touches the records file.
class RecordsTransfer : public QObject
{
    Q_OBJECT
public:
    RecordsTransfer(AppState &appState, MainWindowState &mainWindowState, QWidget *ownerWindow, KitTable *recordsTable,
                    RecordsModel *recordsModel);

    // False when nothing was written: cancelled, or the file could not be written (which the user is told).
    bool ExportRecords();
    // The import button: counts the click, then imports.
    void OnImportClicked();
    // Appends the rows of a file chosen in the open dialog; false when nothing was imported.
    bool ImportRecords();

    // The largest file the import reads.
    static constexpr std::int64_t maxImportBytes = 256LL * 1024 * 1024;

private:
    AppState &state;
    MainWindowState &windowState;
    QWidget *window;
    KitTable *table;
    RecordsModel *records;
    bool running = false; // a dialog of this class is up: a second export or import waits its turn
};
