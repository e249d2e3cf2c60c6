/*
 * Tests KitFileDialog in two ways. With KitTestSeam enabled, each dialog takes its answer from the
 * queue of scripted file names. It also leaves a ShownBox record of its kind, filter, default
 * extension and initial folder. SetUp and TearDown switch the seam on and off around every seam
 * test. Without the seam the real QFileDialog opens, and a zero-delay timer inspects it and
 * rejects it from inside its modal loop.
 */
#include "platform/kit/KitFileDialog.h"

#include "platform/kit/KitTestSeam.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

class KitFileDialogSeamTest : public ::testing::Test
{
protected:
    void SetUp() override { KitTestSeam::Enable(); }
    void TearDown() override { KitTestSeam::Disable(); }
};

TEST_F(KitFileDialogSeamTest, ScriptedNamesAnswerTheDialogsAndTheirSettingsAreRecorded)
{
    // The filter is a GBK "caption|pattern" pair.
    const std::string filter = Gbk("文本文件（*.txt）|*.txt");
    const struct
    {
        const char *name;
        bool save;
        std::string scripted;
        // std::nullopt marks a cancel, which an empty scripted name stands for.
        std::optional<std::string> chosen;
    } cases[] = {
        {"OpenChosen", false, "/data/list.txt", "/data/list.txt"},
        {"OpenKeepsANameWithoutExtension", false, "/data/list", "/data/list"},
        {"OpenCancelled", false, "", std::nullopt},
        {"SaveChosen", true, "/data/out.txt", "/data/out.txt"},
        {"SaveAddsTheDefaultExtension", true, "/data/out", "/data/out.txt"},
        {"SaveKeepsAnotherExtension", true, "/data/out.csv", "/data/out.csv"},
        {"SaveCancelled", true, "", std::nullopt},
    };
    for (const auto &c : cases) {
        KitTestSeam::ClearShown();
        KitTestSeam::SetNextFileName(c.scripted);
        // Only the save dialog gets the default extension: "/data/out" becomes "/data/out.txt". A
        // name that already has another extension, and any name given to an open dialog, comes
        // back unchanged.
        const std::optional<std::string> chosen =
            c.save ? KitFileDialog::ChooseFileToSave(nullptr, filter, ".txt", "/prog")
                   : KitFileDialog::ChooseFileToOpen(nullptr, filter, "/prog");
        EXPECT_EQ(chosen, c.chosen) << c.name;
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u) << c.name;
        const ShownBox &dialog = KitTestSeam::Shown()[0];
        EXPECT_EQ(dialog.fileDialog, c.save ? ShownBox::FileDialog::save : ShownBox::FileDialog::open) << c.name;
        EXPECT_EQ(dialog.filter, filter) << c.name;
        EXPECT_EQ(dialog.defaultExtension, c.save ? ".txt" : "") << c.name;
        EXPECT_EQ(dialog.initialFolder, "/prog") << c.name;
        EXPECT_TRUE(dialog.scripted) << c.name;
        EXPECT_TRUE(KitTestSeam::Unexpected().empty()) << c.name;
    }
}

// With nothing queued, the dialog answers as if cancelled and is also listed under Unexpected, so
// a test notices a dialog it did not plan for.
TEST_F(KitFileDialogSeamTest, ADialogWithoutAScriptedNameIsCancelledAndUnexpected)
{
    EXPECT_EQ(KitFileDialog::ChooseFileToOpen(nullptr, Gbk("文本文件（*.txt）|*.txt"), "/prog"), std::nullopt);
    ASSERT_EQ(KitTestSeam::Unexpected().size(), 1u);
    EXPECT_EQ(KitTestSeam::Unexpected()[0].fileDialog, ShownBox::FileDialog::open);
}

// Without the seam the real dialog shows, in the initial folder and on the filter; closing it cancels.
TEST(KitFileDialogTest, RealDialogStartsInTheFolderOnTheFilterAndCancels)
{
    QString folder;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString suffix;
    QString shownFilter;
    // The timer fires only once an event loop runs, which is inside the dialog's own modal loop,
    // so the dialog is already open by then. Rejecting the dialog lets ChooseFileToSave return.
    QTimer::singleShot(0, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible()) {
                folder = dialog->directory().absolutePath();
                filters = dialog->nameFilters();
                mode = dialog->acceptMode();
                suffix = dialog->defaultSuffix();
                // "fileTypeCombo" is the type box of Qt's widget-based dialog. If it is not found,
                // shownFilter stays empty and the last check fails.
                if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
                    shownFilter = types->currentText();
                }
                dialog->reject();
            }
        }
    });
    const std::string tmp = QDir::tempPath().toStdString();
    EXPECT_EQ(KitFileDialog::ChooseFileToSave(nullptr, Gbk("文本文件（*.txt）|*.txt"), ".txt", tmp), std::nullopt);
    EXPECT_EQ(folder.toStdString(), QDir(QDir::tempPath()).absolutePath().toStdString());
    // The "caption|pattern" filter becomes Qt's "caption (pattern)" form, and the extension ".txt"
    // becomes the suffix "txt" without its dot.
    EXPECT_EQ(filters, QStringList{QStringLiteral("文本文件（*.txt） (*.txt)")});
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_EQ(shownFilter, QStringLiteral("文本文件（*.txt）")); // the pattern once, as the caption has it
}

} // namespace
