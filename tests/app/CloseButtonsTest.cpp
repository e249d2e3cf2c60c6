#include "CloseMark.h"
#include "SignedInFixture.h"
#include "app/ProgramEntry.h"

#include <QApplication>

namespace {

class CloseButtons : public SignedInFixture
{
protected:
    void SetUp() override
    {
        SetUpApplication(*qApp); // the program's own skin
        SignedInFixture::SetUp();
    }
};

// The settings window and the update notice have close buttons of their own over the frame's caption buttons.
TEST_F(CloseButtons, TheWindowsOwnCloseButtonsShowTheFramesCloseMarkAndHideTheWindow)
{
    SignInAs("alice", "secret1");
    ASSERT_NE(Main(), nullptr);
    program->Load(WindowId::UpdateNotice);
    for (WindowId id : {WindowId::Settings, WindowId::UpdateNotice}) {
        QWidget *window = Window(id);
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->metaObject()->className());
        window->show();
        Settle();
        auto *close = Find<KitButton>(window, "按钮EX3");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(CloseMarkProblem(*window, *close), "");
        QTest::mouseClick(close, Qt::LeftButton);
        Settle();
        EXPECT_EQ(Window(id), window); // hidden, still loaded
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
