/*
 * Implements the kit's frameless skin window on top of KitTitleBar. The constructor adds the close
 * and minimise caption buttons, and every caption click comes back through OnCaptionButton, which
 * emits captionButtonClicked before acting. Titles arrive and leave as GBK and are converted to
 * and from QString. Placement outside the window manager is a four-state machine in management:
 * PlaceOutsideWindowManager and FinishReturnToWindowManager return false while X11 has not caught
 * up, and are called again later. Opening effects animate only windowOpacity.
 */
#include "platform/kit/KitWindow.h"

#include "platform/kit/KitTitleBar.h"
#include "platform/kit/KitWindowManager.h"
#include "text/Encoding.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

namespace {

// One opening animation: the number PlayEffect takes, its length, the opacity it starts from (it
// always ends at 1.0) and its easing.
struct Effect
{
    int number;
    int durationMs;
    qreal startOpacity;
    QEasingCurve::Type curve;
};

// Opacity only: moving or resizing the window would fight with the code that places it.
constexpr Effect effects[] = {
    {-4, 200, 0.0, QEasingCurve::OutCubic},
    {-5, 180, 0.2, QEasingCurve::OutQuad},
    {-6, 240, 0.0, QEasingCurve::InOutSine},
};

} // namespace

KitWindow::KitWindow(const std::string &title, int width, int height, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), titleBar(new KitTitleBar(this))
{
    setAttribute(Qt::WA_StyledBackground);
    // AddButton puts each new button left of the earlier ones, so close, added first, stays
    // rightmost with minimise beside it.
    titleBar->AddButton(CloseButton, KitTitleBar::Glyph::Close, QStringLiteral("关闭"));
    titleBar->AddButton(MinimiseButton, KitTitleBar::Glyph::Minimise, QStringLiteral("最小化"));
    connect(titleBar, &KitTitleBar::buttonClicked, this, &KitWindow::OnCaptionButton);
    SetTitle(title);
    resize(width, height);
}

void KitWindow::SetTitle(const std::string &title)
{
    QString text = FromGbk(title);
    titleBar->SetTitle(text);
    setWindowTitle(text);
}

std::string KitWindow::Title() const
{
    return ToGbk(titleBar->Title());
}

int KitWindow::AddCaptionButton(const std::string &tip)
{
    // Numbers start at 3, after CloseButton and MinimiseButton, and are never reused.
    int number = nextCaptionButton++;
    titleBar->AddButton(number, KitTitleBar::Glyph::Menu, FromGbk(tip));
    return number;
}

QAbstractButton *KitWindow::CaptionButton(int number) const
{
    return titleBar->Button(number);
}

void KitWindow::PlayEffect(int number)
{
    const Effect *chosen = nullptr;
    for (const Effect &candidate : effects) {
        if (candidate.number == number) {
            chosen = &candidate;
        }
    }
    if (!chosen) {
        return;
    }
    // A running fade is stopped first; DeleteWhenStopped deletes it and the QPointer clears, so
    // one animation drives the opacity.
    if (effect) {
        effect->stop();
    }
    effect = new QPropertyAnimation(this, "windowOpacity", this);
    effect->setDuration(chosen->durationMs);
    effect->setStartValue(chosen->startOpacity);
    effect->setEndValue(1.0);
    effect->setEasingCurve(chosen->curve);
    effect->start(QAbstractAnimation::DeleteWhenStopped);
}

void KitWindow::SetAlwaysOnTop(bool on)
{
    if (on == IsAlwaysOnTop()) {
        return;
    }
    // Told to the window system directly: changing the widget's flags would hide the window and show it again,
    // which takes the focus away and flickers (docking changes the flag while the user works).
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    // overrideWindowFlags stores the flags without recreating the native window; setFlags hands
    // them to a native window that already exists.
    overrideWindowFlags(flags);
    if (QWindow *handle = windowHandle()) {
        handle->setFlags(flags);
    }
}

bool KitWindow::IsAlwaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool KitWindow::PlaceOutsideWindowManager(const QPoint &topLeft)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        move(topLeft);
        return true;
    }
    if (management == Management::managed || management == Management::returning) {
        // The override-redirect attribute counts when a window is mapped. A window mapped again before the window
        // manager has finished with the unmap would be taken back into its frame or unmapped by it: it waits.
        management = Management::leaving;
        // Remembered before hiding: the window is shown again only if it was shown when leaving
        // began.
        shownBeforeLeaving = isVisible();
        hide();
        setWindowFlag(Qt::X11BypassWindowManagerHint, true);
    }
    if (management == Management::leaving) {
        // Until the window manager has dropped its frame and WM_STATE the window stays hidden and
        // the caller must call again; later calls skip the hand-over above and come straight here.
        if (!WindowManagerHasLetGo(windowHandle())) {
            return false;
        }
        management = Management::outside;
        move(topLeft);
        setVisible(shownBeforeLeaving);
        return true;
    }
    // Already outside: the window stands wherever it is put, so it only moves.
    move(topLeft);
    return true;
}

void KitWindow::ReturnToWindowManager()
{
    if (management == Management::managed || management == Management::returning) {
        return;
    }
    // From outside the current visibility counts; while leaving the window is hidden by the
    // hand-over, so the visibility it had before counts.
    const bool shown = management == Management::outside ? isVisible() : shownBeforeLeaving;
    management = Management::returning;
    // Read before the flag change and given back after it, so the window returns where it stood
    // outside.
    const QPoint place = pos();
    hide();
    setWindowFlag(Qt::X11BypassWindowManagerHint, false);
    move(place);
    setVisible(shown);
}

bool KitWindow::FinishReturnToWindowManager()
{
    if (management != Management::returning) {
        return true;
    }
    // A hidden window has no frame on screen to read, so the return ends at once.
    if (isVisible()) {
        const std::optional<QRect> shown = ShownFrameGeometry(windowHandle());
        if (!shown) {
            return false;
        }
        // The window manager confirms the move without moving anything on the screen.
        if (shown->topLeft() != frameGeometry().topLeft()) {
            move(shown->topLeft());
        }
    }
    management = Management::managed;
    return true;
}

bool KitWindow::IsOutsideWindowManager() const
{
    // A window still leaving counts as outside, so ReturnToWindowManager also undoes a hand-over
    // that has not finished.
    return management == Management::leaving || management == Management::outside;
}

void KitWindow::CentreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect area = screen->availableGeometry();
    // For an available area of 1920×1040 at the origin, center() gives (959, 519); a 400×300
    // window moves to (759, 369).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void KitWindow::SetTitleBarShown(bool shown)
{
    titleBar->setVisible(shown);
}

void KitWindow::SetOwnCloseButton(QAbstractButton *button)
{
    QAbstractButton *frameClose = titleBar->Button(CloseButton);
    QSizePolicy policy = frameClose->sizePolicy();
    // Keeping the hidden button's size keeps its slot in the title bar's layout, so the buttons
    // left of it do not shift.
    policy.setRetainSizeWhenHidden(true);
    frameClose->setSizePolicy(policy);
    frameClose->hide();
    KitTitleBar::WearGlyph(button, KitTitleBar::Glyph::Close);
    button->setToolTip(frameClose->toolTip());
    button->raise();
}

void KitWindow::closeEvent(QCloseEvent *event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void KitWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    titleBar->setGeometry(0, 0, width(), TitleBarHeight);
}

void KitWindow::OnCaptionButton(int number)
{
    // A slot on captionButtonClicked may delete this window; the guard notices and returns before
    // this is touched.
    QPointer<KitWindow> self(this);
    emit captionButtonClicked(number);
    if (!self) {
        return;
    }
    // close() goes through closeEvent, so CanClose can still keep the window open.
    if (number == CloseButton) {
        close();
    } else if (number == MinimiseButton) {
        showMinimized();
    }
}
