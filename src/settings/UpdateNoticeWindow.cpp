/*
 * Builds the update notice window with a fixed layout of child controls, a notes box the caller
 * fills through SetNotes, and a 100 ms timer. Create makes the box read-only and starts the timer;
 * from then on each tick fits the notes box to the window. The hide button only hides the window,
 * and the share button hands the share page address to the system services when there are any.
 */
#include "settings/UpdateNoticeWindow.h"

#include "core/AppState.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/system/SystemServices.h"
#include "settings/SettingsResources.h"
#include "text/Encoding.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int boxLeft = 20;
constexpr int boxTop = 58;
constexpr int widthMargin = 20;
// Margins taken off the window's width and height for the notes box: at the initial 725 by 652
// size the box becomes 705 by 572.
constexpr int heightMargin = 80;

} // namespace

UpdateNoticeWindow::UpdateNoticeWindow(AppState &appState)
    : KitWindow(std::string(), 725, 652), state(appState),
      hideButton(new KitButton(this, QString::fromUtf8(UpdateNoticeWindowNames::hideButton), std::string(),
                               QRect(697, 4, 24, 24))),
      titleLabel(new KitLabel(this, QString::fromUtf8(UpdateNoticeWindowNames::titleLabel), Gbk("更新啦!!!!(*＾-＾*)"),
                              QRect(248, 24, 192, 24))),
      shareButton(new KitButton(this, QString::fromUtf8(UpdateNoticeWindowNames::shareButton), Gbk("进入网盘更新"),
                                QRect(450, 20, 104, 32))),
      notesBox(new KitEditBox(this, QString::fromUtf8(UpdateNoticeWindowNames::notesBox),
                              QRect(boxLeft, boxTop, 700, 416), true)),
      clock(new QTimer(this))
{
    move(50, 50);
    SetOwnCloseButton(hideButton);
    clock->setObjectName(QString::fromUtf8(UpdateNoticeWindowNames::clock));
    clock->setInterval(100);
    connect(clock, &QTimer::timeout, this, &UpdateNoticeWindow::OnClockTick);
    connect(hideButton, &QPushButton::clicked, this, &UpdateNoticeWindow::OnHideClicked);
    connect(shareButton, &QPushButton::clicked, this, &UpdateNoticeWindow::OnShareClicked);
}

void UpdateNoticeWindow::Create()
{
    notesBox->SetReadOnly(true);
    ApplyReadingBoxSetting(notesBox);
    // The notes box follows the window's size only from the first tick after this call.
    clock->start();
}

void UpdateNoticeWindow::SetNotes(const std::string &notes)
{
    notesBox->SetText(notes);
}

void UpdateNoticeWindow::OnHideClicked()
{
    hide();
}

void UpdateNoticeWindow::OnShareClicked()
{
    if (state.services) {
        // With no services set, a click does nothing.
        state.services->OpenAddress(state.sharePageUrl);
    }
}

void UpdateNoticeWindow::OnClockTick()
{
    // std::max keeps a window narrower or shorter than the margins from giving a negative size: a
    // width of 15 gives 0.
    notesBox->resize(std::max(0, width() - widthMargin), std::max(0, height() - heightMargin));
}
