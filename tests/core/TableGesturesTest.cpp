/*
 * Checks the table's mouse gestures as decisions without a widget: a press on a row, the mouse
 * entering a row, and a double-click on a cell's text. Row 0 is the title row, and no gesture
 * changes it. A press tells whether to clear the selection first, what happens to the row and
 * whether the button counts as held. Entering a row toggles it only while the button is held with
 * Ctrl down.
 */
#include "core/TableGestures.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct PressCase
{
    const char *name;
    int row;
    bool selected;
    bool ctrl;
    bool unselectAllFirst;
    RowChange change;
    bool held;
};

// Each case gives the pressed row, whether it is selected and whether Ctrl is down, with the step
// it must produce.
class RowPressTest : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(RowPressTest, Selects)
{
    const PressCase &c = GetParam();
    const SelectionStep step = OnRowPressed(c.row, c.selected, c.ctrl);
    EXPECT_EQ(step.unselectAllFirst, c.unselectAllFirst);
    EXPECT_EQ(step.row, c.change);
    EXPECT_EQ(step.buttonHeld, c.held);
}

// Without Ctrl, a press on an unselected row clears the others before selecting it; with Ctrl it
// adds the row. Only a press on a data row marks the button held.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowPressTest,
    ::testing::Values(PressCase{"TitleRow", 0, false, false, false, RowChange::none, false},
                      PressCase{"TitleRowWithCtrl", 0, false, true, false, RowChange::none, false},
                      PressCase{"UnselectedAlone", 2, false, false, true, RowChange::select, true},
                      PressCase{"UnselectedWithCtrl", 2, false, true, false, RowChange::select, true},
                      // A press toggles a selected row off, with or without Ctrl.
                      PressCase{"SelectedAlone", 2, true, false, false, RowChange::unselect, true},
                      PressCase{"SelectedWithCtrl", 2, true, true, false, RowChange::unselect, true}),
    [](const auto &tested) { return std::string(tested.param.name); });

struct EnterCase
{
    const char *name;
    int row;
    bool selected;
    bool ctrl;
    bool held;
    RowChange change;
};

class RowEnterTest : public ::testing::TestWithParam<EnterCase>
{
};

TEST_P(RowEnterTest, TogglesOnlyWhileDraggingWithCtrl)
{
    const EnterCase &c = GetParam();
    EXPECT_EQ(OnRowEntered(c.row, c.selected, c.ctrl, c.held), c.change);
}

// Entering the title row does nothing, even with Ctrl down and the button held.
INSTANTIATE_TEST_SUITE_P(Cases, RowEnterTest,
                         ::testing::Values(EnterCase{"DragWithCtrlSelects", 3, false, true, true, RowChange::select},
                                           EnterCase{"DragWithCtrlUnselects", 3, true, true, true, RowChange::unselect},
                                           EnterCase{"NoCtrl", 3, false, false, true, RowChange::none},
                                           EnterCase{"NoButton", 3, false, true, false, RowChange::none},
                                           EnterCase{"TitleRow", 0, false, true, true, RowChange::none}),
                         [](const auto &tested) { return std::string(tested.param.name); });

// Eleven asterisks and a two-byte non-ASCII text are both copied, so only an empty text or an
// ASCII space refuses a copy, whatever the other bytes are.
TEST(TableGestures, DoubleClickCopiesOnlyTextsWithoutSpaces)
{
    const struct
    {
        const char *text;
        bool copied;
    } cases[] = {{"abc", true}, {"", false}, {"  ", false}, {"a b", false}, {"***********", true}, {"\xb0\xa1", true}};
    for (const auto &c : cases) {
        EXPECT_EQ(CopiedOnDoubleClick(c.text), c.copied) << c.text;
    }
}

} // namespace
