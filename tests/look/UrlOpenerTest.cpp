/*
 * Runs a table of links through UrlOpener twice, once as plain links and once as typed by the
 * user, and checks that isAllowed, the result of open and the number of links handed on all agree.
 * A lambda that records each link is installed as the opener first and taken out at the end.
 */
#include "look/UrlOpener.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UrlOpenerTest, OnlyWebLinksAndAllowedMailLinksAreHandedOn)
{
    struct Case {
        const char* url;
        bool plain;     // a link from a feed or a JSON document
        bool userTyped; // a link the user typed, mail allowed
    };
    const Case cases[] = {
        {"https://example.org/story", true, true},
        {"HTTP://Example.org", true, true},
        {"mailto:someone@example.org", false, true},
        {"mailto:", false, false},
        {"mailto:someone@example.org?subject=Hi&body=Read%20this", false, true},
        {"mailto:someone@example.org?attach=/etc/passwd", false, false},
        {"mailto:someone@example.org?subject=Hi&cc=other@example.org", false, false},
        {"mailto:a@example.org,b@example.org", false, false},
        {"mailto:nobody", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"data:text/html,<b>hi</b>", false, false},
        {"ftp://example.org/file", false, false},
        {"vantobel://settings", false, false},
        {"https://", false, false},
        {"/relative/path", false, false},
        {"", false, false},
    };
    std::vector<QUrl> opened;
    UrlOpener::setOpenerForTesting([&](const QUrl& url) { opened.push_back(url); });
    for (const Case& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(UrlOpener::isAllowed(url), c.plain) << c.url;
        EXPECT_EQ(UrlOpener::isAllowed(url, true), c.userTyped) << c.url;
        // Emptied before each call, so the size counts what this one call handed on: 1 for an
        // accepted link, 0 for a refused one.
        opened.clear();
        EXPECT_EQ(UrlOpener::open(url), c.plain) << c.url;
        EXPECT_EQ(opened.size(), c.plain ? 1u : 0u) << c.url;
        opened.clear();
        EXPECT_EQ(UrlOpener::open(url, true), c.userTyped) << c.url;
        EXPECT_EQ(opened.size(), c.userTyped ? 1u : 0u) << c.url;
    }
    // The lambda refers to the local vector, so it must not stay installed once the test returns.
    UrlOpener::setOpenerForTesting({});
}

} // namespace
