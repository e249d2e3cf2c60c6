#pragma once

#include "settings/ReadingWindow.h"

// The version history, opened from the settings window; it lives until the user closes it.
class ChangeLogWindow : public ReadingWindow
{
    Q_OBJECT

public:
    explicit ChangeLogWindow(QWidget *parent = nullptr);
};
