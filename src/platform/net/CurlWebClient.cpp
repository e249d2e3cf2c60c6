/*
 * Reads web pages with libcurl easy handles under the limits in WebLimits. Fetch and
 * CheckConnection first take the address's scheme from RedirectSchemeFor, refusing anything but
 * http and https. They then make a handle after the one-time global init and apply
 * SetCommonOptions. Fetch adds redirect following, the body cap and the WriteBody sink, and maps
 * curl's result through FailureOf into a WebFetch whose body is kept only on success. ReadPage
 * hands on just that body.
 */
#include "platform/net/CurlWebClient.h"

#include <cstdlib>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// curl_global_init is not safe to race with other threads, so it runs once, before the first handle is made.
bool CurlReady()
{
    static std::once_flag once;
    static bool ready = false;
    // The result of the one init is remembered: after a failed init every later call returns false
    // without trying again.
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct UrlDeleter
{
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

struct BodySink
{
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
};

// Stops the transfer as soon as the body passes the cap, whether or not the server announced its length.
size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<BodySink *>(user);
    const std::size_t bytes = size * count;
    // With a cap of 100, a body of 90 and a 20-byte chunk, 110 exceeds 100: the chunk is refused
    // and the transfer aborts.
    if (sink->body.size() + bytes > sink->cap) {
        // Set so that FailureOf reports TooLarge instead of the write error curl returns for the
        // refused chunk.
        sink->overCap = true;
        return CURL_WRITEFUNC_ERROR;
    }
    sink->body.append(data, bytes);
    return bytes;
}

// The user's no_proxy list keeps its effect; loopback is added so that a proxy never sees a local address.
std::string NoProxyList()
{
    std::string list;
    // no_proxy is looked up before NO_PROXY, and the first non-empty one is used alone.
    for (const char *name : {"no_proxy", "NO_PROXY"}) {
        if (const char *value = std::getenv(name); value && *value) {
            list = value;
            break;
        }
    }
    if (!list.empty()) {
        list += ',';
    }
    return list + "localhost,127.0.0.0/8,::1";
}

WebFailure FailureOf(CURLcode code, bool overCap)
{
    // Checked before the code, since an aborted write gives curl's write error, which would
    // otherwise map to Other.
    if (overCap) {
        return WebFailure::TooLarge;
    }
    switch (code) {
    case CURLE_OK:
        return WebFailure::None;
    case CURLE_URL_MALFORMAT:
        return WebFailure::BadAddress;
    // The first address's scheme is checked before the transfer, so an unsupported scheme came from a redirect.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS:
        return WebFailure::Redirect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return WebFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return WebFailure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return WebFailure::TooLarge;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return WebFailure::Tls;
    default:
        return WebFailure::Other;
    }
}

// Options shared by the read and the connection test.
bool SetCommonOptions(CURL *handle, const std::string &address, const std::string &redirectScheme,
                      const WebLimits &limits)
{
    const std::string noProxy = NoProxyList();
    bool ok = curl_easy_setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects may use only the first address's own scheme, so an https read never follows a
    // redirect to http.
    ok = ok && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, redirectScheme.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK; // signals do not mix with threads
    ok = ok && curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count())) ==
                   CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle, CURLOPT_NOPROXY, noProxy.c_str()) == CURLE_OK;
    if (ok && !limits.caFile.empty()) {
        ok = curl_easy_setopt(handle, CURLOPT_CAINFO, limits.caFile.c_str()) == CURLE_OK;
    }
    return ok;
}

} // namespace

CurlWebClient::CurlWebClient() = default;

CurlWebClient::CurlWebClient(WebLimits webLimits) : limits(std::move(webLimits)) {}

std::optional<std::string> CurlWebClient::ReadPage(const std::string &address)
{
    return Fetch(address).body;
}

WebFetch CurlWebClient::Fetch(const std::string &address) const
{
    WebFetch result;
    // A refused address fails here before any handle is made, so FailureOf never sees the scheme
    // check.
    const std::optional<std::string> scheme = RedirectSchemeFor(address);
    if (!scheme) {
        result.failure = WebFailure::BadAddress;
        return result;
    }
    EasyHandle handle(CurlReady() ? curl_easy_init() : nullptr);
    BodySink sink;
    sink.cap = limits.bodyCap;
    bool ok = handle && SetCommonOptions(handle.get(), address, *scheme, limits);
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK;
    // When the server announces a length over the cap, curl refuses the transfer before the body
    // comes; the sink catches bodies of unannounced length.
    ok = ok &&
         curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.bodyCap)) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, "Vodiviv") == CURLE_OK;
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    if (!ok) {
        result.failure = WebFailure::Other;
        return result;
    }
    const CURLcode code = curl_easy_perform(handle.get());
    // The status is read even when the transfer failed, so a caller can see the server's answer
    // alongside the failure.
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.failure = FailureOf(code, sink.overCap);
    // A failed or oversized transfer leaves body empty, even when part of it arrived.
    if (result.failure == WebFailure::None) {
        result.body = std::move(sink.body);
    }
    return result;
}

bool CurlWebClient::CheckConnection(const std::string &address)
{
    const std::optional<std::string> scheme = RedirectSchemeFor(address);
    if (!scheme) {
        return false;
    }
    EasyHandle handle(CurlReady() ? curl_easy_init() : nullptr);
    bool ok = handle && SetCommonOptions(handle.get(), address, *scheme, limits);
    // CONNECT_ONLY makes perform stop once the connection, and for https the TLS handshake, is
    // made; no request is sent.
    ok = ok && curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK;
    return ok && curl_easy_perform(handle.get()) == CURLE_OK;
}

std::optional<std::string> CurlWebClient::RedirectSchemeFor(const std::string &address)
{
    if (!CurlReady()) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    char *part = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string scheme = part;
    curl_free(part);
    // Any other scheme the parser accepts is refused, so both callers only ever see http or https.
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    return scheme;
}
