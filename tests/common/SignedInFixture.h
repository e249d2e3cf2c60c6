/*
 * Test fixture that registers alice on a started app and writes entries straight into her records
 * file through RecordDb. It then signs her in and reads and drives the main window's table.
 * StoreRows must run before the sign-in in SignInWith, because the window is expected to show what
 * the file holds then. The table helpers dereference Main() and so hold only once sign-in has
 * opened the main window. KitTestSeam::ClearShown() runs after setup and again after sign-in.
 */
#pragma once

#include "AppFixture.h"
#include "core/BuildConfig.h"
#include "core/RecordRow.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/recorddb/RecordDb.h"
#include "records/MainWindow.h"
#include "records/RecordsModel.h"
#include "text/Encoding.h"

#include <QTest>
#include <string>
#include <vector>

// alice is registered; SignInWith puts entries in her records file and signs her in, so the main window shows them.
class SignedInFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        Register("alice", "secret1");
        KitTestSeam::ClearShown();
    }

    // Joined from the user name, BuildConfig::recordsKeyText and "sec", the first three letters of
    // her password "secret1".
    static std::string RecordsKey() { return "alice" + std::string(BuildConfig::recordsKeyText) + "sec"; }
    std::string RecordsPath() const { return folder.File("alicedata.edb"); }

    // An entry whose texts name it: "<tag>1" .. "<tag>8" with the given category (UTF-8).
    static RecordRow Entry(const std::string &tag, const char *category)
    {
        RecordRow row;
        // Every text first gets the tag plus its 1-based index, so tag "a" gives "a1", "a2" and so
        // on; the category slot is then overwritten.
        for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
            row.texts[i] = tag + std::to_string(i + 1);
        }
        // The category is given in UTF-8 but stored as GBK, so comparisons with stored or shown
        // category texts must use the converted bytes.
        row.texts[categoryText] = ConvertUtf8ToGbk(category);
        return row;
    }

    void StoreRows(const std::vector<RecordRow> &rows)
    {
        // ASSERT_TRUE leaves only this helper on failure, not the test; a caller that goes on
        // afterwards sees the fatal failure only through gtest's HasFatalFailure.
        ASSERT_TRUE(RecordDb::Open(RecordsPath(), RecordsKey()));
        for (const RecordRow &row : rows) {
            // Each row appends a blank record and then fills fields from 1 upward with texts from
            // index 0 upward, so a field number is always one above its text index.
            RecordDb::AppendBlank();
            for (std::size_t i = 0; i < row.texts.size(); ++i) {
                RecordDb::WriteField(static_cast<int>(i) + 1, row.texts[i]);
            }
        }
        ASSERT_TRUE(RecordDb::Close(RecordsPath()));
    }

    std::vector<RecordRow> StoredRows()
    {
        std::vector<RecordRow> rows;
        // EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT; on
        // failure it still reads whatever RecordDb then gives.
        EXPECT_TRUE(RecordDb::Open(RecordsPath(), RecordsKey()));
        const int count = RecordDb::RecordCount();
        for (int r = 1; r <= count; ++r) {
            // Next() is called only from the second record on, so the first read takes the record
            // Open leaves current; a count of 0 reads nothing.
            if (r > 1) {
                RecordDb::Next();
            }
            RecordRow row;
            for (std::size_t i = 0; i < row.texts.size(); ++i) {
                row.texts[i] = RecordDb::ReadField(static_cast<int>(i) + 1);
            }
            rows.push_back(row);
        }
        RecordDb::Discard(RecordsPath());
        return rows;
    }

    void SignInWith(const std::vector<RecordRow> &rows)
    {
        StoreRows(rows);
        SignInAs("alice", "secret1");
        // Main() is null when sign-in did not open the main window; this stops the helper before
        // anything dereferences it.
        ASSERT_NE(Main(), nullptr);
        KitTestSeam::ClearShown();
    }

    // These accessors dereference Main() without a check, so they are usable only after SignInWith
    // succeeded.
    MainWindow *Main() const { return qobject_cast<MainWindow *>(Window(WindowId::Main)); }
    KitTable *Table() const { return Main()->Table(); }
    RecordsModel *Records() const { return Main()->Records(); }
    MainWindowState &WindowState() const { return Main()->WindowState(); }
    KitEditBox *CellEditorBox() { return Find<KitEditBox>(Main(), MainWindowNames::cellEditor); }
    KitCheckBox *HideBox() { return Find<KitCheckBox>(Main(), MainWindowNames::hidePasswordsBox); }
    KitButton *Button(const char *name) { return Find<KitButton>(Main(), name); }

    void Click(const char *buttonName)
    {
        QTest::mouseClick(Button(buttonName), Qt::LeftButton);
        Settle();
    }
    void ClickHideBox()
    {
        QTest::mouseClick(HideBox(), Qt::LeftButton);
        Settle();
    }

    // The table's rows as entries (columns 2 to 9) and one column's texts.
    std::vector<RecordRow> TableRows() const
    {
        // Table rows and columns count from 1, and text i is read from column i + 2: text 0 from
        // column 2 and text 7 from column 9.
        std::vector<RecordRow> rows(static_cast<std::size_t>(Table()->RowCount()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t i = 0; i < RecordRow::textCount; ++i) {
                rows[r].texts[i] = Table()->CellText(static_cast<int>(r) + 1, static_cast<int>(i) + 2);
            }
        }
        return rows;
    }
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        // Rows run from 1 to RowCount(), so an empty table gives an empty vector.
        for (int row = 1; row <= Table()->RowCount(); ++row) {
            texts.push_back(Table()->CellText(row, column));
        }
        return texts;
    }
    // The passwords the rows hold, whatever the table shows.
    std::vector<std::string> KeptPasswords() const
    {
        std::vector<std::string> passwords;
        // Model rows also count from 1.
        for (int row = 1; row <= Records()->RowCount(); ++row) {
            passwords.push_back(Records()->Row(row).texts[passwordText]);
        }
        return passwords;
    }
    std::vector<std::string> Numbers(int count) const
    {
        std::vector<std::string> numbers;
        // For example, count 3 gives "1", "2", "3", and a count of 0 or less gives none.
        for (int i = 1; i <= count; ++i) {
            numbers.push_back(std::to_string(i));
        }
        return numbers;
    }

    // Pointer actions on a cell of the table, in the viewport's coordinates.
    QPoint CellCentre(int row, int column) const
    {
        // Settles first so the cell rectangle matches the current layout. CellRect is in the
        // table's coordinates and is mapped into the viewport's, where the mouse events are sent.
        Settle();
        return Table()->viewport()->mapFrom(Table(), Table()->CellRect(row, column).center());
    }
    void PressCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press only, with no release, so a test can hold the button or add Ctrl or Shift to
        // extend a selection.
        QTest::mousePress(Table()->viewport(), Qt::LeftButton, modifiers, CellCentre(row, column));
    }
    void ClickCell(int row, int column)
    {
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
        Settle();
    }
    void DoubleClickCell(int row, int column)
    {
        const QPoint at = CellCentre(row, column);
        // A click, a double-click event and a release, all at one point, so the viewport sees a
        // whole press and release sequence around the double click.
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        // Collects the selected rows as 1-based numbers in ascending order.
        for (int row = 1; row <= Table()->RowCount(); ++row) {
            if (Table()->IsRowSelected(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
};
