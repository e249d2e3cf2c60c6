/*
 * Runs the program's first window from start to sign-in. Create runs the first-run preparation,
 * shows the window and fills the boxes from the remembered choices. When the check of DL.edb is
 * due, it is held back until the first paint, and every path that needs DL.edb waits for it
 * through AnswerAccountsCheck. SignIn stores the typed account and password prefix, verifies them,
 * loads the splash and then the main window, and writes the remember switches. After any step that
 * can show a message or load a window, a QPointer tells whether the window still exists before
 * members are touched.
 */
#include "accounts/SignInWindow.h"

#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/CredentialCodec.h"
#include "core/Navigator.h"
#include "core/PasswordChange.h"
#include "core/Paths.h"
#include "core/SessionSecrets.h"
#include "core/Settings.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitCheckBox.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTabCycle.h"
#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/VirtualKeyCodes.h"

#include <QPointer>

SignInWindow::SignInWindow(AppState &appState, Navigator &appNavigator)
    : KitWindow(Gbk("登录"), 350, 179), state(appState), navigator(appNavigator),
      accountLabel(
          new KitLabel(this, QString::fromUtf8(SignInWindowNames::accountLabel), Gbk("账户："), QRect(22, 48, 56, 24))),
      passwordLabel(new KitLabel(this, QString::fromUtf8(SignInWindowNames::passwordLabel), Gbk("密码："),
                                 QRect(22, 88, 56, 24))),
      accountBox(new KitEditBox(this, QString::fromUtf8(SignInWindowNames::accountBox), QRect(67, 45, 168, 31))),
      passwordBox(new KitEditBox(this, QString::fromUtf8(SignInWindowNames::passwordBox), QRect(67, 85, 168, 31))),
      signInButton(
          new KitButton(this, QString::fromUtf8(SignInWindowNames::signInButton), Gbk("登录"), QRect(257, 43, 75, 33))),
      newAccountButton(new KitButton(this, QString::fromUtf8(SignInWindowNames::newAccountButton), Gbk("新建用户"),
                                     QRect(257, 83, 75, 33))),
      rememberAccountBox(new KitCheckBox(this, QString::fromUtf8(SignInWindowNames::rememberAccountBox),
                                         Gbk("保存账号"), QRect(34, 129, 103, 32))),
      rememberPasswordBox(new KitCheckBox(this, QString::fromUtf8(SignInWindowNames::rememberPasswordBox),
                                          Gbk("保存密码"), QRect(137, 129, 103, 32))),
      autoSignInBox(new KitCheckBox(this, QString::fromUtf8(SignInWindowNames::autoSignInBox), Gbk("自动登录"),
                                    QRect(239, 129, 103, 32)))
{
    // Closing deletes the window, so any message shown below can end with the window gone; the
    // QPointer checks guard against that.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(signInButton, &QPushButton::clicked, this, &SignInWindow::OnSignInClicked);
    connect(newAccountButton, &QPushButton::clicked, this, &SignInWindow::OnNewAccountClicked);
    // Tab moves only between the account and password boxes.
    SetTabCycle({accountBox, passwordBox});
    for (KitEditBox *box : {accountBox, passwordBox}) {
        connect(box, &KitEditBox::keyDown, this, &SignInWindow::OnKeyDown);
    }
    // Connected before the loop below, so the remember-password box this handler ticks is recorded
    // together with the clicked box.
    connect(autoSignInBox, &KitCheckBox::clickedByUser, this, &SignInWindow::OnAutoSignInClicked);
    for (KitCheckBox *box : {rememberAccountBox, rememberPasswordBox, autoSignInBox}) {
        // Records only boxes the user clicked; RememberChoices uses this when the switches could
        // not be read.
        connect(box, &KitCheckBox::clickedByUser, this, [this, box] { setByUser.insert(box); });
    }
}

void SignInWindow::Create()
{
    QPointer<SignInWindow> self(this);
    // Kept as a member because AnswerAccountsCheck later completes the same result and tells it.
    setup = PrepareFirstRun(state);
    if (setup.accountsCheckDue) {
        // Its outcome and the rest of the setup's are told together once it has answered, in the order they
        // always had.
        accountsCheck = AccountsCheck::due;
    } else if (!TellFirstRunResult(setup) || !self) {
        // The window is not shown when the setup ends the program, or when the window went during
        // a message.
        return;
    }
    passwordBox->SetMasked(true);
    CentreOnScreen();
    show();
    PlayEffect(-4);

    std::optional<Settings::SignInChoices> choices = Settings::ReadSignInChoices(state);
    // The boxes stay in their default unticked state, and automatic sign-in is skipped for this
    // run.
    if (!choices) {
        // The boxes stay unticked, and the sign-in writes back only what the user sets here.
        choicesUnread = true;
        Tell(UnreadableFileText(SettingsPath(state)) +
             Gbk("“保存账号”“保存密码”“自动登录”的选择没有读出；登录时只记下您在本窗口中重新勾选的选择"));
        return;
    }
    rememberAccountBox->SetChecked(choices->rememberAccount);
    if (choices->rememberAccount) {
        accountBox->SetText(choices->account);
    }
    rememberPasswordBox->SetChecked(choices->rememberPassword);
    if (choices->rememberPassword) {
        passwordBox->SetText(DecodeCredential(choices->passwordCode));
        WipeText(choices->passwordCode);
    }
    autoSignInBox->SetChecked(choices->autoSignIn);
    // Automatic sign-in is skipped once the user has signed out in this run. With no check due it
    // runs now; otherwise OnFirstPaint runs it after the check.
    if (choices->autoSignIn && !state.signedOut) {
        if (accountsCheck == AccountsCheck::answered) {
            SignIn();
        } else {
            signInWhenChecked = true;
        }
    }
}

void SignInWindow::paintEvent(QPaintEvent *event)
{
    KitWindow::paintEvent(event);
    // The flag keeps the deferred check to the first paint only.
    if (!painted) {
        painted = true;
        // Queued: the first frame reaches the screen before the derivation holds the event loop.
        QMetaObject::invokeMethod(this, &SignInWindow::OnFirstPaint, Qt::QueuedConnection);
    }
}

void SignInWindow::OnFirstPaint()
{
    QPointer<SignInWindow> self(this);
    // Stops when the check is still showing its messages, has ended the program, or no sign-in is
    // waiting.
    if (!AnswerAccountsCheck() || !self || !signInWhenChecked) {
        return;
    }
    signInWhenChecked = false;
    SignIn();
}

bool SignInWindow::AnswerAccountsCheck()
{
    // An answered check gives true. A running one gives false, so a call made while its messages
    // are up waits instead of starting a second check.
    if (accountsCheck != AccountsCheck::due) {
        return accountsCheck == AccountsCheck::answered;
    }
    QPointer<SignInWindow> self(this);
    // Marked running before the slow check, so SignIn can tell that a check is under way and queue
    // its request.
    accountsCheck = AccountsCheck::running;
    CheckAccountsDatabase(state, setup);
    if (!TellFirstRunResult(setup) || !self) {
        // On failure the state stays running, and every later call returns false.
        return false;
    }
    accountsCheck = AccountsCheck::answered;
    return true;
}

bool SignInWindow::TellFirstRunResult(const FirstRunResult &result)
{
    QPointer<SignInWindow> self(this);
    // Nothing can be signed into without the settings file and DL.edb: the program ends.
    const auto end = [this, &self](const std::string &message) {
        Tell(message);
        if (self) {
            // The window may already be gone when the message closes; it is deleted only if it
            // still exists.
            deleteLater();
        }
        return false;
    };
    switch (result.status) {
    case FirstRunResult::Status::FolderNotWritable:
        return end(Gbk("无法在程序所在的文件夹“") + ConvertUtf8ToGbk(state.programFolder) +
                   Gbk("”中建立配置文件和账户数据库。请把程序放到一个可以写入的文件夹后再运行"));
    case FirstRunResult::Status::FileUnreadable:
        return end(UnreadableFileText(result.filePath) + Gbk("为了不覆盖它，程序没有写入任何文件。请检查后再运行"));
    case FirstRunResult::Status::NotAFile:
        return end(Gbk("文件“") + ConvertUtf8ToGbk(result.filePath) +
                   Gbk("”不是普通文件（而是文件夹或其他特殊文件），程序无法读取或写入它。请检查后再运行"));
    // Unlike the cases above, the mismatch does not end the program: it falls through and returns
    // true while the window exists.
    case FirstRunResult::Status::AccountsMismatch:
        Tell(Gbk("配置文件与账户数据库DL.edb不再相配（配置文件被删除或建立日期被修改过，或DL.edb已损坏），"
                 "所以无法登录。DL.edb和各账户的记录文件都没有被改动"));
        break;
    case FirstRunResult::Status::Ready:
        if (result.accountsDatabaseCreated) {
            KitMessageBox::Show(this, Gbk("提示 :"),
                                Gbk("请注意！！请解压到一个单独文件夹使用，以方便建立读取数据库！！"));
        }
        break;
    }
    // The autostart note follows the status message in every case that does not end the program.
    if (self && result.autostartFailed) {
        Tell(Gbk("无法写入开机启动项，程序不会随开机启动"));
    }
    // The QPointer converts to false when the window was destroyed during one of the messages.
    return self;
}

void SignInWindow::Tell(const std::string &message)
{
    KitMessageBox::Show(this, Gbk("提示 :"), message, {Gbk("确认")});
}

void SignInWindow::SignIn()
{
    // While the check's messages are up, the request is remembered and OnFirstPaint carries it out
    // once the check answers.
    if (accountsCheck == AccountsCheck::running) {
        signInWhenChecked = true;
        return;
    }
    QPointer<SignInWindow> self(this);
    if (!AnswerAccountsCheck() || !self) {
        return;
    }
    signInWhenChecked = false;
    // When a sign-in is already under way, Entered is false and this request is dropped.
    const CommandGuard guard(signingIn, this);
    if (!guard.Entered()) {
        return;
    }
    // Set before verification. For example, the password "abcdef" stores the prefix "abcd".
    state.signedIn = SignedInUser{accountBox->Text(), TextLeft(passwordBox->Text(), 4)};
    VerifySignIn();
}

void SignInWindow::VerifySignIn()
{
    // The key is rebuilt from the settings file's stamp on every attempt, so a settings file that
    // fails to read blocks sign-in.
    if (!BuildAccountsKey(state)) {
        Tell(UnreadableFileText(SettingsPath(state)) + Gbk("无法登录"));
        return;
    }
    const AccountCheck check = CheckSignIn(state, accountBox->Text(), passwordBox->Text());
    if (check == AccountCheck::unreadable) {
        Tell(UnreadableFileText(AccountsDatabasePath(state)) + Gbk("无法登录"));
        return;
    }
    // A wrong account and a wrong password get the same message.
    if (check != AccountCheck::matched) {
        KitMessageBox::Show(this, Gbk("告警 :"), Gbk("密码或账户错误"), {Gbk("确认")});
        return;
    }
    QPointer<SignInWindow> self(this);
    // Loading the splash can run the event loop, in which this window can be destroyed.
    navigator.Load(WindowId::Splash);
    if (!self) {
        return;
    }
    // Choices are written only after a matched sign-in. A failed write is told, but the main
    // window still loads.
    if (!RememberChoices()) {
        Tell(Gbk("无法写入配置文件，“保存账号”“保存密码”“自动登录”的选择没有记下"));
        if (!self) {
            return;
        }
    }
    navigator.Load(WindowId::Main);
}

// Writes the remember switches from the boxes; the remembered account and password text stay in the file
// while their switch is off, and nothing reads them then. When the switches could not be read, a box that the user
// did not set shows no choice of theirs and is not written. False when a write failed.
bool SignInWindow::RememberChoices()
{
    // With readable switches every box is written. For example, with unread switches the user
    // ticks only auto sign-in: that box and remember-password are written, and the
    // remember-account switch in the file is left alone.
    const auto chosen = [this](KitCheckBox *box) { return !choicesUnread || setByUser.contains(box); };
    bool written = true;
    const bool rememberAccount = rememberAccountBox->IsChecked();
    if (chosen(rememberAccountBox)) {
        // The write comes first in each expression, so every write is tried even after an earlier
        // one failed.
        written = Settings::SetRememberAccount(state, rememberAccount) && written;
        if (rememberAccount) {
            written = Settings::SetRememberedAccount(state, state.signedIn.account) && written;
        }
    }
    const bool rememberPassword = rememberPasswordBox->IsChecked();
    if (chosen(rememberPasswordBox)) {
        written = Settings::SetRememberPassword(state, rememberPassword) && written;
        if (rememberPassword) {
            // The whole typed password is stored encoded, not just the four-byte prefix.
            written = Settings::SetRememberedPasswordCode(state, EncodeCredential(passwordBox->Text())) && written;
        }
    }
    if (chosen(autoSignInBox)) {
        written = Settings::SetAutoSignIn(state, autoSignInBox->IsChecked()) && written;
    }
    return written;
}

void SignInWindow::OnSignInClicked()
{
    SignIn();
}

void SignInWindow::OnNewAccountClicked()
{
    QPointer<SignInWindow> self(this);
    if (!AnswerAccountsCheck() || !self) {
        return;
    }
    navigator.Load(WindowId::NewAccount);
    // Hidden rather than closed, so the program can bring it back when the new-account window
    // goes.
    hide();
}

void SignInWindow::OnKeyDown(int keyCode)
{
    if (keyCode == VirtualKey::Return) {
        SignIn();
    }
}

void SignInWindow::OnAutoSignInClicked()
{
    // Ticking auto sign-in forces remember-password on and counts it as user-set. Unticking leaves
    // remember-password as it is.
    if (autoSignInBox->IsChecked()) {
        rememberPasswordBox->SetChecked(true);
        setByUser.insert(rememberPasswordBox);
    }
}

void SignInWindow::SetAccountText(const std::string &account)
{
    accountBox->SetText(account);
}
