/*
 * Runs DockAtScreenEdge one tick at a time. Each case places a W by H window and a pointer, sets
 * the editing flag, and compares three results: where the window should go, how always-on-top
 * should change, and whether the window counts as docked. A docked window leaves a two-pixel strip
 * on screen, at x = 2 - W, x = SW - 2 or y = 2 - H. The tick test at the end feeds each step's
 * position back into the window rectangle, as the caller does between ticks.
 */
#include "core/Docking.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

// The main window's size on a 1280-pixel-wide screen.
constexpr int W = 1090;
constexpr int H = 538;
// SW is passed as the screen width, so the right edge is reached once the window's left plus W is
// at least SW.
constexpr int SW = 1280;

// moveTo empty means the window stays where it is; alwaysOnTop empty means the flag is left as it
// was.
struct DockingCase
{
    const char *name;
    QPoint windowAt;
    QPoint pointer;
    bool editing;
    std::optional<QPoint> moveTo;
    std::optional<bool> alwaysOnTop;
    bool docked;
};

// Lets gtest print the case name in a failure message instead of the struct's raw bytes.
std::ostream &operator<<(std::ostream &out, const DockingCase &c)
{
    return out << c.name;
}

// Spelled Keep only where the case leaves always-on-top untouched, so the table reads as intent.
constexpr auto Keep = std::nullopt;

// The pointer test is inclusive on both ends. For example, docked at the top the window spans y =
// 2 - H to 2, so a pointer at y 2 brings it down to 0 but a pointer at y 3 keeps it docked. Note
// that a window resting at the left edge is placed at 0 with the pointer inside, while one at the
// right edge is not moved at all.
const DockingCase Cases[] = {
    // Left edge: the flag is never set there, only cleared on the way back.
    {"left edge at 0, pointer out", {0, 100}, {1200, 300}, false, QPoint(2 - W, 100), Keep, true},
    {"left edge beyond 0, pointer out", {-50, 100}, {1100, 300}, false, QPoint(2 - W, 100), Keep, true},
    {"docked left, pointer away: placed again", {2 - W, 100}, {500, 300}, false, QPoint(2 - W, 100), Keep, true},
    {"docked left, pointer on the strip", {2 - W, 100}, {1, 300}, false, QPoint(0, 100), false, false},
    {"left edge, pointer inside: held at 0", {0, 100}, {500, 300}, false, QPoint(0, 100), false, false},
    {"left edge beyond 0, pointer inside: pulled to 0", {-30, 100}, {500, 300}, false, QPoint(0, 100), false, false},
    // Right edge.
    {"right edge reaches the screen's, pointer out", {SW - W, 100}, {100, 300}, false, QPoint(SW - 2, 100), true, true},
    {"docked right, pointer away: placed again", {SW - 2, 100}, {500, 300}, false, QPoint(SW - 2, 100), true, true},
    {"docked right, pointer on the strip", {SW - 2, 100}, {SW - 1, 300}, false, QPoint(SW - W, 100), false, false},
    {"beyond the right edge (second monitor)", {1500, 100}, {100, 300}, false, QPoint(SW - 2, 100), true, true},
    {"right edge, pointer inside: stays", {SW - W, 100}, {500, 300}, false, std::nullopt, Keep, false},
    // Top edge.
    {"top 0, pointer out", {100, 0}, {50, 300}, false, QPoint(100, 2 - H), true, true},
    {"top 1, pointer out", {100, 1}, {50, 300}, false, QPoint(100, 2 - H), true, true},
    {"docked top, pointer on the strip", {100, 2 - H}, {500, 1}, false, QPoint(100, 0), false, false},
    {"docked top, pointer on the line below it", {100, 2 - H}, {500, 2}, false, QPoint(100, 0), false, false},
    {"docked top, pointer just below the strip", {100, 2 - H}, {500, 3}, false, QPoint(100, 2 - H), true, true},
    {"top 1, pointer inside: held at 0", {100, 1}, {500, 300}, false, QPoint(100, 0), false, false},
    {"top 2, pointer out: never moved", {100, 2}, {50, 300}, false, std::nullopt, Keep, false},
    {"top 2, pointer inside: never moved", {100, 2}, {500, 300}, false, std::nullopt, Keep, false},
    // Which edge wins when two are touched.
    {"left and top, pointer out: left", {0, 0}, {1200, 300}, false, QPoint(2 - W, 0), Keep, true},
    {"right and top, pointer out: right", {SW - W, 0}, {100, 300}, false, QPoint(SW - 2, 0), true, true},
    // The lines x = L + W and y = T + H belong to the window.
    {"pointer on the right line", {0, 100}, {W, 300}, false, QPoint(0, 100), false, false},
    {"pointer one past the right line", {0, 100}, {W + 1, 300}, false, QPoint(2 - W, 100), Keep, true},
    {"pointer on the bottom line", {0, 100}, {500, 100 + H}, false, QPoint(0, 100), false, false},
    {"pointer one past the bottom line", {0, 100}, {500, 101 + H}, false, QPoint(2 - W, 100), Keep, true},
    {"pointer one left of the window", {100, 0}, {99, 300}, false, QPoint(100, 2 - H), true, true},
    {"pointer one above the window", {100, 1}, {500, 0}, false, QPoint(100, 2 - H), true, true},
    // A cell being edited holds docking back in every state.
    {"editing, left edge, pointer out", {0, 100}, {1200, 300}, true, std::nullopt, Keep, false},
    {"editing, docked right, pointer on the strip", {SW - 2, 100}, {SW - 1, 300}, true, std::nullopt, Keep, false},
    {"editing, top 0, pointer out", {100, 0}, {50, 300}, true, std::nullopt, Keep, false},
};

class DockingTest : public ::testing::TestWithParam<DockingCase>
{
};

TEST_P(DockingTest, OneTick)
{
    const DockingCase &c = GetParam();
    const DockingStep step = DockAtScreenEdge({QRect(c.windowAt, QSize(W, H)), c.pointer, SW, c.editing});
    // Comparing two optionals requires both to be empty or to hold the same value, so an
    // unexpected move fails here too.
    EXPECT_EQ(step.moveTo, c.moveTo);
    EXPECT_EQ(step.alwaysOnTop, c.alwaysOnTop);
    EXPECT_EQ(step.docked, c.docked);
}

// Cases is an array, so ValuesIn takes its elements in order; each test gets an index name and
// prints its case through operator<<.
INSTANTIATE_TEST_SUITE_P(Cases, DockingTest, ::testing::ValuesIn(Cases));

// Ticks run one after another: out at the left edge, back on the strip, out again, never drifting.
TEST(DockingTicks, ARoundTripAtTheLeftEdgeEndsWhereItStarted)
{
    // The y of 120 is arbitrary; each tick checks that it never changes while x moves back and
    // forth.
    QRect window(QPoint(0, 120), QSize(W, H));
    const QPoint away(1200, 300);
    const QPoint onStrip(1, 300);
    // Each state is repeated: a second "away" re-places the docked window at the same x. On the
    // second "onStrip" the window already sits at 0 with the pointer at x 1 inside it, so it is
    // held at 0.
    for (const QPoint &pointer : {away, away, onStrip, onStrip, away}) {
        const DockingStep step = DockAtScreenEdge({window, pointer, SW, false});
        ASSERT_TRUE(step.moveTo.has_value());
        // The caller applies only the top-left corner, so the size must stay W by H across ticks.
        window.moveTopLeft(*step.moveTo);
        EXPECT_EQ(window.x(), pointer == away ? 2 - W : 0);
        EXPECT_EQ(window.size(), QSize(W, H));
        EXPECT_EQ(window.y(), 120);
    }
}

} // namespace
