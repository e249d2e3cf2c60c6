#include "core/StartAtLogin.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/system/SystemServices.h"
#include "text/Encoding.h"

namespace {

constexpr char entryName[] = "Vodiviv";

StartAtLoginResult SwitchOn(const AppState &state)
{
    if (!Settings::SetStartAtLogin(state, true)) {
        return StartAtLoginResult::SettingFailed;
    }
    if (!SetStartAtLoginEntry(state, true)) {
        return Settings::SetStartAtLogin(state, false) ? StartAtLoginResult::EntryFailed
                                                       : StartAtLoginResult::OnWithoutEntry;
    }
    return StartAtLoginResult::Switched;
}

StartAtLoginResult SwitchOff(const AppState &state)
{
    if (!SetStartAtLoginEntry(state, false)) {
        return StartAtLoginResult::EntryFailed;
    }
    if (!Settings::SetStartAtLogin(state, false)) {
        return SetStartAtLoginEntry(state, true) ? StartAtLoginResult::SettingFailed
                                                 : StartAtLoginResult::OnWithoutEntry;
    }
    return StartAtLoginResult::Switched;
}

} // namespace

StartAtLoginResult SwitchStartAtLogin(const AppState &state, bool on)
{
    return on ? SwitchOn(state) : SwitchOff(state);
}

bool SetStartAtLoginEntry(const AppState &state, bool on)
{
    return state.services && state.services->SetAutostart(entryName, ConvertUtf8ToGbk(state.executablePath), !on);
}

void RemoveStaleStartAtLoginTemporaries(const AppState &state)
{
    if (state.services) {
        state.services->RemoveStaleAutostartTemporaries(entryName);
    }
}
