#pragma once

#include "platform/kit/KitTitleBar.h"

#include <QPointer>
#include <QWidget>
#include <string>

class QAbstractButton;
class QPropertyAnimation;

// The kit's skin frame. Windows of the program derive from it: a frameless top-level window of the given size
// whose title bar (the top TitleBarHeight pixels) the kit draws, with the close (1) and minimise (2) caption
// buttons. Controls are children placed at window coordinates. The size is set, not locked: the user has no
// resize grip, but the program may resize the window.
class KitWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CloseButton = 1;
    static constexpr int MinimiseButton = 2;
    static constexpr int TitleBarHeight = KitTitleBar::Height;

    KitWindow(const std::string &title, int width, int height, QWidget *parent = nullptr);

    void SetTitle(const std::string &title);
    std::string Title() const;
    // A further caption button left of the others; returns its number (3, 4, ...).
    int AddCaptionButton(const std::string &tip);
    QAbstractButton *CaptionButton(int number) const;
    // -4, -5, -6: the kit's short opening animations (a fade-in, non-blocking); any other number does nothing.
    void PlayEffect(int effect);
    void SetAlwaysOnTop(bool on);
    bool IsAlwaysOnTop() const;
    // Window managers keep part of a window they manage on the screen, whatever place the program asks for. Outside
    // the window manager's care (an override-redirect window on X11) the window stands wherever it is put, also
    // almost wholly off the screen. Leaving takes a moment: the first call hides the window and hands it over, and a
    // later call shows it at topLeft once the window manager has let it go; false until then. Elsewhere than on X11
    // the window is simply moved.
    bool PlaceOutsideWindowManager(const QPoint &topLeft);
    // Gives a window placed outside back to the window manager, at the place it has; nothing for a managed window.
    // FinishReturnToWindowManager ends the return.
    void ReturnToWindowManager();
    // Qt hears of the last move made outside only once the window manager has taken the window into a new frame, and
    // then asks the X server where the window is: before the window manager has put that frame in place (openbox makes
    // it at the screen's origin), the answer is wrong, and nothing corrects it later. Once the window manager shows
    // the window, its place is read from the X server and given to Qt. False until then: call again at a later tick.
    // True for a window that is not coming back.
    bool FinishReturnToWindowManager();
    bool IsOutsideWindowManager() const;
    void CentreOnScreen();
    // A small window without caption (a tool strip) hides the title bar; its controls then start at the top.
    void SetTitleBarShown(bool shown);
    // A window whose own close button lies over the title bar: that button wears the frame's close mark, and the
    // frame's close caption button keeps its place but is no longer drawn, so that one mark shows.
    void SetOwnCloseButton(QAbstractButton *button);

signals:
    // Every caption button, the close one too (before the window is asked to close).
    void captionButtonClicked(int number);

protected:
    // Subclasses answer close requests (the close caption button or any QCloseEvent): false keeps the window open.
    virtual bool CanClose() { return true; }
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnCaptionButton(int number);

    KitTitleBar *titleBar;
    int nextCaptionButton = 3;
    enum class Management { managed, leaving, outside, returning };
    Management management = Management::managed;
    bool shownBeforeLeaving = false;
    QPointer<QPropertyAnimation> effect;
};
