#include "core/StartAtLogin.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/system/SystemServices.h"
#include "text/Encoding.h"

namespace {

bool SetEntry(const AppState &state, bool on)
{
    return state.services && state.services->SetAutostart("Vodiviv", ConvertUtf8ToGbk(state.executablePath), !on);
}

} // namespace

StartAtLoginResult SwitchStartAtLogin(const AppState &state, bool on)
{
    if (!SetEntry(state, on)) {
        return StartAtLoginResult::EntryFailed;
    }
    if (!Settings::SetStartAtLogin(state, on)) {
        return SetEntry(state, !on) ? StartAtLoginResult::SettingFailed : StartAtLoginResult::SettingFailedEntryChanged;
    }
    return StartAtLoginResult::Switched;
}
