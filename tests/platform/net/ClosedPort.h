#pragma once

#include <string>

// A loopback TCP port that is bound but never listens, so every connection to it is refused; held for the
// life of the object so that no other program takes it meanwhile.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;

    int Port() const { return port; }
    std::string Url(const std::string &scheme, const std::string &path) const;

private:
    int socketFd = -1;
    int port = -1;
};
