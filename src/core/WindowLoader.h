#pragma once

#include "core/Navigator.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

// The loaded windows of the program, one slot per WindowId, and their count: the program ends when the last
// loaded window is gone. A window is put into its slot before its creation handler runs, so that anything its
// creation sets off already finds it there.
class WindowLoader
{
public:
    explicit WindowLoader(std::function<void()> onLastWindowGone);

    QObject *Window(WindowId id) const { return windows[Index(id)].data(); }
    template <class W> W *Find(WindowId id) const { return qobject_cast<W *>(Window(id)); }

    // The window in its slot, made by make() when the slot is empty; then counted until it is destroyed, and its
    // creation handler (a Create() member, when it has one) run. isNew tells which happened.
    template <class W, class Make> W *Load(WindowId id, Make make, bool &isNew)
    {
        isNew = Window(id) == nullptr;
        if (!isNew) {
            return Find<W>(id);
        }
        W *window = make();
        Put(id, window);
        if constexpr (requires { window->Create(); }) {
            window->Create();
        }
        return window;
    }

    int LoadedCount() const { return loaded; }

private:
    static std::size_t Index(WindowId id) { return static_cast<std::size_t>(id); }
    void Put(WindowId id, QObject *window);

    std::array<QPointer<QObject>, static_cast<std::size_t>(WindowId::UpdateNotice) + 1> windows;
    int loaded = 0;
    std::function<void()> lastWindowGone;
    QObject context; // ends the windows' destroyed connections together with the loader
};
