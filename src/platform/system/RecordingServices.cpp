#include "platform/system/RecordingServices.h"

bool RecordingServices::SetAutostart(const std::string &name, const std::string &data, bool remove)
{
    autostartCalls.push_back({name, data, remove});
    return autostartResult;
}

void RecordingServices::SetClipboardText(const std::string &gbk, bool secret)
{
    clipboardWrites.push_back({gbk, secret});
    clipboard = gbk;
}

std::string RecordingServices::ClipboardText()
{
    return clipboard;
}

void RecordingServices::OpenAddress(const std::string &gbk)
{
    openedAddresses.push_back(gbk);
}
