#include "AppFixture.h"
#include "LoopbackServer.h"
#include "core/Settings.h"
#include "core/UpdateCheck.h"
#include "platform/kit/KitButton.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitLabel.h"
#include "platform/net/CurlWebClient.h"
#include "settings/UpdateNoticeWindow.h"

#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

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
        server.Routes().Get("/count/count.asp", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(counterPage, "text/html");
        });
        ASSERT_TRUE(server.Start());
        WebLimits limits;
        limits.connectTimeout = std::chrono::milliseconds(2000);
        limits.totalTimeout = std::chrono::milliseconds(8000);
        web = std::make_unique<CurlWebClient>(limits);
        state->web = web.get();
        state->sharePageUrl = server.Url("/share");
        state->noticePageUrl = server.Url("/notice");
        state->counterPageUrl = server.Url("/count/count.asp?id=vodiviv&sx=2&ys=6");
        StartInNewFolder();
        Register("alice", "secret1");
        KitTestSeam::ClearShown();
    }

    void TearDown() override
    {
        server.Release();
        AppFixture::TearDown();
    }

    UpdateNoticeWindow *Notice() const { return qobject_cast<UpdateNoticeWindow *>(Window(WindowId::UpdateNotice)); }
    std::string MainLabel(const char *name) { return Find<KitLabel>(Window(WindowId::Main), name)->Caption(); }
    void PressManualCheck()
    {
        QWidget *settings = Window(WindowId::Settings);
        ASSERT_NE(settings, nullptr);
        QTest::mouseClick(Find<KitButton>(settings, "按钮EX2"), Qt::LeftButton);
        Settle();
    }

    LoopbackServer server;
    std::unique_ptr<CurlWebClient> web;
    std::string sharePage = "<ul><li>Vodiviv V99.0.0.zip</li></ul>";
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
    EXPECT_EQ(MainLabel("标签EX使用次数总"), Gbk("1234次"));
    EXPECT_EQ(MainLabel("标签EX今日使用次数"), Gbk("56次"));
    EXPECT_EQ(Find<KitLabel>(Window(WindowId::Settings), "标签EX使用次数总")->Caption(), Gbk("1234次"));
    ASSERT_NE(Notice(), nullptr);
    EXPECT_TRUE(Notice()->isVisible());
    EXPECT_TRUE(Notice()->IsAlwaysOnTop());
    // The box holds the lines of the notes (it reads back line ends as "\n").
    EXPECT_EQ(Notice()->NotesBox()->Text(), Gbk("新功能\n修正"));

    // Its button opens the share page; its close button only hides it.
    QTest::mouseClick(Find<KitButton>(Notice(), "按钮EX1"), Qt::LeftButton);
    ASSERT_EQ(services.openedAddresses.size(), 1u);
    EXPECT_EQ(services.openedAddresses[0], state->sharePageUrl);
    QTest::mouseClick(Find<KitButton>(Notice(), "按钮EX3"), Qt::LeftButton);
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
        sharePage = c.listed ? "<li>" + ProductVersionText() + ".zip</li>" : "<li>Vodiviv V99.0.0.zip</li>";
        ASSERT_TRUE(Settings::SetUpdatePrompt(*state, c.promptOn));
        // The sign-in window's boxes are as the fixture left them; a new sign-in after a sign-out.
        SignInAs("alice", "secret1");
        ASSERT_TRUE(Window(WindowId::Main)) << c.name;
        EXPECT_FALSE(Window(WindowId::UpdateNotice)) << c.name;
        EXPECT_GE(shareReads, 1) << c.name;
        EXPECT_EQ(MainLabel("标签EX使用次数总"), Gbk("1234次")) << c.name;
        QTest::mouseClick(Find<KitButton>(Window(WindowId::Main), "按钮EX1注销登录"), Qt::LeftButton);
        Settle();
        ASSERT_TRUE(Window(WindowId::SignIn)) << c.name;
    }
}

TEST_F(UpdateNotice, ManualCheckTellsACurrentVersionAndALostConnection)
{
    sharePage = "<li>" + ProductVersionText() + ".zip</li>";
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    // The manual check ignores the prompt setting.
    ASSERT_TRUE(Settings::SetUpdatePrompt(*state, false));
    PressManualCheck();
    ASSERT_TRUE(BoxShownWith("目前木有更新哦！！"));
    EXPECT_EQ(KitTestSeam::Shown().back().title, Gbk("提示:"));
    EXPECT_EQ(KitTestSeam::Shown().back().autoCloseMs, 4000);
    EXPECT_FALSE(Window(WindowId::UpdateNotice));

    // Offline: the connection test fails after the share page read.
    state->noticePageUrl = "http://127.0.0.1:1/notice";
    PressManualCheck();
    ASSERT_TRUE(BoxShownWith("电脑没联网哦！"));
    EXPECT_EQ(KitTestSeam::Shown().back().autoCloseMs, 1000);
}

TEST_F(UpdateNotice, WithoutAConnectionTheCountsStayAndNothingIsRead)
{
    state->noticePageUrl = "http://127.0.0.1:1/notice";
    SignInAs("alice", "secret1");
    ASSERT_TRUE(Window(WindowId::Main));
    EXPECT_EQ(MainLabel("标签EX使用次数总"), "");
    EXPECT_EQ(shareReads, 0);
    EXPECT_FALSE(Window(WindowId::UpdateNotice));
}

// The reads keep the windows working: closing the main window while the share page is read ends the program
// without a crash and without the notice.
TEST_F(UpdateNotice, ClosingTheMainWindowDuringTheReadEndsTheProgram)
{
    stallShare = true;
    auto *poll = new QTimer(Window(WindowId::SignIn));
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        if (shareAsked && Window(WindowId::Main)) {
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
    EXPECT_EQ(quitCalls, 1);
}

} // namespace
