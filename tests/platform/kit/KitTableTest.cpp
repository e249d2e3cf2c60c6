/*
 * Tests KitTable, a table widget addressed by 1-based rows and columns, where row 0 reads as the
 * column titles and cell text goes in and out as GBK bytes while the Qt model shows Unicode. SetUp
 * builds a fresh table with the ten record columns, AddRows fills it, and each test checks both
 * the table's own accessors and what its model and signals report. Appended rows and announced
 * cell changes reach the model only at the next event-loop turn, which is why tests call
 * processEvents before they read the model or start a spy. Mouse and keyboard tests first show the
 * table and wait until it is exposed, then hit cells through CellCentre.
 */
#include "platform/kit/KitTable.h"

#include "platform/kit/KitTableDelegate.h"
#include "platform/kit/KitTableModel.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One column as handed to InsertColumn: the title in UTF-8, the width in pixels, and a kind number
// that ColumnKindOf must give back unchanged. The last column, of kind 2, is the one the delegate
// test finds drawn as an underlined, centred link.
struct ColumnSpec
{
    const char *title;
    int width;
    int kind;
};

// The records table as the main window sets it up.
const ColumnSpec recordColumns[] = {
    {"序号", 50, 0},        {"账号类别", 100, 0}, {"账号", 100, 0},          {"密码", 120, 0},
    {"绑定手机号", 100, 0}, {"绑定邮箱", 120, 0}, {"账号信息备注1", 150, 0}, {"账号信息备注2", 100, 0},
    {"网址", 120, 0},       {" ", 70, 2},
};

class KitTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table has no parent and stays hidden unless a test calls ShowTable. Titles go in
        // through ConvertUtf8ToGbk because InsertColumn takes GBK text, and the first test checks
        // that the model's header turns them back into the UTF-8 titles.
        table = std::make_unique<KitTable>(nullptr, QStringLiteral("超级列表框EX1"), QRect(32, 30, 1040, 420));
        for (const ColumnSpec &column : recordColumns) {
            table->InsertColumn(column.width, ConvertUtf8ToGbk(column.title), column.kind);
        }
    }

    // Appends rows numbered in column 1, with "<row>-<column>" in the other cells.
    void AddRows(int count)
    {
        // AppendRow returns the new row's number, which becomes the label, so the second call on
        // an empty table fills row 2 with "2-1" through "2-10".
        for (int i = 0; i < count; ++i) {
            const int row = table->AppendRow();
            // Columns run from 1 up to and including ColumnCount, so each of the ten columns gets
            // a text.
            for (int column = 1; column <= table->ColumnCount(); ++column) {
                table->SetCellText(row, column, std::to_string(row) + "-" + std::to_string(column));
            }
        }
    }

    void ShowTable()
    {
        table->show();
        // Waiting for exposure before processEvents means pending rows reach the model and the
        // view has laid them out, so a mouse event lands on a real row.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        QApplication::processEvents();
    }

    // The centre of a data cell in viewport coordinates.
    QPoint CellCentre(int row, int column) const
    {
        // CellRect counts the title row as row 0 at the top, so with 30-pixel rows row r starts at
        // y = 30·r, while the viewport starts below the header; mapFrom removes that offset. Row
        // 4, for one, begins at y 120 in CellRect terms but at y 90 in the viewport.
        return table->viewport()->mapFrom(table.get(), table->CellRect(row, column).center());
    }

    // Reads through CellText, that is the table's own store rather than the model, so the result
    // reflects deletes and reorders at once.
    std::vector<std::string> ColumnTexts(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 1; row <= table->RowCount(); ++row) {
            texts.push_back(table->CellText(row, column));
        }
        return texts;
    }

    std::unique_ptr<KitTable> table;
};

TEST_F(KitTableTest, ColumnsHaveTitlesWidthsAndKinds)
{
    EXPECT_EQ(table->objectName(), QStringLiteral("超级列表框EX1"));
    // Each title, width and kind must come back exactly as inserted, and the model's header
    // section is 0-based, so table column c is section c - 1.
    ASSERT_EQ(table->ColumnCount(), 10);
    for (int column = 1; column <= 10; ++column) {
        const ColumnSpec &spec = recordColumns[column - 1];
        EXPECT_EQ(table->CellText(0, column), ConvertUtf8ToGbk(spec.title)) << column;
        EXPECT_EQ(table->ColumnWidth(column), spec.width) << column;
        EXPECT_EQ(table->ColumnKindOf(column), spec.kind) << column;
        EXPECT_EQ(table->model()->headerData(column - 1, Qt::Horizontal).toString(), QString::fromUtf8(spec.title));
    }
    // Column 11 lies past the last column and column 0 before the first; both read as an empty
    // title and width 0.
    EXPECT_EQ(table->CellText(0, 11), "");
    EXPECT_EQ(table->ColumnWidth(0), 0);
    EXPECT_EQ(table->ColumnWidth(11), 0);
    // Rows and the header default to the same height of 30 pixels.
    EXPECT_EQ(table->RowHeight(), 30);
    EXPECT_EQ(table->horizontalHeader()->height(), 30);
}

TEST_F(KitTableTest, RowsAreNumberedFromOneAndKeepTheirCells)
{
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_EQ(table->AppendRow(), 1);
    EXPECT_EQ(table->AppendRow(), 2);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->CellText(2, 5), "");

    table->SetCellText(2, 3, "abc");
    // With false as the last argument the text is still stored, as the next reads show; the notice
    // test shows that such a quiet change raises no dataChanged of its own.
    table->SetCellText(1, 10, Gbk("打开网址"), false);
    EXPECT_EQ(table->CellText(2, 3), "abc");
    EXPECT_EQ(table->CellText(1, 10), Gbk("打开网址"));
    EXPECT_EQ(table->CellText(1, 3), "");
}

TEST_F(KitTableTest, ReadsAndWritesOutsideTheTableAreIgnored)
{
    AddRows(2);
    struct Cell
    {
        int row;
        int column;
    };
    // Each cell lies past the last row, before row 1, or outside columns 1 to 10; writing there
    // must neither add a row nor touch a real cell, and reading gives "".
    const Cell outside[] = {{3, 2}, {100, 2}, {-1, 2}, {1, 0}, {1, 11}, {0, 0}};
    for (const Cell &cell : outside) {
        table->SetCellText(cell.row, cell.column, "x");
        EXPECT_EQ(table->CellText(cell.row, cell.column), "") << cell.row << "," << cell.column;
    }
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->CellText(1, 2), "1-2");
    EXPECT_EQ(table->CellText(2, 10), "2-10");
    // Row 0 is the title row and reads as the titles, whatever was written there.
    table->SetCellText(0, 3, "x");
    EXPECT_EQ(table->CellText(0, 3), Gbk("账号"));
}

TEST_F(KitTableTest, GbkTextsRoundTripAndShowAsUnicode)
{
    // Each text is converted to GBK, stored in row 1 column 4, read back byte for byte, and must
    // show as the original Unicode at model index (0, 3).
    const char *texts[] = {"腾讯QQ", "张三@例子.中国", "ｆｕｌｌ　ｗｉｄｔｈ１２３", "  ", "a--b", "€", "鍀"};
    const int row = table->AppendRow();
    // Lets the appended row reach the model, otherwise model index (0, 3) would not exist yet.
    QApplication::processEvents();
    for (const char *utf8 : texts) {
        const std::string gbk = ConvertUtf8ToGbk(utf8);
        table->SetCellText(row, 4, gbk);
        EXPECT_EQ(table->CellText(row, 4), gbk) << utf8;
        EXPECT_EQ(table->model()->index(row - 1, 3).data().toString(), QString::fromUtf8(utf8)) << utf8;
    }
}

TEST_F(KitTableTest, AppendedRowsReachTheViewTogetherAtTheNextEventLoopTurn)
{
    QSignalSpy inserted(table->model(), &QAbstractItemModel::rowsInserted);
    AddRows(1000);
    table->EnsureVisible(1000);
    table->Refresh();
    EXPECT_EQ(table->RowCount(), 1000);
    // The thousand rows are still pending: neither EnsureVisible nor Refresh pushes them into the
    // model.
    EXPECT_EQ(table->model()->rowCount(), 0);

    QApplication::processEvents();
    EXPECT_EQ(table->model()->rowCount(), 1000);
    // One turn publishes the whole batch as a single rowsInserted; its arguments are the parent,
    // the first row and the last, here 0 and 999.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 999);
    // Model row 999, column 1 is table row 1000, column 2, labelled "1000-2" by AddRows.
    EXPECT_EQ(table->model()->index(999, 1).data().toString(), QStringLiteral("1000-2"));
}

TEST_F(KitTableTest, CellChangesAreAnnouncedOncePerTurnAndOnlyWithRepaint)
{
    AddRows(50);
    // Flushes the pending row insertion first so the spy sees only cell changes.
    QApplication::processEvents();
    QSignalSpy changed(table->model(), &QAbstractItemModel::dataChanged);

    // A quiet change alone is never announced, even after a turn of the event loop.
    table->SetCellText(3, 2, "quiet", false);
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);

    table->SetCellText(5, 2, "a");
    table->SetCellText(40, 9, "b");
    QApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    // One notice covering the quiet change too, from row 3 to row 40.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 39);
}

TEST_F(KitTableTest, DeletingRowsKeepsColumnsAndOrder)
{
    AddRows(5);
    table->DeleteRow(2);
    table->DeleteRow(9); // does not exist
    // Row 2 is gone and the later rows move up, so "3-2" now reads as row 2; deleting row 9 of
    // five changed nothing.
    EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"1-2", "3-2", "4-2", "5-2"}));
    // No event-loop turn has passed, yet the model already has four rows: deleting brings the
    // model level with the table at once.
    EXPECT_EQ(table->model()->rowCount(), 4);

    table->DeleteAllRows();
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_EQ(table->ColumnCount(), 10);
    // DeleteAllRows keeps the ten columns but numbering starts again at 1, and the new row is
    // empty.
    EXPECT_EQ(table->AppendRow(), 1);
    EXPECT_EQ(table->CellText(1, 2), "");
}

TEST_F(KitTableTest, ReorderingMovesWholeRowsAndClearsTheSelection)
{
    AddRows(4);
    table->SelectRow(2);
    table->SelectRow(4);
    // New row i takes old row order[i], counted from 0: row 1 gets old row 4, row 2 old row 1, row
    // 3 old row 3, row 4 old row 2. Column 10 moves along with column 1.
    ASSERT_TRUE(table->ReorderRows({3, 0, 2, 1}));
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"4-1", "1-1", "3-1", "2-1"}));
    EXPECT_EQ(ColumnTexts(10), (std::vector<std::string>{"4-10", "1-10", "3-10", "2-10"}));
    EXPECT_EQ(table->SelectedRowCount(), 0);
    EXPECT_FALSE(table->IsRowSelected(1));
    EXPECT_EQ(table->model()->rowCount(), 4);

    // Anything but a permutation of the rows changes nothing.
    const std::vector<std::vector<std::size_t>> refused = {{0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 4}, {0, 1, 2, 3, 4}};
    // The refused orders are too short, repeat an index, name row index 4 of a four-row table, or
    // are too long; each must return false and leave the rows as they were.
    for (const auto &order : refused) {
        EXPECT_FALSE(table->ReorderRows(order));
        EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"4-1", "1-1", "3-1", "2-1"}));
    }
}

TEST_F(KitTableTest, DeletingSelectedRowsInFewAndManyStretches)
{
    struct Case
    {
        int rows;
        int every; // select each row whose number is a multiple of this
    };
    // Few stretches are removed one by one, many at once; both must leave the same kind of result.
    for (const Case &c : {Case{10, 3}, Case{300, 2}}) {
        // Each case starts from an empty table, and the rows reach the model before selection so
        // the deletion has to update a model that already shows them.
        table->DeleteAllRows();
        AddRows(c.rows);
        QApplication::processEvents();
        std::vector<std::string> expected;
        // Builds the expected survivors while selecting: 10 rows with every 3 select rows 3, 6 and
        // 9 and keep seven rows; 300 rows with every 2 select the 150 even rows.
        for (int row = 1; row <= c.rows; ++row) {
            if (row % c.every == 0) {
                table->SelectRow(row);
            } else {
                expected.push_back(std::to_string(row) + "-2");
            }
        }
        table->DeleteSelectedRows();
        EXPECT_EQ(ColumnTexts(2), expected) << c.rows;
        EXPECT_EQ(table->SelectedRowCount(), 0);
        EXPECT_EQ(table->model()->rowCount(), static_cast<int>(expected.size()));
        for (int row = 1; row <= table->RowCount(); ++row) {
            EXPECT_FALSE(table->IsRowSelected(row)) << row;
        }
    }
}

TEST_F(KitTableTest, DeletingSelectedRowsIncludesRowsNotYetShown)
{
    // No event-loop turn passes before the deletion, so all three rows are still pending for the
    // model, and it must still end with just the one survivor.
    AddRows(3);
    table->SelectRow(1);
    table->SelectRow(3);
    table->DeleteSelectedRows();
    EXPECT_EQ(ColumnTexts(1), std::vector<std::string>{"2-1"});
    EXPECT_EQ(table->model()->rowCount(), 1);
}

TEST_F(KitTableTest, SelectionIsKeptByTheProgram)
{
    AddRows(5);
    table->SelectRow(2);
    table->SelectRow(4);
    // Selecting row 4 twice counts it once, and row 6 of five is ignored, so two rows remain
    // selected.
    table->SelectRow(4);
    table->SelectRow(6); // does not exist
    EXPECT_EQ(table->SelectedRowCount(), 2);
    EXPECT_TRUE(table->IsRowSelected(2));
    EXPECT_TRUE(table->IsRowSelected(4));
    EXPECT_FALSE(table->IsRowSelected(3));
    EXPECT_FALSE(table->IsRowSelected(0));

    table->UnselectRow(2);
    EXPECT_EQ(table->SelectedRowCount(), 1);
    // SelectOnlyRow replaces the whole selection with row 5.
    table->SelectOnlyRow(5);
    EXPECT_EQ(table->SelectedRowCount(), 1);
    EXPECT_TRUE(table->IsRowSelected(5));
    table->SelectOnlyRow(9); // beyond the last row: nothing changes
    EXPECT_TRUE(table->IsRowSelected(5));

    QApplication::processEvents();
    // After a turn the model reports the selection through SelectedRole: model row 4 is table row
    // 5, selected; model row 3 is not.
    EXPECT_TRUE(table->model()->index(4, 0).data(KitTableModel::SelectedRole).toBool());
    EXPECT_FALSE(table->model()->index(3, 0).data(KitTableModel::SelectedRole).toBool());
    table->UnselectAllRows();
    EXPECT_EQ(table->SelectedRowCount(), 0);
    EXPECT_FALSE(table->IsRowSelected(5));
}

// Exposes the delegate's style option, which decides how a cell is drawn.
class InspectedDelegate : public KitTableDelegate
{
public:
    using KitTableDelegate::KitTableDelegate;
    // The option starts with enabled, focus and selection all set, so the test sees which flags
    // initStyleOption keeps for a cell and which it clears.
    QStyleOptionViewItem OptionFor(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Selected;
        initStyleOption(&option, index);
        return option;
    }
};

TEST_F(KitTableTest, SelectedRowsAreHighlightedAndLinkCellsUnderlined)
{
    AddRows(2);
    table->SelectRow(2);
    QApplication::processEvents();
    InspectedDelegate delegate;
    // Model (0, 2) is row 1, column 3; (0, 9) is row 1, column 10, the kind-2 column; (1, 2) lies
    // in the selected row 2.
    const QStyleOptionViewItem plain = delegate.OptionFor(table->model()->index(0, 2));
    const QStyleOptionViewItem link = delegate.OptionFor(table->model()->index(0, 9));
    const QStyleOptionViewItem selected = delegate.OptionFor(table->model()->index(1, 2));
    EXPECT_FALSE(plain.state & QStyle::State_Selected);
    EXPECT_FALSE(plain.state & QStyle::State_HasFocus);
    EXPECT_FALSE(plain.font.underline());
    EXPECT_TRUE(link.font.underline());
    // A link cell takes the palette's link colour as its text colour, on top of the underline and
    // centring.
    EXPECT_EQ(link.palette.color(QPalette::Text), link.palette.color(QPalette::Link));
    EXPECT_TRUE(link.displayAlignment & Qt::AlignHCenter);
    EXPECT_TRUE(selected.state & QStyle::State_Selected);
}

TEST_F(KitTableTest, CellRectanglesFollowColumnsRowsAndScrolling)
{
    AddRows(200);
    // The title row is row 0 at y 0 and row 1 starts one row height lower; column 3 starts after
    // widths 50 and 100, at x 150.
    EXPECT_EQ(table->CellRect(0, 1), QRect(0, 0, 50, 30));
    EXPECT_EQ(table->CellRect(1, 1), QRect(0, 30, 50, 30));
    EXPECT_EQ(table->CellRect(2, 3), QRect(150, 60, 100, 30));
    // Column 10 starts after the first nine widths, at x 960.
    EXPECT_EQ(table->CellRect(3, 10).x(), 50 + 100 + 100 + 120 + 100 + 120 + 150 + 100 + 120);
    EXPECT_TRUE(table->CellRect(1, 11).isNull());
    EXPECT_TRUE(table->CellRect(-1, 1).isNull());
    // Row 500 gets y 500 × 30 = 15000 although the table has only 200 rows; column 11 and row -1
    // give a null rectangle instead.
    EXPECT_EQ(table->CellRect(500, 2).y(), 500 * 30); // beyond the last row, placed as if it existed

    table->EnsureVisible(100);
    const int offset = table->VerticalScrollOffset();
    EXPECT_GT(offset, 0);
    const QRect cell = table->CellRect(100, 2);
    // CellRect follows the vertical scroll, so it stays in the same coordinates the view uses.
    EXPECT_EQ(cell.y(), 100 * 30 - offset);
    EXPECT_GE(cell.top(), table->viewport()->geometry().top());
    EXPECT_LE(cell.bottom(), table->viewport()->geometry().bottom());

    table->EnsureVisible(100); // already visible: no scroll
    EXPECT_EQ(table->VerticalScrollOffset(), offset);
    table->EnsureVisible(1);
    EXPECT_EQ(table->VerticalScrollOffset(), 0);
    // Row 201 of 200 is ignored and the offset stays at 0.
    table->EnsureVisible(201); // does not exist
    EXPECT_EQ(table->VerticalScrollOffset(), 0);

    table->SetRowHeight(20);
    EXPECT_EQ(table->RowHeight(), 20);
    // After SetRowHeight(20), row 2 starts at 2 × 20 = 40.
    EXPECT_EQ(table->CellRect(2, 1), QRect(0, 40, 50, 20));
    EXPECT_EQ(table->viewport()->y() + table->rowViewportPosition(1), 40); // the view lays rows out alike
}

TEST_F(KitTableTest, ClickReportsPressReleaseAndClickOnThatCell)
{
    AddRows(5);
    ShowTable();
    QSignalSpy pressed(table.get(), &KitTable::cellPressed);
    QSignalSpy released(table.get(), &KitTable::cellReleased);
    QSignalSpy clicked(table.get(), &KitTable::cellClicked);
    QSignalSpy doubleClicked(table.get(), &KitTable::cellDoubleClicked);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCentre(3, 4));
    ASSERT_EQ(pressed.count(), 1);
    // Signals carry the table's 1-based row and column, here row 3 and column 4.
    EXPECT_EQ(pressed.at(0), (QList<QVariant>{3, 4}));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0), (QList<QVariant>{3, 4}));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{3, 4}));
    EXPECT_EQ(doubleClicked.count(), 0);

    // Pressed on one cell and released on another: no click.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    EXPECT_EQ(pressed.count(), 2);
    // The release is reported on the cell under the pointer, row 2, even though the press was on
    // row 1.
    EXPECT_EQ(released.last(), (QList<QVariant>{2, 2}));
    EXPECT_EQ(clicked.count(), 1);

    // Right button: neither press nor click.
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, CellCentre(1, 2));
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(KitTableTest, DoubleClickIsReportedOnceWithoutASecondPressOrClick)
{
    AddRows(5);
    ShowTable();
    QSignalSpy pressed(table.get(), &KitTable::cellPressed);
    QSignalSpy clicked(table.get(), &KitTable::cellClicked);
    QSignalSpy doubleClicked(table.get(), &KitTable::cellDoubleClicked);

    const QPoint at = CellCentre(2, 3);
    // The first click is reported as press and click; of the double click that follows, only the
    // double click itself is reported.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.at(0), (QList<QVariant>{2, 3}));
}

TEST_F(KitTableTest, PressOnRowsAppendedInTheSameTurnFindsThem)
{
    ShowTable();
    AddRows(4); // no event-loop turn before the press
    QSignalSpy pressed(table.get(), &KitTable::cellPressed);
    // Viewport point (60, 105): x 60 is past column 1's 50 pixels, so column 2, and y 105 lies in
    // the fourth 30-pixel band, so row 4 — a row appended without an event-loop turn.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, QPoint(60, 3 * 30 + 15));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0), (QList<QVariant>{4, 2}));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, QPoint(60, 3 * 30 + 15));
}

TEST_F(KitTableTest, PressOnTheTitleRowReportsRowZero)
{
    AddRows(2);
    ShowTable();
    QSignalSpy pressed(table.get(), &KitTable::cellPressed);
    QHeaderView *header = table->horizontalHeader();
    // Header section 2 is table column 3; x is the middle of that section in the header's
    // viewport.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(x, 15));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(x, 15));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0), (QList<QVariant>{0, 3}));
}

TEST_F(KitTableTest, DraggingWithTheButtonHeldReportsEachRowEntered)
{
    AddRows(6);
    ShowTable();
    QSignalSpy entered(table.get(), &KitTable::rowEnteredWithButton);
    // The row is reported each time it changes while the button is held, so going 2, 3, 4, back to
    // 3 gives 3, 4, 3, and moving within row 2 gives nothing.
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 3));
    QTest::mouseMove(table->viewport(), CellCentre(2, 4)); // same row: nothing
    QTest::mouseMove(table->viewport(), CellCentre(3, 4));
    QTest::mouseMove(table->viewport(), CellCentre(4, 4));
    QTest::mouseMove(table->viewport(), CellCentre(3, 4));
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(3, 4));
    QList<int> rows;
    for (const QList<QVariant> &signal : entered) {
        rows.append(signal.at(0).toInt());
    }
    EXPECT_EQ(rows, (QList<int>{3, 4, 3}));

    // Without a button held, moving over rows reports nothing.
    entered.clear();
    // Sent as an event because a move with no button held cannot be produced by QTest's mouse
    // helpers here.
    QMouseEvent move(QEvent::MouseMove, CellCentre(5, 2), table->viewport()->mapToGlobal(CellCentre(5, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    EXPECT_EQ(entered.count(), 0);
}

TEST_F(KitTableTest, KeyboardMoveReportsTheChosenRow)
{
    AddRows(5);
    ShowTable();
    table->setFocus();
    QSignalSpy chosen(table.get(), &KitTable::rowChosen);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    EXPECT_EQ(chosen.count(), 0); // a press is not a row-chosen notification
    // The Down key moves from row 2 to row 3 and reports row 3 through rowChosen.
    QTest::keyClick(table.get(), Qt::Key_Down);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 3);
    EXPECT_EQ(table->SelectedRowCount(), 0); // the view never selects by itself
}

TEST_F(KitTableTest, ScrollingAndRightClicksAreReported)
{
    AddRows(100);
    ShowTable();
    QSignalSpy scrolled(table.get(), &KitTable::scrolled);
    // Setting the scroll bar from code is reported as well.
    table->verticalScrollBar()->setValue(90);
    EXPECT_GE(scrolled.count(), 1);

    QSignalSpy menu(table.get(), &KitTable::contextMenuRequested);
    const QPoint at = CellCentre(5, 2);
    const QPoint global = table->viewport()->mapToGlobal(at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, global);
    QApplication::sendEvent(table->viewport(), &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 5);
    EXPECT_EQ(menu.at(0).at(1).toInt(), 2);
    // The context-menu signal gives the 1-based row and column under the point and the global
    // position of the event.
    EXPECT_EQ(menu.at(0).at(2).toPoint(), global);
}

} // namespace
