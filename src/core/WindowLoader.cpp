#include "core/WindowLoader.h"

WindowLoader::WindowLoader(std::function<void()> onLastWindowGone) : lastWindowGone(std::move(onLastWindowGone)) {}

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
