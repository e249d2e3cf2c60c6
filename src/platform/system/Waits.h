#pragma once

#include <functional>

// Keeps the program responsive for ms milliseconds: timers, painting and queued calls go on meanwhile.
void WaitProcessingEvents(int ms);

// Keeps the program responsive until done() is true or ms milliseconds have passed; true when done() became
// true in time. done() is asked at the start and after each batch of events.
bool WaitProcessingEventsUntil(const std::function<bool()> &done, int ms);

// Blocks the calling thread for ms milliseconds; no event is processed meanwhile.
void PlainSleep(int ms);
