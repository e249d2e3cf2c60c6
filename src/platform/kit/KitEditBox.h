#pragma once

#include "platform/kit/KitInputFilter.h"

#include <QWidget>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class KitLineValidator;

// The kit's edit box: a single-line (QLineEdit) or multi-line (QPlainTextEdit) editor behind one class. Texts are
// GBK. Enter and Tab reach the window through keyDown and are otherwise not processed: Qt's focus chain does not
// move the focus, the window decides. Key events sent to the box itself are handed to its editor.
class KitEditBox : public QWidget
{
    Q_OBJECT

public:
    // The kit's input flags, bits of one number (SetInputFlags): 1 and 2 are the box's own, 4 to 256 the classes of
    // typed characters it refuses (KitInputFilter::Flag).
    enum InputFlag {
        ReadOnly = 1, // the user cannot change the text
        Masked = 2,   // the text is shown masked, as in a password box (a single-line box only)
        NoLower = KitInputFilter::NoLower,
        NoUpper = KitInputFilter::NoUpper,
        NoDigits = KitInputFilter::NoDigits,
        NoDoubleByte = KitInputFilter::NoDoubleByte,
        NoOtherSingleByte = KitInputFilter::NoOtherSingleByte,
        NoDot = KitInputFilter::NoDot,
        NoSpace = KitInputFilter::NoSpace
    };

    KitEditBox(QWidget *parent, const QString &objectName, const QRect &geometry, bool multiLine = false);

    // The text as GBK bytes. Bytes of the text last set that are not GBK (shown as U+FFFD) stay as they were
    // wherever the user has not changed the text.
    std::string Text() const;
    void SetText(const std::string &gbk);
    // The kit's input flags as one number: 1 read-only, 2 masked, 4..256 refuse classes of typed characters.
    void SetInputFlags(int flags);
    int InputFlags() const;
    void SetMasked(bool on);
    void SetReadOnly(bool on);
    // Cap on the GBK byte length of typed and pasted input, never splitting a character; 0 = none. Input cut at
    // the cap shows a short hint, as a character GBK cannot hold does.
    void SetMaxBytes(int bytes);
    void FocusBox();

    bool IsMultiLine() const { return plain != nullptr; }
    QWidget *Editor() const;

signals:
    void keyDown(int keyCode); // virtual-key code (text/VirtualKeyCodes.h), before the key is processed
    void textEdited();         // the user changed the text

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowRefusedHint(const KitInputFilter::Result &result);

    KitInputFilter filter;
    int flags = 0;
    QLineEdit *line = nullptr;
    KitLineValidator *validator = nullptr;
    QPlainTextEdit *plain = nullptr;
    bool insideEditor = false;
    bool settingText = false;
    std::string textSet; // the bytes of a text set with bytes that are not GBK, before the user's changes
};
