/*
 * With the program's own skin applied, checks that the settings window's and the update notice's
 * close buttons draw the frame's close mark. It also checks that clicking them only hides their
 * window.
 */
#include "CloseMark.h"
#include "SignedInFixture.h"
#include "app/ProgramEntry.h"
#include "settings/SettingsWindow.h"
#include "settings/UpdateNoticeWindow.h"

#include <QApplication>

namespace {

class CloseButtons : public SignedInFixture
{
protected:
    void SetUp() override
    {
        // The skin is set before the fixture starts the program, so the windows are built with it.
        SetUpApplication(*qApp); // the program's own skin
        SignedInFixture::SetUp();
    }
};

// The settings window and the update notice have close buttons of their own over the frame's caption buttons.
TEST_F(CloseButtons, TheWindowsOwnCloseButtonsShowTheFramesCloseMarkAndHideTheWindow)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    // Loaded explicitly so that Window finds the update notice below.
    program->Load(WindowId::UpdateNotice);
    const struct
    {
        WindowId id;
        const char *closeButton;
    } windows[] = {
        {WindowId::Settings, SettingsWindowNames::closeButton},
        {WindowId::UpdateNotice, UpdateNoticeWindowNames::hideButton},
    };
    for (const auto &[id, closeButton] : windows) {
        QWidget *window = Window(id);
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        Settle();
        auto *close = Find<KitButton>(window, closeButton);
        ASSERT_NE(close, nullptr);
        // An empty string from CloseMarkProblem means the mark matched.
        EXPECT_EQ(CloseMarkProblem(*window, *close), "");
        QTest::mouseClick(close, Qt::LeftButton);
        Settle();
        // The same pointer shows the window was hidden, not deleted and reloaded.
        EXPECT_EQ(Window(id), window); // hidden, still loaded
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
