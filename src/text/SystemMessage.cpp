#include "text/SystemMessage.h"

#include <utility>

namespace {

SystemMessageSink &CurrentSink()
{
    static SystemMessageSink sink;
    return sink;
}

} // namespace

void SetSystemMessageSink(SystemMessageSink sink)
{
    CurrentSink() = std::move(sink);
}

void ShowSystemMessage(const std::string &title, const std::string &text)
{
    // A copy, so that a sink that replaces the sink while it runs does not destroy itself mid-call.
    const SystemMessageSink sink = CurrentSink();
    if (sink) {
        sink(title, text);
    }
}
