#include "platform/net/WorkerWait.h"

#include "LoopbackServer.h"
#include "platform/net/CurlWebClient.h"
#include "platform/net/RecordingWebClient.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

TEST(WorkerWait, TimerFiresWhileAReadIsWaitedFor)
{
    // The server answers only once a timer of the waiting thread has fired, so the read can succeed only when
    // events are processed during the wait; without that the gate gives up and the page says so.
    LoopbackServer server;
    server.Routes().Get("/gated", [&server](const httplib::Request &, httplib::Response &res) {
        res.set_content(server.WaitForRelease(5s) ? "released" : "gate gave up", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    bool fired = false;
    QTimer::singleShot(10, [&] {
        fired = true;
        server.Release();
    });
    CurlWebClient client;
    EXPECT_EQ(ReadPageProcessingEvents(client, server.Url("/gated")), std::optional<std::string>("released"));
    EXPECT_TRUE(fired);
}

TEST(WorkerWait, WorkRunsOnAWorkerOnlyWhenCalledFromTheGuiThread)
{
    QThread *ranOn = nullptr;
    RunOnWorkerProcessingEvents([&] { ranOn = QThread::currentThread(); });
    EXPECT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, QCoreApplication::instance()->thread());

    // Off the GUI thread there is no event loop to keep alive, so work runs in place.
    QThread *caller = nullptr;
    std::thread other([&] {
        caller = QThread::currentThread();
        RunOnWorkerProcessingEvents([&] { ranOn = QThread::currentThread(); });
    });
    other.join();
    EXPECT_EQ(ranOn, caller);
}

TEST(WorkerWait, WindowClosedDuringTheCallIsSeenThroughItsPointer)
{
    // What a window's handler meets: its window destroyed while the read and the connection test wait.
    RecordingWebClient client;
    auto *window = new QObject;
    QPointer<QObject> guard(window);
    bool stepOnGuiThread = false;
    client.SetPage("http://pages.invalid/notice", "notes", [&] {
        stepOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        delete window;
    });
    EXPECT_EQ(ReadPageProcessingEvents(client, "http://pages.invalid/notice"), std::optional<std::string>("notes"));
    EXPECT_TRUE(stepOnGuiThread);
    EXPECT_TRUE(guard.isNull());

    auto *second = new QObject;
    QPointer<QObject> secondGuard(second);
    client.SetConnected(true, [&] { delete second; });
    EXPECT_TRUE(CheckConnectionProcessingEvents(client, "http://pages.invalid/notice"));
    EXPECT_TRUE(secondGuard.isNull());
}

} // namespace
