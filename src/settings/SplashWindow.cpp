/*
 * Shows an animated picture in a frameless splash window with a fixed place and size. The window's
 * background is painted in the picture's own colour. The picture is loaded stopped, and the show
 * and hide events start and stop its animation.
 */
#include "settings/SplashWindow.h"

#include "platform/kit/KitPicture.h"
#include "settings/SettingsResources.h"

#include <QCoreApplication>

namespace {

constexpr int designLeft = 50;
constexpr int designTop = 50;
constexpr int designSize = 300;
// The picture's own background, so that the strip the offset box leaves uncovered does not show.
constexpr QColor pictureBackground(22, 33, 62);

} // namespace

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      picture(
          new KitPicture(this, QString::fromUtf8(SplashWindowNames::picture), QRect(-3, -3, designSize, designSize)))
{
    setGeometry(designLeft, designTop, designSize, designSize);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, pictureBackground);
    setPalette(shade);
    // Without auto-fill, the palette colour set above would not be painted behind the picture.
    setAutoFillBackground(true);
    InitSettingsResources();
    picture->SetPicture(QStringLiteral(":/settings/splash.gif"));
    picture->Stop();
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    picture->Start();
}

void SplashWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    picture->Stop();
}

void SplashWindow::Create()
{
    QCoreApplication::processEvents();
}
