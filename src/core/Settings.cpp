/*
 * Maps each setting to a GBK section and key pair and reads or writes it through Profile at the
 * settings path, reading the file again on every call. Switches are stored as 是 or 否 and count as
 * on only for 是; an unreadable file gives nothing rather than off. ReadSignInChoices reads several
 * keys in turn and fails as a whole if any read failed. SwitchToShow lets a window fall back to
 * the value it saw earlier in the run.
 */
#include "core/Settings.h"

#include "core/AppState.h"
#include "core/Paths.h"
#include "core/SessionSecrets.h"
#include "platform/profile/Profile.h"
#include "platform/system/FileProbe.h"
#include "text/Encoding.h"

namespace {

// One setting: its section and key, both GBK.
struct Key
{
    const std::string &section;
    const std::string &name;
};

Key CreationStampKey()
{
    // WriteDefaults writes this value once, and CreationStamp reads it back.
    return {Gbk("建立日期"), Gbk("日期")};
}
Key RememberAccountKey()
{
    return {Gbk("是否保存"), Gbk("保存账号")};
}
Key RememberPasswordKey()
{
    return {Gbk("是否保存"), Gbk("保存密码")};
}
Key AutoSignInKey()
{
    return {Gbk("是否保存"), Gbk("自动登录")};
}
Key RememberedAccountKey()
{
    return {Gbk("账号"), Gbk("账号")};
}
Key RememberedPasswordKey()
{
    return {Gbk("代码"), Gbk("代码")};
}
Key UpdatePromptKey()
{
    return {Gbk("是否自动提示更新"), Gbk("是否自动提示更新")};
}
Key SearchBarKey()
{
    return {Gbk("是否开启搜索栏"), Gbk("是否开启搜索栏")};
}
Key StartAtLoginKey()
{
    return {Gbk("是否开机启动"), Gbk("是否开机启动")};
}

std::optional<std::string> Read(const AppState &state, const Key &key)
{
    // Profile is asked on every read and nothing is cached, so a change made by another copy of
    // the program shows on the next read.
    return Profile::TryRead(SettingsPath(state), key.section, key.name);
}

bool Write(const AppState &state, const Key &key, const std::string &value)
{
    return Profile::Write(SettingsPath(state), key.section, key.name, value);
}

// A switch is on exactly when its value is "是".
bool IsOnText(const std::string &value)
{
    return value == Gbk("是");
}

std::optional<bool> IsOn(const AppState &state, const Key &key)
{
    const std::optional<std::string> value = Read(state, key);
    // A file that could not be read stays nothing and is never turned into off.
    if (!value) {
        return std::nullopt;
    }
    return IsOnText(*value);
}

bool SetSwitch(const AppState &state, const Key &key, bool on)
{
    return Write(state, key, on ? Gbk("是") : Gbk("否"));
}

} // namespace

namespace Settings {

FileProbe Probe(const AppState &state)
{
    return ProbeFile(SettingsPath(state));
}

DefaultsWrite WriteDefaults(const AppState &state, const std::string &creationStamp)
{
    // Each entry carries a key's section and name with its value, so the whole default file goes
    // to WriteNew in one call.
    const auto entry = [](const Key &key, const std::string &value) {
        return Profile::Entry{key.section, key.name, value};
    };
    const std::string &on = Gbk("是");
    const std::string &off = Gbk("否");
    switch (Profile::WriteNew(SettingsPath(state), {entry(CreationStampKey(), creationStamp),
                                                    entry(RememberAccountKey(), off), entry(RememberPasswordKey(), off),
                                                    entry(AutoSignInKey(), off), entry(UpdatePromptKey(), on),
                                                    entry(SearchBarKey(), on), entry(StartAtLoginKey(), on)})) {
    case Profile::NewFile::Written:
        return DefaultsWrite::Written;
    case Profile::NewFile::AlreadyThere:
        return DefaultsWrite::AlreadyThere;
    case Profile::NewFile::Failed:
        // Failed falls through to the return after the switch, which also covers any value outside
        // the three.
        break;
    }
    return DefaultsWrite::Failed;
}

std::optional<std::string> CreationStamp(const AppState &state)
{
    return Read(state, CreationStampKey());
}

std::optional<SignInChoices> ReadSignInChoices(const AppState &state)
{
    // The first failed read clears this; later reads still run, giving "" and so off.
    bool readable = true;
    const auto value = [&](const Key &key) {
        std::optional<std::string> read = Read(state, key);
        readable = readable && read.has_value();
        return read.value_or(std::string());
    };
    SignInChoices choices;
    choices.rememberAccount = IsOnText(value(RememberAccountKey()));
    // The remembered account is read only when its switch is on; otherwise it stays empty, as does
    // the password code below.
    if (choices.rememberAccount) {
        choices.account = value(RememberedAccountKey());
    }
    choices.rememberPassword = IsOnText(value(RememberPasswordKey()));
    if (choices.rememberPassword) {
        choices.passwordCode = value(RememberedPasswordKey());
    }
    choices.autoSignIn = IsOnText(value(AutoSignInKey()));
    // On any failed read the scrambled password is wiped before the choices are discarded, so no
    // copy of it is handed back along with the error.
    if (!readable) {
        WipeText(choices.passwordCode);
        return std::nullopt;
    }
    return choices;
}

std::optional<bool> RememberAccount(const AppState &state)
{
    return IsOn(state, RememberAccountKey());
}
bool SetRememberAccount(const AppState &state, bool on)
{
    return SetSwitch(state, RememberAccountKey(), on);
}
std::optional<std::string> RememberedAccount(const AppState &state)
{
    return Read(state, RememberedAccountKey());
}
bool SetRememberedAccount(const AppState &state, const std::string &account)
{
    return Write(state, RememberedAccountKey(), account);
}

std::optional<bool> RememberPassword(const AppState &state)
{
    return IsOn(state, RememberPasswordKey());
}
bool SetRememberPassword(const AppState &state, bool on)
{
    return SetSwitch(state, RememberPasswordKey(), on);
}
std::optional<std::string> RememberedPasswordCode(const AppState &state)
{
    return Read(state, RememberedPasswordKey());
}
bool SetRememberedPasswordCode(const AppState &state, const std::string &code)
{
    return Write(state, RememberedPasswordKey(), code);
}

std::optional<bool> AutoSignIn(const AppState &state)
{
    return IsOn(state, AutoSignInKey());
}
bool SetAutoSignIn(const AppState &state, bool on)
{
    return SetSwitch(state, AutoSignInKey(), on);
}

std::optional<bool> UpdatePrompt(const AppState &state)
{
    return IsOn(state, UpdatePromptKey());
}
bool SetUpdatePrompt(const AppState &state, bool on)
{
    return SetSwitch(state, UpdatePromptKey(), on);
}

std::optional<bool> SearchBar(const AppState &state)
{
    return IsOn(state, SearchBarKey());
}
bool SetSearchBar(const AppState &state, bool on)
{
    return SetSwitch(state, SearchBarKey(), on);
}

std::optional<bool> StartAtLogin(const AppState &state)
{
    return IsOn(state, StartAtLoginKey());
}
bool SetStartAtLogin(const AppState &state, bool on)
{
    return SetSwitch(state, StartAtLoginKey(), on);
}

ShownSwitch SwitchToShow(const std::optional<bool> &read, std::optional<bool> &seen)
{
    // Example: a read of true, then a failed read. The first call notes true and gives {true,
    // unread false}; the second gives {true, unread true}. With no earlier read, it gives nothing
    // with unread set.
    if (read) {
        seen = read;
        return {read, false};
    }
    return {seen, true};
}

} // namespace Settings
