/*
 * Drives the records window through its table commands (save, clear and read, delete, new row,
 * sort, hide, the right-click row menu and the close question) and checks the boxes shown, the
 * stored rows, the table and the change count. Each test signs in with rows through
 * SignedInFixture and queues box answers with KitTestSeam::SetNextAnswer before the action that
 * shows the box. It then reads KitTestSeam::Shown(), StoredRows(), TableRows(), Column() and
 * WindowState(). An answer is a button position counting from 1, and the row-menu table also
 * answers 0. Three parameterised suites cover the save refusals, deletions and menu items.
 */
#include "records/TableCommands.h"

#include "SignedInFixture.h"

#include <QContextMenuEvent>
#include <algorithm>

namespace {

// These texts are kept in UTF-8 and converted to GBK before comparing, through BoxShownWith or
// ConvertUtf8ToGbk, because the shown boxes carry GBK text.
const char *const saveQuestion = "保存后会删除覆盖以前所有的内容，保存目前表内内容，是否保存？";
const char *const digitMessage = "账户类别开头不能有数字，否则排序时会出错。请更改一下名称";
const char *const emptyMessage = "账户类不能为空，请删掉，或者随便填上内容";
// Column 4 shows exactly this for every hidden password, including an empty one.
const std::string mask = "***********";

class TableCommandsTest : public SignedInFixture
{
protected:
    // Answers the confirmation with confirm (1) or cancel (2) and presses 保存.
    void Save(int confirmation)
    {
        // The answer is queued before the click because the question box is shown inside the
        // click.
        KitTestSeam::SetNextAnswer(confirmation);
        Click(MainWindowNames::saveButton);
    }
    // answer is the menu item position in the shown button list, so 1 picks the first item.
    void RightClickTable(int answer)
    {
        KitTestSeam::SetNextAnswer(answer);
        SendRightClick();
    }
    // The box that tells the save went through: titled "提示 :", with the one button "确认", closing by itself after
    // 1000 ms. The text alone would let any other box pass.
    void ExpectSavedBox() const
    {
        // An ASSERT in a helper returns only from the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(BoxShownWith("保存成功"));
        const auto &shown = KitTestSeam::Shown();
        // Takes the first box with that text, so an earlier box with other text does not get in
        // the way.
        const auto box =
            std::find_if(shown.begin(), shown.end(), [](const ShownBox &b) { return b.text == Gbk("保存成功"); });
        ASSERT_NE(box, shown.end());
        EXPECT_EQ(box->title, Gbk("提示 :"));
        EXPECT_EQ(box->buttons, (std::vector<std::string>{Gbk("确认")}));
        EXPECT_EQ(box->autoCloseMs, 1000);
        EXPECT_EQ(box->countdownButton, 0);
    }
    void SendRightClick()
    {
        // Rows and columns count from 1 in the table calls, so this is the category cell of the
        // first row; the global position is mapped from the viewport, as the menu event needs
        // both.
        const QPoint at = CellCentre(1, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Table()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Table()->viewport(), &event);
        Settle();
    }
};

// One refused save: categories become one row each in column 2, and message is the only box
// expected.
struct SaveRefusalCase
{
    // Also names the test instance through the generator at the end of INSTANTIATE_TEST_SUITE_P.
    const char *name;
    std::vector<const char *> categories;
    const char *message;
};

class SaveRefusalTest : public TableCommandsTest, public ::testing::WithParamInterface<SaveRefusalCase>
{
};

// The checks refuse before anything is asked, leave the file and the table alone and say why.
TEST_P(SaveRefusalTest, RefusesBeforeAsking)
{
    const SaveRefusalCase &c = GetParam();
    std::vector<RecordRow> rows;
    for (std::size_t i = 0; i < c.categories.size(); ++i) {
        rows.push_back(Entry("r" + std::to_string(i), c.categories[i]));
    }
    // A stored row that differs from the table shows that a refused save leaves the file as it
    // was.
    SignInWith({Entry("old", "QQ")});
    // Rows are built cell by cell into an emptied table: texts[i] goes to column i + 2, leaving
    // column 1 for the row number.
    Table()->DeleteAllRows();
    for (const RecordRow &row : rows) {
        const int r = Table()->AppendRow();
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            Table()->SetCellText(r, static_cast<int>(i) + 2, row.texts[i]);
        }
    }
    // Exactly one box, the reason, shows that no save question was asked.
    EXPECT_EQ(Main()->SaveTable(), TableSave::refused);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_TRUE(BoxShownWith(c.message));
    EXPECT_EQ(StoredRows(), (std::vector<RecordRow>{Entry("old", "QQ")}));
    EXPECT_EQ(TableRows(), rows);
}

// DigitBeforeEmpty shows that the digit check covers every row before the empty check: {"", "5"}
// gets the digit message although the empty row comes first. SpaceInside and ImportedEmpty show
// that a category with a space inside, or one of only spaces, counts as empty.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRefusalTest,
                         ::testing::Values(SaveRefusalCase{"DigitZero", {"QQ", "0day"}, digitMessage},
                                           SaveRefusalCase{"DigitNine", {"9"}, digitMessage},
                                           SaveRefusalCase{"DigitBeforeEmpty", {"", "5"}, digitMessage},
                                           SaveRefusalCase{"Empty", {"QQ", ""}, emptyMessage},
                                           SaveRefusalCase{"SpaceInside", {"a b"}, emptyMessage},
                                           SaveRefusalCase{"ImportedEmpty", {"  "}, emptyMessage}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(TableCommandsTest, ConfirmedSaveWritesTheTableAndCancelledSaveWritesNothing)
{
    SignInWith({Entry("a", "QQ"), Entry("b", "百度")});
    Table()->SetCellText(1, 4, "changed");
    Table()->SetCellText(2, 2, Gbk("１号")); // a full-width digit is not refused
    // A non-zero count shows that cancelling leaves it alone and that confirming resets it to 0.
    WindowState().changeCount = 3;
    const std::vector<RecordRow> before = StoredRows();

    // Answer 2 is the second button, the cancel: the question is the one box and nothing is
    // written.
    Save(2);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("提示"));
    EXPECT_EQ(KitTestSeam::Shown()[0].text, ConvertUtf8ToGbk(saveQuestion));
    EXPECT_EQ(KitTestSeam::Shown()[0].buttons, (std::vector<std::string>{Gbk("确认保存"), Gbk("取消保存")}));
    EXPECT_EQ(StoredRows(), before);
    EXPECT_EQ(WindowState().changeCount, 3);

    // Clears the question box so that only boxes from the confirmed save remain.
    KitTestSeam::ClearShown();
    Save(1);
    ExpectSavedBox();
    // The stored file now matches the table, edits included.
    EXPECT_EQ(StoredRows(), TableRows());
    EXPECT_EQ(WindowState().changeCount, 0);
}

TEST_F(TableCommandsTest, SavingAnEmptyTableLeavesAnEmptyFile)
{
    SignInWith({Entry("a", "QQ")});
    Table()->DeleteAllRows();
    // An empty table is not refused: it is asked, confirmed and stored as no rows.
    Save(1);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    EXPECT_TRUE(StoredRows().empty());
}

// The save, the sort and the close question put hidden passwords back before they read the password column.
TEST_F(TableCommandsTest, SaveWhileHiddenStoresTheRealPasswordsAndLeavesThemShown)
{
    // As the expectations show, Entry puts tag followed by c - 1 in column c other than column 2,
    // so row a has password a3 in column 4.
    SignInWith({Entry("a", "QQ"), Entry("b", "QQ")});
    ClickHideBox();
    ASSERT_EQ(Column(4), (std::vector<std::string>{mask, mask}));
    Save(1);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    EXPECT_EQ(StoredRows(), (std::vector<RecordRow>{Entry("a", "QQ"), Entry("b", "QQ")}));
    // The save leaves the passwords shown and unchecks the hide box.
    EXPECT_FALSE(HideBox()->IsChecked());
    EXPECT_EQ(Column(4), (std::vector<std::string>{"a3", "b3"}));
}

TEST_F(TableCommandsTest, HidingMasksEveryRowDisablesThreeButtonsAndShowingPutsEachPasswordBack)
{
    RecordRow noPassword = Entry("c", "QQ");
    // A row with an empty password shows that hiding masks it too and keeps it as empty.
    noPassword.texts[passwordText].clear();
    SignInWith({Entry("a", "QQ"), Entry("b", "QQ"), noPassword});
    ClickHideBox();
    EXPECT_EQ(Column(4), (std::vector<std::string>{mask, mask, mask}));
    // The real passwords are kept in row order while column 4 shows the mask.
    EXPECT_EQ(KeptPasswords(), (std::vector<std::string>{"a3", "b3", ""}));
    for (const char *name :
         {MainWindowNames::deleteButton, MainWindowNames::exportButton, MainWindowNames::newRowButton}) {
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    // Cells edited or emptied while hidden get their hidden password back.
    Table()->SetCellText(1, 4, "typed");
    Table()->SetCellText(2, 4, "");
    // The second click shows again: the typed and emptied cells both get a3 and b3 back.
    ClickHideBox();
    EXPECT_EQ(Column(4), (std::vector<std::string>{"a3", "b3", ""}));
    for (const char *name :
         {MainWindowNames::deleteButton, MainWindowNames::exportButton, MainWindowNames::newRowButton}) {
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    }
    // After hiding and showing, an edited password is saved as edited.
    Table()->SetCellText(2, 4, "edited");
    Save(1);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    EXPECT_EQ(StoredRows()[1].texts[passwordText], "edited");
}

TEST_F(TableCommandsTest, HideShowSortSaveKeepsEveryRowsOwnPassword)
{
    SignInWith({Entry("t", "淘宝"), Entry("b", "b2"), Entry("a", "A1")});
    ClickHideBox();
    ClickHideBox();
    ClickHideBox(); // hidden again: the sort shows them first
    // The sort shows the passwords first, so rows go into ascending category order with their own
    // passwords.
    Click(MainWindowNames::sortButton);
    EXPECT_FALSE(HideBox()->IsChecked());
    Save(1);
    EXPECT_TRUE(BoxShownWith("保存成功"));
    EXPECT_EQ(StoredRows(), (std::vector<RecordRow>{Entry("a", "A1"), Entry("b", "b2"), Entry("t", "淘宝")}));
}

TEST_F(TableCommandsTest, ClearAllAsksThenReadBringsBackTheSavedRowsAfterNewOnes)
{
    SignInWith({Entry("a", "QQ"), Entry("b", "QQ")});
    // Read stays off until the table has been cleared.
    EXPECT_FALSE(Button(MainWindowNames::readButton)->isEnabled());

    KitTestSeam::SetNextAnswer(2);
    Click(MainWindowNames::clearButton);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    // The whole question is the title, and the text is empty.
    EXPECT_EQ(KitTestSeam::Shown()[0].title,
              Gbk("提示:确定删除所有？如果删掉了，又后悔了，\r\n请重新读取，不要点击保存"));
    EXPECT_EQ(KitTestSeam::Shown()[0].text, "");
    EXPECT_EQ(KitTestSeam::Shown()[0].buttons, (std::vector<std::string>{Gbk("确认"), Gbk("取消")}));
    EXPECT_EQ(Table()->RowCount(), 2);
    EXPECT_EQ(WindowState().changeCount, 0);

    // Confirming empties the table, counts one change and enables read.
    KitTestSeam::SetNextAnswer(1);
    Click(MainWindowNames::clearButton);
    EXPECT_EQ(Table()->RowCount(), 0);
    EXPECT_EQ(WindowState().changeCount, 1);
    EXPECT_TRUE(Button(MainWindowNames::readButton)->isEnabled());

    // Two new rows add two changes and read a third, for 4. Read appends the stored rows after the
    // new ones, renumbers all four and disables itself again.
    Click(MainWindowNames::newRowButton);
    Click(MainWindowNames::newRowButton);
    Click(MainWindowNames::readButton);
    EXPECT_EQ(WindowState().changeCount, 4);
    EXPECT_FALSE(Button(MainWindowNames::readButton)->isEnabled());
    ASSERT_EQ(Table()->RowCount(), 4);
    EXPECT_EQ(Column(1), Numbers(4));
    EXPECT_EQ(Column(10), std::vector<std::string>(4, Gbk("打开网址")));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "QQ", "QQ"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"", "", "a2", "b2"}));
}

TEST_F(TableCommandsTest, ReadWhileHiddenKeepsTheLoadedPasswordsHidden)
{
    SignInWith({Entry("a", "QQ")});
    KitTestSeam::SetNextAnswer(1);
    Click(MainWindowNames::clearButton);
    // The table is empty when hiding, so the check is on the rows read afterwards.
    ClickHideBox();
    Click(MainWindowNames::readButton);
    // Loaded rows follow the hidden state: the mask is shown and the real password is kept.
    EXPECT_EQ(Column(4), (std::vector<std::string>{mask}));
    EXPECT_EQ(KeptPasswords(), (std::vector<std::string>{"a3"}));
}

// selected holds row numbers counting from 1; left holds the column 3 texts expected after the
// delete.
struct DeleteCase
{
    const char *name;
    std::vector<int> selected;
    std::vector<std::string> left; // account tags left, in order
};

class DeleteTest : public TableCommandsTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteTest, DeletesTheSelectedRowsAndRenumbers)
{
    const DeleteCase &c = GetParam();
    SignInWith({Entry("a", "Q"), Entry("b", "Q"), Entry("c", "Q"), Entry("d", "Q")});
    for (int row : c.selected) {
        Table()->SelectRow(row);
    }
    Click(MainWindowNames::deleteButton);
    EXPECT_EQ(WindowState().changeCount, 1); // also when nothing was selected
    EXPECT_EQ(Column(3), c.left);
    // Rows left are renumbered 1 to n, with no gaps where rows went.
    EXPECT_EQ(Column(1), Numbers(static_cast<int>(c.left.size())));
}

// Rows b and d are left after selecting 1 and 3, and All leaves an empty table.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         ::testing::Values(DeleteCase{"None", {}, {"a2", "b2", "c2", "d2"}},
                                           DeleteCase{"FirstAndThird", {1, 3}, {"b2", "d2"}},
                                           DeleteCase{"Last", {4}, {"a2", "b2", "c2"}},
                                           DeleteCase{"All", {1, 2, 3, 4}, {}}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(TableCommandsTest, NewRowIsNumberedAndCarriesTheLink)
{
    SignInWith({Entry("a", "Q")});
    // The new row goes last, takes the next number and the link text in column 10, has an empty
    // category and counts one change.
    Click(MainWindowNames::newRowButton);
    ASSERT_EQ(Table()->RowCount(), 2);
    EXPECT_EQ(Table()->CellText(2, 1), "2");
    EXPECT_EQ(Table()->CellText(2, 10), Gbk("打开网址"));
    EXPECT_EQ(Table()->CellText(2, 2), "");
    EXPECT_EQ(WindowState().changeCount, 1);
}

// item is the answer given to the menu box; selectedAfter and changeCount are the selection size
// and change count after it.
struct MenuCase
{
    const char *name;
    int item;
    std::vector<std::string> categoriesAfter;
    int selectedAfter;
    int changeCount;
};

class RowMenuTest : public TableCommandsTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(RowMenuTest, ItemsRunTheirCommands)
{
    const MenuCase &c = GetParam();
    SignInWith({Entry("b", "b"), Entry("a", "a"), Entry("c", "c")});
    // Row 2, category a, is the one selected, so the delete and sort cases show their effect on
    // it.
    Table()->SelectRow(2);
    RightClickTable(c.item);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    // With passwords shown the menu has these five items in this order, so items 1 to 5 map to
    // them.
    EXPECT_EQ(
        KitTestSeam::Shown()[0].buttons,
        (std::vector<std::string>{Gbk("删除"), Gbk("新建一行"), Gbk("取消所有选中"), Gbk("重新排序"), Gbk("保存")}));
    EXPECT_EQ(Column(2), c.categoriesAfter);
    EXPECT_EQ(Column(1), Numbers(static_cast<int>(c.categoriesAfter.size())));
    EXPECT_EQ(Table()->SelectedRowCount(), c.selectedAfter);
    EXPECT_EQ(WindowState().changeCount, c.changeCount);
}

// Answer 0 changes nothing. UnselectAll clears the selection without counting a change. NewRow
// keeps the selection. Sort puts a first and clears the selection.
INSTANTIATE_TEST_SUITE_P(Cases, RowMenuTest,
                         ::testing::Values(MenuCase{"Closed", 0, {"b", "a", "c"}, 1, 0},
                                           MenuCase{"Delete", 1, {"b", "c"}, 0, 1},
                                           MenuCase{"NewRow", 2, {"b", "a", "c", ""}, 1, 1},
                                           MenuCase{"UnselectAll", 3, {"b", "a", "c"}, 0, 0},
                                           MenuCase{"Sort", 4, {"a", "b", "c"}, 0, 1}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(TableCommandsTest, RowMenuSaveAndTheMaskedMenu)
{
    SignInWith({Entry("a", "Q")});
    Table()->SetCellText(1, 3, "new");
    // Two answers are queued: 5 picks the save item from the menu, and 1 confirms the save
    // question that follows.
    KitTestSeam::SetNextAnswer(5); // 保存
    KitTestSeam::SetNextAnswer(1); // 确认保存
    SendRightClick();
    ExpectSavedBox();
    EXPECT_EQ(StoredRows()[0].texts[accountText], "new");

    // While hidden the menu holds only the unselect item, so answer 1 clears the selection and
    // deletes nothing.
    ClickHideBox();
    Table()->SelectRow(1);
    KitTestSeam::ClearShown();
    RightClickTable(1);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].buttons, (std::vector<std::string>{Gbk("取消所有选中")}));
    EXPECT_EQ(Table()->SelectedRowCount(), 0);
    EXPECT_EQ(Table()->RowCount(), 1);
}

TEST_F(TableCommandsTest, SortAlternatesDirectionKeepsRowsWholeAndRenumbers)
{
    // Ascending order here is plain byte order of the GBK texts: A1 (0x41) comes before a0 (0x61),
    // and both Latin categories come before the two Chinese ones.
    SignInWith({Entry("1", "b2"), Entry("2", "A1"), Entry("3", "百度"), Entry("4", "a0"), Entry("5", "淘宝")});
    Table()->SelectRow(3);
    Click(MainWindowNames::sortButton);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"A1", "a0", "b2", Gbk("百度"), Gbk("淘宝")}));
    // Columns 3 and 9 move with their categories, so rows stay whole: 22 and 28 belong to the row
    // whose category is A1.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"22", "42", "12", "32", "52"}));
    EXPECT_EQ(Column(9), (std::vector<std::string>{"28", "48", "18", "38", "58"}));
    EXPECT_EQ(Column(1), Numbers(5));
    EXPECT_EQ(Column(10), std::vector<std::string>(5, Gbk("打开网址")));
    EXPECT_EQ(Table()->SelectedRowCount(), 0);
    EXPECT_EQ(WindowState().changeCount, 1);

    // The second click sorts the other way, with the order given below, counts a second change and
    // shows no box.
    Click(MainWindowNames::sortButton);
    EXPECT_EQ(Column(2), (std::vector<std::string>{Gbk("淘宝"), "b2", Gbk("百度"), "A1", "a0"}));
    EXPECT_EQ(WindowState().changeCount, 2);
    EXPECT_TRUE(KitTestSeam::Shown().empty());
}

TEST_F(TableCommandsTest, SortRefusalsMoveNoRowAndKeepTheDirection)
{
    SignInWith({Entry("1", "b"), Entry("2", "a"), Entry("3", "c")});
    // Emptying row 2 makes the sort refuse with a box.
    Table()->SetCellText(2, 2, "");
    Table()->SelectRow(1);
    Click(MainWindowNames::sortButton);
    ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
    EXPECT_EQ(KitTestSeam::Shown()[0].title, Gbk("提示"));
    EXPECT_TRUE(BoxShownWith("有帐号类别为空，不能排序，请检查，并填上类别，进行备注"));
    // After the refusal the selection is the row with the empty category, not the row selected
    // before.
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"12", "22", "32"}));

    Table()->SetCellText(2, 2, "7up");
    Click(MainWindowNames::sortButton);
    EXPECT_TRUE(BoxShownWith(digitMessage));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"12", "22", "32"}));
    // Neither refusal flips the direction or counts a change.
    EXPECT_FALSE(WindowState().sortDescending);
    EXPECT_EQ(WindowState().changeCount, 0);
}

TEST_F(TableCommandsTest, SortingAnEmptyTableFlipsTheDirectionAndCounts)
{
    SignInWith({});
    // An empty table has nothing to refuse: the direction still flips and one change is counted.
    Click(MainWindowNames::sortButton);
    EXPECT_TRUE(WindowState().sortDescending);
    EXPECT_EQ(WindowState().changeCount, 1);
    EXPECT_TRUE(KitTestSeam::Shown().empty());
}

// "保存并关闭" followed by "取消保存" keeps the window: closing would drop what the user asked to keep.
TEST_F(TableCommandsTest, CloseQuestionSaveThenCancelKeepsTheWindowWithPasswordsShown)
{
    SignInWith({Entry("a", "QQ")});
    ClickHideBox();
    WindowState().changeCount = 1;
    // The first answer is for the close question and the second is for the save question that
    // follows it.
    KitTestSeam::SetNextAnswer(1); // 保存并关闭
    KitTestSeam::SetNextAnswer(2); // 取消保存
    Main()->close();
    Settle();
    // The window is still there: the cancelled save keeps the close from going on.
    ASSERT_TRUE(Main());
    EXPECT_FALSE(HideBox()->IsChecked());
    EXPECT_EQ(Column(4), (std::vector<std::string>{"a3"}));
    // The count stays at 1 because nothing was saved.
    EXPECT_EQ(WindowState().changeCount, 1);
}

TEST_F(TableCommandsTest, CloseQuestionSaveWithHiddenPasswordsStoresTheRealOnes)
{
    SignInWith({Entry("a", "QQ")});
    ClickHideBox();
    WindowState().changeCount = 1;
    // Both confirmed: the save runs, then the window closes, and Main() is null after Settle().
    KitTestSeam::SetNextAnswer(1);
    KitTestSeam::SetNextAnswer(1);
    Main()->close();
    Settle();
    EXPECT_FALSE(Main());
    EXPECT_TRUE(BoxShownWith("保存成功"));
    // The stored password is the real one, not the mask.
    EXPECT_EQ(StoredRows(), (std::vector<RecordRow>{Entry("a", "QQ")}));
}

} // namespace
