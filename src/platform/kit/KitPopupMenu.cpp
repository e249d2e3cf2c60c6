/*
 * A menu whose actions carry their 1-based item number in their data, with a parallel commands
 * vector where item n's command is entry n - 1. Popup runs exec() and returns the number chosen.
 * PopupNonModal shows the menu and reports a choice through itemChosen, emitted from triggered.
 * The waiting flag keeps triggered from emitting during Popup's exec(). When the test seam is
 * enabled, ScriptedAnswer replaces both.
 */
#include "platform/kit/KitPopupMenu.h"

#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QColor>
#include <utility>

namespace {

QString CssColour(QRgb argb)
{
    const QColor colour = QColor::fromRgba(argb);
    // Alpha goes out as an integer from 0 to 255, a form Qt style sheets accept in rgba().
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

KitPopupMenu::KitPopupMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("KitPopupMenu"));
    connect(this, &QMenu::triggered, this, &KitPopupMenu::OnTriggered);
}

int KitPopupMenu::AddItem(const std::string &caption, std::function<void()> command)
{
    // The command is pushed even when empty, so commands stays aligned with the actions. Item
    // numbers come from actions().size(), so only AddItem should add actions, or numbers and
    // commands drift apart.
    commands.push_back(std::move(command));
    // An ampersand in a caption is text, not a keyboard mnemonic.
    QAction *action = addAction(FromGbk(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // After addAction, ItemCount already includes the new action, so the third item added gets 3.
    action->setData(ItemCount());
    return ItemCount();
}

void KitPopupMenu::RunItem(int item)
{
    if (item >= 1 && item <= static_cast<int>(commands.size()) && commands[item - 1]) {
        commands[item - 1]();
    }
}

int KitPopupMenu::ItemCount() const
{
    return static_cast<int>(actions().size());
}

std::string KitPopupMenu::ItemCaption(int item) const
{
    if (item < 1 || item > ItemCount()) {
        return {};
    }
    // Undoes the ampersand doubling, returning the caption as it was given.
    return ToGbk(actions().at(item - 1)->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void KitPopupMenu::SetLook(QRgb textColour, QRgb hotTextColour, int itemHeight)
{
    // Only the item rules: the menu's frame and background stay with the kit style sheet.
    setStyleSheet(QStringLiteral("QMenu#KitPopupMenu::item { color: %1; height: %3px; padding: 0px 16px; }"
                                 "QMenu#KitPopupMenu::item:selected { color: %2; }")
                      .arg(CssColour(textColour), CssColour(hotTextColour))
                      .arg(itemHeight));
}

int KitPopupMenu::Popup(const QPoint &globalPos)
{
    if (KitTestSeam::IsEnabled()) {
        return ScriptedAnswer();
    }
    // While waiting is set, OnTriggered ignores the triggered signal that exec() raises, so Popup
    // emits nothing.
    waiting = true;
    QAction *chosen = exec(globalPos);
    waiting = false;
    // exec() returns null when the menu closes without a choice, which gives 0.
    return ItemNumber(chosen);
}

void KitPopupMenu::PopupNonModal(const QPoint &globalPos)
{
    if (KitTestSeam::IsEnabled()) {
        const int item = ScriptedAnswer();
        // Only an actual item is emitted; 0 stands for a menu closed without a choice, which emits
        // nothing.
        if (item > 0) {
            emit itemChosen(item);
        }
        return;
    }
    popup(globalPos);
}

int KitPopupMenu::ScriptedAnswer()
{
    int answer = KitTestSeam::TakeNextAnswer().value_or(0);
    // A negative answer or one past the last item becomes 0.
    if (answer < 0 || answer > ItemCount()) {
        answer = 0;
    }
    // The recorded box holds only the item captions as buttons and the answer; its title and text
    // stay empty.
    ShownBox box;
    for (int item = 1; item <= ItemCount(); ++item) {
        box.buttons.push_back(ItemCaption(item));
    }
    box.answer = answer;
    KitTestSeam::Record(box);
    return answer;
}

int KitPopupMenu::ItemNumber(const QAction *action) const
{
    // The action's data holds the number AddItem set.
    return action ? action->data().toInt() : 0;
}

void KitPopupMenu::OnTriggered(QAction *action)
{
    if (!waiting) {
        emit itemChosen(ItemNumber(action));
    }
}
