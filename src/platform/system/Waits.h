#pragma once

// Keeps the program responsive for ms milliseconds: timers, painting and queued calls go on meanwhile.
void WaitProcessingEvents(int ms);

// Blocks the calling thread for ms milliseconds; no event is processed meanwhile.
void PlainSleep(int ms);
