#pragma once

#include "platform/system/SystemServices.h"

#include <functional>
#include <string>
#include <vector>

// Test backend: records every request and keeps the clipboard in memory, reaching nothing outside the process.
class RecordingServices : public SystemServices
{
public:
    struct AutostartCall
    {
        std::string name;
        std::string data;
        bool remove = false;
    };
    struct ClipboardWrite
    {
        std::string text;
        bool secret = false;
    };

    bool SetAutostart(const std::string &name, const std::string &data, bool remove) override;
    void RemoveStaleAutostartTemporaries(const std::string &name) override;
    void SetClipboardText(const std::string &gbk, bool secret) override;
    // Reading the clipboard counts as its text being fetched, as a paste would.
    std::string ClipboardText() override;
    bool ClipboardTextFetched() override;
    QPoint PointerPosition() override;
    int PrimaryScreenWidth() override;
    void OpenAddress(const std::string &gbk) override;

    std::vector<AutostartCall> autostartCalls;
    std::vector<std::string> autostartTidies; // the names given to RemoveStaleAutostartTemporaries
    std::vector<ClipboardWrite> clipboardWrites;
    std::vector<std::string> openedAddresses;
    std::string clipboard;         // what ClipboardText gives; SetClipboardText replaces it
    bool clipboardFetched = false; // ClipboardText was called since the last SetClipboardText
    QPoint pointer;                // what PointerPosition gives
    int screenWidth = 1366;        // what PrimaryScreenWidth gives
    bool autostartResult = true;   // what SetAutostart answers
    // When set, gives SetAutostart's answer instead, call by call; a test may also look at or change its files there,
    // between the program's other steps.
    std::function<bool(const AutostartCall &)> autostartAnswer;
};
