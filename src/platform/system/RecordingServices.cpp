/*
 * Each SystemServices request is appended to a public vector and answered from public fields, so a
 * test sets the answers beforehand and inspects the calls afterwards.
 */
#include "platform/system/RecordingServices.h"

bool RecordingServices::SetAutostart(const std::string &name, const std::string &data, bool remove)
{
    autostartCalls.push_back({name, data, remove});
    // The call is recorded before autostartAnswer runs, so the callback can also find it as the
    // last entry of autostartCalls.
    return autostartAnswer ? autostartAnswer(autostartCalls.back()) : autostartResult;
}

void RecordingServices::RemoveStaleAutostartTemporaries(const std::string &name)
{
    autostartTidies.push_back(name);
}

void RecordingServices::SetClipboardText(const std::string &gbk, bool secret)
{
    clipboardWrites.push_back({gbk, secret});
    clipboard = gbk;
    clipboardFetched = false;
}

std::string RecordingServices::ClipboardText()
{
    clipboardFetched = true;
    return clipboard;
}

bool RecordingServices::ClipboardTextFetched()
{
    return clipboardFetched;
}

QPoint RecordingServices::PointerPosition()
{
    return pointer;
}

int RecordingServices::PrimaryScreenWidth()
{
    return screenWidth;
}

void RecordingServices::OpenAddress(const std::string &gbk)
{
    openedAddresses.push_back(gbk);
}
