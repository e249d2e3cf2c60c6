#include "platform/system/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

void WaitProcessingEvents(int ms)
{
    QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
    if (!QCoreApplication::instance()) {
        PlainSleep(ms);
        return;
    }
    QCoreApplication::processEvents();
    while (!deadline.hasExpired()) {
        // The loop sleeps until an event arrives or the timer ends it; the outer check guards against a timer
        // that fires a little early.
        QEventLoop loop;
        QTimer::singleShot(std::max<qint64>(deadline.remainingTime(), 1), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool WaitProcessingEventsUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        if (!QCoreApplication::instance()) {
            PlainSleep(1);
            continue;
        }
        // Short rounds: what makes done() true need not be an event of this program's own (another program's
        // request is), so it is asked again at least every few milliseconds.
        constexpr qint64 roundMs = 5;
        QEventLoop loop;
        QTimer::singleShot(std::clamp<qint64>(deadline.remainingTime(), 1, roundMs), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void PlainSleep(int ms)
{
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}
