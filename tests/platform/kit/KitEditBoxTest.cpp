/*
 * Exercises KitEditBox, an edit box whose text goes in and comes out as GBK-encoded std::string,
 * inside a real QWidget window. MakeBox stacks the boxes as children of the window. Type and Paste
 * feed input the way a keyboard and the clipboard would, and the tests compare Text() against GBK
 * bytes. Input flags filter what the user types or pastes but not text set through SetText. Input
 * over the byte cap, and characters GBK cannot encode, are refused with a KitBalloonTip hint.
 * Tests that need focus or the hint call ShowWindow first.
 */
#include "platform/kit/KitEditBox.h"

#include "platform/kit/KitBalloonTip.h"
#include "platform/kit/KitSkin.h"
#include "text/Encoding.h"
#include "text/VirtualKeyCodes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown, active window holding two boxes, so that focus and key routing behave as on screen.
class KitEditBoxTest : public ::testing::Test
{
protected:
    // The skin is applied to the application once, before any test of the suite builds a box.
    static void SetUpTestSuite() { ApplyKitSkin(*qApp); }

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        // This leaves room for three stacked boxes, which sit at y = 10, 70 and 130.
        window->resize(400, 200);
    }

    KitEditBox *MakeBox(const QString &name, bool multiLine = false)
    {
        // The counter places each new box 60 px below the previous one, the first at y 10 and the
        // second at y 70. A multi-line box is 50 px tall and a single-line one 30. The window owns
        // the box as its Qt parent, so a test may delete a box early or leave it to the window.
        auto *box =
            new KitEditBox(window.get(), name, QRect(10, 10 + 60 * boxes++, 200, multiLine ? 50 : 30), multiLine);
        return box;
    }

    void ShowWindow()
    {
        window->show();
        window->activateWindow();
        // Focus-dependent checks mean nothing until the window is active, so a window that never
        // becomes active fails the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // One key event per character, as a keyboard or input method delivers it. QTest::keyClicks covers ASCII only;
    // other characters, a surrogate pair included, arrive as one key event carrying the character.
    static void Type(QWidget *target, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A high surrogate starts a pair, so the character takes two code units and i skips
            // the low half. For "a" followed by a two-unit character: at i = 0 "a" is sent; at i =
            // 1 units 1 and 2 are taken together; the loop then moves on to 3.
            qsizetype width = text.at(i).isHighSurrogate() ? 2 : 1;
            QString character = text.mid(i, width);
            i += width - 1;
            // Only the first code unit is checked, and a surrogate is never below 0x80, so a pair
            // always takes the key-event path.
            if (character.at(0).unicode() < 0x80) {
                QTest::keyClicks(target, character);
            } else {
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, character, Qt::NoModifier);
            }
        }
    }

    static void Paste(KitEditBox *box, const QString &text)
    {
        // The paste goes through the system clipboard, so it overwrites whatever the clipboard
        // held, and it reaches the box only through the box's own Ctrl+V handling.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<QWidget> window;
    int boxes = 0;
};

// Each case runs twice, once per kind of box, and the typed box and the pasted box must end with
// the same text. Read from the cases: 1 makes the box read-only, 2 masks it without filtering, 4
// drops lower-case letters, 8 drops upper-case ones, 16 drops digits, 32 drops double-byte
// characters, 64 drops other one-byte characters, 128 drops "." and 256 drops the space. The value
// 42 combines 2, 8 and 32.
TEST_F(KitEditBoxTest, FlagsDecideWhatTypedAndPastedTextLeavesInTheBox)
{
    struct Case
    {
        int flags;
        const char *typed;    // UTF-8
        const char *expected; // UTF-8
    };
    const Case cases[] = {
        {0, "aB1中 .!", "aB1中 .!"},
        // the new-account password boxes: masked, no upper case, no double-byte
        {42, "aB1中", "a1"},
        {4, "aBc1", "B1"},
        {8, "aBc1", "ac1"},
        {16, "a1b2", "ab"},
        {32, "a中b文，", "ab"},
        // other one-byte characters: not letters, digits, "." or the space
        {64, "a!b@1. _", "ab1. "},
        {128, "1.5", "15"},
        {256, "a b", "ab"},
        {4 | 8 | 16, "aB1.", "."},
        // read-only
        {1, "abc", ""},
        {2, "aB1中", "aB1中"},
    };
    for (bool multiLine : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << (multiLine ? " multi-line" : " single-line"));
            KitEditBox *typedBox = MakeBox(QStringLiteral("typed"), multiLine);
            KitEditBox *pastedBox = MakeBox(QStringLiteral("pasted"), multiLine);
            typedBox->SetInputFlags(c.flags);
            pastedBox->SetInputFlags(c.flags);
            EXPECT_EQ(typedBox->InputFlags(), c.flags);

            Type(typedBox, QString::fromUtf8(c.typed));
            Paste(pastedBox, QString::fromUtf8(c.typed));

            // The expected UTF-8 text is converted first, so the comparison is on the GBK bytes
            // that Text returns.
            EXPECT_EQ(typedBox->Text(), ConvertUtf8ToGbk(c.expected));
            EXPECT_EQ(pastedBox->Text(), ConvertUtf8ToGbk(c.expected));
            delete typedBox;
            delete pastedBox;
            // Resetting the counter puts the next pair back at the top of the window, since the
            // deleted boxes no longer take any room.
            boxes = 0;
        }
    }
}

TEST_F(KitEditBoxTest, MaskedFlagHidesTheTextAndCanBeSwitchedOff)
{
    KitEditBox *box = MakeBox(QStringLiteral("编辑框EX_密码"));
    auto *editor = qobject_cast<QLineEdit *>(box->Editor());
    ASSERT_NE(editor, nullptr);
    box->SetInputFlags(42);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    // Clearing the mask removes 2 from the flags, so 42 becomes 40; setting read-only below adds
    // 1, giving 41.
    box->SetMasked(false);
    EXPECT_EQ(box->InputFlags(), 40);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
    box->SetReadOnly(true);
    EXPECT_EQ(box->InputFlags(), 41);
    EXPECT_TRUE(editor->isReadOnly());
}

TEST_F(KitEditBoxTest, ProgramTextIsNotFilteredAndDoesNotCountAsAnEdit)
{
    KitEditBox *box = MakeBox(QStringLiteral("box"));
    box->SetInputFlags(42);
    // SetText must not emit textEdited; only the typed input below counts as an edit.
    QSignalSpy edits(box, &KitEditBox::textEdited);
    box->SetText(Gbk("Ab中"));
    EXPECT_EQ(box->Text(), Gbk("Ab中"));
    EXPECT_EQ(edits.count(), 0);
    Type(box, QStringLiteral("cD"));
    // With flags 42, the typed "D" is dropped as upper case and "c" is kept, while the upper-case
    // "A" and the double-byte character set by the program both stay.
    EXPECT_EQ(box->Text(), Gbk("Ab中c"));
    EXPECT_GE(edits.count(), 1);
}

// Bytes that are not GBK (UTF-8 here) show as U+FFFD; they come back as they were wherever nothing was typed.
TEST_F(KitEditBoxTest, BytesThatAreNotGbkComeBackUntouched)
{
    const std::string original = "ab\xE4\xB8\xAD\xE6\x96\x87"
                                 "c";
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
        KitEditBox *box = MakeBox(QStringLiteral("box"), multiLine);
        ShowWindow();
        box->SetText(original);
        // Text returns the original bytes, not an encoding of the U+FFFD shown in their place.
        EXPECT_EQ(box->Text(), original);
        QTest::keyClick(box, Qt::Key_Home);
        Type(box, QStringLiteral("x"));
        EXPECT_EQ(box->Text(), "x" + original);

        box->SetText(Gbk("工作"));
        Type(box, QStringLiteral("y"));
        // After SetText, typing without moving the cursor puts "y" at the end in the single-line
        // box and at the start in the multi-line box.
        EXPECT_EQ(box->Text(), multiLine ? Gbk("y工作") : Gbk("工作y"));
    }
}

TEST_F(KitEditBoxTest, CharactersGbkCannotHoldAreRefusedWithAHint)
{
    const QString withEmoji = QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                "b");
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
        KitEditBox *typed = MakeBox(QStringLiteral("typed"), multiLine);
        KitEditBox *pasted = MakeBox(QStringLiteral("pasted"), multiLine);
        ShowWindow();

        Type(typed, withEmoji);
        // The hint appears while typing; the pasted box is checked only by its text.
        ASSERT_NE(KitBalloonTip::Current(), nullptr);
        EXPECT_EQ(KitBalloonTip::Current()->Text(), QStringLiteral("不支持该字符"));
        Paste(pasted, withEmoji);

        // In both boxes the character GBK cannot hold is dropped and the rest of the input is
        // kept.
        EXPECT_EQ(typed->Text(), "ab");
        EXPECT_EQ(pasted->Text(), "ab");
        KitBalloonTip::Current()->close();
    }
}

TEST_F(KitEditBoxTest, MaxBytesCapsTypedAndPastedInputInGbkBytes)
{
    KitEditBox *box = MakeBox(QStringLiteral("box"));
    box->SetMaxBytes(5);
    Type(box, QStringLiteral("ab中文"));
    // In GBK each letter takes one byte and each Chinese character two. "ab中" is 4 bytes, and
    // adding "文" would make 6, which is over 5, so "文" is refused. Backspace leaves "ab" at 2
    // bytes, so only "cde" of the pasted "cdef" fits in the 3 bytes left.
    EXPECT_EQ(box->Text(), Gbk("ab中"));
    QTest::keyClick(box, Qt::Key_Backspace);
    Paste(box, QStringLiteral("cdef"));
    EXPECT_EQ(box->Text(), "abcde");
}

TEST_F(KitEditBoxTest, InputCutAtTheCapShowsAHintThatNamesIt)
{
    KitEditBox *box = MakeBox(QStringLiteral("box"));
    box->SetMaxBytes(4);
    ShowWindow();
    if (KitBalloonTip *left = KitBalloonTip::Current()) {
        left->close(); // from an earlier test
    }
    Type(box, QStringLiteral("abc"));
    // Three bytes stay under the cap of 4, so no hint shows yet.
    EXPECT_EQ(KitBalloonTip::Current(), nullptr);
    Type(box, QStringLiteral("中")); // 3 + 2 bytes: refused whole, never split
    EXPECT_EQ(box->Text(), "abc");
    ASSERT_NE(KitBalloonTip::Current(), nullptr);
    EXPECT_EQ(KitBalloonTip::Current()->Text(), QStringLiteral("最多4个字节（一个汉字占2个字节）"));
    KitBalloonTip::Current()->close();
}

TEST_F(KitEditBoxTest, TabAndEnterGoToTheWindowAndTabDoesNotMoveTheFocusByItself)
{
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
        KitEditBox *first = MakeBox(QStringLiteral("first"), multiLine);
        KitEditBox *second = MakeBox(QStringLiteral("second"), multiLine);
        ShowWindow();
        first->FocusBox();
        // FocusBox puts the keyboard focus on the inner editor, not on the KitEditBox itself.
        ASSERT_EQ(QApplication::focusWidget(), first->Editor());
        QSignalSpy keys(first, &KitEditBox::keyDown);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), first->Editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);

        // Every key, Tab and Return included, reaches the window as a keyDown carrying its
        // virtual-key code, in the order the keys were pressed.
        ASSERT_EQ(keys.count(), 4);
        EXPECT_EQ(keys.at(0).at(0).toInt(), VirtualKey::Tab);
        EXPECT_EQ(keys.at(1).at(0).toInt(), VirtualKey::Return);
        EXPECT_EQ(keys.at(2).at(0).toInt(), VirtualKey::Escape);
        EXPECT_EQ(keys.at(3).at(0).toInt(), VirtualKey::A);
        EXPECT_EQ(first->Text(), multiLine ? "\na" : "a"); // a multi-line box keeps its own line break

        // The window decides where Tab leads.
        QObject::connect(first, &KitEditBox::keyDown, second, [second](int key) {
            if (key == VirtualKey::Tab) {
                second->FocusBox();
            }
        });
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), second->Editor());
        delete first;
        delete second;
        boxes = 0;
    }
}

} // namespace
