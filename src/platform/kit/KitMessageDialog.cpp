/*
 * Builds a frameless modal dialog from top to bottom: title bar, wrapped text, then a centred row
 * of buttons. Each button ends the dialog with done(its number), and the title bar's close button
 * rejects with 0. With an auto-close time, a single-shot timer ends the dialog with the count-down
 * button's number. When that button exists, a one-second timer also rewrites its caption with the
 * seconds left, read from a deadline. The layout's fixed-size constraint makes the dialog's size
 * follow its contents.
 */
#include "platform/kit/KitMessageDialog.h"

#include "platform/kit/KitTitleBar.h"
#include "text/Encoding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The text wraps between 240 and 420 pixels wide, so a longer text makes the box taller, not
// wider.
constexpr int textMinWidth = 240;
constexpr int textMaxWidth = 420;
constexpr int buttonMinWidth = 76;
constexpr int buttonHeight = 30;

} // namespace

KitMessageDialog::KitMessageDialog(QWidget *owner, const std::string &title, const std::string &text,
                                   const std::vector<std::string> &buttons, int countdownNumber, int autoCloseMs)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), titleBar(new KitTitleBar(this)), captions(buttons),
      countdownButton(countdownNumber >= 1 && countdownNumber <= static_cast<int>(buttons.size()) ? countdownNumber : 0)
{
    setObjectName(QStringLiteral("kitMessageBox"));
    setModal(true);
    setWindowTitle(FromGbk(title));
    titleBar->SetTitle(FromGbk(title));
    titleBar->AddButton(1, KitTitleBar::Glyph::Close, QStringLiteral("关闭"));
    // Every buttonClicked from the title bar rejects, whatever its id; only the close button is
    // added.
    connect(titleBar, &KitTitleBar::buttonClicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize gives the dialog the layout's size hint and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(titleBar);
    AddText(text);
    AddButtons(buttons);
    StartTimers(autoCloseMs);
}

void KitMessageDialog::AddText(const std::string &text)
{
    auto *label = new QLabel(FromGbk(text), this);
    label->setObjectName(QStringLiteral("kitMessageText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(textMinWidth);
    label->setMaximumWidth(textMaxWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *body = new QVBoxLayout();
    body->setContentsMargins(24, 20, 24, 16);
    body->addWidget(label);
    // layout() is the QVBoxLayout made in the constructor, so AddText must run after it is made,
    // and AddButtons after AddText, for the buttons to sit below the text.
    static_cast<QVBoxLayout *>(layout())->addLayout(body);
}

void KitMessageDialog::AddButtons(const std::vector<std::string> &buttons)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(16, 0, 16, 16);
    row->setSpacing(10);
    row->addStretch(1);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(FromGbk(buttons[i]), this);
        int number = static_cast<int>(i) + 1;
        button->setObjectName(QStringLiteral("kitMessageButton%1").arg(number));
        button->setMinimumSize(buttonMinWidth, buttonHeight);
        // The first button is the default, so Enter presses it and exec() returns 1.
        button->setAutoDefault(i == 0);
        button->setDefault(i == 0);
        connect(button, &QPushButton::clicked, this, [this, number] { done(number); });
        row->addWidget(button);
        buttonList.push_back(button);
    }
    row->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void KitMessageDialog::StartTimers(int autoCloseMs)
{
    if (autoCloseMs <= 0) {
        return;
    }
    // The deadline is kept apart from the timers, so the seconds shown come from real elapsed time
    // rather than from counting ticks.
    closeDeadline = QDeadlineTimer(autoCloseMs);
    closeTimer = new QTimer(this);
    closeTimer->setSingleShot(true);
    closeTimer->setInterval(autoCloseMs);
    // With no count-down button the box closes with 0, the same as closing it.
    connect(closeTimer, &QTimer::timeout, this, [this] { done(countdownButton); });
    closeTimer->start();
    if (countdownButton == 0) {
        return;
    }
    secondTimer = new QTimer(this);
    secondTimer->setInterval(1000);
    connect(secondTimer, &QTimer::timeout, this, &KitMessageDialog::ShowSecondsLeft);
    secondTimer->start();
    // Called once now so the caption shows the count before the first tick.
    ShowSecondsLeft();
}

int KitMessageDialog::SecondsLeft() const
{
    qint64 remaining = closeDeadline.remainingTime();
    // Rounds up: 2500 ms left shows 3 and 1 ms shows 1; only at or after the deadline does it show
    // 0.
    return remaining <= 0 ? 0 : static_cast<int>((remaining + 999) / 1000);
}

void KitMessageDialog::ShowSecondsLeft()
{
    const std::string &caption = captions[static_cast<size_t>(countdownButton) - 1];
    // Rebuilt from the plain caption in captions each tick, so the suffix never piles up on the
    // button text.
    buttonList[static_cast<size_t>(countdownButton) - 1]->setText(FromGbk(CountdownCaption(caption, SecondsLeft())));
}

QPushButton *KitMessageDialog::Button(int number) const
{
    if (number < 1 || number > static_cast<int>(buttonList.size())) {
        return nullptr;
    }
    return buttonList[static_cast<size_t>(number) - 1];
}

std::string KitMessageDialog::CountdownCaption(const std::string &caption, int secondsLeft)
{
    // Example: "OK" with 5 seconds gives "OK  (5秒)"; the caption is GBK and Gbk converts the
    // literal, so the whole result is GBK.
    return caption + "  (" + std::to_string(secondsLeft) + Gbk("秒)");
}

void KitMessageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!parentWidget()) {
        // Without an owner Qt leaves the box where the window system puts it; centre it like an owned box.
        if (QScreen *screen = this->screen()) {
            // Moves the box so its centre sits on the centre of the screen's available area;
            // rect().center() is half the box's size.
            move(screen->availableGeometry().center() - rect().center());
        }
    }
}
