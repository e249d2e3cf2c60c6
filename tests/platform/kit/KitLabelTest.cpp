/*
 * Tests that KitLabel keeps its caption inside its box by shrinking the font. The label starts on
 * its parent window's font and draws smaller only when the wrapped caption would not fit, never
 * going below KitLabel::MinimumPointSize. TextFits measures the caption as Qt would lay it out,
 * word-wrapped in the label's alignment inside contentsRect, and requires it to fit in both width
 * and height.
 */
#include "platform/kit/KitLabel.h"

#include "platform/kit/KitSkin.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class KitLabelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ApplyKitSkin(*qApp); }

    static bool TextFits(const KitLabel &label)
    {
        // An empty caption needs no room, so it always fits.
        if (label.text().isEmpty()) {
            return true;
        }
        const QRect room = label.contentsRect();
        const QRect needs =
            QFontMetrics(label.font()).boundingRect(room, int(label.alignment()) | int(Qt::TextWordWrap), label.text());
        return needs.width() <= room.width() && needs.height() <= room.height();
    }

    QWidget window;
};

TEST_F(KitLabelTest, ACaptionTooTallForItsBoxIsDrawnSmallerAndOneThatFitsKeepsTheWindowsFont)
{
    const qreal windowSize = window.font().pointSizeF();
    const struct
    {
        const char *name;
        QRect box;
        const char *caption;
        bool smaller;
    } cases[] = {
        {"a count in a box shorter than a line", QRect(0, 0, 70, 14), "12345次", true},
        {"a count in a box of a line", QRect(0, 0, 70, 18), "12345次", false},
        {"two lines in a box of one", QRect(0, 0, 60, 24), "今日使用：", true},
        {"empty", QRect(0, 0, 70, 14), "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitLabel label(&window, QStringLiteral("标签"), ConvertUtf8ToGbk(c.caption), c.box);
        // Polishing applies the skin's style and the inherited font before the size is compared.
        label.ensurePolished();
        EXPECT_TRUE(TextFits(label));
        EXPECT_EQ(label.font().pointSizeF() < windowSize, c.smaller);
        EXPECT_GE(label.font().pointSizeF(), KitLabel::MinimumPointSize);
    }
}

TEST_F(KitLabelTest, TheFontFollowsTheCaptionAndTheBox)
{
    const qreal windowSize = window.font().pointSizeF();
    KitLabel label(&window, QStringLiteral("标签"), std::string(), QRect(0, 0, 70, 14));
    window.show(); // resizing a hidden widget tells it only when it is shown
    EXPECT_EQ(label.font().pointSizeF(), windowSize);
    label.SetCaption(Gbk("12345次"));
    EXPECT_LT(label.font().pointSizeF(), windowSize);
    label.SetCaption(Gbk("次"));
    // A one-character caption fits in a 24 px box again, so the window's font returns; shrinking
    // the box back to 14 px makes the font smaller once more.
    label.resize(70, 24);
    EXPECT_EQ(label.font().pointSizeF(), windowSize);
    label.resize(70, 14);
    EXPECT_LT(label.font().pointSizeF(), windowSize);
}

} // namespace
