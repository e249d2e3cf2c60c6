#include "core/WindowLoader.h"

WindowLoader::WindowLoader(std::function<void()> lastWindowGone) : lastWindowGone(std::move(lastWindowGone)) {}

void WindowLoader::Put(WindowId id, QObject *window)
{
    windows[Index(id)] = window;
    ++loaded;
    QObject::connect(window, &QObject::destroyed, &context, [this] {
        if (--loaded == 0 && lastWindowGone) {
            lastWindowGone();
        }
    });
}
