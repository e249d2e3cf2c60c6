/*
 * Answers the program's web-page questions through the network client held in AppState. Each page
 * read and connection test goes through a wait that processes events, so windows keep running
 * while the network answers. CheckForUpdate reads the share page first. In automatic mode it then
 * takes the saved prompt switch; in manual mode it takes the connection state and whether the
 * notice window is loaded. DecideUpdateCheck picks one step from these facts, and the method
 * returns whether the owner window survived every wait.
 */
#include "settings/NetworkWebPages.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "core/WindowLoader.h"
#include "platform/kit/KitMessageBox.h"
#include "platform/net/WorkerWait.h"
#include "settings/UpdateNoticeWindow.h"
#include "text/Encoding.h"

#include <QPointer>
#include <QWidget>

NetworkWebPages::NetworkWebPages(AppState &appState, Navigator &appNavigator, const WindowLoader &windowLoader)
    : state(appState), navigator(appNavigator), loader(windowLoader)
{
}

std::string NetworkWebPages::ReadPage(const std::string &address)
{
    // A missing client and a failed read both give an empty string, so callers cannot tell the two
    // apart from the text.
    return state.web ? ReadPageProcessingEvents(*state.web, address).value_or(std::string()) : std::string();
}

bool NetworkWebPages::Connected()
{
    return state.web && CheckConnectionProcessingEvents(*state.web, state.noticePageUrl);
}

VisitCounts NetworkWebPages::ReadVisitCounts()
{
    return VisitCountsOf(ReadPage(state.counterPageUrl));
}

void NetworkWebPages::ShowNotice(const QPointer<QWidget> &owner)
{
    // The read may run events, which is why the owner is tested only after it.
    const std::string notes = UpdateNotesOf(ReadPage(state.noticePageUrl));
    if (!owner) {
        return;
    }
    navigator.Load(WindowId::UpdateNotice);
    if (auto *notice = loader.Find<UpdateNoticeWindow>(WindowId::UpdateNotice)) {
        notice->SetNotes(notes);
        notice->SetAlwaysOnTop(true);
        notice->show();
    }
}

bool NetworkWebPages::CheckForUpdate(UpdateCheckMode mode, WindowId owner)
{
    // An id that resolves to no QWidget gives null here, so alive is null from the start and the
    // method returns false once the share page has been read.
    auto *ownerWindow = qobject_cast<QWidget *>(loader.Window(owner));
    const QPointer<QWidget> alive(ownerWindow);
    UpdateCheckFacts facts;
    facts.sharePageText = PageTextFromUtf8(ReadPage(state.sharePageUrl));
    if (!alive) {
        return false;
    }
    if (mode == UpdateCheckMode::Automatic) {
        // A prompt that could not be read is taken as off: that only means no notice page is read or shown, and
        // nothing is written on its strength.
        facts.updatePromptOn = Settings::UpdatePrompt(state).value_or(false);
    } else {
        facts.connected = Connected();
        // Connected also processes events while it waits, so the owner is tested again before the
        // navigator is asked anything.
        if (!alive) {
            return false;
        }
        facts.noticeLoaded = navigator.IsLoaded(WindowId::UpdateNotice);
    }
    switch (DecideUpdateCheck(mode, facts)) {
    case UpdateCheckStep::Nothing:
        break;
    case UpdateCheckStep::TellNoConnection:
        KitMessageBox::Show(ownerWindow, Gbk("提示 :"), Gbk("电脑没联网哦！"), {}, 0, 1000);
        break;
    case UpdateCheckStep::TellCurrent:
        KitMessageBox::Show(ownerWindow, Gbk("提示:"), Gbk("目前木有更新哦！！"), {Gbk("确认")}, 1, 4000);
        break;
    case UpdateCheckStep::ShowLoadedNotice:
        navigator.Show(WindowId::UpdateNotice);
        break;
    case UpdateCheckStep::ShowNotice:
        ShowNotice(alive);
        break;
    }
    // True only when the owner outlived every wait, so the caller knows it may still touch that
    // window.
    return static_cast<bool>(alive);
}
