#include "server/WebhookAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebhookAddress, AcceptedAndRedacted)
{
    const struct {
        const char* url;
        bool https;
        const char* host;
        unsigned port;
        const char* path;
        const char* redacted;
    } cases[] = {
        {"https://discord.com/api/webhooks/123/SeCrEt", true, "discord.com", 443, "/api/webhooks/123/SeCrEt",
         "https://discord.com:443"},
        {"http://127.0.0.1:8080/hook?token=abc", false, "127.0.0.1", 8080, "/hook?token=abc", "http://127.0.0.1:8080"},
        {"HTTP://ntfy.sh", false, "ntfy.sh", 80, "/", "http://ntfy.sh:80"},
        {"https://example.org?key=v", true, "example.org", 443, "/?key=v", "https://example.org:443"},
        {"https://example.org/a#frag", true, "example.org", 443, "/a", "https://example.org:443"},
        {"http://[::1]:9000/x", false, "[::1]", 9000, "/x", "http://[::1]:9000"},
        {"https://ntfy.example.net:65535/alerts", true, "ntfy.example.net", 65535, "/alerts",
         "https://ntfy.example.net:65535"},
    };
    for (const auto& c : cases) {
        const CAddressParse parse = ParseWebhookAddress(c.url);
        ASSERT_TRUE(parse.m_address) << c.url << " " << AddressFaultText(parse.m_eFault);
        EXPECT_EQ(parse.m_eFault, EAddressFault::None);
        EXPECT_EQ(parse.m_address->m_bHttps, c.https) << c.url;
        EXPECT_EQ(parse.m_address->m_strHost, c.host) << c.url;
        EXPECT_EQ(parse.m_address->m_nPort, c.port) << c.url;
        EXPECT_EQ(parse.m_address->m_strPathAndQuery, c.path) << c.url;
        EXPECT_EQ(parse.m_address->Redacted(), c.redacted) << c.url;
    }
}

// A user name and password would be sent along unprotected by the address check: refused.
TEST(WebhookAddress, UserNamesAreRefused)
{
    EXPECT_EQ(ParseWebhookAddress("https://me:p%40ss@ntfy.example.net/alerts").m_eFault, EAddressFault::User);
    EXPECT_TRUE(ParseWebhookAddress("https://ntfy.example.net/alerts?auth=tk_x").m_address);
}

TEST(WebhookAddress, RefusedWithOneTextPerReason)
{
    const struct {
        std::string url;
        EAddressFault fault;
    } cases[] = {
        {"", EAddressFault::Empty},
        {"https://h/" + std::string(2039, 'x'), EAddressFault::TooLong},
        {"https://discord.com/api/web hooks", EAddressFault::Blank},
        {"https://discord.com/\x7f", EAddressFault::Blank},
        {"https://b\xFCro.de/x", EAddressFault::NotAscii},
        {"ftp://discord.com/x", EAddressFault::Scheme},
        {"discord.com/api/webhooks", EAddressFault::Scheme},
        {"https:///path", EAddressFault::NoHost},
        {"https://user@/path", EAddressFault::User},
        {"https://dis%63ord.com/", EAddressFault::BadHost},
        {"https://host:0/x", EAddressFault::BadPort},
        {"https://host:65536/x", EAddressFault::BadPort},
        {"https://host:/x", EAddressFault::BadPort},
    };
    for (const auto& c : cases) {
        const CAddressParse parse = ParseWebhookAddress(c.url);
        EXPECT_FALSE(parse.m_address) << c.url;
        EXPECT_EQ(parse.m_eFault, c.fault) << c.url;
    }
    // 2,048 characters are still taken.
    EXPECT_TRUE(ParseWebhookAddress("https://h/" + std::string(2038, 'x')).m_address);
    EXPECT_STREQ(AddressFaultText(EAddressFault::Scheme), "The webhook address must begin with https:// or http://.");
    for (int f = int(EAddressFault::Empty); f <= int(EAddressFault::User); ++f)
        EXPECT_STRNE(AddressFaultText(EAddressFault(f)), "") << f;
}

}  // namespace
