#pragma once

#include "platform/kit/KitWindow.h"

struct AppState;
class KitButton;
class KitCheckBox;
class KitEditBox;
class KitLabel;

// The program's first window: account and password, the three remember boxes, sign-in and the way to a new
// account. Its creation runs the first-run setup and, when asked to, signs in at once.
class SignInWindow : public KitWindow
{
    Q_OBJECT
public:
    explicit SignInWindow(AppState &state);

    // The creation handler; run by the loader once the window is reachable.
    void Create();

    // The sign-in attempt: keeps the typed account and password prefix as the signed-in state, then checks them.
    void SignIn();

    // Registration puts the new account's name into the account box.
    void SetAccountText(const std::string &account);

private slots:
    void OnSignInClicked();
    void OnNewAccountClicked();
    void OnAccountKeyDown(int keyCode);
    void OnPasswordKeyDown(int keyCode);
    void OnAutoSignInClicked();

private:
    void VerifySignIn();
    void RememberChoices();

    AppState &state;
    KitLabel *accountLabel;
    KitLabel *passwordLabel;
    KitEditBox *accountBox;
    KitEditBox *passwordBox;
    KitButton *signInButton;
    KitButton *newAccountButton;
    KitCheckBox *rememberAccountBox;
    KitCheckBox *rememberPasswordBox;
    KitCheckBox *autoSignInBox;
};
