/*
 * Checks that CheckSaveable refuses a table of rows for the first rule it breaks. A category that
 * starts with an ASCII digit is looked for in the whole table before any empty category, or one
 * holding an ASCII space, is. Full-width digits and spaces pass. Each case builds its rows from
 * UTF-8 categories turned into GBK. The row index is compared only for the empty-category refusal.
 */
#include "core/SaveCheck.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every row gets the same password, so the category is the only text that differs between rows;
// categories are stored in GBK, as the checked table holds them.
std::vector<RecordRow> RowsWithCategories(const std::vector<std::string> &utf8Categories)
{
    std::vector<RecordRow> rows(utf8Categories.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].texts[categoryText] = ConvertUtf8ToGbk(utf8Categories[i]);
        rows[i].texts[passwordText] = "pw";
    }
    return rows;
}

// row is the zero-based index of the refused row: {"QQ", "", ""} gives 1, the first empty
// category.
struct SaveCase
{
    const char *name;
    std::vector<std::string> categories;
    SaveRefusal refusal;
    std::size_t row;
};

class SaveCheckTest : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(SaveCheckTest, RefusesInOrder)
{
    const SaveCase &c = GetParam();
    const SaveCheck check = CheckSaveable(RowsWithCategories(c.categories));
    EXPECT_EQ(check.refusal, c.refusal);
    // A digit refusal leaves row unchecked, which is why DigitBeatsEarlierEmpty can give 0
    // although its digit is in row 1.
    if (c.refusal == SaveRefusal::categoryIsEmpty) {
        EXPECT_EQ(check.row, c.row);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCheckTest,
    ::testing::Values(SaveCase{"NoRows", {}, SaveRefusal::none, 0},
                      SaveCase{"Plain", {"QQ", "邮箱", "ａbc"}, SaveRefusal::none, 0},
                      SaveCase{"FullWidthDigitPasses", {"１号"}, SaveRefusal::none, 0},
                      SaveCase{"DigitZero", {"QQ", "0day"}, SaveRefusal::categoryStartsWithDigit, 0},
                      SaveCase{"DigitNine", {"9"}, SaveRefusal::categoryStartsWithDigit, 0},
                      SaveCase{"DigitInsideIsFine", {"a9"}, SaveRefusal::none, 0},
                      // The digit is found even after an empty category: that check comes first.
                      SaveCase{"DigitBeatsEarlierEmpty", {"", "7x"}, SaveRefusal::categoryStartsWithDigit, 0},
                      SaveCase{"Empty", {"QQ", "", ""}, SaveRefusal::categoryIsEmpty, 1},
                      SaveCase{"SpaceInside", {"QQ", "a b"}, SaveRefusal::categoryIsEmpty, 1},
                      SaveCase{"TwoSpacesOfAnImport", {"  ", "QQ"}, SaveRefusal::categoryIsEmpty, 0},
                      SaveCase{"FullWidthSpacePasses", {"a　b"}, SaveRefusal::none, 0}),
    [](const auto &tested) { return std::string(tested.param.name); });

} // namespace
