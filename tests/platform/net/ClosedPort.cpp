#include "ClosedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

ClosedPort::ClosedPort()
{
    socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
}

ClosedPort::~ClosedPort()
{
    if (socketFd >= 0) {
        ::close(socketFd);
    }
}

std::string ClosedPort::Url(const std::string &scheme, const std::string &path) const
{
    return scheme + "://127.0.0.1:" + std::to_string(port) + path;
}
