/*
 * Tests AddressKeywordPage, which turns text typed in the address bar into a service's page or
 * into nothing. A table of page shapes pins each service's scheme, host domain and path. PageOf
 * reaches a service's page by feeding that table's keyword back through AddressKeywordPage, so the
 * typed-text cases compare against the function's own output and no address is copied into the
 * test. The typed cases cover letter case, GBK words, file paths, the exe exception, texts with
 * several keywords, and GBK trail bytes that must not start a match.
 */
#include "core/AddressKeywords.h"

#include "text/Encoding.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <string>

namespace {

// none marks a text that must stay unchanged. Where a text names two services, the cases expect
// the one listed earlier here: "taobao weibo" gives weibo and "leshi taobao" gives lemall.
enum class Service { none, baidu, qzone, weibo, youku, lemall, taobao };

// What a service's page must look like, checked part by part against the parsed URL instead of as
// one fixed string.
struct PageShape
{
    Service service;
    const char *typed; // a keyword that leads to the page
    const char *scheme;
    const char *domain; // the host is this or ends with "." and this
    const char *path;
};

// One row for each service except none. PageOf and the distinctness test walk this table, so a
// service left out of it has an empty page.
const PageShape pageShapes[] = {
    {Service::baidu, "baidu", "https", "baidu.com", "/v2/"},
    {Service::qzone, "qq", "http", "qq.com", ""},
    {Service::weibo, "weibo", "http", "weibo.com", ""},
    {Service::youku, "youku", "http", "youku.com", "/user/login/"},
    {Service::lemall, "leshi", "http", "lemall.com", "/login.html"},
    {Service::taobao, "taobao", "https", "taobao.com", "/member/login.jhtml"},
};

// Returns an empty string for Service::none, which no row holds, and also when the row's keyword
// gives no page.
std::string PageOf(Service service)
{
    for (const PageShape &shape : pageShapes) {
        if (shape.service == service) {
            return AddressKeywordPage(shape.typed).value_or("");
        }
    }
    return "";
}

class AddressKeywordPageShape : public ::testing::TestWithParam<PageShape>
{
};

TEST_P(AddressKeywordPageShape, IsTheServicesPage)
{
    const PageShape &shape = GetParam();
    const std::optional<std::string> page = AddressKeywordPage(shape.typed);
    ASSERT_TRUE(page.has_value()) << shape.typed;
    // StrictMode makes a malformed page fail isValid instead of being accepted leniently.
    const QUrl url(QString::fromStdString(*page), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << *page;
    EXPECT_EQ(url.scheme().toStdString(), shape.scheme) << *page;
    const std::string host = url.host().toStdString();
    const std::string domain = shape.domain;
    EXPECT_TRUE(host == domain || (host.size() > domain.size() && host.ends_with("." + domain))) << *page;
    EXPECT_EQ(url.path().toStdString(), shape.path) << *page;
}

INSTANTIATE_TEST_SUITE_P(Services, AddressKeywordPageShape, ::testing::ValuesIn(pageShapes));

// Queries are checked outside the shape table. Baidu's must be exactly "login", youku's must carry
// a cburl item that is itself an address, and the other four must have no query at all.
TEST(AddressKeywordPage, QueriesOfTheSignInPages)
{
    EXPECT_EQ(QUrl(QString::fromStdString(PageOf(Service::baidu))).query().toStdString(), "login");
    const QUrlQuery youku(QUrl(QString::fromStdString(PageOf(Service::youku))));
    ASSERT_TRUE(youku.hasQueryItem("cburl"));
    // FullyDecoded undoes the percent-encoding, so the nested address parses as a URL of its own.
    const QUrl back(youku.queryItemValue("cburl", QUrl::FullyDecoded), QUrl::StrictMode);
    EXPECT_TRUE(back.isValid() && back.scheme().startsWith("http") && !back.host().isEmpty());
    for (Service other : {Service::qzone, Service::weibo, Service::lemall, Service::taobao}) {
        EXPECT_FALSE(QUrl(QString::fromStdString(PageOf(other))).hasQuery());
    }
}

struct TypedCase
{
    std::string typed; // GBK
    Service expected;
};

// Keywords match case-sensitively, so "Baidu" and "QQ" hit nothing, yet "qq.EXE" still gives
// qzone. The empty text gives nothing.
const TypedCase typedCases[] = {
    {"baidu", Service::baidu},
    {Gbk("百度一下"), Service::baidu},
    {"Baidu", Service::none},
    {"QQ", Service::none},
    {"www.qq.com/abc", Service::qzone},
    {Gbk("我的空间"), Service::qzone},
    {Gbk("微博"), Service::weibo},
    {Gbk("优酷视频"), Service::youku},
    {Gbk("乐视商城"), Service::lemall},
    {"leshi", Service::lemall},
    {Gbk("淘宝网"), Service::taobao},
    {"c:/program files/baidu/netdisk.exe", Service::baidu},
    {"d:/tencent/qq/bin/qq.exe", Service::none},
    {"qq.EXE", Service::qzone},
    {"d:/youku/youku.exe", Service::none},
    {"youku_exe", Service::youku},
    {"taobao weibo", Service::weibo},
    {"qq exe taobao", Service::none},
    {"youku.exe baidu", Service::baidu},
    {"leshi taobao", Service::lemall},
    {"", Service::none},
    {"tao bao", Service::none},
    {"https://example.com", Service::none},
    // "qq" only across a character boundary: the first q is the trail byte of a double-byte character.
    {std::string("\x81q") + "q", Service::none},
    {std::string("\x81q") + "qq", Service::qzone},
    // "exe" whose first byte is a trail byte does not count as the exception.
    {std::string("qq\x81") + "exe", Service::qzone},
    {std::string("qq\x81\x81") + "exe", Service::none},
};

class AddressKeywordTyped : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(AddressKeywordTyped, ReplacesWithTheFirstServiceThatHits)
{
    const TypedCase &c = GetParam();
    const std::optional<std::string> page = AddressKeywordPage(c.typed);
    // For none the function must return no value at all, not an empty page. Otherwise the result
    // must equal PageOf of the expected service, and an absent result prints as "(unchanged)" in
    // the failure.
    if (c.expected == Service::none) {
        EXPECT_FALSE(page.has_value()) << c.typed << " became " << page.value_or("");
    } else {
        EXPECT_EQ(page.value_or("(unchanged)"), PageOf(c.expected)) << c.typed;
    }
}

// Cases are named by index because the typed texts hold spaces, slashes and GBK bytes, which gtest
// names cannot carry.
INSTANTIATE_TEST_SUITE_P(Texts, AddressKeywordTyped, ::testing::ValuesIn(typedCases),
                         [](const auto &tested) { return "case" + std::to_string(tested.index); });

// Walks every ordered pair of distinct services, so each pair is checked twice. A shared page
// would let a typed case pass for the wrong service.
TEST(AddressKeywordPage, EachServiceHasItsOwnPage)
{
    for (const PageShape &a : pageShapes) {
        for (const PageShape &b : pageShapes) {
            if (a.service != b.service) {
                EXPECT_NE(PageOf(a.service), PageOf(b.service));
            }
        }
    }
}

} // namespace
