#pragma once

#include "platform/system/FileProbe.h"

#include <optional>
#include <string>

struct AppState;

// Typed access to the settings file of the program's folder. Nothing is cached: every call reads the file again.
// A switch is on exactly when its value is "是"; anything else, a missing key included, is off. Every write
// returns false when the file could not be written (and then leaves it as it was).
namespace Settings {

// What is at the settings file's path: missing only when the system says so.
FileProbe Probe(const AppState &state);

enum class DefaultsWrite { Written, AlreadyThere, Failed };

// The default settings of a first run, written as one new file in one atomic write (the creation stamp, the three
// remember switches off, the update prompt, the search bar and start at login on); a settings file that another
// copy of the program made meanwhile is left as it is (AlreadyThere).
DefaultsWrite WriteDefaults(const AppState &state, const std::string &creationStamp);

// The creation stamp; nothing when the settings file could not be read (any error but ENOENT).
std::optional<std::string> CreationStamp(const AppState &state);

// What the sign-in window shows from the settings file: the three remember switches, and the remembered account
// and scrambled password (see CredentialCodec) where their switch is on.
struct SignInChoices
{
    bool rememberAccount = false;
    std::string account;
    bool rememberPassword = false;
    std::string passwordCode;
    bool autoSignIn = false;
};

// Nothing when the settings file could not be read (any error but ENOENT): an error is never taken for "off", so
// that nothing is written back on its strength.
std::optional<SignInChoices> ReadSignInChoices(const AppState &state);

// Each of them on its own: nothing when the settings file could not be read (any error but ENOENT), so that no
// caller shows or acts on an error as "off". A missing file or key reads as off, or as "".
std::optional<bool> RememberAccount(const AppState &state);
bool SetRememberAccount(const AppState &state, bool on);
std::optional<std::string> RememberedAccount(const AppState &state);
bool SetRememberedAccount(const AppState &state, const std::string &account);

std::optional<bool> RememberPassword(const AppState &state);
bool SetRememberPassword(const AppState &state, bool on);
std::optional<std::string> RememberedPasswordCode(const AppState &state);
bool SetRememberedPasswordCode(const AppState &state, const std::string &code);

std::optional<bool> AutoSignIn(const AppState &state);
bool SetAutoSignIn(const AppState &state, bool on);

std::optional<bool> UpdatePrompt(const AppState &state);
bool SetUpdatePrompt(const AppState &state, bool on);

std::optional<bool> SearchBar(const AppState &state);
bool SetSearchBar(const AppState &state, bool on);

std::optional<bool> StartAtLogin(const AppState &state);
bool SetStartAtLogin(const AppState &state, bool on);

// A switch as a window shows it: the value just read, noted in `seen` (the value of this run); or, when the file
// could not be read, the value noted earlier in this run, nothing when there is none, and `unread` set so that the
// window tells the user.
struct ShownSwitch
{
    std::optional<bool> on;
    bool unread = false;
};
ShownSwitch SwitchToShow(const std::optional<bool> &read, std::optional<bool> &seen);

} // namespace Settings
