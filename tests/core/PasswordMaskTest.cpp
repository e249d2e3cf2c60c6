#include "core/PasswordMask.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string mask = "***********";

TEST(PasswordMask, HidingKeepsEveryPasswordAndMasksEveryRowEmptyOnesToo)
{
    std::vector<std::string> column = {"pw1", "", "a long password of thirty bytes"};
    std::vector<std::string> hidden = {"left", "over"};
    MaskPasswords(column, hidden);
    EXPECT_EQ(column, (std::vector<std::string>{mask, mask, mask}));
    EXPECT_EQ(hidden, (std::vector<std::string>{"pw1", "", "a long password of thirty bytes"}));
}

struct UnmaskCase
{
    const char *name;
    std::vector<std::string> column;
    std::vector<std::string> hidden;
    std::vector<std::string> shown;
};

class UnmaskTest : public ::testing::TestWithParam<UnmaskCase>
{
};

TEST_P(UnmaskTest, PutsEntriesBackRowByRowAndEmptiesTheList)
{
    UnmaskCase c = GetParam();
    UnmaskPasswords(c.column, c.hidden);
    EXPECT_EQ(c.column, c.shown);
    EXPECT_TRUE(c.hidden.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnmaskTest,
                         ::testing::Values(UnmaskCase{"AllRows", {mask, mask}, {"a", "b"}, {"a", "b"}},
                                           // A cell edited or emptied while hidden gets its hidden password back.
                                           UnmaskCase{"EditedWhileHidden", {"typed", ""}, {"a", "b"}, {"a", "b"}},
                                           UnmaskCase{"EmptyPasswordComesBackEmpty", {mask}, {""}, {""}},
                                           // Rows cleared while hidden: the entries without a row are dropped.
                                           UnmaskCase{"FewerRowsThanEntries", {mask}, {"a", "b", "c"}, {"a"}},
                                           // Rows imported while shown after a sign-out left entries behind would never
                                           // reach this; with no entries the shown passwords are not touched.
                                           UnmaskCase{"NoEntriesChangesNothing", {"x", "y"}, {}, {"x", "y"}},
                                           UnmaskCase{"MoreRowsThanEntries", {mask, "new"}, {"a"}, {"a", "new"}}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST(PasswordMask, HideThenShowGivesBackTheColumn)
{
    const std::vector<std::string> original = {"one", "", "three"};
    std::vector<std::string> column = original;
    std::vector<std::string> hidden;
    MaskPasswords(column, hidden);
    UnmaskPasswords(column, hidden);
    EXPECT_EQ(column, original);
    EXPECT_TRUE(hidden.empty());
}

} // namespace
