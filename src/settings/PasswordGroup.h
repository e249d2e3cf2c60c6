#pragma once

#include <QGroupBox>

struct AppState;
class KitButton;
class KitEditBox;
class KitLabel;

// The object names of the password group and its controls.
namespace PasswordGroupNames {
inline constexpr char group[] = "分组框EX1";
inline constexpr char oldCaption[] = "标签EX2";
inline constexpr char oldBox[] = "编辑框EX1原始密码";
inline constexpr char newCaption[] = "标签EX3";
inline constexpr char newBox[] = "编辑框EX1新密码";
inline constexpr char confirmationCaption[] = "标签EX4";
inline constexpr char confirmationBox[] = "编辑框EX1新密码确认";
inline constexpr char changeButton[] = "按钮EX1";
} // namespace PasswordGroupNames

// The settings window's "修改密码" group: old password, new password and its confirmation, and the button that
// changes the signed-in account's password.
class PasswordGroup : public QGroupBox
{
    Q_OBJECT
public:
    PasswordGroup(QWidget *parent, AppState &appState, const QRect &geometry);

    // The two new-password boxes mask what is typed (upper-case letters and Chinese characters can still be typed).
    void MaskNewPasswordBoxes();

    void ChangePassword();

private:
    void RunChange();
    void Tell(const std::string &title, const std::string &text);

    AppState &state;
    bool changing = false; // a change runs (its boxes let events in): a second click is ignored
    KitLabel *oldCaption;
    KitEditBox *oldBox;
    KitLabel *newCaption;
    KitEditBox *newBox;
    KitLabel *confirmationCaption;
    KitEditBox *confirmationBox;
    KitButton *changeButton;
};
