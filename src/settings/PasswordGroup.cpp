/*
 * Lays out the password-change group and turns a click on its button into a call to the core
 * password change. Each outcome is reported in a message box owned by the enclosing window. A
 * failure is reported by one text from MessageOf. A success is announced first and may be followed
 * by up to two notices, one about the records file and one about the remembered password. The
 * click runs through a CommandGuard on the changing flag, so only one change runs at a time.
 */
#include "settings/PasswordGroup.h"

#include "core/AppState.h"
#include "core/PasswordChange.h"
#include "core/RecordsStore.h"
#include "platform/kit/CommandGuard.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/kit/KitTabCycle.h"
#include "text/Encoding.h"

#include <QPointer>

namespace {

// What the user is told for each outcome that is not a plain success; GBK.
std::string MessageOf(const PasswordChangeResult &result)
{
    // Changed has no text of its own and falls through to the empty string; RunChange asks for a
    // message only when the status is not Changed.
    switch (result.status) {
    case PasswordChangeStatus::Changed:
        break;
    case PasswordChangeStatus::WrongOldPassword:
        return Gbk("原始密码错误");
    case PasswordChangeStatus::Empty:
        return Gbk("密码不能为空");
    case PasswordChangeStatus::TooShort:
        return Gbk("密码长度不能小于6位数");
    case PasswordChangeStatus::TooLong:
        return Gbk("密码长度不能超过20位数");
    case PasswordChangeStatus::Mismatch:
        return Gbk("两次输入的密码不相同");
    case PasswordChangeStatus::StartsWithChinese:
        return Gbk("请输入英文数字密码");
    case PasswordChangeStatus::RecordsNotOpened:
        return Gbk("无法用新密码重新保护本账号的记录文件（文件已损坏，或不是用当前密码保存的），密码没有修改");
    case PasswordChangeStatus::RecordsNotWritten:
        return Gbk("写入记录数据库文件失败（磁盘已满或文件夹不可写），密码没有修改；记录文件仍使用原来的密码");
    case PasswordChangeStatus::RecordsFileError:
        // Unlike the fixed texts, this one is built from the failing file's path and fault, with
        // the note that the password was not changed appended.
        return UnreadableRecordsFileText(result.filePath, result.fileFault) + Gbk("，密码没有修改");
    case PasswordChangeStatus::AccountsNotWritten:
        return Gbk("账户数据库无法写入，密码没有修改；记录文件仍使用原来的密码");
    }
    return {};
}

} // namespace

PasswordGroup::PasswordGroup(QWidget *parent, AppState &appState, const QRect &geometry)
    : QGroupBox(QStringLiteral("修改密码"), parent), state(appState),
      oldCaption(new KitLabel(this, QString::fromUtf8(PasswordGroupNames::oldCaption), Gbk("原始密码："),
                              QRect(19, 35, 72, 24))),
      oldBox(new KitEditBox(this, QString::fromUtf8(PasswordGroupNames::oldBox), QRect(81, 32, 152, 32))),
      newCaption(new KitLabel(this, QString::fromUtf8(PasswordGroupNames::newCaption), Gbk("新密码："),
                              QRect(25, 72, 72, 24))),
      newBox(new KitEditBox(this, QString::fromUtf8(PasswordGroupNames::newBox), QRect(81, 71, 152, 32))),
      confirmationCaption(new KitLabel(this, QString::fromUtf8(PasswordGroupNames::confirmationCaption),
                                       Gbk("确认新密码："), QRect(5, 113, 88, 24))),
      confirmationBox(
          new KitEditBox(this, QString::fromUtf8(PasswordGroupNames::confirmationBox), QRect(81, 111, 152, 32))),
      changeButton(new KitButton(this, QString::fromUtf8(PasswordGroupNames::changeButton), Gbk("修改密码"),
                                 QRect(253, 33, 64, 32)))
{
    setObjectName(QString::fromUtf8(PasswordGroupNames::group));
    setGeometry(geometry);
    // Enter does nothing here: a change runs only from the button.
    SetTabCycle({oldBox, newBox, confirmationBox});
    // Only the button starts a change; the edit boxes connect to nothing here.
    connect(changeButton, &QPushButton::clicked, this, &PasswordGroup::ChangePassword);
}

void PasswordGroup::MaskNewPasswordBoxes()
{
    newBox->SetInputFlags(KitEditBox::Masked);
    confirmationBox->SetInputFlags(KitEditBox::Masked);
}

void PasswordGroup::ChangePassword()
{
    // The guard holds the changing flag while in scope; Entered is false when a change is already
    // under way, for example a click that arrives while a box of an earlier change runs its own
    // event loop.
    const CommandGuard guard(changing, this);
    if (guard.Entered()) {
        RunChange();
    }
}

void PasswordGroup::RunChange()
{
    // The leading :: selects the free function from core; an unqualified name inside this member
    // would find PasswordGroup::ChangePassword instead.
    const PasswordChangeResult result =
        ::ChangePassword(state, oldBox->Text(), newBox->Text(), confirmationBox->Text());
    if (result.status != PasswordChangeStatus::Changed) {
        Tell(Gbk("提示 :"), MessageOf(result));
        return;
    }
    // The success box runs its own event loop, during which the group may be destroyed, so self is
    // tested before each later box.
    QPointer<PasswordGroup> self(this);
    KitMessageBox::Show(window(), Gbk("告警 :"), Gbk("修改成功"));
    // Both notices can appear, one after the other, each waiting for its own confirmation.
    if (self && result.recordsFilePending) {
        Tell(Gbk("提示 :"), Gbk("密码已修改，但记录文件还没能换成用新密码保护的版本，本次登录不能保存。"
                                "请重新登录，登录时会完成这一步"));
    }
    if (self && result.rememberedPasswordKept) {
        Tell(Gbk("提示 :"), Gbk("无法写入配置文件：密码已修改，但保存的旧密码没有清除，下次启动请手动输入新密码"));
    }
}

void PasswordGroup::Tell(const std::string &title, const std::string &text)
{
    // The box is owned by the top-level window rather than by the group itself.
    KitMessageBox::Show(window(), title, text, {Gbk("确认")});
}
