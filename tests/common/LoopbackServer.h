#pragma once

#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// An HTTP (or, given a certificate, HTTPS) server on 127.0.0.1 at a free port, serving from its own thread for
// the life of one test. Routes are added before Start(). Handlers that must stall wait on the gate, which
// Release() or the destructor opens, so no test waits out a long sleep.
class LoopbackServer
{
public:
    LoopbackServer();
    LoopbackServer(const std::string &certFile, const std::string &keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    httplib::Server &Routes() { return *server; }
    bool Start(); // false when no port could be bound
    int Port() const { return port; }
    std::string Url(const std::string &path) const;

    // Blocks a handler until Release() (true) or until max has passed (false).
    bool WaitForRelease(std::chrono::milliseconds max = std::chrono::seconds(10));
    void Release();

private:
    std::unique_ptr<httplib::Server> server;
    std::string scheme;
    int port = -1;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable gate;
    bool released = false;
};
