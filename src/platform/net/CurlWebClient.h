#pragma once

#include "platform/net/WebClient.h"
#include "platform/net/WebLimits.h"

#include <optional>
#include <string>

// Why a read failed; the program only needs "failed", tests and logs tell the causes apart.
enum class WebFailure { None, BadAddress, Connect, Timeout, TooLarge, Redirect, Tls, Other };

struct WebFetch
{
    std::optional<std::string> body; // nothing when failure is not None
    WebFailure failure = WebFailure::None;
    long status = 0; // HTTP status of the last answer, 0 when none came
};

// The real backend on libcurl's easy interface: one handle per call, so calls from several threads at once are
// safe. Only http and https addresses are read; a redirect is followed only to the scheme the address started
// with (https stays https, http stays http), at most maxRedirects times. TLS peers and host names are verified.
// Proxies come from the usual environment variables (http_proxy, https_proxy, all_proxy, no_proxy) as for any
// desktop program on Linux, except that loopback addresses are always reached directly.
class CurlWebClient : public WebClient
{
public:
    CurlWebClient();
    explicit CurlWebClient(WebLimits webLimits);

    std::optional<std::string> ReadPage(const std::string &address) override;
    bool CheckConnection(const std::string &address) override;

    // ReadPage with the cause of a failure and the HTTP status.
    WebFetch Fetch(const std::string &address) const;

    // The one scheme ("http" or "https") that redirects from this address may lead to; nothing when the address
    // is not an absolute http or https address.
    static std::optional<std::string> RedirectSchemeFor(const std::string &address);

private:
    WebLimits limits;
};
