/*
 * Checks that SetUpApplication keeps the program running after its last window closes and sets the
 * kit's font family. It also checks that Qt's own button texts and file-dialog texts come out in
 * Chinese.
 */
#include "app/ProgramEntry.h"
#include "platform/kit/KitSkin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ProgramSetup, QtsOwnTextsAreChineseInTheKitsFont)
{
    SetUpApplication(*qApp);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QApplication::font().family(), QString::fromLatin1(kitFontFamily));

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The export's dialog as Qt draws it.
    QFileDialog dialog;
    // Qt's own dialog is needed, since only it has the lookInLabel child inspected below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("另存为"));
    QLabel *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
}

} // namespace
