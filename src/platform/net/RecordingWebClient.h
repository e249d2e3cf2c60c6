#pragma once

#include "platform/net/WebClient.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Test backend: answers from a script and logs every address asked for, reaching no network. An address without
// a scripted page fails as a read with no connection would; the connection test answers false until told.
//
// An answer may carry a step to run while the call is in progress (closing a window, pressing a button again).
// The step always runs on the GUI thread: directly when the call is made there, otherwise the worker waits until
// the GUI thread has run it, so the caller must be waiting with events processed (RunOnWorkerProcessingEvents).
class RecordingWebClient : public WebClient
{
public:
    void SetPage(const std::string &address, std::string body, std::function<void()> duringRead = {});
    void SetFailure(const std::string &address, std::function<void()> duringRead = {});
    void SetConnected(bool connected, std::function<void()> duringCheck = {});

    std::optional<std::string> ReadPage(const std::string &address) override;
    bool CheckConnection(const std::string &address) override;

    std::vector<std::string> PageReads() const;        // every ReadPage address, in order
    std::vector<std::string> ConnectionChecks() const; // every CheckConnection address, in order

private:
    struct Answer
    {
        std::optional<std::string> body;
        std::function<void()> during;
    };

    static void RunOnGuiThread(const std::function<void()> &step);

    mutable std::mutex mutex;
    std::map<std::string, Answer> pages;
    Answer connection;
    std::vector<std::string> pageReads;
    std::vector<std::string> connectionChecks;
};
