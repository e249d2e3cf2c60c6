#include "core/EditorMoves.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

constexpr int columns = 10; // the records table: number, eight entry columns, link

struct MoveCase
{
    const char *name;
    EditorMove move;
    TableCell from;
    int rows;
    TableCell to;
    bool opens;
};

class EditorMovesTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(EditorMovesTest, MovesAndWraps)
{
    const MoveCase &c = GetParam();
    const EditorMoveResult result = MoveEditor(c.move, c.from, c.rows, columns);
    EXPECT_EQ(result.current.row, c.to.row);
    EXPECT_EQ(result.current.column, c.to.column);
    EXPECT_EQ(result.opens, c.opens);
}

using M = EditorMove;

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorMovesTest,
    ::testing::Values(
        // Inside the table: one step, the editor opens.
        MoveCase{"Up", M::up, {2, 3}, 3, {1, 3}, true}, MoveCase{"Down", M::down, {2, 3}, 3, {3, 3}, true},
        MoveCase{"Left", M::left, {2, 3}, 3, {2, 2}, true}, MoveCase{"Right", M::right, {2, 3}, 3, {2, 4}, true},
        // Wraps at the four edges.
        MoveCase{"DownFromLastRow", M::down, {3, 5}, 3, {1, 5}, true},
        MoveCase{"UpFromFirstRow", M::up, {1, 5}, 3, {3, 5}, true},
        MoveCase{"RightFromAddress", M::right, {2, 9}, 3, {2, 2}, true},
        MoveCase{"LeftFromCategory", M::left, {2, 2}, 3, {2, 9}, true},
        // Up from the title row leaves no current cell; nothing moves until the table is pressed again.
        MoveCase{"UpFromTitleRow", M::up, {0, 0}, 3, {-1, 0}, false},
        MoveCase{"DownWithoutCell", M::down, {-1, 4}, 3, {-1, 4}, false},
        MoveCase{"LeftWithoutCell", M::left, {-1, 4}, 3, {-1, 4}, false},
        MoveCase{"RightWithoutCell", M::right, {-1, 4}, 3, {-1, 4}, false},
        MoveCase{"UpWithoutCell", M::up, {-2, 4}, 3, {-2, 4}, false},
        // Moves that would leave the table change the current cell but never open the editor there.
        MoveCase{"DownBeforeAnyColumn", M::down, {0, 0}, 3, {1, 0}, false},
        MoveCase{"RightFromLinkColumn", M::right, {2, 10}, 3, {2, 11}, false},
        MoveCase{"LeftFromNumberColumn", M::left, {2, 1}, 3, {2, 0}, false},
        MoveCase{"RightFromNumberColumnEntersTheEntries", M::right, {2, 1}, 3, {2, 2}, true},
        MoveCase{"UpInAnEmptyTable", M::up, {1, 3}, 0, {0, 3}, false},
        // A row left beyond the end by a delete keeps counting: the wrap is an equality.
        MoveCase{"DownFarBeyondTheEnd", M::down, {6, 3}, 3, {7, 3}, false},
        MoveCase{"DownJustBeyondTheEnd", M::down, {3, 3}, 2, {4, 3}, false},
        MoveCase{"DownWrapsFromOnePastTheEnd", M::down, {4, 3}, 4, {1, 3}, true}),
    [](const auto &tested) { return std::string(tested.param.name); });

} // namespace
