#pragma once

#include "platform/kit/KitWindow.h"

struct AppState;
class Navigator;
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
    SignInWindow(AppState &state, Navigator &navigator);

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
    // Tells what the first-run setup found; false when the program cannot go on (the window is on its way out).
    bool TellFirstRunResult(const struct FirstRunResult &result);
    void VerifySignIn();
    bool RememberChoices();
    void Tell(const std::string &message);

    AppState &state;
    Navigator &navigator;
    bool signingIn = false; // a sign-in runs; a second click or Enter meanwhile is ignored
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
