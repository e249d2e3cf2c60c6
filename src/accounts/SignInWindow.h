#pragma once

#include "core/AccountsDatabase.h"
#include "platform/kit/KitWindow.h"

#include <QSet>

struct AppState;
class Navigator;
class KitButton;
class KitCheckBox;
class KitEditBox;
class KitLabel;

// The object names of the sign-in window's controls.
namespace SignInWindowNames {
inline constexpr char accountLabel[] = "标签EX1";
inline constexpr char passwordLabel[] = "标签EX2";
inline constexpr char accountBox[] = "编辑框EX_账户";
inline constexpr char passwordBox[] = "编辑框EX_密码";
inline constexpr char signInButton[] = "按钮EX1_登录";
inline constexpr char newAccountButton[] = "按钮EX1_注册";
inline constexpr char rememberAccountBox[] = "选择框EX1";
inline constexpr char rememberPasswordBox[] = "选择框EX2";
inline constexpr char autoSignInBox[] = "选择框EX3";
} // namespace SignInWindowNames

// The program's first window: account and password, the three remember boxes, sign-in and the way to a new
// account. Its creation runs the first-run setup and, when asked to, signs in at once. The setup's check that
// DL.edb opens with its key costs a key derivation: it runs once the window has been drawn, and whatever needs
// DL.edb (a sign-in, automatic or not, and the way to a new account) waits for its answer.
class SignInWindow : public KitWindow
{
    Q_OBJECT
public:
    SignInWindow(AppState &appState, Navigator &appNavigator);

    // The creation handler; run by the loader once the window is reachable.
    void Create();

    // The sign-in attempt: keeps the typed account and password prefix as the signed-in state, then checks them.
    void SignIn();

    // Registration puts the new account's name into the account box.
    void SetAccountText(const std::string &account);

    // True once the check of DL.edb has answered and its messages are told, or when none was due.
    bool AccountsCheckAnswered() const { return accountsCheck == AccountsCheck::answered; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void OnSignInClicked();
    void OnNewAccountClicked();
    void OnKeyDown(int keyCode);
    void OnAutoSignInClicked();
    void OnFirstPaint();

private:
    enum class AccountsCheck { answered, due, running };

    // Makes the check of DL.edb when it is due and tells its outcome. True when it has answered and the window is
    // still there; false meanwhile (its messages are up) or when the window went.
    bool AnswerAccountsCheck();
    // Tells what the first-run setup found; false when the program cannot go on (the window is on its way out).
    bool TellFirstRunResult(const struct FirstRunResult &result);
    void VerifySignIn();
    bool RememberChoices();
    void Tell(const std::string &message);

    AppState &state;
    Navigator &navigator;
    bool signingIn = false; // a sign-in runs; a second click or Enter meanwhile is ignored
    FirstRunResult setup;
    AccountsCheck accountsCheck = AccountsCheck::answered;
    bool painted = false;
    bool signInWhenChecked = false; // automatic sign-in, or a sign-in asked for while the check told its outcome
    bool choicesUnread = false;     // the remember switches could not be read from the settings file
    QSet<KitCheckBox *> setByUser;  // the remember boxes the user clicked (or that followed such a click)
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
