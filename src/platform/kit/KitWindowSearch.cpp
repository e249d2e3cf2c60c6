/*
 * Polls the program's visible top-level windows until one qualifies or the time limit runs out.
 * LookOnce makes one pass, Matches applies the filters, and FindProcessWindow processes events
 * between passes, so windows still being shown get their chance.
 */
#include "platform/kit/KitWindowSearch.h"

#include "text/Encoding.h"
#include "text/GbkString.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <string_view>

namespace {

constexpr qint64 DefaultTimeLimitMs = 31'536'000;
constexpr std::size_t ClassNameBytes = 50;
// Wakes the event loop while nothing else happens, so the wait between looks neither spins nor overruns the limit
// by more than this.
constexpr int LookIntervalMs = 10;

bool Contains(std::string_view text, std::string_view filter)
{
    // A TextFind result above 0 counts as found; an empty filter matches without searching.
    return filter.empty() || TextFind(text, filter) > 0;
}

bool Matches(const QWidget *window, const std::string &titleFilter, const std::string &classFilter)
{
    const std::string_view className = window->metaObject()->className();
    return Contains(ToGbk(window->windowTitle()), titleFilter) ||
           Contains(className.substr(0, ClassNameBytes), classFilter);
}

QWidget *LookOnce(const std::string &titleFilter, const std::string &classFilter, bool passOverMismatches)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Without passOverMismatches the filters are not consulted, and the first visible window
        // in topLevelWidgets order is taken.
        if (window->isVisible() && (!passOverMismatches || Matches(window, titleFilter, classFilter))) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

QWidget *FindProcessWindow(const std::string &titleFilter, bool titleRequired, const std::string &classFilter,
                           bool classRequired, int timeLimitMs, bool timeLimitGiven)
{
    // For example (500, true) gives 500 ms, while (-1, true) or any value with false gives the
    // default; a limit of 0 skips the loop and returns nullptr at once.
    const qint64 limit = timeLimitGiven && timeLimitMs != -1 ? timeLimitMs : DefaultTimeLimitMs;
    const bool passOverMismatches = titleRequired && classRequired;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;
    // The timer's ticks end each WaitForMoreEvents wait, so a look happens at least every
    // LookIntervalMs even when no other event arrives.
    wake.start(LookIntervalMs);
    while (elapsed.elapsed() < limit) {
        if (QWidget *window = LookOnce(titleFilter, classFilter, passOverMismatches)) {
            return window;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return nullptr;
}
