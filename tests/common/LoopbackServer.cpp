#include "LoopbackServer.h"

LoopbackServer::LoopbackServer() : server(std::make_unique<httplib::Server>()), scheme("http") {}

LoopbackServer::LoopbackServer(const std::string &certFile, const std::string &keyFile)
    : server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), scheme("https")
{
}

LoopbackServer::~LoopbackServer()
{
    Release();
    server->stop();
    if (thread.joinable()) {
        thread.join();
    }
}

bool LoopbackServer::Start()
{
    if (!server->is_valid()) {
        return false;
    }
    // bind_to_any_port picks the port that Url() builds on, so Url() called before a successful
    // Start() carries -1.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        return false;
    }
    thread = std::thread([this] { server->listen_after_bind(); });
    // stop() only ends a server that is already running, so the destructor could otherwise wait forever.
    for (int i = 0; i < 5000 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return server->is_running();
}

std::string LoopbackServer::Url(const std::string &path) const
{
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}

bool LoopbackServer::WaitForRelease(std::chrono::milliseconds max)
{
    std::unique_lock lock(mutex);
    return gate.wait_for(lock, max, [this] { return released; });
}

void LoopbackServer::Release()
{
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    gate.notify_all();
}
