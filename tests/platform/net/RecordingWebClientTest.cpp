#include "platform/net/RecordingWebClient.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(RecordingWebClient, AnswersFromTheScriptAndLogsEveryAddress)
{
    RecordingWebClient client;
    client.SetPage("http://share.invalid/", "listing");
    client.SetPage("http://notice.invalid/", std::string("a\0b", 3));
    client.SetFailure("http://count.invalid/");

    struct Case
    {
        const char *address;
        std::optional<std::string> body;
    };
    const Case cases[] = {
        {"http://share.invalid/", std::string("listing")}, {"http://notice.invalid/", std::string("a\0b", 3)},
        {"http://count.invalid/", std::nullopt},           {"http://unscripted.invalid/", std::nullopt},
        {"http://share.invalid/", std::string("listing")},
    };
    std::vector<std::string> asked;
    for (const Case &c : cases) {
        EXPECT_EQ(client.ReadPage(c.address), c.body) << c.address;
        asked.push_back(c.address);
    }
    EXPECT_EQ(client.PageReads(), asked);
    EXPECT_TRUE(client.ConnectionChecks().empty());
}

TEST(RecordingWebClient, ConnectionTestAnswersAsScriptedAndRunsItsStep)
{
    RecordingWebClient client;
    EXPECT_FALSE(client.CheckConnection("http://notice.invalid/"));
    int steps = 0;
    client.SetConnected(true, [&] { ++steps; });
    EXPECT_TRUE(client.CheckConnection("http://notice.invalid/"));
    client.SetConnected(false);
    EXPECT_FALSE(client.CheckConnection("http://other.invalid/"));
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(client.ConnectionChecks(),
              (std::vector<std::string>{"http://notice.invalid/", "http://notice.invalid/", "http://other.invalid/"}));
    EXPECT_TRUE(client.PageReads().empty());
}

TEST(RecordingWebClient, LaterScriptReplacesEarlierAnswer)
{
    RecordingWebClient client;
    client.SetPage("http://notice.invalid/", "old");
    client.SetFailure("http://notice.invalid/");
    EXPECT_FALSE(client.ReadPage("http://notice.invalid/"));
    client.SetPage("http://notice.invalid/", "new");
    EXPECT_EQ(client.ReadPage("http://notice.invalid/"), std::optional<std::string>("new"));
}

} // namespace
