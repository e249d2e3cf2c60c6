#pragma once

#include <QWidget>

class KitPicture;

// The object name of the splash window's picture.
namespace SplashWindowNames {
inline constexpr char picture[] = "图片框EX1";
} // namespace SplashWindowNames

// The picture shown while the main window loads its records. Loaded hidden by the sign-in; the main window shows
// it during its own creation and hides it again. The animation runs only while the window is visible.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // The creation handler: lets what was queued before the splash existed be handled now, so that the main
    // window loads on a quiet queue. It runs the event loop: callers check their own window afterwards.
    void Create();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    KitPicture *picture;
};
