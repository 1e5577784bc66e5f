/*
 * Checks which host and which API key a Brenit fetch uses, judged by the request that reaches a
 * local fixture server and by the error in the returned snapshot. A Servers object supplies that
 * server, a widget id and a fake keychain; tests store hosts and keys first and then call
 * BrenitService::fetch. FleetRequest records the origin a key was saved for, and the later tests
 * follow how that record decides whether the key is sent.
 */
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/BrenitService.h"

#include "platform/UserDefaults.h"

#include "FleetTesting.h"

#include <gtest/gtest.h>

using FleetTesting::Servers;

namespace {

// The path seen when the host has no path of its own; rows with a prefix or an extra slash spell
// theirs out.
const std::string blocksPath = "/api/v1/fleet/blocks/active";

} // namespace

// Which host and which key a fetch uses: the shared values win, each on its own.
TEST(BrenitSettings, HostAndKeyResolution)
{
    // Hosts are plain strings because an empty one means not set. Keys are optional, so a stored
    // empty key can be told from no stored key.
    struct Case {
        const char* name;
        QString sharedHost; // "<server>" stands for the fixture's address
        QString widgetHost; // the same
        std::optional<QString> sharedKey;
        std::optional<QString> ownKey;
        std::string expectedPath; // empty: nothing is sent
        // nullopt expects the header to be absent, not present with an empty value.
        std::optional<std::string> expectedAuthorization;
        std::optional<QString> error;
    };
    // The fixture's address is known once a Servers exists, so rows hold a marker that the loop
    // fills in.
    const QString server = QStringLiteral("<server>");
    const std::string path = blocksPath;
    // The slash rows show the rule: after trimming, one trailing slash is dropped. "<server>//"
    // leaves "<server>/", and joined with "/api/v1/..." the path starts with "//".
    const Case cases[] = {
        {"widget host, own key",
         {},
         server,
         std::nullopt,
         QStringLiteral("own"),
         path,
         "Bearer own",
         std::nullopt},
        {"trimmed and one slash gone",
         {},
         QStringLiteral("  <server>/ \n"),
         std::nullopt,
         std::nullopt,
         path,
         std::nullopt,
         std::nullopt},
        {"two slashes keep one",
         {},
         QStringLiteral("<server>//"),
         std::nullopt,
         std::nullopt,
         "//api/v1/fleet/blocks/active",
         std::nullopt,
         std::nullopt},
        {"a path is kept",
         {},
         QStringLiteral("<server>/brenit/"),
         std::nullopt,
         std::nullopt,
         "/brenit/api/v1/fleet/blocks/active",
         std::nullopt,
         std::nullopt},
        {"shared host wins", server, QStringLiteral("http://127.0.0.9:1"), std::nullopt,
         std::nullopt, path, std::nullopt, std::nullopt},
        {"shared key wins",
         {},
         server,
         QStringLiteral("shared"),
         QStringLiteral("own"),
         path,
         "Bearer shared",
         std::nullopt},
        {"an empty shared key counts as none",
         {},
         server,
         QStringLiteral(""),
         QStringLiteral("own"),
         path,
         "Bearer own",
         std::nullopt},
        {"an empty own key sends none",
         {},
         server,
         std::nullopt,
         QStringLiteral(""),
         path,
         std::nullopt,
         std::nullopt},
        {"no host",
         {},
         QStringLiteral("   "),
         QStringLiteral("shared"),
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("Brenit host not configured")},
        {"a bad address",
         {},
         QStringLiteral("http://bad host"),
         std::nullopt,
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("Invalid Brenit host URL")},
    };
    for (const Case& c : cases) {
        Servers s;
        // replace() changes its string in place, so the by-value parameter keeps the row intact.
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("<server>"), s.server.baseUrl());
        };
        // The reply ignores the request, so a fetch to a wrong path still gets a valid body and
        // the path comparison below reports it.
        s.server.fallback([](const FixtureServer::Request&) {
            FixtureServer::Response r;
            r.body = R"({"blocks": []})";
            return r;
        });
        BrenitSettings::setSharedHost(expand(c.sharedHost));
        // putBrenitKey takes no origin, so these keys are bound to the host they are found with,
        // as in the legacy part of KeysStayWithTheirServer.
        if (c.sharedKey)
            s.putBrenitKey(BrenitSettings::sharedAccount, *c.sharedKey);
        if (c.ownKey)
            s.putBrenitKey(s.widgetAccount(), *c.ownKey);
        const BrenitSnapshot b = BrenitService::fetch(s.config(expand(c.widgetHost)), s.widget);
        // Comparing the optionals also checks that rows without an expected error report none.
        EXPECT_EQ(b.error, c.error) << c.name;
        const auto sent = s.server.requests();
        // An error alone is not enough here: nothing may have reached the server. The continue
        // also avoids reading sent[0] from an empty list.
        if (c.expectedPath.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        // ASSERT, because sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].path, c.expectedPath) << c.name;
        EXPECT_EQ(sent[0].header("accept"), "application/json") << c.name;
        // Both sides are reduced to booleans: an empty own key must drop the header, not send
        // "Bearer " with nothing after it.
        EXPECT_EQ(sent[0].headers.count("authorization") == 1, c.expectedAuthorization.has_value())
            << c.name;
        if (c.expectedAuthorization) {
            EXPECT_EQ(sent[0].header("authorization"), *c.expectedAuthorization) << c.name;
        }
    }
}

TEST(BrenitSettings, SharedHostIsStoredTrimmed)
{
    Servers s;
    BrenitSettings::setSharedHost(QStringLiteral("  https://brenit.lan/ \n"));
    EXPECT_EQ(UserDefaults::standard().stringValue(BrenitSettings::sharedHostKey),
              QStringLiteral("https://brenit.lan/"));
    // The stored text is used as it stands.
    EXPECT_EQ(BrenitSettings::resolvedHost(s.config(QStringLiteral("https://other"))),
              QStringLiteral("https://brenit.lan/"));
    // Blank text removes the setting instead of storing an empty string.
    BrenitSettings::setSharedHost(QStringLiteral(" "));
    EXPECT_FALSE(UserDefaults::standard().contains(BrenitSettings::sharedHostKey));
}

// A key goes over plain http only to this computer and the private network.
TEST(BrenitSettings, PlainHttpCarriesKeysOnlyNearby)
{
    // The full text is compared, so another error does not pass for this refusal.
    const QString refused = QStringLiteral(
        "Brenit API keys are sent only over https, except to this computer or a private "
        "network. Use an https address for \u201cbrenit.example.com\u201d.");
    struct Case {
        QString host;
        bool withKey;
        bool refusedForKey;
    };
    // The first two rows differ in the key alone: without one, plain http to the same public name
    // passes the key rule. The rest cover https, a private address and a .local name.
    const Case cases[] = {
        {QStringLiteral("http://brenit.example.com"), true, true},
        {QStringLiteral("http://brenit.example.com"), false, false},
        {QStringLiteral("https://brenit.example.com"), true, false},
        {QStringLiteral("http://192.168.1.20:8443"), true, false},
        {QStringLiteral("http://brenit.local"), true, false},
    };
    for (const Case& c : cases) {
        Servers s;
        if (c.withKey)
            s.putBrenitKey(s.widgetAccount(), QStringLiteral("k"));
        const BrenitSnapshot b = BrenitService::fetch(s.config(c.host), s.widget);
        // Rows that pass the key rule end in an error too, and the optional is dereferenced below.
        ASSERT_TRUE(b.error);
        // Otherwise the request is made, and the loopback-only rule of the tests refuses it.
        EXPECT_EQ(*b.error == refused, c.refusedForKey)
            << c.host.toStdString() << ": " << b.error->toStdString();
    }
}

// A key saved for one server is never sent to another.
TEST(BrenitSettings, KeysStayWithTheirServer)
{
    Servers s;
    s.reply(blocksPath, R"({"blocks": []})");
    const QString elsewhere = QStringLiteral("https://old.example.lan");
    // The second argument records the server the key belongs to, here not the fixture's.
    ASSERT_TRUE(BrenitSettings::setSharedAPIKey(QStringLiteral("old-key"),
                                                FleetRequest::originOf(elsewhere)));
    BrenitSnapshot b = BrenitService::fetch(s.config(), s.widget);
    EXPECT_EQ(b.error, QStringLiteral("The stored Brenit API key was saved for another server, "
                                      "so it is not sent to this one. Enter the key again in the "
                                      "widget's settings."));
    // The fetch stops altogether; it does not go on without a key.
    EXPECT_TRUE(s.server.requests().empty());

    // The widget's own key for this server is used in its place.
    ASSERT_TRUE(BrenitSettings::setAPIKey(QStringLiteral("own-key"), s.widget, s.origin()));
    b = BrenitService::fetch(s.config(), s.widget);
    EXPECT_FALSE(b.error);
    EXPECT_EQ(s.lastHeader(blocksPath, "authorization"), "Bearer own-key");
    // The foreign shared key is still stored at this point, yet the choice falls on the widget's
    // own.
    const auto choice = BrenitSettings::keyFor(s.config(), s.widget, s.origin());
    EXPECT_EQ(choice.source, BrenitSettings::KeyChoice::Source::own);

    // A key stored before origins were recorded is bound to the host it is found with, and
    // does not follow the widget to another one.
    Servers legacy;
    legacy.reply(blocksPath, R"({"blocks": []})");
    legacy.putBrenitKey(legacy.widgetAccount(), QStringLiteral("legacy"));
    EXPECT_FALSE(BrenitService::fetch(legacy.config(), legacy.widget).error);
    EXPECT_EQ(legacy.lastHeader(blocksPath, "authorization"), "Bearer legacy");
    EXPECT_EQ(FleetRequest::keyOrigin(BrenitSettings::keychainService, legacy.widgetAccount()),
              legacy.origin());
    // A second fixture has its own address and so another origin.
    FixtureServer moved;
    const BrenitSnapshot away = BrenitService::fetch(legacy.config(moved.baseUrl()), legacy.widget);
    // value_or() makes a missing error fail the check instead of reading an empty optional.
    EXPECT_TRUE(away.error.value_or(QString()).contains(QStringLiteral("another server")));
    EXPECT_TRUE(moved.requests().empty());
    // The move can also come from the shared host: the widget's config is unchanged, but the
    // shared host wins and its origin no longer matches the key's.
    BrenitSettings::setSharedHost(QStringLiteral("http://127.0.0.1:1"));
    EXPECT_TRUE(BrenitService::fetch(legacy.config(), legacy.widget)
                    .error.value_or(QString())
                    .contains(QStringLiteral("another server")));
}

TEST(BrenitSettings, AFailedKeychainWriteKeepsTheEarlierKey)
{
    Servers s;
    ASSERT_TRUE(BrenitSettings::setSharedAPIKey(QStringLiteral("first"), s.origin()));
    s.keychain.store->setFailing(true);
    EXPECT_FALSE(BrenitSettings::setSharedAPIKey(QStringLiteral("second"),
                                                 QStringLiteral("https://other:443")));
    // nullopt asks for removal, and a refused removal must be reported as well.
    EXPECT_FALSE(BrenitSettings::setSharedAPIKey(std::nullopt, QString()));
    s.keychain.store->setFailing(false);
    EXPECT_EQ(BrenitSettings::sharedAPIKey(), QStringLiteral("first"));
    EXPECT_EQ(
        FleetRequest::keyOrigin(BrenitSettings::keychainService, BrenitSettings::sharedAccount),
        s.origin());
    // An empty key deletes the item and its record.
    ASSERT_TRUE(BrenitSettings::setSharedAPIKey(QStringLiteral(""), QString()));
    EXPECT_FALSE(
        s.keychain.store->item(BrenitSettings::keychainService, BrenitSettings::sharedAccount));
    EXPECT_TRUE(
        FleetRequest::keyOrigin(BrenitSettings::keychainService, BrenitSettings::sharedAccount)
            .isEmpty());
}
