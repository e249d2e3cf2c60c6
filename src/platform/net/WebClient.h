#pragma once

#include <optional>
#include <string>

// The two network calls the program makes. CurlWebClient is the real backend; RecordingWebClient answers from a
// script so that window tests reach no network. Both may be called from a worker thread (see WorkerWait.h for the
// way windows call them without freezing).
class WebClient
{
public:
    virtual ~WebClient() = default;

    // The response body's bytes, whatever the HTTP status: an error page's body counts as the page. Nothing when
    // the request itself fails (no connection, time-out, refused redirect, body too large, bad address).
    // Returns only when the read has ended. The bytes may hold zero bytes; they are not cut here.
    virtual std::optional<std::string> ReadPage(const std::string &address) = 0;

    // True when the server of the address accepts a connection (and, for https, completes a verified TLS
    // handshake); no request is sent. The program's connection test: true stands for 1, false for 0.
    virtual bool CheckConnection(const std::string &address) = 0;
};
