#include "records/RecordsModel.h"

#include "platform/kit/KitTable.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The records table's model under a table of its own: rows "r0", "r1", ... whose texts name their entry.
class RecordsModelTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpRecordsTable(*table); }

    static RecordRow Entry(const std::string &tag)
    {
        RecordRow row;
        for (std::size_t t = 0; t < RecordRow::textCount; ++t) {
            row.texts[t] = tag + "-" + std::to_string(t);
        }
        return row;
    }
    void Fill(int count)
    {
        std::vector<RecordRow> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back(Entry("r" + std::to_string(i)));
        }
        records->AppendRows(std::move(rows));
    }
    // Each row's account, as the table shows it.
    std::vector<std::string> Accounts() const
    {
        std::vector<std::string> accounts;
        for (int row = 1; row <= table->RowCount(); ++row) {
            accounts.push_back(table->CellText(row, firstFieldColumn + accountText));
        }
        return accounts;
    }
    // The number column agrees with every row's place.
    void ExpectNumbered() const
    {
        for (int row = 1; row <= table->RowCount(); ++row) {
            EXPECT_EQ(table->CellText(row, numberColumn), std::to_string(row)) << row;
        }
    }

    RecordsModel *records = new RecordsModel;
    std::unique_ptr<KitTable> table =
        std::make_unique<KitTable>(nullptr, QStringLiteral("table"), QRect(0, 0, 800, 400), records);
};

TEST_F(RecordsModelTest, ShowsEachEntryWithItsNumberAndTheLink)
{
    Fill(3);
    ASSERT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Accounts(), (std::vector<std::string>{"r0-1", "r1-1", "r2-1"}));
    ExpectNumbered();
    EXPECT_EQ(table->CellText(2, linkColumn), Gbk("打开网址"));
    EXPECT_EQ(table->CellText(0, numberColumn), Gbk("序号"));
    EXPECT_EQ(table->CellText(4, firstFieldColumn), "");
    EXPECT_EQ(records->Rows(), (std::vector<RecordRow>{Entry("r0"), Entry("r1"), Entry("r2")}));

    table->SetCellText(2, firstFieldColumn + note1Text, "edited");
    EXPECT_EQ(records->Row(2).texts[note1Text], "edited");
    // Number and link cells show what is typed into them; the entry does not change.
    table->SetCellText(1, numberColumn, "typed");
    table->SetCellText(1, linkColumn, "link");
    EXPECT_EQ(table->CellText(1, numberColumn), "typed");
    EXPECT_EQ(table->CellText(1, linkColumn), "link");
    EXPECT_EQ(records->Row(1), Entry("r0"));
}

// While hidden the column shows the mask, or what was typed over it, and the entries keep their passwords; shown
// again, every row has its own password back.
TEST_F(RecordsModelTest, HiddenPasswordsAreOnlyMaskedInWhatTheTableShows)
{
    Fill(3);
    records->SetPasswordsHidden(true);
    const int passwordColumn = firstFieldColumn + passwordText;
    EXPECT_EQ(table->CellText(1, passwordColumn), "***********");
    EXPECT_EQ(records->ShownField(2, passwordText), "***********");
    table->SetCellText(2, passwordColumn, "typed");
    table->SetCellText(3, passwordColumn, "");
    EXPECT_EQ(table->CellText(2, passwordColumn), "typed");
    EXPECT_EQ(table->CellText(3, passwordColumn), "");
    EXPECT_EQ(records->Rows(), (std::vector<RecordRow>{Entry("r0"), Entry("r1"), Entry("r2")}));
    Fill(1); // rows added while hidden are masked too
    EXPECT_EQ(table->CellText(4, passwordColumn), "***********");

    records->SetPasswordsHidden(false);
    const std::vector<std::string> passwords = {"r0-2", "r1-2", "r2-2", "r0-2"};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(table->CellText(row, passwordColumn), passwords[row - 1]) << row;
    }
}

// A removal and a sort number the rows again; a link text typed into a row stays with its entry, and the masked
// edits follow theirs.
TEST_F(RecordsModelTest, RemovalsAndSortsKeepEveryEntryWithItsOwnTexts)
{
    for (const int selectedRows : {3, 40}) { // a few stretches are removed one by one, many in one pass
        SCOPED_TRACE(selectedRows);
        table->DeleteAllRows();
        Fill(2 * selectedRows + 1);
        table->SetCellText(2, linkColumn, "link of r1");
        table->SetCellText(4, numberColumn, "typed");
        records->SetPasswordsHidden(true);
        table->SetCellText(4, firstFieldColumn + passwordText, "masked edit of r3");
        std::vector<std::string> kept;
        for (int row = 1; row <= 2 * selectedRows + 1; ++row) {
            if (row % 2 == 1) {
                table->SelectRow(row);
            } else {
                kept.push_back("r" + std::to_string(row - 1) + "-1");
            }
        }
        table->DeleteSelectedRows();
        EXPECT_EQ(Accounts(), kept);
        ExpectNumbered();
        EXPECT_EQ(table->CellText(1, linkColumn), "link of r1");
        EXPECT_EQ(table->CellText(2, firstFieldColumn + passwordText), "masked edit of r3");
        EXPECT_EQ(records->Row(2), Entry("r3"));

        std::vector<std::size_t> reversed(kept.size());
        for (std::size_t k = 0; k < reversed.size(); ++k) {
            reversed[k] = reversed.size() - 1 - k;
        }
        ASSERT_TRUE(table->ReorderRows(reversed));
        std::reverse(kept.begin(), kept.end());
        EXPECT_EQ(Accounts(), kept);
        ExpectNumbered();
        const int last = table->RowCount();
        EXPECT_EQ(table->CellText(last, linkColumn), "link of r1");
        EXPECT_EQ(table->CellText(last - 1, firstFieldColumn + passwordText), "masked edit of r3");
        EXPECT_EQ(records->Rows().back(), Entry("r1"));
        records->SetPasswordsHidden(false);
    }
}

// The classes come out in the order the rows are shown, also after a sort moved them.
TEST_F(RecordsModelTest, CategoryClassesFollowTheShownOrder)
{
    std::vector<RecordRow> rows(3);
    rows[0].texts[categoryText] = "b";
    rows[1].texts[categoryText] = "";
    rows[2].texts[categoryText] = "9";
    records->AppendRows(rows);
    EXPECT_EQ(records->CategoryClasses(), (std::vector<CategoryClass>{1, emptyCategory, digitCategory}));
    ASSERT_TRUE(table->ReorderRows({2, 0, 1}));
    EXPECT_EQ(records->CategoryClasses(), (std::vector<CategoryClass>{digitCategory, 1, emptyCategory}));
    table->SetCellText(3, firstFieldColumn + categoryText, "z");
    table->DeleteRow(1);
    EXPECT_EQ(records->CategoryClasses(), (std::vector<CategoryClass>{1, 25}));
}

} // namespace
