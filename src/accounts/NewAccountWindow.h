#pragma once

#include "platform/kit/KitWindow.h"

#include <string>

struct AppState;
struct RegistrationResult;
class KitButton;
class KitEditBox;
class KitLabel;

// Makes a sign-in account: a name and a password typed twice. A registration creates the account's empty records
// database and appends the account to the accounts database; it signs nobody in.
class NewAccountWindow : public KitWindow
{
    Q_OBJECT
public:
    explicit NewAccountWindow(AppState &state);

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
    void TellSetAside(const std::string &setAsidePath);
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
