#include "core/AutoFill.h"

#include "core/AppState.h"
#include "platform/input/KeyPresser.h"
#include "platform/system/SystemServices.h"
#include "platform/system/Waits.h"
#include "text/VirtualKeyCodes.h"

#include <QCoreApplication>

namespace {

constexpr int accountColumn = 3;
constexpr int passwordColumn = 4;

// A key goes down, the program handles what is pending, and the key goes up again, also when the table has gone
// meanwhile: a key is never left held down.
void PressKeyProcessingEvents(KeyPresser &keys, int virtualKey)
{
    keys.SendKey(virtualKey, true);
    QCoreApplication::processEvents();
    keys.SendKey(virtualKey, false);
}

class RunningFlag
{
public:
    explicit RunningFlag(bool &runningFlag) : flag(runningFlag) { flag = true; }
    ~RunningFlag() { flag = false; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &flag;
};

} // namespace

AutoFillResult AutoFillCurrentRow(AppState &state, KeyPresser &keys, bool &fillRunning, const CurrentRowText &cellText,
                                  const AutoFillPauses &pauses)
{
    // The steps below handle pending events, and a further Ctrl+Q among them would start a fill inside this one.
    if (fillRunning) {
        return AutoFillResult::alreadyRunning;
    }
    if (!state.services) {
        return AutoFillResult::stopped;
    }
    const RunningFlag running(fillRunning);
    SystemServices &services = *state.services;

    const std::optional<std::string> account = cellText(accountColumn);
    if (!account) {
        return AutoFillResult::stopped;
    }
    services.SetClipboardText(*account, false);
    keys.PressKeys({VirtualKey::Control, VirtualKey::V});
    PlainSleep(pauses.afterAccountPasteMs);
    PressKeyProcessingEvents(keys, VirtualKey::Tab);
    WaitProcessingEventsUntil([&services] { return services.ClipboardTextFetched(); }, pauses.fetchWaitMs);

    // Read afresh: a click in the table meanwhile changes the row.
    const std::optional<std::string> password = cellText(passwordColumn);
    if (!password) {
        return AutoFillResult::stopped;
    }
    services.SetClipboardText(*password, true);
    PressKeyProcessingEvents(keys, VirtualKey::Control);
    if (!cellText(passwordColumn)) {
        return AutoFillResult::stopped; // signed out or closed meanwhile: the password is not pasted
    }
    PlainSleep(pauses.beforePasswordPasteMs);
    keys.PressKeys({VirtualKey::Control, VirtualKey::V});
    return AutoFillResult::done;
}
