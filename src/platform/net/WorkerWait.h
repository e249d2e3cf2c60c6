#pragma once

#include "platform/net/WebClient.h"

#include <functional>
#include <optional>
#include <string>

// Runs work on a worker thread while the calling GUI thread waits in a NESTED EVENT LOOP: windows keep painting,
// timers fire, and the user may click, close windows or sign out meanwhile. Any handler may therefore run before
// this returns, including one that destroys the caller's window or starts the same command again. So every
// caller, after the call returns:
//   - checks a QPointer to its window (and to anything else it goes on to touch) and stops when it is null;
//   - guards the command against a second start while the first one waits (a "busy" flag or a disabled button).
// Work must not touch widgets or other GUI-thread objects. Called off the GUI thread or without an application
// object, work simply runs in place. When the application quits during the wait, the wait still ends only when
// work has ended (bounded by the network time-outs).
void RunOnWorkerProcessingEvents(const std::function<void()> &work);

// WebClient calls made through RunOnWorkerProcessingEvents; the same re-entrancy rules apply to their callers.
std::optional<std::string> ReadPageProcessingEvents(WebClient &client, const std::string &address);
bool CheckConnectionProcessingEvents(WebClient &client, const std::string &address);
