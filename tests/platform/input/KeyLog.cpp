#include "KeyLog.h"

#include <QKeyEvent>
#include <QTest>

bool KeyLog::ShowFocused()
{
    resize(200, 100);
    show();
    activateWindow(); // without a window manager a new window gets no focus by itself
    return QTest::qWaitForWindowActive(this);
}

bool KeyLog::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            keys.push_back({key->key(), event->type() == QEvent::KeyPress});
        }
        return true;
    }
    return QWidget::event(event);
}
