/*
 * Opens the version history as a 726 by 578 reading window, shown at construction.
 */
#include "settings/ChangeLogWindow.h"

ChangeLogWindow::ChangeLogWindow(QWidget *parent)
    : ReadingWindow({"更新日志", 726, 578, QRect(17, 32, 700, 520), 80, QStringLiteral(":/settings/changelog.txt")},
                    parent)
{
    show();
}
