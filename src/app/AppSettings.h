#pragma once

#include "app/AppState.h"
#include "platform/profile/Profile.h"
#include "text/Encoding.h"

#include <string>

// The settings file of the program's folder. Section and key names are given as UTF-8 literals and used as GBK;
// values are GBK. Nothing is cached: every use reads the file again.
namespace AppSettings {

inline std::string Read(const AppState &state, const char *section, const char *key)
{
    return Profile::Read(state.SettingsPath(), Gbk(section), Gbk(key));
}

inline bool Write(const AppState &state, const char *section, const char *key, const std::string &value)
{
    return Profile::Write(state.SettingsPath(), Gbk(section), Gbk(key), value);
}

// A switch is on exactly when its value is "是"; anything else, a missing key included, is off.
inline bool IsOn(const AppState &state, const char *section, const char *key)
{
    return Read(state, section, key) == Gbk("是");
}

inline bool SetSwitch(const AppState &state, const char *section, const char *key, bool on)
{
    return Write(state, section, key, Gbk(on ? "是" : "否"));
}

} // namespace AppSettings
