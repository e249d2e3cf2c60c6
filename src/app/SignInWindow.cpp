/*
 * The sign-in window. Creating it runs the first-run setup, fills the boxes from the remembered
 * settings and may sign in at once. A sign-in copies the typed account and the left four of the
 * password into the shared state, then checks the pair against the accounts database. On success
 * it loads the splash window, writes the remember switches and loads the main window. Enter in
 * either box signs in, Tab moves to the other box, and the new-account button loads that window
 * and hides this one.
 */
#include "app/SignInWindow.h"

#include "app/Accounts.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/CredentialCodec.h"
#include "app/NewAccountWindow.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "records/MainWindow.h"
#include "settings/SplashWindow.h"
#include "text/GbkString.h"

namespace {
// Codes as keyDown passes them: 9 is Tab and 13 is Enter, their ASCII values.
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
} // namespace

SignInWindow::SignInWindow(AppState &state)
    : KitWindow(Gbk("登录"), 350, 179), state(state),
      accountLabel(new KitLabel(this, QStringLiteral("标签EX1"), Gbk("账户："), QRect(22, 48, 56, 24))),
      passwordLabel(new KitLabel(this, QStringLiteral("标签EX2"), Gbk("密码："), QRect(22, 88, 56, 24))),
      accountBox(new KitEditBox(this, QStringLiteral("编辑框EX_账户"), QRect(67, 45, 168, 31))),
      passwordBox(new KitEditBox(this, QStringLiteral("编辑框EX_密码"), QRect(67, 85, 168, 31))),
      signInButton(new KitButton(this, QStringLiteral("按钮EX1_登录"), Gbk("登录"), QRect(257, 43, 75, 33))),
      newAccountButton(new KitButton(this, QStringLiteral("按钮EX1_注册"), Gbk("新建用户"), QRect(257, 83, 75, 33))),
      rememberAccountBox(new KitCheckBox(this, QStringLiteral("选择框EX1"), Gbk("保存账号"), QRect(34, 129, 103, 32))),
      rememberPasswordBox(
          new KitCheckBox(this, QStringLiteral("选择框EX2"), Gbk("保存密码"), QRect(137, 129, 103, 32))),
      autoSignInBox(new KitCheckBox(this, QStringLiteral("选择框EX3"), Gbk("自动登录"), QRect(239, 129, 103, 32)))
{
    // Closing deletes the window; OnNewAccountClicked hides it instead, so it lives on for the way
    // back.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(signInButton, &QPushButton::clicked, this, &SignInWindow::OnSignInClicked);
    connect(newAccountButton, &QPushButton::clicked, this, &SignInWindow::OnNewAccountClicked);
    connect(accountBox, &KitEditBox::keyDown, this, &SignInWindow::OnAccountKeyDown);
    connect(passwordBox, &KitEditBox::keyDown, this, &SignInWindow::OnPasswordKeyDown);
    connect(autoSignInBox, &KitCheckBox::clickedByUser, this, &SignInWindow::OnAutoSignInClicked);
}

void SignInWindow::Create()
{
    FirstRunSetup(state, this);
    passwordBox->SetMasked(true);
    CentreOnScreen();
    show();
    PlayEffect(-4);

    // Each switch sets its box and decides whether the stored text is read; with the switch off
    // the box stays empty even though text may be stored.
    const bool rememberAccount = AppSettings::IsOn(state, "是否保存", "保存账号");
    rememberAccountBox->SetChecked(rememberAccount);
    if (rememberAccount) {
        accountBox->SetText(AppSettings::Read(state, "账号", "账号"));
    }
    const bool rememberPassword = AppSettings::IsOn(state, "是否保存", "保存密码");
    rememberPasswordBox->SetChecked(rememberPassword);
    if (rememberPassword) {
        // The stored text is what EncodeCredential made in RememberChoices; decoding gives back
        // the typed password.
        passwordBox->SetText(DecodeCredential(AppSettings::Read(state, "代码", "代码")));
    }
    const bool autoSignIn = AppSettings::IsOn(state, "是否保存", "自动登录");
    autoSignInBox->SetChecked(autoSignIn);
    // Runs after both boxes are filled, so it signs in with whatever they now hold.
    if (autoSignIn) {
        SignIn();
    }
}

void SignInWindow::SignIn()
{
    // Set before the check, so a refused attempt still leaves the typed account and prefix in the
    // state.
    state.signedInAccount = accountBox->Text();
    state.passwordPrefix = TextLeft(passwordBox->Text(), 4);
    VerifySignIn();
}

void SignInWindow::VerifySignIn()
{
    // Rebuilt from the settings file's creation stamp before the accounts database is opened under
    // it.
    BuildAccountsKey(state);
    // The boxes are read again, so the whole password is checked, not the four-long prefix kept in
    // the state.
    if (!VerifyAccount(state, accountBox->Text(), passwordBox->Text())) {
        // Reached on both a wrong pair and a database that could not be read, since VerifyAccount
        // is true only on a match.
        KitMessageBox::Show(this, Gbk("告警 :"), Gbk("密码或账户错误"), {Gbk("确认")});
        return;
    }
    state.Load<SplashWindow>(state.splashWindow);
    // Written only after a passed check, so a refused attempt leaves the settings as they were.
    RememberChoices();
    state.Load<MainWindow>(state.mainWindow, state);
}

// Writes the remember switches from the boxes; the remembered account and password text stay in the file
// while their switch is off, and nothing reads them then.
void SignInWindow::RememberChoices()
{
    if (rememberAccountBox->IsChecked()) {
        AppSettings::SetSwitch(state, "是否保存", "保存账号", true);
        AppSettings::Write(state, "账号", "账号", state.signedInAccount);
    } else {
        AppSettings::SetSwitch(state, "是否保存", "保存账号", false);
    }
    if (rememberPasswordBox->IsChecked()) {
        const std::string code = EncodeCredential(passwordBox->Text());
        AppSettings::SetSwitch(state, "是否保存", "保存密码", true);
        AppSettings::Write(state, "代码", "代码", code);
    } else {
        AppSettings::SetSwitch(state, "是否保存", "保存密码", false);
    }
    AppSettings::SetSwitch(state, "是否保存", "自动登录", autoSignInBox->IsChecked());
}

void SignInWindow::OnSignInClicked()
{
    SignIn();
}

void SignInWindow::OnNewAccountClicked()
{
    state.Load<NewAccountWindow>(state.newAccountWindow, state);
    // Hidden, not closed: closing would delete this window.
    hide();
}

void SignInWindow::OnAccountKeyDown(int keyCode)
{
    if (keyCode == keyEnter) {
        SignIn();
    } else if (keyCode == keyTab) {
        passwordBox->FocusBox();
    }
}

void SignInWindow::OnPasswordKeyDown(int keyCode)
{
    if (keyCode == keyEnter) {
        SignIn();
    } else if (keyCode == keyTab) {
        accountBox->FocusBox();
    }
}

void SignInWindow::OnAutoSignInClicked()
{
    if (autoSignInBox->IsChecked()) {
        // Auto sign-in needs the password at the next start, so ticking it also ticks remember
        // password; unticking leaves that box alone.
        rememberPasswordBox->SetChecked(true);
    }
}

void SignInWindow::SetAccountText(const std::string &account)
{
    accountBox->SetText(account);
}
