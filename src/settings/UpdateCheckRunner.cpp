/*
 * Checks for an update on behalf of an owner widget. It reads the share page, then takes either
 * the saved update-prompt switch (automatic mode) or the connection state and whether the notice
 * window is loaded (manual mode). DecideUpdateCheck then chooses one step to carry out. Page reads
 * and the connection test process events, so the owner may be destroyed during them. A QPointer is
 * checked after each wait, and the function returns whether the owner is still alive.
 */
#include "settings/UpdateCheckRunner.h"

#include "core/AppState.h"
#include "core/Navigator.h"
#include "core/Settings.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/net/WorkerWait.h"
#include "text/Encoding.h"

#include <QPointer>
#include <QWidget>

namespace {

std::string ReadPage(AppState &state, const std::string &address)
{
    // A missing client and a failed read both give an empty string.
    return state.web ? ReadPageProcessingEvents(*state.web, address).value_or(std::string()) : std::string();
}

bool Connected(AppState &state)
{
    return state.web && CheckConnectionProcessingEvents(*state.web, state.noticePageUrl);
}

// Loads the notice window hidden, fills it with the notes of the notice page and shows it on top of other windows.
void ShowNotice(AppState &state, Navigator &navigator, const QPointer<QWidget> &owner)
{
    // The read comes before the owner check because it may run events; the navigator then fills
    // and shows the loaded notice window.
    const std::string notes = UpdateNotesOf(ReadPage(state, state.noticePageUrl));
    if (!owner) {
        return;
    }
    navigator.Load(WindowId::UpdateNotice);
    navigator.ShowUpdateNotes(notes);
}

} // namespace

bool RunUpdateCheck(AppState &state, Navigator &navigator, UpdateCheckMode mode, QWidget *owner)
{
    const QPointer<QWidget> alive(owner);
    UpdateCheckFacts facts;
    facts.sharePageText = PageTextFromUtf8(ReadPage(state, state.sharePageUrl));
    if (!alive) {
        return false;
    }
    if (mode == UpdateCheckMode::Automatic) {
        facts.updatePromptOn = Settings::UpdatePrompt(state);
    } else {
        facts.connected = Connected(state);
        if (!alive) {
            return false;
        }
        facts.noticeLoaded = navigator.IsLoaded(WindowId::UpdateNotice);
    }
    switch (DecideUpdateCheck(mode, facts)) {
    case UpdateCheckStep::Nothing:
        break;
    case UpdateCheckStep::TellNoConnection:
        KitMessageBox::Show(owner, Gbk("提示 :"), Gbk("电脑没联网哦！"), {}, 0, 1000);
        break;
    case UpdateCheckStep::TellCurrent:
        KitMessageBox::Show(owner, Gbk("提示:"), Gbk("目前木有更新哦！！"), {Gbk("确认")}, 1, 4000);
        break;
    case UpdateCheckStep::ShowLoadedNotice:
        navigator.Show(WindowId::UpdateNotice);
        break;
    case UpdateCheckStep::ShowNotice:
        ShowNotice(state, navigator, alive);
        break;
    }
    // The owner may still vanish inside a message box or notice shown above, so the result
    // reflects its state at the very end.
    return static_cast<bool>(alive);
}
