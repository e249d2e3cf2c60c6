#pragma once

#include <QObject>

struct AppState;
class KitCheckBox;
class KitTable;
class QWidget;

// The table's text export and import: the rows written to a plain text file chosen in a save dialog, and rows of
// such a file appended to the table (kept hidden while the passwords are hidden). Neither touches the records file.
class RecordsTransfer : public QObject
{
    Q_OBJECT
public:
    RecordsTransfer(AppState &state, QWidget *window, KitTable *table, KitCheckBox *hidePasswordsBox);

    // False when nothing was written: cancelled, or the file could not be written (which the user is told).
    bool ExportRecords();
    // The import button: counts the click, then imports, hidden or shown as the box says.
    void OnImportClicked();
    // Appends the rows of a file chosen in the open dialog; false when nothing was imported.
    bool ImportRecords(bool keepPasswordsHidden);

    // The largest file the import reads.
    static constexpr std::int64_t maxImportBytes = 256LL * 1024 * 1024;

private:
    AppState &state;
    QWidget *window;
    KitTable *table;
    KitCheckBox *hidePasswordsBox;
    bool running = false; // a dialog of this class is up: a second export or import waits its turn
};
