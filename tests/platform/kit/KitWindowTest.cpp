/*
 * Tests KitWindow, a window with its own title bar and numbered caption buttons, and several kit
 * controls placed on it: a check box, labels, edit boxes, buttons, a balloon tip and a picture
 * box. The suite applies the kit skin once before its first test; RefusingWindow lets a test
 * decide whether closing is allowed and count how often it was asked. Tests drive the widgets
 * through QTest or events sent directly, then check the signals, geometry, window flags and, for a
 * sign-in-like window, the pixels actually drawn.
 */
#include "platform/kit/KitWindow.h"

#include "CloseMark.h"
#include "TestSupport.h"
#include "platform/kit/KitBalloonTip.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitPicture.h"
#include "platform/kit/KitSkin.h"
#include "text/Encoding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Answers every close request with allowClose and counts the requests, so a test can refuse a
// close and then allow it.
class RefusingWindow : public KitWindow
{
public:
    RefusingWindow() : KitWindow(Gbk("使用帮助"), 300, 200) {}
    bool allowClose = false;
    int closeQuestions = 0;

protected:
    bool CanClose() override
    {
        ++closeQuestions;
        return allowClose;
    }
};

class KitWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplyKitSkin(*qApp); }
};

TEST_F(KitWindowTest, CaptionButtonsAreNumberedAndReportedAndCloseAsksTheWindow)
{
    RefusingWindow window;
    window.show();
    // Added buttons are numbered from 3 because 1 and 2 are taken by the close and minimise
    // buttons.
    EXPECT_EQ(window.AddCaptionButton(Gbk("皮肤")), 3);
    EXPECT_EQ(window.AddCaptionButton(Gbk("菜单")), 4);
    QSignalSpy clicks(&window, &KitWindow::captionButtonClicked);

    QTest::mouseClick(window.CaptionButton(4), Qt::LeftButton);
    QTest::mouseClick(window.CaptionButton(3), Qt::LeftButton);
    QTest::mouseClick(window.CaptionButton(1), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible()); // CanClose said no
    window.allowClose = true;
    QTest::mouseClick(window.CaptionButton(1), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());

    // The refused close click is still reported, so four clicks give four signals, while CanClose
    // is asked once for each click on button 1.
    ASSERT_EQ(clicks.count(), 4);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 4);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 1);
    EXPECT_EQ(window.closeQuestions, 2);
    // Close rightmost, then minimise, then the added ones leftwards.
    EXPECT_GT(window.CaptionButton(1)->x(), window.CaptionButton(2)->x());
    EXPECT_GT(window.CaptionButton(2)->x(), window.CaptionButton(3)->x());
    EXPECT_GT(window.CaptionButton(3)->x(), window.CaptionButton(4)->x());
    // The close button reaches to within three pixels of the window's right edge.
    EXPECT_GT(window.CaptionButton(1)->geometry().right(), window.width() - 3);
}

TEST_F(KitWindowTest, AWindowsOwnCloseButtonWearsTheFramesCloseMarkAndTheFramesOwnStepsAside)
{
    KitWindow window(Gbk("设置"), 380, 278);
    auto *own = new KitButton(&window, QStringLiteral("按钮EX3"), Gbk("×"), QRect(345, 7, 24, 24));
    window.show();
    QAbstractButton *frameClose = window.CaptionButton(KitWindow::CloseButton);
    const QRect minimisePlace = window.CaptionButton(KitWindow::MinimiseButton)->geometry();
    // An empty result from CloseMarkProblem means the button passes the check; before
    // SetOwnCloseButton a plain button does not.
    EXPECT_NE(CloseMarkProblem(window, *own), ""); // a plain push button

    window.SetOwnCloseButton(own);
    QCoreApplication::processEvents(); // the title bar's layout
    EXPECT_EQ(CloseMarkProblem(window, *own), "");
    EXPECT_EQ(own->text(), QString());
    EXPECT_EQ(own->focusPolicy(), Qt::NoFocus);
    // The own button takes the frame close button's tool tip, loses its text and never takes
    // focus.
    EXPECT_EQ(own->toolTip(), frameClose->toolTip());
    // One mark: the frame's close caption button is not drawn, and the minimise button keeps its place.
    EXPECT_FALSE(frameClose->isVisible());
    EXPECT_EQ(window.CaptionButton(KitWindow::MinimiseButton)->geometry(), minimisePlace);
}

TEST_F(KitWindowTest, APlainCloseRequestIsAnsweredByCanCloseToo)
{
    RefusingWindow window;
    window.show();
    // close() also asks CanClose and reports false when refused, so no path closes the window
    // without asking.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    window.allowClose = true;
    EXPECT_TRUE(window.close());
}

TEST_F(KitWindowTest, TitleAlwaysOnTopAndSizeAreKept)
{
    KitWindow window(Gbk("登录"), 350, 179);
    // Title gives back the GBK bytes it was given, while the Qt window title shows them as
    // Unicode.
    EXPECT_EQ(window.Title(), Gbk("登录"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("登录"));
    EXPECT_EQ(window.size(), QSize(350, 179));
    window.SetTitle(Gbk("更新日志"));
    EXPECT_EQ(window.Title(), Gbk("更新日志"));

    window.show();
    EXPECT_FALSE(window.IsAlwaysOnTop());
    // The window system is told in place: the native window stays, and the window is never hidden meanwhile.
    const QWindow *handle = window.windowHandle();
    window.SetAlwaysOnTop(true);
    EXPECT_TRUE(window.IsAlwaysOnTop());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowHandle(), handle);
    EXPECT_TRUE(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    window.SetAlwaysOnTop(false);
    EXPECT_FALSE(window.IsAlwaysOnTop());
    EXPECT_TRUE(window.isVisible());

    // The program may resize a kit window; the title bar follows.
    window.resize(450, 279);
    EXPECT_EQ(window.size(), QSize(450, 279));
    // The caption buttons move with the new width: the close button ends within three pixels of
    // 450.
    EXPECT_GT(window.CaptionButton(1)->geometry().right(), 450 - 3);
}

TEST_F(KitWindowTest, EffectsFadeTheWindowInWithoutBlockingAndOtherNumbersDoNothing)
{
    KitWindow window("t", 200, 100);
    window.show();
    // Each of these effect numbers starts a fade: right after PlayEffect the opacity is below 1,
    // and it reaches 1 within two seconds.
    for (int effect : {-4, -5, -6}) {
        SCOPED_TRACE(effect);
        window.PlayEffect(effect);
        EXPECT_LT(window.windowOpacity(), 1.0); // returned at once, still fading
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowOpacity() == 1.0; }, 2000));
    }
    window.PlayEffect(20019);
    // Any other number starts no animation and leaves the window fully opaque.
    EXPECT_EQ(window.findChild<QPropertyAnimation *>(), nullptr);
    EXPECT_EQ(window.windowOpacity(), 1.0);
}

TEST_F(KitWindowTest, DraggingTheTitleBarMovesTheWindow)
{
    KitWindow window("t", 200, 100);
    window.move(100, 100);
    window.show();
    QWidget *bar = window.findChild<QWidget *>(QStringLiteral("kitTitleBar"));
    ASSERT_NE(bar, nullptr);
    // Events are sent straight to the title bar with explicit global positions, so the real cursor
    // plays no part.
    const QPoint start(40, 10);
    const QPoint startGlobal = bar->mapToGlobal(start);
    const QPoint origin = window.pos();
    QMouseEvent press(QEvent::MouseButtonPress, start, startGlobal, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 20), startGlobal + QPoint(30, 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start, startGlobal + QPoint(30, 20), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    // The window moves by exactly the distance dragged, (30, 20).
    EXPECT_EQ(window.pos(), origin + QPoint(30, 20));
}

TEST_F(KitWindowTest, CheckBoxReportsUserClicksOnlyAfterTheyToggledIt)
{
    KitWindow window("t", 200, 100);
    auto *box = new KitCheckBox(&window, QStringLiteral("选择框EX3"), Gbk("自动登录"), QRect(20, 40, 103, 32));
    window.show();
    std::vector<bool> statesSeen;
    QObject::connect(box, &KitCheckBox::clickedByUser, [&] { statesSeen.push_back(box->IsChecked()); });

    // The first click turns the box on and the slot sees true; the two SetChecked calls are not
    // reported; the second click turns it off and the slot sees false.
    QTest::mouseClick(box, Qt::LeftButton);
    box->SetChecked(false);
    box->SetChecked(true);
    QTest::mouseClick(box, Qt::LeftButton);

    EXPECT_EQ(statesSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(box->Caption(), Gbk("自动登录"));
}

TEST_F(KitWindowTest, ASignInLikeWindowRendersItsSkinAndChineseText)
{
    QStringList chineseFamilies = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Without a font for Simplified Chinese the rendering checks below would mean nothing, so the
    // test stops here.
    ASSERT_FALSE(chineseFamilies.isEmpty()) << "no font for Chinese text: install fonts-wqy-microhei";

    KitWindow window(Gbk("登录"), 350, 179);
    auto *label = new KitLabel(&window, QStringLiteral("标签EX1"), Gbk("账户："), QRect(22, 48, 56, 24));
    new KitLabel(&window, QStringLiteral("标签EX2"), Gbk("密码："), QRect(22, 88, 56, 24));
    auto *account = new KitEditBox(&window, QStringLiteral("编辑框EX_账户"), QRect(67, 45, 168, 31));
    auto *password = new KitEditBox(&window, QStringLiteral("编辑框EX_密码"), QRect(67, 85, 168, 31));
    new KitButton(&window, QStringLiteral("按钮EX1_登录"), Gbk("登录"), QRect(257, 43, 75, 33));
    new KitButton(&window, QStringLiteral("按钮EX1_注册"), Gbk("新建用户"), QRect(257, 83, 75, 33));
    auto *remember = new KitCheckBox(&window, QStringLiteral("选择框EX1"), Gbk("保存账号"), QRect(34, 129, 103, 32));
    new KitCheckBox(&window, QStringLiteral("选择框EX2"), Gbk("保存密码"), QRect(137, 129, 103, 32));
    new KitCheckBox(&window, QStringLiteral("选择框EX3"), Gbk("自动登录"), QRect(239, 129, 103, 32));
    account->SetText("zhangsan");
    password->SetMasked(true);
    password->SetText("secret");
    remember->SetChecked(true);
    window.show();

    EXPECT_EQ(window.findChild<KitLabel *>(QStringLiteral("标签EX1")), label);
    // The label's font must hold a glyph for the character tested, and the family is printed if it
    // does not.
    EXPECT_TRUE(QFontMetrics(label->font()).inFont(QChar(0x8D26))) << label->font().family().toStdString();

    QImage image = window.grab().toImage();
    const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/kit-sample-window.png";
    // The picture is saved next to the test program so the drawn window can be looked at.
    EXPECT_TRUE(image.save(QString::fromStdString(path)));

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    // Sampling every other pixel, more than ten distinct colours show that the skin drew something
    // beyond a plain fill.
    EXPECT_GT(colours.size(), 10);

    // Pixel (10, 170) serves as the page colour, and the label's 56 × 24 area at (22, 48) must
    // have more than 40 pixels that differ from it.
    const QRgb background = image.pixel(10, 170); // page, away from every control
    int inked = 0;
    for (int y = 48; y < 72; ++y) {
        for (int x = 22; x < 78; ++x) {
            inked += image.pixel(x, y) != background;
        }
    }
    EXPECT_GT(inked, 40) << "the label's text left no mark";
    EXPECT_NE(image.pixel(100, 10), background) << "no title bar";
}

TEST_F(KitWindowTest, BalloonTipShowsAtThePointAndHidesItself)
{
    ShowBalloonTip(QPoint(200, 150), std::string(), Gbk("已经复制"), 100);
    // A second tip replaces the first rather than adding a window: Current is the visible one with
    // the second call's title and text, placed within ten pixels of the point.
    ShowBalloonTip(QPoint(200, 150), Gbk("提示"), Gbk("已复制到剪贴板"), 150);
    KitBalloonTip *balloon = KitBalloonTip::Current();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->Title(), QStringLiteral("提示"));
    EXPECT_EQ(balloon->Text(), QStringLiteral("已复制到剪贴板"));
    EXPECT_LE((balloon->pos() - QPoint(200, 150)).manhattanLength(), 10);
    EXPECT_EQ(QApplication::topLevelWidgets().count(balloon), 1);

    QTest::keyClick(balloon, Qt::Key_A); // unlike a tool tip it stays through key presses
    EXPECT_NE(KitBalloonTip::Current(), nullptr);
    // The tip hides itself on its own timer, after which Current gives null.
    EXPECT_TRUE(QTest::qWaitFor([] { return KitBalloonTip::Current() == nullptr; }, 3000));
}

// A 1x1 GIF of two frames (red, blue) that loops.
QByteArray TwoFrameGif()
{
    const unsigned char bytes[] = {
        'G', 'I',  'F',  '8',  '9',  'a',  1,   0,    1,    0,   0x80, 0,    0,    0xFF, 0,    0,   0,
        0,   0xFF, 0x21, 0xFF, 0x0B, 'N',  'E', 'T',  'S',  'C', 'A',  'P',  'E',  '2',  '.',  '0', 3,
        1,   0,    0,    0,    0x21, 0xF9, 4,   0,    5,    0,   0,    0,    0x2C, 0,    0,    0,   0,
        1,   0,    1,    0,    0,    2,    2,   0x44, 0x01, 0,   0x21, 0xF9, 4,    0,    5,    0,   0,
        0,   0x2C, 0,    0,    0,    0,    1,   0,    1,    0,   0,    2,    2,    0x4C, 0x01, 0,   0x3B};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}

TEST_F(KitWindowTest, PictureBoxPlaysAnAnimatedGifAndShowsStillPictures)
{
    TempFolder folder;
    const QString gifPath = QString::fromStdString(folder.File("splash.gif"));
    // The GIF is written to a temporary file because SetPicture loads from a path.
    WriteWholeFile(gifPath.toStdString(), TwoFrameGif().toStdString());
    const QString pngPath = QString::fromStdString(folder.File("still.png"));
    QImage still(50, 50, QImage::Format_RGB32);
    still.fill(Qt::green);
    ASSERT_TRUE(still.save(pngPath));

    QWidget host;
    // The picture box is sized 300 × 300, larger than the 50 × 50 still picture.
    KitPicture picture(&host, QStringLiteral("图片框EX1"), QRect(-3, -3, 300, 300));
    ASSERT_TRUE(picture.SetPicture(gifPath));
    EXPECT_TRUE(picture.IsAnimated());
    // An animated picture starts playing as soon as it is set, and Stop and Start switch it.
    EXPECT_TRUE(picture.IsRunning());
    picture.Stop();
    EXPECT_FALSE(picture.IsRunning());
    picture.Start();
    EXPECT_TRUE(picture.IsRunning());

    ASSERT_TRUE(picture.SetPicture(pngPath));
    EXPECT_FALSE(picture.IsAnimated());
    // A still picture is scaled to the box, so the 50 × 50 PNG shows as a 300 × 300 pixmap.
    EXPECT_EQ(picture.pixmap().size(), QSize(300, 300));

    // Loading a missing file fails and clears the picture shown before.
    EXPECT_FALSE(picture.SetPicture(QString::fromStdString(folder.File("missing.gif"))));
    EXPECT_TRUE(picture.pixmap().isNull());
}

} // namespace
