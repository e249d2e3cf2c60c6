#include "platform/net/WorkerWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

void RunOnWorkerProcessingEvents(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    // Queued, so that a worker that ends before exec() starts still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::AllEvents);
    // The loop also ends when the application quits; work holds references into this frame, so wait for it.
    worker->wait();
}

std::optional<std::string> ReadPageProcessingEvents(WebClient &client, const std::string &address)
{
    std::optional<std::string> page;
    RunOnWorkerProcessingEvents([&] { page = client.ReadPage(address); });
    return page;
}

bool CheckConnectionProcessingEvents(WebClient &client, const std::string &address)
{
    bool connected = false;
    RunOnWorkerProcessingEvents([&] { connected = client.CheckConnection(address); });
    return connected;
}
