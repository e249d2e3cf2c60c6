#pragma once

#include "platform/kit/KitWindow.h"

#include <string>

struct AppState;
struct RegistrationResult;
class KitButton;
class KitEditBox;
class KitLabel;

// The object names of the new-account window's controls.
namespace NewAccountWindowNames {
inline constexpr char accountLabel[] = "标签EX1";
inline constexpr char passwordLabel[] = "标签EX2";
inline constexpr char confirmationLabel[] = "标签EX3";
inline constexpr char hintLabel[] = "标签EX4";
inline constexpr char accountBox[] = "编辑框EX1_新账户";
inline constexpr char passwordBox[] = "编辑框EX_密码";
inline constexpr char confirmationBox[] = "编辑框EX3_确认密码";
inline constexpr char registerButton[] = "按钮EX1_确认注册";
} // namespace NewAccountWindowNames

// Makes a sign-in account: a name and a password typed twice. A registration creates the account's empty records
// database (or takes over one of that name that opens under the password) and appends the account to the accounts
// database; it signs nobody in.
class NewAccountWindow : public KitWindow
{
    Q_OBJECT
public:
    explicit NewAccountWindow(AppState &appState);

    void Create();
    void Register();

    // The first rule the entries break, as the message that tells the user, or "" when they pass. The check
    // against existing accounts is not among them: it needs the accounts database.
    static std::string RefusalOf(const std::string &account, const std::string &password,
                                 const std::string &confirmation);

signals:
    // An account was added; the sign-in window takes its name into its account box.
    void registered(const std::string &account);

private slots:
    void OnKeyDown(int keyCode);
    void OnRegisterClicked();

private:
    void RegisterAccount();
    std::string FailureMessageOf(const RegistrationResult &result) const;
    void TellExistingRecordsFile(const RegistrationResult &result);
    void Refuse(const std::string &message);

    AppState &state;
    bool registering = false; // a registration runs; a second Enter or click meanwhile is ignored
    KitLabel *accountLabel;
    KitLabel *passwordLabel;
    KitLabel *confirmationLabel;
    KitLabel *hintLabel;
    KitEditBox *accountBox;
    KitEditBox *passwordBox;
    KitEditBox *confirmationBox;
    KitButton *registerButton;
};
