/*
 * Entry points for the kit's message boxes. When the test seam is enabled nothing is shown: the
 * next scripted answer is returned and the box is recorded. Otherwise Show runs a KitMessageDialog
 * and ShowSystemStop runs a standard QMessageBox.
 */
#include "platform/kit/KitMessageBox.h"

#include "platform/kit/KitMessageDialog.h"
#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

ShownBox MessageRecord(const std::string &title, const std::string &text, const std::vector<std::string> &buttons,
                       bool system, int countdownButton, int autoCloseMs, int answer)
{
    ShownBox box;
    box.title = title;
    box.text = text;
    box.buttons = buttons;
    box.system = system;
    box.countdownButton = countdownButton;
    box.autoCloseMs = autoCloseMs;
    box.answer = answer;
    return box;
}

} // namespace

namespace KitMessageBox {

int Show(QWidget *owner, const std::string &title, const std::string &text, const std::vector<std::string> &buttons,
         int countdownButton, int autoCloseMs)
{
    std::vector<std::string> offered = buttons.empty() ? std::vector<std::string>{Gbk("确定")} : buttons;
    // A number outside 0 to the button count becomes 0, meaning no count-down button.
    if (countdownButton < 0 || countdownButton > static_cast<int>(offered.size())) {
        countdownButton = 0;
    }
    if (KitTestSeam::IsEnabled()) {
        // Without a scripted answer, the seam answers as the real box would on its own: the
        // count-down button when the box closes by itself, otherwise 0 as if it were closed.
        int timeOutAnswer = autoCloseMs > 0 ? countdownButton : 0;
        int answer = KitTestSeam::TakeNextAnswer().value_or(timeOutAnswer);
        KitTestSeam::Record(MessageRecord(title, text, offered, false, countdownButton, autoCloseMs, answer));
        return answer;
    }
    KitMessageDialog dialog(owner, title, text, offered, countdownButton, autoCloseMs);
    // exec() returns the value the dialog passed to done(): a button number, or 0 on reject.
    return dialog.exec();
}

void ShowSystemStop(QWidget *owner, const std::string &title, const std::string &text)
{
    const std::string &ok = Gbk("确定");
    if (KitTestSeam::IsEnabled()) {
        int answer = KitTestSeam::TakeNextAnswer().value_or(0);
        // Recorded with the system flag set, no count-down and no auto-close; the answer is only
        // recorded, since nothing is returned.
        KitTestSeam::Record(MessageRecord(title, text, {ok}, true, 0, 0, answer));
        return;
    }
    // The platform's standard box, not the skinned dialog; only the OK caption is replaced.
    QMessageBox box(QMessageBox::Critical, FromGbk(title), FromGbk(text), QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("kitSystemMessageBox"));
    box.button(QMessageBox::Ok)->setText(FromGbk(ok));
    box.exec();
}

} // namespace KitMessageBox
