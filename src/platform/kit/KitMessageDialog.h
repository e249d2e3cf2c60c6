#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <string>
#include <vector>

class QPushButton;
class QTimer;
class KitTitleBar;

// The kit's skinned message box: the kit's title bar with its close button, the text, and the buttons in order.
// exec() returns the 1-based number of the button pressed, or 0 when the box was closed otherwise (the close
// button, Esc). With a time the box closes by itself as if the count-down button (or none) had been pressed,
// and the count-down button shows the seconds left.
class KitMessageDialog : public QDialog
{
    Q_OBJECT

public:
    KitMessageDialog(QWidget *owner, const std::string &title, const std::string &text,
                     const std::vector<std::string> &buttons, int countdownNumber, int autoCloseMs);

    QPushButton *Button(int number) const; // 1-based
    // caption, two spaces, "(", seconds, "秒)"
    static std::string CountdownCaption(const std::string &caption, int secondsLeft);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AddText(const std::string &text);
    void AddButtons(const std::vector<std::string> &buttons);
    void StartTimers(int autoCloseMs);
    void ShowSecondsLeft();
    int SecondsLeft() const;

    KitTitleBar *titleBar;
    std::vector<QPushButton *> buttonList;
    std::vector<std::string> captions;
    int countdownButton;
    QDeadlineTimer closeDeadline;
    QTimer *closeTimer = nullptr;
    QTimer *secondTimer = nullptr;
};
