#include "AppFixture.h"
#include "accounts/NewAccountWindow.h"
#include "accounts/SignInWindow.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"

#include <QApplication>
#include <QTest>
#include <initializer_list>
#include <string>

namespace {

class TabOrder : public AppFixture
{
protected:
    struct Press
    {
        Qt::Key key; // Qt::Key_Backtab comes with Shift, as a keyboard sends it
        const char *focusAfter;
    };

    // The name of the window's edit box whose editor has the keyboard focus; "" for none.
    static std::string FocusedBox(QWidget *window)
    {
        for (KitEditBox *box : window->findChildren<KitEditBox *>()) {
            if (box->Editor()->hasFocus()) {
                return box->objectName().toStdString();
            }
        }
        return "";
    }

    // Puts the focus into the start box, then presses each key in the focused editor and checks where it went.
    void ExpectFocusSteps(QWidget *window, const char *start, std::initializer_list<Press> presses)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Find<KitEditBox>(window, start)->FocusBox();
        std::string from = start;
        for (const Press &press : presses) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr) << from;
            const Qt::KeyboardModifiers modifiers = press.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(focused, press.key, modifiers);
            EXPECT_EQ(FocusedBox(window), press.focusAfter) << "key " << press.key << " from " << from;
            from = press.focusAfter;
        }
    }
};

// Tab moves forward through the boxes and from the last back to the first; Shift+Tab moves forward as well.
TEST_F(TabOrder, TabCyclesTheBoxesOfTheSignInAndNewAccountWindows)
{
    StartInNewFolder();
    QWidget *signIn = Window(WindowId::SignIn);
    ASSERT_NE(signIn, nullptr);
    ExpectFocusSteps(signIn, SignInWindowNames::accountBox,
                     {{Qt::Key_Tab, SignInWindowNames::passwordBox},
                      {Qt::Key_Tab, SignInWindowNames::accountBox},
                      {Qt::Key_Backtab, SignInWindowNames::passwordBox},
                      {Qt::Key_Backtab, SignInWindowNames::accountBox}});

    QTest::mouseClick(Find<KitButton>(signIn, SignInWindowNames::newAccountButton), Qt::LeftButton);
    QWidget *newAccount = Window(WindowId::NewAccount);
    ASSERT_NE(newAccount, nullptr);
    ExpectFocusSteps(newAccount, NewAccountWindowNames::accountBox,
                     {{Qt::Key_Tab, NewAccountWindowNames::passwordBox},
                      {Qt::Key_Tab, NewAccountWindowNames::confirmationBox},
                      {Qt::Key_Tab, NewAccountWindowNames::accountBox},
                      {Qt::Key_Backtab, NewAccountWindowNames::passwordBox},
                      {Qt::Key_Backtab, NewAccountWindowNames::confirmationBox},
                      {Qt::Key_Backtab, NewAccountWindowNames::accountBox}});
}

} // namespace
