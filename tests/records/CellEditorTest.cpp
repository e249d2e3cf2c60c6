/*
 * Drives the main window's cell editor with simulated mouse and key events after signing in, then
 * checks what each action did to the table, the recorded clipboard writes, the window state and
 * the balloon tip. The fixture gives the main window the keyboard first, because the focus checks
 * and the Ctrl tracking need an active window. Keys go to the editor's inner widget. An expected
 * editor rectangle is the table's cell rectangle moved by the table's position in the window. Row
 * 0 is the title row, and entries take rows from 1.
 */
#include "records/CellEditor.h"

#include "SignedInFixture.h"
#include "platform/kit/KitBalloonTip.h"
#include "records/MainWindow.h"

#include <QCursor>
#include <QHeaderView>
#include <QScrollBar>

namespace {

class CellEditorTest : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SignedInFixture::SetUp();
        // The three entries fill table rows 1 to 3. As the later checks read them, row 2 holds
        // account b2 and password b3.
        SignInWith({Entry("a", "QQ"), Entry("b", "QQ"), Entry("c", "QQ")});
        Main()->activateWindow();
        // The focus and Ctrl checks only mean something once the window really has the keyboard.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    }

    // The box wraps an inner widget that takes focus and keys, so typing and focus checks go to
    // that widget.
    QWidget *EditorWidget() { return CellEditorBox()->Editor(); }
    // Ctrl goes to the widget that has the keyboard, as the user's key does.
    static void CtrlKey(bool down)
    {
        // The key goes to whatever has focus at the moment of the call. A Ctrl pressed in one
        // editor and released after a move therefore reaches the widget that has focus then.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (down) {
            QTest::keyPress(focused, Qt::Key_Control);
        } else {
            QTest::keyRelease(focused, Qt::Key_Control);
        }
    }
    void Type(const QString &text)
    {
        for (QChar c : text) {
            // ASCII goes through keyClicks. Other characters have no Qt key code, so they are sent
            // as Key_unknown carrying the character as text.
            if (c.unicode() < 0x80) {
                QTest::keyClicks(EditorWidget(), QString(c));
            } else {
                QTest::sendKeyEvent(QTest::Click, EditorWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // The cell the editor stands over: its rectangle in the window must be the cell's.
    QRect CellInWindow(int row, int column) const { return Table()->CellRect(row, column).translated(Table()->pos()); }
};

TEST_F(CellEditorTest, DoubleClickOpensTheEditorOverTheCellCopiesItAndCounts)
{
    // Columns 3, 4 and 9 are account, password and address. Only the password copy is marked
    // secret.
    const struct
    {
        const char *name;
        int column;
        bool secret;
    } cases[] = {{"Account", 3, false}, {"Password", 4, true}, {"Address", 9, false}};
    for (const auto &c : cases) {
        services.clipboardWrites.clear();
        // Opening the editor counts exactly one change per double click.
        const int before = WindowState().changeCount;
        const std::string text = Table()->CellText(2, c.column);
        DoubleClickCell(2, c.column);
        KitEditBox *editor = CellEditorBox();
        EXPECT_TRUE(editor->isVisible()) << c.name;
        EXPECT_EQ(editor->Text(), text) << c.name;
        EXPECT_EQ(editor->geometry(), CellInWindow(2, c.column)) << c.name;
        EXPECT_TRUE(EditorWidget()->hasFocus()) << c.name;
        EXPECT_EQ(WindowState().changeCount, before + 1) << c.name;
        ASSERT_EQ(services.clipboardWrites.size(), 1u) << c.name;
        EXPECT_EQ(services.clipboardWrites[0].text, text) << c.name;
        EXPECT_EQ(services.clipboardWrites[0].secret, c.secret) << c.name;
        ASSERT_NE(KitBalloonTip::Current(), nullptr) << c.name;
        EXPECT_EQ(KitBalloonTip::Current()->Text(), QStringLiteral("已复制到剪贴板")) << c.name;
        // Closes the tip so that the next case sees only the tip it made itself.
        KitBalloonTip::Current()->close();
    }
}

// A hidden password is copied as the table shows it, and what is typed over it shows only until the passwords are
// shown again.
TEST_F(CellEditorTest, AHiddenPasswordIsCopiedAndEditedAsShown)
{
    // The hide box is clicked here and again at the end, so the password shows stars while hidden
    // and its stored value once shown again.
    ClickHideBox();
    services.clipboardWrites.clear();
    DoubleClickCell(2, 4);
    ASSERT_EQ(services.clipboardWrites.size(), 1u);
    EXPECT_EQ(services.clipboardWrites[0].text, "***********");
    EXPECT_EQ(CellEditorBox()->Text(), "***********");
    KitBalloonTip::Current()->close();

    Type("x");
    QTest::keyClick(EditorWidget(), Qt::Key_Return);
    // The table shows what was typed over the stars, yet the kept password stays b3 until the
    // passwords are shown again.
    EXPECT_EQ(Table()->CellText(2, 4), "***********x");
    EXPECT_EQ(KeptPasswords()[1], "b3");
    ClickHideBox();
    EXPECT_EQ(Table()->CellText(2, 4), "b3");
}

TEST_F(CellEditorTest, EmptyTextsAndTextsWithASpaceAreNotCopied)
{
    // Nothing at all, or a space anywhere in the text, keeps the text off the clipboard, while the
    // editor still opens showing the text.
    for (const char *text : {"", "  ", "a b"}) {
        Table()->SetCellText(1, 5, text);
        services.clipboardWrites.clear();
        DoubleClickCell(1, 5);
        EXPECT_TRUE(CellEditorBox()->isVisible());
        EXPECT_EQ(CellEditorBox()->Text(), text);
        EXPECT_TRUE(services.clipboardWrites.empty()) << "[" << text << "]";
    }
}

TEST_F(CellEditorTest, TypingWritesAtOnceEscRestoresEnterKeeps)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        std::string cellAfter;
    } cases[] = {{"Esc", Qt::Key_Escape, "b2"}, {"Enter", Qt::Key_Return, "b2xy"}};
    for (const auto &c : cases) {
        Table()->SetCellText(2, 3, "b2");
        DoubleClickCell(2, 3);
        const int count = WindowState().changeCount;
        QTest::keyClick(EditorWidget(), Qt::Key_End);
        Type(QStringLiteral("xy"));
        EXPECT_EQ(Table()->CellText(2, 3), "b2xy") << c.name;
        QTest::keyClick(EditorWidget(), c.key);
        EXPECT_EQ(Table()->CellText(2, 3), c.cellAfter) << c.name;
        EXPECT_FALSE(CellEditorBox()->isVisible()) << c.name;
        EXPECT_EQ(WindowState().changeCount, count) << c.name;
    }
}

// A cell holding bytes that are not GBK (an imported UTF-8 value) keeps them wherever the user did not type.
TEST_F(CellEditorTest, BytesThatAreNotGbkStayWhereNothingWasTyped)
{
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87"; // "中文" in UTF-8
    const std::string original = "ab" + utf8 + "c";
    // Only the typed characters are converted. The foreign bytes around them stay as they were,
    // and Esc brings back the whole original.
    const struct
    {
        const char *name;
        Qt::Key where; // the caret goes there first
        const char *typed;
        Qt::Key last;
        std::string cellAfter;
    } cases[] = {
        {"TypedAtTheEnd", Qt::Key_End, "xy", Qt::Key_Return, original + "xy"},
        {"TypedAtTheStart", Qt::Key_Home, "x", Qt::Key_Return, "x" + original},
        {"NothingTyped", Qt::Key_End, "", Qt::Key_Return, original},
        {"EscAfterTyping", Qt::Key_End, "x", Qt::Key_Escape, original},
    };
    for (const auto &c : cases) {
        Table()->SetCellText(2, 5, original);
        DoubleClickCell(2, 5);
        QTest::keyClick(EditorWidget(), c.where);
        Type(QString::fromUtf8(c.typed));
        QTest::keyClick(EditorWidget(), c.last);
        EXPECT_EQ(Table()->CellText(2, 5), c.cellAfter) << c.name;
    }
}

// A value never outgrows its field: typing stops at the field's width in GBK bytes, never splitting a character.
TEST_F(CellEditorTest, TypingStopsAtTheFieldWidth)
{
    const struct
    {
        int column;
        int width;
    } fields[] = {{2, 30}, {3, 20}, {4, 30}, {9, 100}};
    for (const auto &f : fields) {
        Table()->SetCellText(1, f.column, std::string(static_cast<std::size_t>(f.width - 1), 'x'));
        DoubleClickCell(1, f.column);
        QTest::keyClick(EditorWidget(), Qt::Key_End);
        Type(QStringLiteral("中"));
        EXPECT_EQ(Table()->CellText(1, f.column).size(), static_cast<std::size_t>(f.width - 1)) << f.column;
        Type(QStringLiteral("zz"));
        EXPECT_EQ(Table()->CellText(1, f.column), std::string(static_cast<std::size_t>(f.width - 1), 'x') + "z")
            << f.column;
        QTest::keyClick(EditorWidget(), Qt::Key_Return);
    }
}

TEST_F(CellEditorTest, MovesWrapOpenTheEditorAndClearTheSelection)
{
    // The ! stays committed in cell (2,3) after the move. The Esc below only restores the cell the
    // editor moved to.
    DoubleClickCell(2, 3);
    Type(QStringLiteral("!"));
    // Two selected rows make it visible that a move clears the selection.
    Table()->SelectRow(1);
    Table()->SelectRow(3);
    CellEditor *editing = Main()->Editing();

    editing->MoveEditorRight();
    EXPECT_EQ(Table()->SelectedRowCount(), 0);
    EXPECT_EQ(CellEditorBox()->geometry(), CellInWindow(2, 4));
    EXPECT_EQ(CellEditorBox()->Text(), "b3");
    Type(QStringLiteral("?"));
    QTest::keyClick(EditorWidget(), Qt::Key_Escape);
    EXPECT_EQ(Table()->CellText(2, 4), "b3");  // what it had when the editor arrived
    EXPECT_EQ(Table()->CellText(2, 3), "b2!"); // the cell left keeps what was typed

    // The moves wrap. Down from row 3 goes to row 1 and Up from row 1 to row 3. Left from column 2
    // goes to column 9 and Right from column 9 back to column 2.
    const struct
    {
        void (CellEditor::*move)();
        int row;
        int column;
    } steps[] = {
        {&CellEditor::MoveEditorDown, 3, 4},  {&CellEditor::MoveEditorDown, 1, 4}, {&CellEditor::MoveEditorUp, 3, 4},
        {&CellEditor::MoveEditorLeft, 3, 3},  {&CellEditor::MoveEditorLeft, 3, 2}, {&CellEditor::MoveEditorLeft, 3, 9},
        {&CellEditor::MoveEditorRight, 3, 2},
    };
    for (const auto &step : steps) {
        const int count = WindowState().changeCount;
        (editing->*step.move)();
        EXPECT_EQ(WindowState().currentRow, step.row);
        EXPECT_EQ(WindowState().currentColumn, step.column);
        EXPECT_TRUE(CellEditorBox()->isVisible());
        EXPECT_EQ(CellEditorBox()->geometry(), CellInWindow(step.row, step.column));
        EXPECT_EQ(CellEditorBox()->Text(), Table()->CellText(step.row, step.column));
        // Each move that opens the editor counts one change.
        EXPECT_EQ(WindowState().changeCount, count + 1);
    }
}

// Before any cell was chosen, and after Up from the title row, no move opens the editor anywhere.
TEST_F(CellEditorTest, MovesWithoutACellOpenNothing)
{
    CellEditor *editing = Main()->Editing();
    // Before any cell was chosen the column is 0: Down changes the row but opens nothing.
    WindowState().currentRow = 0;
    WindowState().currentColumn = 0;
    editing->MoveEditorDown();
    EXPECT_EQ(WindowState().currentRow, 1);
    EXPECT_FALSE(CellEditorBox()->isVisible());

    // Up from the title row leaves no current cell; no move acts until the table is pressed again.
    WindowState().currentRow = 0;
    WindowState().currentColumn = 3;
    for (void (CellEditor::*move)() : {&CellEditor::MoveEditorUp, &CellEditor::MoveEditorDown,
                                       &CellEditor::MoveEditorLeft, &CellEditor::MoveEditorRight}) {
        (editing->*move)();
        // Up from row 0 sets the row to -1, and every later move leaves it there without opening
        // the editor.
        EXPECT_EQ(WindowState().currentRow, -1);
        EXPECT_FALSE(CellEditorBox()->isVisible());
    }
    EXPECT_EQ(WindowState().changeCount, 0);
    // A press on a cell sets the current cell again, and after that Down works.
    PressCell(2, 3);
    editing->MoveEditorDown();
    EXPECT_TRUE(CellEditorBox()->isVisible());
    EXPECT_EQ(WindowState().currentRow, 3);
}

TEST_F(CellEditorTest, PressesSelectRowsWithAndWithoutCtrl)
{
    // A plain press on an unselected row selects that row alone, and a plain press on a selected
    // row unselects only that row. A Ctrl press toggles the row and keeps the rest of the
    // selection.
    const struct
    {
        const char *name;
        int row;
        bool ctrl;
        std::vector<int> selected;
    } steps[] = {
        {"PressSelectsOnlyIt", 2, false, {2}},  {"CtrlAdds", 3, true, {2, 3}},
        {"PressAgainUnselects", 3, false, {2}}, {"PressAnotherAlone", 1, false, {1}},
        {"CtrlAddsAgain", 3, true, {1, 3}},     {"CtrlPressUnselects", 1, true, {3}},
    };
    for (const auto &step : steps) {
        if (step.ctrl) {
            CtrlKey(true);
        }
        PressCell(step.row, 5);
        QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(step.row, 5));
        if (step.ctrl) {
            CtrlKey(false);
        }
        EXPECT_EQ(SelectedRows(), step.selected) << step.name;
        EXPECT_EQ(WindowState().currentRow, step.row) << step.name;
        // The release clears the mouse-down flag that the press set.
        EXPECT_FALSE(WindowState().listMouseDown) << step.name;
    }
}

TEST_F(CellEditorTest, DraggingWithCtrlTogglesEachRowPassedOver)
{
    Click(MainWindowNames::newRowButton); // a fourth row
    CtrlKey(true);
    PressCell(2, 5);
    EXPECT_TRUE(WindowState().listMouseDown);
    // Each row the pointer enters is toggled once: entering rows 3 and 4 adds them, and going back
    // over row 3 unselects it.
    QTest::mouseMove(Table()->viewport(), CellCentre(3, 5));
    QTest::mouseMove(Table()->viewport(), CellCentre(4, 5));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, 4}));
    QTest::mouseMove(Table()->viewport(), CellCentre(3, 5));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 4}));
    QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 5));
    CtrlKey(false);
    EXPECT_FALSE(WindowState().listMouseDown);
}

// Ctrl goes down and up while the cell editor has the keys, as it does around every Ctrl+arrow move: the keys reach
// the focused widget, and afterwards plain presses on rows 2 and 4 leave row 4 alone selected.
TEST_F(CellEditorTest, CtrlLetGoInTheEditorIsNoLongerHeld)
{
    Click(MainWindowNames::newRowButton); // a fourth row
    const struct
    {
        const char *name;
        bool moveWhileHeld; // a Ctrl+arrow move opens the editor elsewhere between the press and the release
    } cases[] = {{"PressAndRelease", false}, {"AroundAMove", true}};
    for (const auto &c : cases) {
        DoubleClickCell(2, 3);
        ASSERT_EQ(QApplication::focusWidget(), EditorWidget()) << c.name;
        CtrlKey(true);
        EXPECT_TRUE(WindowState().ctrlHeld) << c.name;
        if (c.moveWhileHeld) {
            Main()->Editing()->MoveEditorRight();
            ASSERT_EQ(QApplication::focusWidget(), EditorWidget()) << c.name;
        }
        CtrlKey(false);
        EXPECT_FALSE(WindowState().ctrlHeld) << c.name;

        Table()->UnselectAllRows();
        for (int row : {2, 4}) {
            PressCell(row, 5);
            QTest::mouseRelease(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, 5));
        }
        // If Ctrl still counted, the press on row 4 would add it beside row 2. Row 4 alone
        // selected shows the presses were plain.
        EXPECT_EQ(SelectedRows(), (std::vector<int>{4})) << c.name;
        // Esc closes the editor so that the next case opens it afresh.
        QTest::keyClick(EditorWidget(), Qt::Key_Escape);
    }
}

// Ctrl held while the window loses the keyboard is let go somewhere else: it no longer counts.
TEST_F(CellEditorTest, CtrlIsLetGoWhenTheWindowLosesTheKeyboard)
{
    DoubleClickCell(2, 3);
    CtrlKey(true);
    ASSERT_TRUE(WindowState().ctrlHeld);
    // Another top-level window takes the keyboard while Ctrl is down, and no key release is sent
    // to the main window.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(WindowState().ctrlHeld);
}

TEST_F(CellEditorTest, PressOnTheTitleRowOnlySetsTheCurrentCell)
{
    Table()->SelectRow(2);
    // A click on header section 4 sets current column 5, so header sections and state columns are
    // one apart.
    QTest::mouseClick(Table()->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Table()->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
    Settle();
    EXPECT_EQ(WindowState().currentRow, 0);
    EXPECT_EQ(WindowState().currentColumn, 5);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2}));
    EXPECT_FALSE(CellEditorBox()->isVisible());
}

TEST_F(CellEditorTest, LinkClickCopiesTheAccountCountsDownThenOpensTheAddress)
{
    // Column 10 holds the link. Clicking it copies the row's account, shows a one-button box that
    // closes after 1000 ms with a countdown on that button, and opens the address from column 9.
    Table()->SetCellText(2, 9, "/usr/bin/qq");
    ClickCell(2, 10);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    const ShownBox &box = KitTestSeam::Shown()[0];
    EXPECT_EQ(box.title, Gbk("提示 :"));
    EXPECT_EQ(box.buttons, (std::vector<std::string>{Gbk("确定")}));
    EXPECT_EQ(box.countdownButton, 1);
    EXPECT_EQ(box.autoCloseMs, 1000);
    EXPECT_TRUE(BoxShownWith("账号已经放入剪辑版，可直接黏贴，如果打不开网址，请检查网址是否错误"));
    ASSERT_EQ(services.clipboardWrites.size(), 1u);
    EXPECT_EQ(services.clipboardWrites[0].text, "b2");
    EXPECT_FALSE(services.clipboardWrites[0].secret);
    EXPECT_EQ(services.openedAddresses, (std::vector<std::string>{"/usr/bin/qq"}));
    // None of this counts as a change.
    EXPECT_EQ(WindowState().changeCount, 0);
}

// Every commit over an address cell looks for the keywords: each keystroke, and Enter once more.
TEST_F(CellEditorTest, KeywordsInTheAddressColumnBecomeTheirPage)
{
    // Matching is case-sensitive and happens only in column 9. Each commit whose text matches a
    // keyword adds one change, whether that commit came from a keystroke or from Enter.
    const struct
    {
        const char *name;
        int column;
        const char *typed;
        const char *cellAfter;
        int replacements; // each adds 1 to the change count
    } cases[] = {
        {"Baidu", 9, "baidu", "https://passport.baidu.com/v2/?login", 2}, // at "u", then at Enter
        {"CapitalStays", 9, "Baidu", "Baidu", 0},
        {"OtherColumnIgnored", 3, "baidu", "baidu", 0},
        {"QqProgramStays", 9, "qq.exe", "qq.exe", 4},                         // "qq" to "qq.ex" hit; "exe" stops it
        {"TaobaoAndWeiboGiveWeibo", 9, "taobaoweibo", "http://weibo.com", 7}, // "taobao" .. "taobaoweib", then weibo
    };
    for (const auto &c : cases) {
        Table()->SetCellText(1, c.column, "");
        DoubleClickCell(1, c.column);
        const int count = WindowState().changeCount;
        Type(QString::fromUtf8(c.typed));
        QTest::keyClick(EditorWidget(), Qt::Key_Return);
        EXPECT_EQ(Table()->CellText(1, c.column), c.cellAfter) << c.name;
        EXPECT_EQ(WindowState().changeCount, count + c.replacements) << c.name;
    }
}

TEST_F(CellEditorTest, ScrollingHidesTheEditorOnlyWhenItHasNoFocus)
{
    // Thirty new rows make the table tall enough to scroll.
    for (int i = 0; i < 30; ++i) {
        Click(MainWindowNames::newRowButton);
    }
    DoubleClickCell(1, 3);
    // While the editor has focus, scrolling leaves it shown. Once the table takes focus, the next
    // scroll hides it.
    Table()->verticalScrollBar()->setValue(60);
    EXPECT_TRUE(CellEditorBox()->isVisible());
    Table()->setFocus();
    Table()->verticalScrollBar()->setValue(0);
    EXPECT_FALSE(CellEditorBox()->isVisible());
}

} // namespace
