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
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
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

// The main window docking with the real pointer; its place and the search strip's are the X server's, window
// manager and all.
class DesktopDockingTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        SignIn();
        main = Main();
        strip = Window(WindowId::SearchStrip);
        ASSERT_NE(strip, nullptr);
        screen = QGuiApplication::primaryScreen()->geometry();
    }

    std::optional<QRect> ServerPlace(const QWidget *window) { return other.FrameGeometry(Id(window)); }
    static unsigned long Id(const QWidget *window) { return window->windowHandle()->winId(); }
    // Runs the event loop as the program does, handling each event as soon as it comes, until condition holds or ms
    // milliseconds pass. (QTest's waits sleep between rounds of events, which gives the window manager time that it
    // does not have with the program.)
    static bool RunFor(int ms, const std::function<bool()> &condition)
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (condition()) {
                loop.quit();
            }
        });
        check.start(20);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return condition();
    }
    // The window manager answers a move in its own time, and the timer places a docked window again on every tick:
    // a place counts once it has held for a few ticks.
    static bool Holds(const std::function<bool()> &condition)
    {
        return RunFor(WaitMs, condition) && !RunFor(350, [&] { return !condition(); });
    }
    bool MainAt(const QPoint &topLeft)
    {
        return Holds([&] { return ServerPlace(main) == QRect(topLeft, main->size()); });
    }
    // The strip is on the screen, collapsed at the main window's right edge, its top 240 pixels above the main
    // window's lower edge.
    bool StripFollows(const QPoint &mainTopLeft)
    {
        const int right = mainTopLeft.x() + main->width();
        const int bottom = mainTopLeft.y() + main->height();
        const QRect place(right - 2, bottom - 240, 2, 140);
        return Holds([&] { return other.Viewable(Id(strip)) && ServerPlace(strip) == place; });
    }
    std::string Where(const QWidget *window)
    {
        const std::optional<QRect> place = ServerPlace(window);
        return place ? QStringLiteral("%1,%2 %3x%4")
                           .arg(place->x())
                           .arg(place->y())
                           .arg(place->width())
                           .arg(place->height())
                           .toStdString()
                     : std::string("unknown");
    }
    bool OnTop() const { return main->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }
    void PointerAway() { other.MovePointer(screen.center().x(), screen.bottom() - 10); }

    MainWindow *main = nullptr;
    QWidget *strip = nullptr;
    QRect screen;
};

// At each edge, cycle after cycle: the window slides off while the mouse is elsewhere, comes back when the mouse
// touches the strip that stays, and the user clicks into it. A move sets one coordinate and keeps the other, and the
// search strip follows the window.
TEST_F(DesktopDockingTest, DocksAgainAndAgainKeepingTheOtherCoordinate)
{
    const int width = main->width();
    const int height = main->height();
    const int screenWidth = screen.width();
    struct Edge
    {
        const char *name;
        QPoint start;
        QPoint docked;
        QPoint back;
        QPoint onStrip; // the pointer on the strip that stays
        bool onTop;     // while docked
    };
    const Edge edges[] = {
        {"left", {0, 200}, {2 - width, 200}, {0, 200}, {1, 250}, false},
        {"right",
         {screenWidth - width + 20, 150},
         {screenWidth - 2, 150},
         {screenWidth - width, 150},
         {screenWidth - 1, 200},
         true},
        {"top", {130, 1}, {130, 2 - height}, {130, 0}, {430, 0}, true},
    };
    for (const Edge &edge : edges) {
        SCOPED_TRACE(edge.name);
        main->move(edge.start);
        for (int cycle = 1; cycle <= 3; ++cycle) {
            SCOPED_TRACE(cycle);
            PointerAway();
            ASSERT_TRUE(MainAt(edge.docked)) << Where(main);
            EXPECT_EQ(OnTop(), edge.onTop);

            other.MovePointer(edge.onStrip.x(), edge.onStrip.y());
            ASSERT_TRUE(MainAt(edge.back)) << Where(main);
            EXPECT_FALSE(OnTop());
            EXPECT_TRUE(other.Framed(Id(main)));

            const QPoint ground = edge.back + QPoint(10, 460); // no control there, left of the buttons
            other.Click(ground.x(), ground.y());
            ASSERT_TRUE(MainAt(edge.back)) << Where(main);
            EXPECT_TRUE(StripFollows(edge.back)) << Where(strip);
        }
    }
}

// Docked at the right edge, the window stays on top: another window the user brings to the front does not cover
// the strip for long.
TEST_F(DesktopDockingTest, StaysAboveAWindowBroughtToTheFront)
{
    const int screenWidth = screen.width();
    PointerAway();
    main->move(screenWidth - main->width() + 20, 100);
    ASSERT_TRUE(MainAt({screenWidth - 2, 100})) << Where(main);
    QWidget cover;
    cover.setGeometry(screenWidth - 300, 50, 300, 300);
    cover.show();
    cover.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&cover));
    EXPECT_TRUE(Eventually([&] { return other.StacksAbove(Id(main), cover.winId()); }));
}

} // namespace
