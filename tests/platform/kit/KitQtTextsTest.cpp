#include "platform/kit/KitQtTexts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Qt's texts go back to English after each test, so that no other test depends on the order of the tests.
class KitQtTextsTest : public ::testing::Test
{
protected:
    void TearDown() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>()); }
};

TEST_F(KitQtTextsTest, QtsOwnButtonsAndFileDialogsSpeakChinese)
{
    ASSERT_TRUE(LoadQtChineseTexts()) << "Qt's Chinese translations (qt6-translations-l10n) are not installed";
    EXPECT_TRUE(LoadQtChineseTexts()); // once is enough
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator *>().size(), 1);

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));

    // The dialog of the export, as Qt draws it itself.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("另存为"));
    QLabel *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
}

} // namespace
