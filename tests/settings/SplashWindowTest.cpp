/*
 * Checks the splash window: it is created hidden and frameless in a 300 by 300 box, and its
 * picture is an animated GIF larger than the box, scaled down to fit. The animation runs only
 * while the window is shown, and Create, not the constructor, handles events already queued. The
 * fixture applies the kit's skin, builds a fresh window for each test and finds the picture by its
 * object name, so each test reads the picture's state directly.
 */
#include "settings/SplashWindow.h"

#include "SettingsTestSupport.h"
#include "platform/kit/KitPicture.h"

#include <QImageReader>
#include <QMovie>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SplashWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseKitSkin();
        splash = std::make_unique<SplashWindow>();
        picture = splash->findChild<KitPicture *>(QString::fromUtf8(SplashWindowNames::picture));
        // Stopping here keeps the tests from using a null picture when the name does not match.
        ASSERT_NE(picture, nullptr);
    }

    std::unique_ptr<SplashWindow> splash;
    KitPicture *picture = nullptr;
};

TEST_F(SplashWindowTest, LoadsHiddenWithoutFrameAndTheAnimationStopped)
{
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(300, 300));
    // The picture is as large as the window but sits 3 pixels up and to the left of its corner.
    EXPECT_EQ(picture->geometry(), QRect(-3, -3, 300, 300));
    EXPECT_TRUE(picture->IsAnimated());
    EXPECT_FALSE(picture->IsRunning());
}

TEST_F(SplashWindowTest, PictureIsALargerAnimatedGifScaledIntoTheBox)
{
    QImageReader reader(QStringLiteral(":/settings/splash.gif"));
    EXPECT_EQ(reader.format(), QByteArray("gif"));
    EXPECT_EQ(reader.size(), QSize(500, 500));
    EXPECT_GT(reader.imageCount(), 1);
    EXPECT_EQ(reader.loopCount(), -1); // loops forever

    QMovie *movie = static_cast<QLabel *>(picture)->movie(); // KitPicture hides the accessor
    ASSERT_NE(movie, nullptr);
    EXPECT_GT(movie->frameCount(), 1);
    EXPECT_EQ(movie->scaledSize(), QSize(300, 300));
}

TEST_F(SplashWindowTest, AnimationRunsOnlyWhileShown)
{
    splash->show();
    EXPECT_TRUE(picture->IsRunning());
    // qWait runs the event loop for 100 ms, so the movie draws frames before the grab is saved.
    QTest::qWait(100);
    EXPECT_TRUE(SaveGrab(*splash, QStringLiteral("Splash")));
    splash->hide();
    EXPECT_FALSE(picture->IsRunning());
}

TEST(SplashWindowCreation, HandlesEventsPendingBeforeIt)
{
    bool handled = false;
    QObject receiver;
    // A queued call runs only when an event loop next handles events, which the two checks below
    // rely on.
    QMetaObject::invokeMethod(
        &receiver, [&handled] { handled = true; }, Qt::QueuedConnection);
    SplashWindow splash;
    EXPECT_FALSE(handled); // the constructor runs no event loop
    // Create is expected to handle the events already queued, so the call has run by the next
    // line.
    splash.Create();
    EXPECT_TRUE(handled);
}

} // namespace
