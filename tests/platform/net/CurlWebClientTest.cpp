#include "platform/net/CurlWebClient.h"

#include "ClosedPort.h"
#include "LoopbackServer.h"
#include "ScopedEnv.h"
#include "TestCertificate.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr std::size_t kCap = 4096;

WebLimits TestLimits()
{
    WebLimits limits;
    limits.connectTimeout = 5s;
    limits.totalTimeout = 10s; // far above a loopback answer; only the stalling cases shorten it
    limits.bodyCap = kCap;
    return limits;
}

// Streams pieces of 1 KiB until more than `until` bytes are out, then stalls until the server is released.
httplib::ContentProviderWithoutLength StreamThenStall(LoopbackServer &server, std::size_t until)
{
    return [&server, until](std::size_t offset, httplib::DataSink &sink) {
        if (offset > until) {
            server.WaitForRelease();
            return false;
        }
        const std::string piece(1024, 'y');
        return sink.write(piece.data(), piece.size());
    };
}

class CurlWebClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &routes = server.Routes();
        routes.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string("first line\0second line", 22), "text/html");
        });
        routes.Get("/empty",
                   [](const httplib::Request &, httplib::Response &res) { res.set_content("", "text/html"); });
        routes.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("no such page", "text/html");
        });
        routes.Get("/broken", [](const httplib::Request &, httplib::Response &res) {
            res.status = 500;
            res.set_content("server trouble", "text/html");
        });
        routes.Get("/exact-cap", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(kCap, 'x'), "text/plain");
        });
        routes.Get("/over-cap-announced", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string(kCap + 1, 'x'), "text/plain");
        });
        routes.Get("/over-cap-streamed", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("text/plain", StreamThenStall(server, kCap));
        });
        routes.Get("/stall-before-headers", [this](const httplib::Request &, httplib::Response &res) {
            server.WaitForRelease();
            res.set_content("late", "text/plain");
        });
        routes.Get("/stall-in-body", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("text/plain", StreamThenStall(server, 0));
        });
        Redirect("/redirect-same", [this] { return server.Url("/page"); });
        Redirect("/redirect-chain", [this] { return server.Url("/redirect-same"); });
        Redirect("/redirect-other-server", [this] { return other.Url("/page"); });
        Redirect("/redirect-to-missing", [this] { return server.Url("/missing"); });
        Redirect("/redirect-to-https",
                 [this] { return "https://127.0.0.1:" + std::to_string(server.Port()) + "/page"; });
        Redirect("/redirect-to-ftp", [this] { return "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/page"; });
        Redirect("/redirect-to-file", [] { return std::string("file:///etc/hostname"); });
        Redirect("/redirect-loop", [this] { return server.Url("/redirect-loop"); });
        other.Routes().Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("the other server's page", "text/html");
        });
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(other.Start());
        ASSERT_GT(closed.Port(), 0);
    }

    void Redirect(const std::string &path, std::function<std::string()> target)
    {
        server.Routes().Get(
            path, [target](const httplib::Request &, httplib::Response &res) { res.set_redirect(target(), 302); });
    }

    LoopbackServer server;
    LoopbackServer other;
    ClosedPort closed;
};

struct ReadCase
{
    const char *name;
    const char *path;
    std::optional<std::string> body;
    WebFailure failure;
    long status; // checked only for reads that succeed
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class CurlWebClientReadTest : public CurlWebClientTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(CurlWebClientReadTest, AnswersAsTheServerAnswered)
{
    const ReadCase &c = GetParam();
    CurlWebClient client(TestLimits());
    const WebFetch fetch = client.Fetch(server.Url(c.path));
    EXPECT_EQ(fetch.failure, c.failure);
    EXPECT_EQ(fetch.body, c.body);
    if (c.body) {
        EXPECT_EQ(fetch.status, c.status);
    }
    EXPECT_EQ(client.ReadPage(server.Url(c.path)), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, CurlWebClientReadTest,
    ::testing::Values(
        ReadCase{"Page", "/page", std::string("first line\0second line", 22), WebFailure::None, 200},
        ReadCase{"EmptyPageIsNotAFailure", "/empty", std::string(), WebFailure::None, 200},
        ReadCase{"NotFoundPageStillCounts", "/missing", std::string("no such page"), WebFailure::None, 404},
        ReadCase{"ServerErrorPageStillCounts", "/broken", std::string("server trouble"), WebFailure::None, 500},
        ReadCase{"BodyOfExactlyTheCap", "/exact-cap", std::string(kCap, 'x'), WebFailure::None, 200},
        ReadCase{"AnnouncedBodyOverTheCap", "/over-cap-announced", std::nullopt, WebFailure::TooLarge, 0},
        // A client that kept reading would wait for the stalled server and fail by time-out instead.
        ReadCase{"StreamedBodyStopsPastTheCap", "/over-cap-streamed", std::nullopt, WebFailure::TooLarge, 0},
        ReadCase{"HttpRedirectFollowed", "/redirect-same", std::string("first line\0second line", 22), WebFailure::None,
                 200},
        ReadCase{"RedirectChainFollowed", "/redirect-chain", std::string("first line\0second line", 22),
                 WebFailure::None, 200},
        ReadCase{"RedirectToAnotherHttpServer", "/redirect-other-server", std::string("the other server's page"),
                 WebFailure::None, 200},
        ReadCase{"RedirectToErrorPageGivesItsBody", "/redirect-to-missing", std::string("no such page"),
                 WebFailure::None, 404},
        ReadCase{"HttpToHttpsRefused", "/redirect-to-https", std::nullopt, WebFailure::Redirect, 0},
        ReadCase{"RedirectToFtpRefused", "/redirect-to-ftp", std::nullopt, WebFailure::Redirect, 0},
        ReadCase{"RedirectToFileRefused", "/redirect-to-file", std::nullopt, WebFailure::Redirect, 0},
        ReadCase{"RedirectLoopEnds", "/redirect-loop", std::nullopt, WebFailure::Redirect, 0}),
    [](const ::testing::TestParamInfo<ReadCase> &tested) { return std::string(tested.param.name); });

class CurlWebClientStallTest : public CurlWebClientTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CurlWebClientStallTest, ShortenedTimeOutEndsTheRead)
{
    WebLimits limits = TestLimits();
    limits.totalTimeout = 300ms;
    CurlWebClient client(limits);
    const WebFetch fetch = client.Fetch(server.Url(GetParam()));
    EXPECT_EQ(fetch.failure, WebFailure::Timeout);
    EXPECT_FALSE(fetch.body);
}

INSTANTIATE_TEST_SUITE_P(Stalls, CurlWebClientStallTest, ::testing::Values("/stall-before-headers", "/stall-in-body"));

struct AddressCase
{
    const char *name;
    std::string (*address)(int serverPort, int closedPort);
    WebFailure failure;
};

void PrintTo(const AddressCase &c, std::ostream *out)
{
    *out << c.name;
}

class CurlWebClientAddressTest : public CurlWebClientTest, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(CurlWebClientAddressTest, FailsWithoutABody)
{
    CurlWebClient client(TestLimits());
    const std::string address = GetParam().address(server.Port(), closed.Port());
    const WebFetch fetch = client.Fetch(address);
    EXPECT_EQ(fetch.failure, GetParam().failure) << address;
    EXPECT_FALSE(fetch.body);
    EXPECT_FALSE(client.ReadPage(address));
}

std::string Port(int port)
{
    return std::to_string(port);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CurlWebClientAddressTest,
    ::testing::Values(
        AddressCase{"ClosedPort", [](int, int closed) { return "http://127.0.0.1:" + Port(closed) + "/page"; },
                    WebFailure::Connect},
        AddressCase{"FtpScheme", [](int open, int) { return "ftp://127.0.0.1:" + Port(open) + "/page"; },
                    WebFailure::BadAddress},
        AddressCase{"FileScheme", [](int, int) { return std::string("file:///etc/hostname"); }, WebFailure::BadAddress},
        AddressCase{"NoScheme", [](int open, int) { return "127.0.0.1:" + Port(open) + "/page"; },
                    WebFailure::BadAddress},
        AddressCase{"Empty", [](int, int) { return std::string(); }, WebFailure::BadAddress},
        AddressCase{"SpaceInHost", [](int open, int) { return "http://127.0.0 .1:" + Port(open) + "/page"; },
                    WebFailure::BadAddress}),
    [](const ::testing::TestParamInfo<AddressCase> &tested) { return std::string(tested.param.name); });

TEST_F(CurlWebClientTest, ConnectionTestTellsAnsweringServerFromClosedPort)
{
    CurlWebClient client(TestLimits());
    EXPECT_TRUE(client.CheckConnection(server.Url("/page")));
    EXPECT_TRUE(client.CheckConnection(server.Url("/no-such-path"))); // no request is made, only a connection
    EXPECT_FALSE(client.CheckConnection(closed.Url("http", "/page")));
    EXPECT_FALSE(client.CheckConnection("ftp://127.0.0.1:" + Port(server.Port()) + "/page"));
    EXPECT_FALSE(client.CheckConnection("not an address"));
}

TEST_F(CurlWebClientTest, LoopbackIsReachedDirectlyWhateverTheProxySettings)
{
    const std::string deadProxy = closed.Url("http", "");
    ScopedEnv httpProxy("http_proxy", deadProxy);
    ScopedEnv allProxy("ALL_PROXY", deadProxy);
    ScopedEnv noProxy("no_proxy", std::string("example.invalid"));
    CurlWebClient client(TestLimits());
    EXPECT_EQ(client.ReadPage(server.Url("/missing")), std::optional<std::string>("no such page"));
    EXPECT_TRUE(client.CheckConnection(server.Url("/page")));
}

TEST_F(CurlWebClientTest, ProxyFromTheEnvironmentCarriesOtherAddresses)
{
    // The loopback server plays the proxy: it receives the whole address, and the .invalid name is never looked
    // up, since the proxy is asked for it.
    LoopbackServer proxy;
    proxy.Routes().Get(R"(http://pages\.invalid/notice)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("through the proxy", "text/html");
    });
    ASSERT_TRUE(proxy.Start());
    ScopedEnv httpProxy("http_proxy", proxy.Url(""));
    ScopedEnv noProxy("no_proxy", std::nullopt);
    ScopedEnv noProxyUpper("NO_PROXY", std::nullopt);
    CurlWebClient client(TestLimits());
    EXPECT_EQ(client.ReadPage("http://pages.invalid/notice"), std::optional<std::string>("through the proxy"));
}

struct SchemeCase
{
    const char *address;
    std::optional<std::string> scheme;
};

void PrintTo(const SchemeCase &c, std::ostream *out)
{
    *out << '"' << c.address << '"';
}

class RedirectSchemeTest : public ::testing::TestWithParam<SchemeCase>
{
};

TEST_P(RedirectSchemeTest, RedirectsStayOnTheStartingScheme)
{
    EXPECT_EQ(CurlWebClient::RedirectSchemeFor(GetParam().address), GetParam().scheme) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Schemes, RedirectSchemeTest,
                         ::testing::Values(SchemeCase{"https://pages.invalid/notice", std::string("https")},
                                           SchemeCase{"HTTPS://pages.invalid/notice", std::string("https")},
                                           SchemeCase{"http://pages.invalid/count?id=1", std::string("http")},
                                           SchemeCase{"ftp://pages.invalid/file", std::nullopt},
                                           SchemeCase{"file:///etc/hostname", std::nullopt},
                                           SchemeCase{"pages.invalid/notice", std::nullopt},
                                           SchemeCase{"", std::nullopt}));

// HTTPS on loopback with the tests' own certificate.
class CurlWebClientTlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteWholeFile(certFile, kLoopbackCertificate);
        WriteWholeFile(keyFile, kLoopbackKey);
        tls = std::make_unique<LoopbackServer>(certFile, keyFile);
        tls->Routes().Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("secure page", "text/html");
        });
        tls->Routes().Get("/redirect-same", [this](const httplib::Request &, httplib::Response &res) {
            res.set_redirect(tls->Url("/page"), 302);
        });
        tls->Routes().Get("/redirect-to-http", [this](const httplib::Request &, httplib::Response &res) {
            res.set_redirect(plain.Url("/page"), 302);
        });
        plain.Routes().Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("plain page", "text/html");
        });
        ASSERT_TRUE(tls->Start());
        ASSERT_TRUE(plain.Start());
        trusting = TestLimits();
        trusting.caFile = certFile;
    }

    TempFolder folder;
    std::string certFile = folder.File("cert.pem");
    std::string keyFile = folder.File("key.pem");
    LoopbackServer plain;
    std::unique_ptr<LoopbackServer> tls;
    WebLimits trusting;
};

TEST_F(CurlWebClientTlsTest, TrustedServerIsReadAndHttpsRedirectsStayHttps)
{
    CurlWebClient client(trusting);
    EXPECT_EQ(client.ReadPage(tls->Url("/page")), std::optional<std::string>("secure page"));
    EXPECT_EQ(client.ReadPage(tls->Url("/redirect-same")), std::optional<std::string>("secure page"));
    const WebFetch down = client.Fetch(tls->Url("/redirect-to-http"));
    EXPECT_EQ(down.failure, WebFailure::Redirect);
    EXPECT_FALSE(down.body);
    EXPECT_TRUE(client.CheckConnection(tls->Url("/page")));
}

TEST_F(CurlWebClientTlsTest, UntrustedCertificateFailsReadAndConnectionTest)
{
    CurlWebClient client(TestLimits()); // the system's store does not hold the tests' certificate
    const WebFetch fetch = client.Fetch(tls->Url("/page"));
    EXPECT_EQ(fetch.failure, WebFailure::Tls);
    EXPECT_FALSE(fetch.body);
    EXPECT_FALSE(client.CheckConnection(tls->Url("/page")));
}

} // namespace
