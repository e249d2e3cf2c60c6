#include "DisplayLock.h"
#include "FillTargetProcess.h"
#include "SecondXClient.h"
#include "SignedInFixture.h"
#include "X11Ready.h"
#include "core/HotKeyRegistry.h"
#include "platform/input/VirtualKey.h"
#include "platform/input/X11HotKeys.h"
#include "platform/input/XTestKeyPresser.h"
#include "platform/system/DesktopServices.h"
#include "records/CellEditor.h"
#include "records/MainWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int WaitMs = 10000; // a bound for the window manager, the other program and the timer; not a speed target
constexpr int Ctrl = HotKeyModifier::Ctrl;

// The clipboard and the pointer of the real desktop; everything else stays recorded.
class X11Services : public RecordingServices
{
public:
    void SetClipboardText(const std::string &gbk, bool secret) override
    {
        RecordingServices::SetClipboardText(gbk, secret);
        desktop.SetClipboardText(gbk, secret);
    }
    std::string ClipboardText() override { return desktop.ClipboardText(); }
    bool ClipboardTextFetched() override { return desktop.ClipboardTextFetched(); }
    QPoint PointerPosition() override { return desktop.PointerPosition(); }
    int PrimaryScreenWidth() override { return desktop.PrimaryScreenWidth(); }

private:
    DesktopServices desktop;
};

// The signed-in main window on a real X display under a window manager, with the X11 hot keys, XTest key presses,
// the real clipboard and the real pointer; another X client types and moves the mouse as the user would.
class DesktopTest : public SignedInFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11Ready(displayLock, other));
        SignedInFixture::SetUp();
        x11HotKeys = X11HotKeys::Create();
        xtestKeys = XTestKeyPresser::Create();
        ASSERT_TRUE(x11HotKeys && xtestKeys);
        state->hotKeys = x11HotKeys.get();
        state->keys = xtestKeys.get();
        state->services = &desktopServices;
        ownHotKeys = std::make_unique<HotKeyRegistry>(*x11HotKeys);
        state->ownHotKeys = ownHotKeys.get();
    }

    void SignIn()
    {
        SignInWith({Entry("a", "工作"), Entry("b", "游戏"), Entry("c", "购物")});
        ASSERT_NE(Main(), nullptr);
        Main()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main()));
    }

    bool Eventually(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, WaitMs); }

    DisplayLock displayLock;
    SecondXClient other;
    X11Services desktopServices;
    std::unique_ptr<X11HotKeys> x11HotKeys;
    std::unique_ptr<XTestKeyPresser> xtestKeys;
};

// The user is in another program's sign-in form and presses Ctrl+Q: the current row's account lands in the first
// field and its password in the second, and the clipboard keeps the password marked as a secret.
TEST_F(DesktopTest, CtrlQFillsAnotherProgramsSignInForm)
{
    SignIn();
    WindowState().currentRow = 2;
    TempFolder targetFolder;
    FillTargetProcess target(targetFolder.File("state"));
    ASSERT_TRUE(target.Start()) << target.State();

    other.Type(Ctrl, VirtualKey::Q);
    EXPECT_TRUE(target.StateBecomes("active=1\nfirst=b2\nsecond=b3\n")) << target.State();
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("b3"));
    EXPECT_EQ(clipboard->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_FALSE(other.KeyIsDown(VirtualKey::Control));
    EXPECT_TRUE(target.Finish());
}

TEST_F(DesktopTest, CtrlArrowsMoveTheCellEditor)
{
    SignIn();
    WindowState().currentRow = 2;
    WindowState().currentColumn = 3;
    other.Type(Ctrl, VirtualKey::Right);
    ASSERT_TRUE(Eventually([&] { return WindowState().currentColumn == 4; }));
    EXPECT_TRUE(CellEditorBox()->isVisible());
    EXPECT_EQ(CellEditorBox()->Text(), "b3");

    other.Type(Ctrl, VirtualKey::Down);
    ASSERT_TRUE(Eventually([&] { return WindowState().currentRow == 3; }));
    EXPECT_EQ(CellEditorBox()->Text(), "c3");
}

// The user walks the table with Ctrl+Right: Ctrl goes down while the table has the keys and comes up in the cell
// editor the move opened. Plain clicks on rows 2 and 4 afterwards leave row 4 alone selected.
TEST_F(DesktopTest, CtrlLetGoInTheCellEditorIsNoLongerHeld)
{
    SignIn();
    Click(MainWindowNames::newRowButton); // a fourth row
    WindowState().currentRow = 2;
    WindowState().currentColumn = 3;
    other.SendKey(VirtualKey::Control, true);
    ASSERT_TRUE(Eventually([&] { return WindowState().ctrlHeld; }));
    other.SendKey(VirtualKey::Right, true);
    other.SendKey(VirtualKey::Right, false);
    ASSERT_TRUE(Eventually([&] { return WindowState().currentColumn == 4 && CellEditorBox()->Editor()->hasFocus(); }));
    other.SendKey(VirtualKey::Control, false);
    EXPECT_TRUE(Eventually([&] { return !WindowState().ctrlHeld; }));

    for (int row : {2, 4}) {
        const QPoint at = Table()->viewport()->mapToGlobal(CellCentre(row, 5));
        other.Click(at.x(), at.y());
        EXPECT_TRUE(Eventually([&] { return SelectedRows() == std::vector<int>{row}; })) << row;
    }
}

// Another program holds Ctrl+Q and Ctrl+Down: those two are left out without a word, the others work.
TEST_F(DesktopTest, KeysHeldByAnotherProgramAreLeftOutCleanly)
{
    ASSERT_TRUE(other.Grab(Ctrl, VirtualKey::Q, true));
    ASSERT_TRUE(other.Grab(Ctrl, VirtualKey::Down, true));
    const std::uintptr_t errorHandler = SecondXClient::CurrentErrorHandler();
    SignIn();
    EXPECT_EQ(SecondXClient::CurrentErrorHandler(), errorHandler);
    EXPECT_EQ(ownHotKeys->Count(), 0u);
    EXPECT_EQ(WindowState().arrowHotKeyIds[1], 0);
    EXPECT_NE(WindowState().arrowHotKeyIds[0], 0);
    EXPECT_NE(WindowState().arrowHotKeyIds[3], 0);

    WindowState().currentRow = 1;
    WindowState().currentColumn = 2;
    other.Type(Ctrl, VirtualKey::Right);
    EXPECT_TRUE(Eventually([&] { return WindowState().currentColumn == 3; }));
    other.Ungrab(Ctrl, VirtualKey::Q, true);
    other.Ungrab(Ctrl, VirtualKey::Down, true);
}

// The window slides off the left, right and top edges while the mouse is elsewhere and comes back when the mouse
// touches the strip that stays. Its place is the one the X server has, window manager and all.
TEST_F(DesktopTest, DocksAtTheScreenEdgesWithTheRealPointer)
{
    SignIn();
    MainWindow *main = Main();
    const int width = main->width();
    const int height = main->height();
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    const auto serverGeometry = [&] { return other.FrameGeometry(main->windowHandle()->winId()); };
    // The window manager answers a move in its own time, and the timer places a docked window again on every tick:
    // the place counts once the window has stayed there for a few ticks.
    const auto placedAt = [&](int left, int top) {
        const auto there = [&] { return serverGeometry() == QRect(left, top, width, height); };
        return Eventually(there) && (QTest::qWait(350), there());
    };
    const auto where = [&] {
        const std::optional<QRect> geometry = serverGeometry();
        return geometry ? QStringLiteral("%1,%2 %3x%4")
                              .arg(geometry->x())
                              .arg(geometry->y())
                              .arg(geometry->width())
                              .arg(geometry->height())
                              .toStdString()
                        : std::string("unknown");
    };
    const auto onTop = [&] { return main->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
    // Back from the edge, the window is in the window manager's frame again.
    const auto framed = [&] { return other.Framed(main->windowHandle()->winId()); };

    other.MovePointer(screenWidth / 2, 790);
    main->move(0, 100);
    EXPECT_TRUE(placedAt(2 - width, 100)) << where();
    EXPECT_FALSE(onTop());
    other.MovePointer(1, 150);
    EXPECT_TRUE(placedAt(0, 100)) << where();
    EXPECT_TRUE(framed());

    other.MovePointer(screenWidth / 2, 790);
    main->move(screenWidth - width + 20, 100);
    EXPECT_TRUE(placedAt(screenWidth - 2, 100)) << where();
    EXPECT_TRUE(onTop());
    // Another window the user brings to the front does not cover the strip for long.
    QWidget cover;
    cover.setGeometry(screenWidth - 300, 50, 300, 300);
    cover.show();
    cover.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&cover));
    EXPECT_TRUE(Eventually([&] { return other.StacksAbove(main->windowHandle()->winId(), cover.winId()); }));
    cover.close();
    other.MovePointer(screenWidth - 1, 150);
    EXPECT_TRUE(placedAt(screenWidth - width, 100)) << where();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(framed());

    other.MovePointer(screenWidth / 2, 790);
    main->move(100, 1);
    EXPECT_TRUE(placedAt(100, 2 - height)) << where();
    EXPECT_TRUE(onTop());
    other.MovePointer(300, 0);
    EXPECT_TRUE(placedAt(100, 0)) << where();
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(framed());
}

} // namespace
