/*
 * Runs the whole program against a local HTTP server to check the update notice. It covers what
 * sign-in reads from the share, notice and counter pages, when the notice window appears, what a
 * manual check from the settings window reports, and that closing the main window while a read is
 * waiting still ends the program. The routes answer with the fixture's sharePage, noticePage and
 * counterPage strings, which a test may change before signing in. The route handlers count reads
 * in atomics because they run off the test thread. stallShare makes the share route block until
 * Release, so a test can act while a read is still waiting.
 */
#include "AppFixture.h"
#include "LoopbackServer.h"
#include "core/Settings.h"
#include "core/UpdateCheck.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/net/CurlWebClient.h"
#include "records/MainWindow.h"
#include "settings/SettingsWindow.h"
#include "settings/UpdateNoticeWindow.h"

#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// The text is returned unchanged. Source literals are already UTF-8, so this only marks that the
// notice page is served as UTF-8, while the counter page is built with Gbk.
std::string Utf8(const char *text)
{
    return text;
}

// The whole program on a temporary folder, its three web pages served on 127.0.0.1 by a server of the test's own.
class UpdateNotice : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Each read is counted. With stallShare set, the handler records that the request arrived
        // and then blocks in WaitForRelease, so the program's read stays in progress until the
        // test releases it.
        server.Routes().Get("/share", [this](const httplib::Request &, httplib::Response &response) {
            ++shareReads;
            if (stallShare) {
                shareAsked = true;
                server.WaitForRelease();
            }
            response.set_content(sharePage, "text/html; charset=utf-8");
        });
        server.Routes().Get("/notice", [this](const httplib::Request &, httplib::Response &response) {
            ++noticeReads;
            response.set_content(noticePage, "text/html; charset=utf-8");
        });
        // The counter page holds 1234 and 56, which the program shows as "1234次" and "56次" on the
        // main and settings windows.
        server.Routes().Get("/count/count.asp", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(counterPage, "text/html");
        });
        ASSERT_TRUE(server.Start());
        // These limits bound each read, so a request that gets no answer fails within 8 s instead
        // of holding the test.
        WebLimits limits;
        limits.connectTimeout = std::chrono::milliseconds(2000);
        limits.totalTimeout = std::chrono::milliseconds(8000);
        web = std::make_unique<CurlWebClient>(limits);
        // The program state keeps only a raw pointer, so the fixture owns the client.
        state->web = web.get();
        state->sharePageUrl = server.Url("/share");
        state->noticePageUrl = server.Url("/notice");
        state->counterPageUrl = server.Url("/count/count.asp?id=vodiviv&sx=2&ys=6");
        StartInNewFolder();
        Register("alice", "secret1");
        // Boxes shown while starting and registering are cleared, so tests count only their own.
        KitTestSeam::ClearShown();
    }

    void TearDown() override
    {
        // The server is released first, so a share handler still blocked in WaitForRelease returns
        // before the fixture is torn down.
        server.Release();
        AppFixture::TearDown();
    }

    // qobject_cast gives null when no notice window is loaded, which the tests use to check that
    // it was never made or was destroyed.
    UpdateNoticeWindow *Notice() const { return qobject_cast<UpdateNoticeWindow *>(Window(WindowId::UpdateNotice)); }
    std::string MainLabel(const char *name) { return Find<KitLabel>(Window(WindowId::Main), name)->Caption(); }
    void PressManualCheck()
    {
        QWidget *settings = Window(WindowId::Settings);
        ASSERT_NE(settings, nullptr);
        QTest::mouseClick(Find<KitButton>(settings, SettingsWindowNames::manualCheckButton), Qt::LeftButton);
        // Settle lets the check finish and its box or window appear before the caller looks.
        Settle();
    }

    LoopbackServer server;
    std::unique_ptr<CurlWebClient> web;
    // The listed V99.0.0 archive is newer than the program, so a check finds an update. Tests that
    // want none list ProductVersionText() instead.
    std::string sharePage = "<ul><li>Vodiviv V99.0.0.zip</li></ul>";
    // The notes are the text from this paragraph up to the end marker. The br tag becomes a line
    // end, giving the two lines checked in the first test.
    std::string noticePage = Utf8("<p class=\"newfont_family\">新功能<br />修正<!-- 正文结束 -->");
    std::string counterPage = Gbk("累计访问：1234&#10今天访问：56&#10");
    std::atomic<int> shareReads{0};
    std::atomic<int> noticeReads{0};
    std::atomic<bool> stallShare{false};
    std::atomic<bool> shareAsked{false};
};

TEST_F(UpdateNotice, SignInWithANewerVersionShowsTheNotesAndTheCounts)
{
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(MainLabel(MainWindowNames::totalVisitsLabel), Gbk("1234次"));
    EXPECT_EQ(MainLabel(MainWindowNames::todayVisitsLabel), Gbk("56次"));
    EXPECT_EQ(Find<KitLabel>(Window(WindowId::Settings), SettingsWindowNames::totalVisitsLabel)->Caption(),
              Gbk("1234次"));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->isVisible());
    EXPECT_TRUE(Notice()->IsAlwaysOnTop());
    // The box holds the lines of the notes (it reads back line ends as "\n").
    EXPECT_EQ(Notice()->NotesBox()->Text(), Gbk("新功能\n修正"));
    // The window as designed: its size, place, captions and the places of its controls.
    EXPECT_EQ(Notice()->size(), QSize(725, 652));
    EXPECT_EQ(Notice()->pos(), QPoint(50, 50));
    EXPECT_EQ(Notice()->Title(), "");
    const struct
    {
        const char *name;
        const char *caption;
        QRect place;
    } controls[] = {
        {UpdateNoticeWindowNames::hideButton, "", QRect(697, 4, 24, 24)},
        {UpdateNoticeWindowNames::titleLabel, "更新啦!!!!(*＾-＾*)", QRect(248, 24, 192, 24)},
        {UpdateNoticeWindowNames::shareButton, "进入网盘更新", QRect(450, 20, 104, 32)},
    };
    for (const auto &control : controls) {
        QWidget *widget = Find<QWidget>(Notice(), control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), control.place) << control.name;
        const auto *label = qobject_cast<KitLabel *>(widget);
        const auto *button = qobject_cast<KitButton *>(widget);
        // The caption is read from whichever of label or button the control turns out to be.
        EXPECT_EQ(label ? label->Caption() : button->Caption(), ConvertUtf8ToGbk(control.caption)) << control.name;
    }
    EXPECT_EQ(Notice()->NotesBox()->pos(), QPoint(20, 58));

    // Its button opens the share page; its close button only hides it.
    QTest::mouseClick(Find<KitButton>(Notice(), UpdateNoticeWindowNames::shareButton), Qt::LeftButton);
    ASSERT_EQ(services.openedAddresses.size(), 1u);
    EXPECT_EQ(services.openedAddresses[0], state->sharePageUrl);
    QTest::mouseClick(Find<KitButton>(Notice(), UpdateNoticeWindowNames::hideButton), Qt::LeftButton);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_FALSE(Notice()->isVisible());

    // A manual check shows the loaded window again without reading the notes again.
    const int readsBefore = noticeReads;
    PressManualCheck();
    EXPECT_TRUE(Notice()->isVisible());
    EXPECT_EQ(noticeReads, readsBefore);

    // The notice goes with the main window.
    Window(WindowId::Main)->close();
    Settle();
    EXPECT_FALSE(Window(WindowId::UpdateNotice));
}

TEST_F(UpdateNotice, AutomaticCheckStaysQuietForTheCurrentVersionOrWithThePromptOff)
{
    struct Case
    {
        const char *name;
        bool listed;
        bool promptOn;
    } cases[] = {{"current version", true, true}, {"prompt off", false, false}};
    for (const Case &c : cases) {
        // The first case lists only the current version, so nothing is newer. The second lists a
        // newer one but has the prompt off. Neither may show the notice.
        sharePage = c.listed ? "<li>" + ProductVersionText() + ".zip</li>" : "<li>Vodiviv V99.0.0.zip</li>";
        ASSERT_TRUE(Settings::SetUpdatePrompt(*state, c.promptOn));
        shareReads = 0;
        // The sign-in window's boxes are as the fixture left them; a new sign-in after a sign-out.
        SignInAs("alice", "secret1");
        ASSERT_TRUE(Window(WindowId::Main)) << c.name;
        EXPECT_FALSE(Window(WindowId::UpdateNotice)) << c.name;
        EXPECT_EQ(shareReads, 1) << c.name; // read first, also when the prompt is off
        EXPECT_EQ(noticeReads, 0) << c.name;
        EXPECT_EQ(MainLabel(MainWindowNames::totalVisitsLabel), Gbk("1234次")) << c.name;
        QTest::mouseClick(Find<KitButton>(Window(WindowId::Main), MainWindowNames::signOutButton), Qt::LeftButton);
        Settle();
        ASSERT_TRUE(Window(WindowId::SignIn)) << c.name;
    }
}

TEST_F(UpdateNotice, ManualCheckTellsACurrentVersionAndALostConnection)
{
    // Listing only the program's own version makes the manual check find no update.
    sharePage = "<li>" + ProductVersionText() + ".zip</li>";
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    auto *settings = qobject_cast<KitWindow *>(Window(WindowId::Settings));
    ASSERT_NE(settings, nullptr);
    const struct
    {
        const char *name;
        bool online;
        const char *text;
        const char *title;
        std::vector<std::string> buttons;
        int countdownButton;
        int autoCloseMs;
    } cases[] = {
        // The manual check ignores the prompt setting.
        {"current version", true, "目前木有更新哦！！", "提示:", {Gbk("确认")}, 1, 4000},
        // The connection test fails after the share page read; the box, given no button, offers the kit's own.
        {"offline", false, "电脑没联网哦！", "提示 :", {Gbk("确定")}, 0, 1000},
    };
    ASSERT_TRUE(Settings::SetUpdatePrompt(*state, false));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.online) {
            // Pointing the notice page at port 1 makes the connection test fail while the share
            // page still answers, which is why shareReads is still 1 in this case.
            state->noticePageUrl = "http://127.0.0.1:1/notice";
        }
        settings->show();
        // Always-on-top is set here so the check at the end shows that the manual check turned it
        // off.
        settings->SetAlwaysOnTop(true);
        shareReads = 0;
        KitTestSeam::ClearShown();
        PressManualCheck();
        ASSERT_EQ(KitTestSeam::Shown().size(), 1u);
        // The box is copied because the next round clears the shown list.
        const ShownBox box = KitTestSeam::Shown().back();
        EXPECT_TRUE(BoxShownWith(c.text));
        EXPECT_EQ(box.title, ConvertUtf8ToGbk(c.title));
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.countdownButton, c.countdownButton);
        EXPECT_EQ(box.autoCloseMs, c.autoCloseMs);
        EXPECT_EQ(shareReads, 1);
        EXPECT_FALSE(Window(WindowId::UpdateNotice));
        // The box must not be hidden behind the settings window.
        EXPECT_FALSE(settings->IsAlwaysOnTop());
    }
}

TEST_F(UpdateNotice, WithoutAConnectionTheCountsStayAndNothingIsRead)
{
    // At sign-in the failed connection test stops everything before the share page is read. The
    // manual check above reads the share page first.
    state->noticePageUrl = "http://127.0.0.1:1/notice";
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(MainLabel(MainWindowNames::totalVisitsLabel), "");
    EXPECT_EQ(shareReads, 0);
    EXPECT_FALSE(Window(WindowId::UpdateNotice));
}

// The reads keep the windows working: closing the main window while the share page is read ends the program
// without a crash and without the notice.
TEST_F(UpdateNotice, ClosingTheMainWindowDuringTheReadEndsTheProgram)
{
    stallShare = true;
    // The timer is parented to the sign-in window, so it goes with that window. Every 10 ms it
    // waits until the share request is blocked and the main window exists.
    auto *poll = new QTimer(Window(WindowId::SignIn));
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        if (shareAsked && Window(WindowId::Main)) {
            // The timer is stopped first so it acts only once. The main window is closed before
            // the server is released, so it closes while the read is still waiting.
            poll->stop();
            Window(WindowId::Main)->close();
            server.Release();
        }
    });
    poll->start(10);
    SignInAs("alice", "secret1");
    Settle();
    EXPECT_FALSE(Window(WindowId::Main));
    EXPECT_FALSE(Window(WindowId::UpdateNotice));
    // The program must ask to quit exactly once, even though the stalled read finishes after the
    // window is gone.
    EXPECT_EQ(quitCalls, 1);
}

} // namespace
