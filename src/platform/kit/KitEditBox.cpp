#include "platform/kit/KitEditBox.h"

#include "platform/kit/KitBalloonTip.h"
#include "platform/kit/KitKeyCode.h"
#include "platform/kit/KitLineValidator.h"
#include "platform/kit/KitPlainTextEditor.h"
#include "text/Encoding.h"
#include "text/GbkEdit.h"
#include "text/VirtualKeyCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace {

constexpr int refusedHintMs = 1500;

} // namespace

KitEditBox::KitEditBox(QWidget *parent, const QString &objectName, const QRect &geometry, bool multiLine)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto onRefused = [this](const KitInputFilter::Result &result) { ShowRefusedHint(result); };
    if (multiLine) {
        plain = new KitPlainTextEditor(filter, onRefused, this);
        connect(plain, &QPlainTextEdit::textChanged, this, [this] {
            if (!settingText) {
                emit textEdited();
            }
        });
    } else {
        line = new QLineEdit(this);
        validator = new KitLineValidator(filter, onRefused, line);
        line->setValidator(validator);
        connect(line, &QLineEdit::textChanged, validator, &KitLineValidator::SetBaseline);
        connect(line, &QLineEdit::textEdited, this, &KitEditBox::textEdited);
    }
    Editor()->setObjectName(QStringLiteral("kitEditor"));
    Editor()->installEventFilter(this);
    setFocusProxy(Editor());
    setGeometry(geometry);
}

QWidget *KitEditBox::Editor() const
{
    return line ? static_cast<QWidget *>(line) : plain;
}

std::string KitEditBox::Text() const
{
    const QString text = line ? line->text() : plain->toPlainText();
    return textSet.empty() ? ToGbk(text) : ToGbkKeepingUntouched(textSet, text);
}

void KitEditBox::SetText(const std::string &gbk)
{
    const QString shown = FromGbk(gbk);
    // Only a text with bytes that are not GBK is kept aside: no further copy of ordinary values.
    textSet = shown.contains(QChar::ReplacementCharacter) ? gbk : std::string();
    settingText = true;
    if (line) {
        validator->SetBypass(true);
        line->setText(shown);
        validator->SetBypass(false);
    } else {
        plain->setPlainText(shown);
    }
    settingText = false;
}

void KitEditBox::SetInputFlags(int newFlags)
{
    flags = newFlags;
    filter.SetFlags(newFlags);
    if (line) {
        line->setReadOnly(flags & ReadOnly);
        line->setEchoMode(flags & Masked ? QLineEdit::Password : QLineEdit::Normal);
    } else {
        plain->setReadOnly(flags & ReadOnly); // a multi-line box has no masked form
        plain->style()->polish(plain);        // the skin styles read-only boxes by property
    }
}

int KitEditBox::InputFlags() const
{
    return flags;
}

void KitEditBox::SetMasked(bool on)
{
    SetInputFlags(on ? flags | Masked : flags & ~Masked);
}

void KitEditBox::SetReadOnly(bool on)
{
    SetInputFlags(on ? flags | ReadOnly : flags & ~ReadOnly);
}

void KitEditBox::SetMaxBytes(int bytes)
{
    filter.SetMaxBytes(bytes);
}

void KitEditBox::FocusBox()
{
    Editor()->setFocus(Qt::OtherFocusReason);
}

namespace {

bool IsKeyInput(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
           event->type() == QEvent::InputMethod;
}

} // namespace

bool KitEditBox::event(QEvent *event)
{
    if (!IsKeyInput(event)) {
        return QWidget::event(event);
    }
    if (insideEditor) {
        // The editor did not want it and Qt passes it up: let the window have it, not the editor again.
        event->ignore();
        return false;
    }
    QCoreApplication::sendEvent(Editor(), event);
    event->accept(); // the editor's own pass already went up the parent chain
    return true;
}

// Every key event of the editor goes through here once: keyDown first, then Tab and single-line Enter stop, and
// anything else is handed to the editor in one nested dispatch, during which what the editor ignores passes the box
// and goes on to the window.
bool KitEditBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Editor() || !IsKeyInput(event) || insideEditor) {
        return QWidget::eventFilter(watched, event);
    }
    QPointer<KitEditBox> self(this);
    if (event->type() == QEvent::KeyPress) {
        int code = ToVirtualKey(static_cast<QKeyEvent *>(event)->key());
        if (code != 0) {
            emit keyDown(code);
        }
        if (!self || code == VirtualKey::Tab || (code == VirtualKey::Return && line)) {
            return true;
        }
    }
    insideEditor = true;
    QCoreApplication::sendEvent(Editor(), event);
    if (self) {
        insideEditor = false;
    }
    event->accept();
    return true;
}

void KitEditBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Editor()->setGeometry(rect());
}

void KitEditBox::ShowRefusedHint(const KitInputFilter::Result &result)
{
    const std::string hint = result.refusedUnholdable
                                 ? Gbk("不支持该字符")
                                 : Gbk("最多") + std::to_string(filter.MaxBytes()) + Gbk("个字节（一个汉字占2个字节）");
    ShowBalloonTip(mapToGlobal(QPoint(0, height())), std::string(), hint, refusedHintMs);
}
