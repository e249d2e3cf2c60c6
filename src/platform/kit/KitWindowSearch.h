#pragma once

#include <string>

class QWidget;

// Finds a window of this program to register a hot key on when the caller names none. It looks over the
// program's visible top-level windows, again and again, processing events between the looks, until one is
// taken or the time limit (31,536,000 ms unless timeLimitGiven and timeLimitMs is not -1) has passed; then it
// gives nullptr. A window is taken when its title (GBK) contains titleFilter or its class name (first 50
// bytes) contains classFilter; an empty filter is contained in every text. Only when both titleRequired and
// classRequired are set is a window that matches neither passed over; otherwise the first visible window is
// taken even when it matches neither.
QWidget *FindProcessWindow(const std::string &titleFilter, bool titleRequired, const std::string &classFilter,
                           bool classRequired, int timeLimitMs, bool timeLimitGiven);
