/*
 * Collects a new account name and its password twice, checks them in a fixed order, and registers
 * the account through the free RegisterAccount function. Pressing Return in any of the three boxes
 * or clicking the button leads to Register. Register does the work only when the CommandGuard on
 * registering lets it in. The window deletes itself on close, so after each message box a QPointer
 * is checked before any member is touched. On success the account is signed in, registered is
 * emitted and the window schedules its own deletion.
 */
#include "accounts/NewAccountWindow.h"

#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTabCycle.h"
#include "text/Encoding.h"
#include "text/GbkString.h"
#include "text/VirtualKeyCodes.h"

#include <QPointer>

namespace {

// Masked, no upper-case letters, no double-byte characters.
constexpr int passwordInputFlags = KitEditBox::Masked | KitEditBox::NoUpper | KitEditBox::NoDoubleByte;

// The account name becomes part of a file name: nothing that a file name cannot hold on any desktop, no
// control character, and not a name that means a folder.
bool UsableAsFileName(const std::string &account)
{
    // These two names would stand for a folder once they become part of a file name.
    if (account == "." || account == "..") {
        return false;
    }
    for (size_t i = 0; i < account.size(); ++i) {
        auto c = static_cast<unsigned char>(account[i]);
        // The trail byte of a double-byte character is skipped, so a trail byte that equals '\\'
        // or '|' does not cause a refusal.
        if (IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F ||
            std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

NewAccountWindow::NewAccountWindow(AppState &appState)
    : KitWindow(Gbk("新建用户"), 357, 166), state(appState),
      accountLabel(new KitLabel(this, QString::fromUtf8(NewAccountWindowNames::accountLabel), Gbk("新账户："),
                                QRect(39, 50, 56, 32))),
      passwordLabel(new KitLabel(this, QString::fromUtf8(NewAccountWindowNames::passwordLabel), Gbk("密码："),
                                 QRect(44, 80, 56, 32))),
      confirmationLabel(new KitLabel(this, QString::fromUtf8(NewAccountWindowNames::confirmationLabel),
                                     Gbk("确认密码："), QRect(25, 112, 72, 32))),
      hintLabel(new KitLabel(this, QString::fromUtf8(NewAccountWindowNames::hintLabel),
                             Gbk("提示：密码最少6位数，区分大小写"), QRect(248, 56, 80, 48))),
      accountBox(new KitEditBox(this, QString::fromUtf8(NewAccountWindowNames::accountBox), QRect(89, 51, 144, 30))),
      passwordBox(new KitEditBox(this, QString::fromUtf8(NewAccountWindowNames::passwordBox), QRect(89, 81, 144, 30))),
      confirmationBox(
          new KitEditBox(this, QString::fromUtf8(NewAccountWindowNames::confirmationBox), QRect(89, 112, 144, 30))),
      registerButton(new KitButton(this, QString::fromUtf8(NewAccountWindowNames::registerButton), Gbk("确认注册"),
                                   QRect(256, 110, 72, 32)))
{
    // Closing deletes the window, which is why RegisterAccount checks self after each message box.
    setAttribute(Qt::WA_DeleteOnClose);
    hintLabel->setWordWrap(true);
    SetTabCycle({accountBox, passwordBox, confirmationBox});
    for (KitEditBox *box : {accountBox, passwordBox, confirmationBox}) {
        connect(box, &KitEditBox::keyDown, this, &NewAccountWindow::OnKeyDown);
    }
    connect(registerButton, &QPushButton::clicked, this, &NewAccountWindow::OnRegisterClicked);
}

void NewAccountWindow::Create()
{
    CentreOnScreen();
    show();
    PlayEffect(-5);
    // The password flags are set only on the two password boxes; the account box keeps its default
    // input.
    passwordBox->SetInputFlags(passwordInputFlags);
    confirmationBox->SetInputFlags(passwordInputFlags);
}

std::string NewAccountWindow::RefusalOf(const std::string &account, const std::string &password,
                                        const std::string &confirmation)
{
    // Only the first failing check is reported. For example, an empty account with the password
    // "abc" gets the empty-account message, not the short-password one.
    if (StartsWithChineseChar(password)) {
        return Gbk("请输入英文数字密码");
    }
    if (account.empty()) {
        return Gbk("账号不能为空");
    }
    if (!UsableAsFileName(account)) {
        return Gbk("账号不能含有 / \\ : * ? \" < > | 和控制字符，也不能是 . 或 ..");
    }
    // The limit counts bytes, so a double-byte character takes two: eleven such characters, 22
    // bytes, are refused against a limit of 20.
    if (static_cast<int>(account.size()) > accountTextLimit) {
        return Gbk("账号长度不能超过20位（一个汉字占2位）");
    }
    if (password.empty()) {
        return Gbk("密码不能为空");
    }
    // A password of 5 bytes is refused and one of 6 is accepted. The comparison with the
    // confirmation below is exact, so case matters.
    if (password.size() < 6) {
        return Gbk("密码长度不能小于6位数");
    }
    if (static_cast<int>(password.size()) > accountTextLimit) {
        return Gbk("密码长度不能超过20位数");
    }
    if (password != confirmation) {
        return Gbk("两次输入的密码不相同");
    }
    return {};
}

void NewAccountWindow::Register()
{
    const CommandGuard guard(registering, this);
    if (guard.Entered()) {
        RegisterAccount();
    }
}

void NewAccountWindow::RegisterAccount()
{
    const std::string account = accountBox->Text();
    const std::string password = passwordBox->Text();
    if (std::string refusal = RefusalOf(account, password, confirmationBox->Text()); !refusal.empty()) {
        Refuse(refusal);
        return;
    }
    // The :: calls the free function, not the member function of the same name.
    const RegistrationResult result = ::RegisterAccount(state, account, password);
    // The pointer is taken before the first message box, which may end with this window deleted.
    QPointer<NewAccountWindow> self(this);
    if (result.status != RegistrationResult::Status::Added) {
        Refuse(FailureMessageOf(result));
        // The records-file notice is still given after a refusal, when the result names a kept or
        // renamed file.
        if (self) {
            TellExistingRecordsFile(result);
        }
        return;
    }
    TellExistingRecordsFile(result);
    if (!self) {
        return;
    }
    // As after a sign-in, only the first four bytes of the password are kept.
    state.signedIn = SignedInUser{account, TextLeft(password, 4)};
    KitMessageBox::Show(this, Gbk("提示 :"), Gbk("注册成功"), {Gbk("确认")}, 0, 1000);
    if (!self) {
        return;
    }
    // registered is emitted only after the sign-in and the message. deleteLater lets this slot
    // return before the window is destroyed.
    emit registered(account);
    deleteLater();
}

std::string NewAccountWindow::FailureMessageOf(const RegistrationResult &result) const
{
    switch (result.status) {
    // Added falls through to the empty return, so success yields no message.
    case RegistrationResult::Status::Added:
        break;
    case RegistrationResult::Status::Exists:
        return Gbk("该账号已经被注册");
    case RegistrationResult::Status::AccountsUnavailable:
        return Gbk("账户数据库无法打开或写入，注册失败。请勿修改或删除配置文件和数据库文件");
    case RegistrationResult::Status::FolderNotWritable:
        return Gbk("无法在程序所在的文件夹“") + ConvertUtf8ToGbk(state.programFolder) +
               Gbk("”中建立文件（磁盘已满或文件夹不可写），注册失败");
    case RegistrationResult::Status::RecordsFileFailed:
        return Gbk("无法建立该账号的记录文件（磁盘已满或文件夹不可写），注册失败");
    case RegistrationResult::Status::RecordsFileUnreadable:
        // The path is rebuilt from the account box's current text when the message is composed.
        return Gbk("无法读取文件夹中该账号的记录文件“") +
               ConvertUtf8ToGbk(RecordsDatabasePathOf(state, accountBox->Text())) +
               Gbk("”（磁盘或文件系统出错），注册失败。没有写入任何文件");
    case RegistrationResult::Status::RecordsFileTooLarge:
        return Gbk("文件夹中该账号的记录文件“") + ConvertUtf8ToGbk(RecordsDatabasePathOf(state, accountBox->Text())) +
               Gbk("”") + RecordsFileTooLargeText() + Gbk("，注册失败。没有写入任何文件");
    }
    return {};
}

// What became of a records file of the name that no account owned: taken over when it opens under the new
// password, renamed otherwise (never deleted: the user may still own it). Nothing to tell when there was none. The
// records key takes only the first three bytes of the password, so a kept file opens with every password that
// begins alike, and the user is told so.
void NewAccountWindow::TellExistingRecordsFile(const RegistrationResult &result)
{
    const std::string found = Gbk("文件夹中原有一个不属于任何账户的同名记录文件，");
    // recordsKept is checked first, so when it is set no rename is reported, even if setAsidePath
    // is filled.
    if (result.recordsKept) {
        KitMessageBox::Show(this, Gbk("提示 :"),
                            found + Gbk("能用前三位与此密码相同的密码打开，其中的记录已由新账户接管，文件没有改动"),
                            {Gbk("确认")});
    } else if (!result.setAsidePath.empty()) {
        KitMessageBox::Show(this, Gbk("提示 :"),
                            found + Gbk("用此密码打不开，已改名为“") + ConvertUtf8ToGbk(result.setAsidePath) +
                                Gbk("”保存，没有删除"),
                            {Gbk("确认")});
    }
}

void NewAccountWindow::Refuse(const std::string &message)
{
    KitMessageBox::Show(this, Gbk("提示 :"), message, {Gbk("确认")});
}

void NewAccountWindow::OnKeyDown(int keyCode)
{
    if (keyCode == VirtualKey::Return) {
        Register();
    }
}

void NewAccountWindow::OnRegisterClicked()
{
    Register();
}
