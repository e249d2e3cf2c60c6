#pragma once

#include "settings/ReadingWindow.h"

// The user's guide, opened by the main window's help button; it lives until the user closes it.
class HelpWindow : public ReadingWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);
};
