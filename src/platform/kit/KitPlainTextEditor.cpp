/*
 * Intercepts three input routes of QPlainTextEdit: key presses that carry printable text,
 * input-method commits, and paste or drop. Each route sends its text through the shared
 * KitInputFilter, then either lets the base class proceed or inserts the filtered text itself. The
 * kept bytes are the whole document minus the current selection, which the insertion replaces.
 */
#include "platform/kit/KitPlainTextEditor.h"

#include <QKeyEvent>
#include <QMimeData>

KitPlainTextEditor::KitPlainTextEditor(const KitInputFilter &inputFilter,
                                       std::function<void(const KitInputFilter::Result &)> onRefusedInput,
                                       QWidget *parent)
    : QPlainTextEdit(parent), filter(inputFilter), onRefused(std::move(onRefusedInput))
{
}

KitInputFilter::Result KitPlainTextEditor::Filter(const QString &text) const
{
    int keptBytes = 0;
    if (filter.MaxBytes() > 0) {
        // The selection is about to be replaced by the insertion, so its bytes are not counted as
        // kept.
        keptBytes = KitInputFilter::GbkBytes(toPlainText()) - KitInputFilter::GbkBytes(textCursor().selectedText());
    }
    KitInputFilter::Result result = filter.Filter(text, keptBytes);
    if ((result.refusedUnholdable || result.cutAtLimit) && onRefused) {
        onRefused(result);
    }
    return result;
}

void KitPlainTextEditor::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shortcuts with Ctrl, Alt or Meta, and keys whose text is not printable (Enter, Backspace,
    // arrows), go to the base class unfiltered.
    bool isText = !typed.isEmpty() && !chord && (typed.at(0).isPrint() || typed.at(0).isHighSurrogate());
    if (!isText || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    KitInputFilter::Result result = Filter(typed);
    // When nothing was refused, the base class inserts the key as usual.
    if (result.text == typed) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!result.text.isEmpty()) {
        // insertPlainText replaces the selection; when nothing is left to insert, the key press is
        // simply swallowed.
        insertPlainText(result.text);
    }
    event->accept();
}

void KitPlainTextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The preedit string and attributes are copied unchanged; only the commit string is filtered,
    // over the same replacement range.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(Filter(event->commitString()).text, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void KitPlainTextEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Data without text, such as an image, goes to the base class. Filtered text is inserted as
    // plain text, so rich formatting is dropped.
    insertPlainText(Filter(source->text()).text);
}
