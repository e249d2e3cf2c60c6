/*
 * Drives the signed-in main window through recorded hot keys: the fixture's hotKeys keeps each
 * registration request in order and the grabs still held, and Press hands a modifier and key to it
 * as if the system had delivered that hot key. The tests check the ids and order used when the
 * window is made, that the Ctrl+arrows move the cell editor with wraparound, that Ctrl+Q pastes
 * the current row's account and password through the clipboard, and that every grab is given back
 * on close or sign-out and taken again by the next sign-in.
 */
#include "SignedInFixture.h"
#include "core/EditorMoves.h"
#include "core/HotKeyRegistry.h"
#include "platform/input/HotKeyFacility.h"
#include "platform/input/VirtualKey.h"
#include "records/CellEditor.h"
#include "records/MainWindow.h"

#include <QTimer>
#include <array>

namespace {

using Grab = RecordingHotKeys::Grab;
using Key = RecordingKeyPresser::KeyEvent;
constexpr int Ctrl = HotKeyModifier::Ctrl;
// Each Grab pairs a modifier mask with a virtual key, in the same form the recorder stores
// requests and grabs, so expectations compare with them directly.
constexpr Grab CtrlQ{Ctrl, VirtualKey::Q};
constexpr Grab CtrlUp{Ctrl, VirtualKey::Up};
constexpr Grab CtrlDown{Ctrl, VirtualKey::Down};
constexpr Grab CtrlLeft{Ctrl, VirtualKey::Left};
constexpr Grab CtrlRight{Ctrl, VirtualKey::Right};

class HotKeysTest : public SignedInFixture
{
protected:
    void SignIn() { SignInWith({Entry("a", "工作"), Entry("b", "游戏"), Entry("c", "购物")}); }

    bool Press(const Grab &grab) { return hotKeys.Press(grab.modifiers, grab.virtualKey); }

    // The texts Ctrl+Q put on the clipboard, and the keys it sent. Another program reads the clipboard as soon as
    // this one handles events, as a paste would.
    std::vector<RecordingServices::ClipboardWrite> AutoFill()
    {
        // Both records are cleared first, so the returned writes and the later check of
        // keys.events cover this one Ctrl+Q only.
        services.clipboardWrites.clear();
        keys.events.clear();
        QTimer::singleShot(0, [this] { services.ClipboardText(); });
        EXPECT_TRUE(Press(CtrlQ));
        return services.clipboardWrites;
    }

    // Expected grab map keyed by id: the four arrows take consecutive ids from FirstId and Ctrl+Q
    // always has id 1, so it holds after any number of sign-ins.
    std::map<int, Grab> AllFiveGrabbed() const
    {
        const int first = HotKeyFacility::FirstId;
        return {{first, CtrlUp}, {first + 1, CtrlDown}, {first + 2, CtrlLeft}, {first + 3, CtrlRight}, {1, CtrlQ}};
    }
};

TEST_F(HotKeysTest, CreationRegistersTheCtrlArrowsThenCtrlQ)
{
    SignIn();
    const int first = HotKeyFacility::FirstId;
    // A vector of pairs, not a map, so the order of registration is checked too: Up, Down, Left,
    // Right, then Ctrl+Q.
    const std::vector<std::pair<int, Grab>> expected = {
        {first, CtrlUp}, {first + 1, CtrlDown}, {first + 2, CtrlLeft}, {first + 3, CtrlRight}, {1, CtrlQ}};
    EXPECT_EQ(hotKeys.requests, expected);
    // The window keeps the arrow ids in that same Up, Down, Left, Right order.
    EXPECT_EQ(WindowState().arrowHotKeyIds, (std::array<int, 4>{first, first + 1, first + 2, first + 3}));
    EXPECT_EQ(ownHotKeys->FindIndex(1), 1u);
}

TEST_F(HotKeysTest, CtrlArrowsMoveTheCellEditor)
{
    SignIn();
    struct Case
    {
        Grab key;
        TableCell from;
        TableCell to;
    };
    // Moves wrap: Left from column 2 goes to column 9, the last editable one; Down from row 3, the
    // last of three rows, goes to row 1; Up from row 1 goes to row 3.
    for (const Case &c : {Case{CtrlRight, {2, 3}, {2, 4}}, Case{CtrlLeft, {2, 2}, {2, 9}},
                          Case{CtrlDown, {3, 5}, {1, 5}}, Case{CtrlUp, {1, 5}, {3, 5}}}) {
        WindowState().currentRow = c.from.row;
        WindowState().currentColumn = c.from.column;
        ASSERT_TRUE(Press(c.key));
        EXPECT_EQ((TableCell{WindowState().currentRow, WindowState().currentColumn}), c.to);
        EXPECT_TRUE(CellEditorBox()->isVisible());
        EXPECT_EQ(CellEditorBox()->Text(), Table()->CellText(c.to.row, c.to.column));
    }
}

TEST_F(HotKeysTest, CtrlQFillsTheCurrentRowsAccountAndPassword)
{
    SignIn();
    using VirtualKey::Control, VirtualKey::Tab, VirtualKey::V;
    // Twelve press and release events: Ctrl+V for the account, Tab, a bare Ctrl press and release,
    // then Ctrl+V for the password.
    const std::vector<Key> sequence = {{Control, true}, {V, true},    {Control, false}, {V, false},
                                       {Tab, true},     {Tab, false}, {Control, true},  {Control, false},
                                       {Control, true}, {V, true},    {Control, false}, {V, false}};
    struct Case
    {
        int row;
        bool hidden;
        std::string account;
        std::string password;
    };
    // No row chosen yet pastes the column titles; a row deleted since it was chosen pastes empty texts; hidden
    // passwords paste as shown.
    for (const Case &c : {Case{2, false, "b2", "b3"}, Case{0, false, Gbk("账号"), Gbk("密码")}, Case{7, false, "", ""},
                          Case{3, true, "c2", "***********"}}) {
        // Clicking flips the box, so it is clicked only when its state differs from the case; only
        // the last case hides.
        if (c.hidden != HideBox()->IsChecked()) {
            ClickHideBox();
        }
        WindowState().currentRow = c.row;
        const auto writes = AutoFill();
        // Streaming the row names the failing case.
        ASSERT_EQ(writes.size(), 2u) << c.row;
        EXPECT_EQ(writes[0].text, c.account);
        // The account write is plain while the password write is marked secret.
        EXPECT_FALSE(writes[0].secret);
        EXPECT_EQ(writes[1].text, c.password);
        EXPECT_TRUE(writes[1].secret);
        EXPECT_EQ(keys.events, sequence);
    }
}

TEST_F(HotKeysTest, AKeyHeldByAnotherProgramIsLeftOutQuietly)
{
    // These two registrations fail, as if another program held the keys.
    hotKeys.heldElsewhere = {CtrlDown, CtrlQ};
    SignIn();
    const int first = HotKeyFacility::FirstId;
    // Ids go only to keys that were grabbed: Down's slot holds 0, so Left gets first + 1 and Right
    // first + 2.
    EXPECT_EQ(WindowState().arrowHotKeyIds, (std::array<int, 4>{first, 0, first + 1, first + 2}));
    EXPECT_EQ(ownHotKeys->Count(), 0u);
    EXPECT_FALSE(Press(CtrlQ));

    WindowState().currentRow = 1;
    WindowState().currentColumn = 2;
    // The arrows that were grabbed still work without Ctrl+Down and Ctrl+Q.
    ASSERT_TRUE(Press(CtrlRight));
    EXPECT_EQ(WindowState().currentColumn, 3);
}

TEST_F(HotKeysTest, ClosingGivesEveryKeyBackAndCancelKeepsThem)
{
    SignIn();
    // An edited cell and a raised changeCount make closing ask about saving.
    Table()->SetCellText(1, 3, "changed");
    ++WindowState().changeCount;
    KitTestSeam::SetNextAnswer(3); // 取消
    Main()->close();
    Settle();
    EXPECT_TRUE(BoxShownWith("是否保存当前表格内容？"));
    // Cancelling the close keeps all five grabs in place.
    EXPECT_EQ(hotKeys.grabs, AllFiveGrabbed());

    KitTestSeam::SetNextAnswer(2); // 不保存并关闭
    Main()->close();
    Settle();
    EXPECT_EQ(Main(), nullptr);
    // Once the window is gone no grab remains, so Ctrl+Q no longer reaches anything.
    EXPECT_TRUE(hotKeys.grabs.empty());
    EXPECT_FALSE(Press(CtrlQ));
    EXPECT_EQ(ownHotKeys->Count(), 0u);
}

TEST_F(HotKeysTest, SignOutGivesTheKeysBackAndTheNextSignInTakesThemAgain)
{
    SignIn();
    QTest::mouseClick(Button(MainWindowNames::signOutButton), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(hotKeys.grabs.empty());

    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    const int next = HotKeyFacility::FirstId; // a new window's facility hands out its ids afresh
    EXPECT_EQ(WindowState().arrowHotKeyIds, (std::array<int, 4>{next, next + 1, next + 2, next + 3}));
    EXPECT_EQ(hotKeys.grabs, AllFiveGrabbed());
    WindowState().currentRow = 1;
    // Ctrl+Q works again after the new sign-in, with its two clipboard writes.
    EXPECT_EQ(AutoFill().size(), 2u);
    WindowState().currentColumn = 2;
    ASSERT_TRUE(Press(CtrlRight));
    EXPECT_EQ(WindowState().currentColumn, 3);
}

} // namespace
