/*
 * Scripted answers live in a map under one mutex, and each call logs its address under the same
 * lock. ReadPage and CheckConnection copy their answer out under the lock, then run its step
 * through RunOnGuiThread after unlocking, so a step may itself call SetPage or PageReads without
 * deadlocking.
 */
#include "platform/net/RecordingWebClient.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <utility>

void RecordingWebClient::SetPage(const std::string &address, std::string body, std::function<void()> duringRead)
{
    std::lock_guard lock(mutex);
    pages[address] = Answer{std::move(body), std::move(duringRead)};
}

void RecordingWebClient::SetFailure(const std::string &address, std::function<void()> duringRead)
{
    std::lock_guard lock(mutex);
    pages[address] = Answer{std::nullopt, std::move(duringRead)};
}

void RecordingWebClient::SetConnected(bool connected, std::function<void()> duringCheck)
{
    std::lock_guard lock(mutex);
    // A connection is stored like a page: an empty body means connected and no body means not,
    // which CheckConnection turns back into a bool.
    connection = Answer{connected ? std::optional<std::string>("") : std::nullopt, std::move(duringCheck)};
}

std::optional<std::string> RecordingWebClient::ReadPage(const std::string &address)
{
    // Stays the default, with no body and no step, when the address was never scripted, so that
    // read fails.
    Answer answer;
    {
        std::lock_guard lock(mutex);
        pageReads.push_back(address);
        if (auto found = pages.find(address); found != pages.end()) {
            answer = found->second;
        }
    }
    RunOnGuiThread(answer.during);
    return answer.body;
}

bool RecordingWebClient::CheckConnection(const std::string &address)
{
    Answer answer;
    {
        std::lock_guard lock(mutex);
        connectionChecks.push_back(address);
        answer = connection;
    }
    RunOnGuiThread(answer.during);
    return answer.body.has_value();
}

std::vector<std::string> RecordingWebClient::PageReads() const
{
    std::lock_guard lock(mutex);
    return pageReads;
}

std::vector<std::string> RecordingWebClient::ConnectionChecks() const
{
    std::lock_guard lock(mutex);
    return connectionChecks;
}

void RecordingWebClient::RunOnGuiThread(const std::function<void()> &step)
{
    if (!step) {
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        step();
        return;
    }
    // Blocks the worker until the GUI thread's event loop has run step.
    QMetaObject::invokeMethod(app, step, Qt::BlockingQueuedConnection);
}
