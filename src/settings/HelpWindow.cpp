/*
 * Opens the user's guide as a 744 by 519 reading window, shown at construction.
 */
#include "settings/HelpWindow.h"

HelpWindow::HelpWindow(QWidget *parent)
    : ReadingWindow({"使用帮助", 744, 519, QRect(25, 31, 700, 481), 50, QStringLiteral(":/settings/help.txt")}, parent)
{
    show();
}
