/*
 * Checks how a widget configuration is stored and how its effective lists are worked out from what
 * is stored. Decoding and encoding keep the user's values as they are, including unset slots;
 * trimming, filtering and defaults appear only in the effective getters. The tests build
 * configurations from inline JSON or by setting slots directly, then compare whole values.
 */
#include "model/WidgetConfig.h"

#include <gtest/gtest.h>

namespace {

// Text that parses to something other than an object turns into an empty object here, so a literal
// must have braces at its top level for a test to mean anything.
QJsonObject object(const char* text)
{
    return json::parseBytes(QByteArray(text)).toObject();
}

// Each call makes a new random id, so expectations reuse the stored element instead of building a
// second feed from the same arguments.
WidgetConfig::Feed feed(const char* name, const char* url)
{
    return {QUuid::createUuid(), QString::fromLatin1(name), QString::fromLatin1(url)};
}

TEST(WidgetConfig, EmptyObjectIsTheEmptyConfiguration)
{
    EXPECT_EQ(json::decode<WidgetConfig>(QJsonObject{}), WidgetConfig{});
    // Unset slots write no key at all, not even a null.
    EXPECT_EQ(json::encode(WidgetConfig{}).toObject(), QJsonObject{});

    // A slot holding its family's defaults is a setting of its own, not an absence.
    WidgetConfig moonDefaults;
    moonDefaults.moon = MoonConfig{};
    EXPECT_NE(moonDefaults, WidgetConfig{});
    EXPECT_EQ(json::decode<WidgetConfig>(object(R"({"moon":{}})")), moonDefaults);
    // A null reads as unset and an unknown key is skipped, so neither leaves a trace in the
    // result.
    EXPECT_EQ(json::decode<WidgetConfig>(object(R"({"usesCelsius":null,"noSuchSlot":4})")),
              WidgetConfig{});
}

TEST(WidgetConfig, FalseIsAValueAndWrongTypesFail)
{
    WidgetConfig fahrenheit;
    fahrenheit.usesCelsius = false;
    // The slot has three states: unset, true and false. An encoder that tested the value instead
    // of its presence would drop this key, and the choice would read back as unset.
    EXPECT_EQ(json::encode(fahrenheit).toObject(), object(R"({"usesCelsius":false})"));
    EXPECT_EQ(json::decode<WidgetConfig>(object(R"({"usesCelsius":false})")), fahrenheit);

    // Each text breaks one thing: text for a flag, a fraction for whole seconds, text for a list,
    // a place without longitude, a feed without URL, a malformed id, a number for a nested flag,
    // and a list for an object. Only the kind of exception is checked, not its path.
    for (const char* text : {R"({"usesCelsius":"yes"})", R"({"weatherRefreshSeconds":1.5})",
                             R"({"symbols":"AAPL"})", R"({"place":{"name":"Oslo","latitude":59}})",
                             R"({"feeds":[{"id":"00000000-0000-0000-0000-00000000F001",
                                           "name":"BBC"}]})",
                             R"({"links":[{"id":"nope","label":"x","symbol":"link","url":"u"}]})",
                             R"({"moon":{"showsAge":1}})", R"({"web":[]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<WidgetConfig>(object(text)), json::DecodeError);
    }
}

TEST(WidgetConfig, EffectiveSymbols)
{
    struct Case {
        std::optional<std::vector<QString>> symbols;
        std::vector<QString> expected;
    };
    const std::vector<QString> defaults{"AAPL", "MSFT", "NVDA", "TSLA"};
    std::vector<QString> thirteen;
    // Thirteen lower-case entries, s0 to s12, must come back as S0 to S11: upper-cased and cut
    // after the twelfth.
    for (int i = 0; i < 13; ++i)
        thirteen.push_back(QStringLiteral("s%1").arg(i));
    std::vector<QString> firstTwelve;
    for (int i = 0; i < 12; ++i)
        firstTwelve.push_back(QStringLiteral("S%1").arg(i));

    // In the first case " aapl \n" is trimmed and upper-cased, the empty entry goes, and the
    // second AAPL stays because duplicates are kept. Unset, empty and all-blank lists all fall
    // back to the defaults.
    for (const Case& c : {
             Case{std::vector<QString>{" aapl \n", "", "msft", "AAPL"}, {"AAPL", "MSFT", "AAPL"}},
             Case{thirteen, firstTwelve},
             Case{std::nullopt, defaults},
             Case{std::vector<QString>{" ", "\t"}, defaults},
             Case{std::vector<QString>{}, defaults},
         }) {
        WidgetConfig config;
        config.symbols = c.symbols;
        EXPECT_EQ(config.effectiveSymbols(), c.expected);
    }
}

TEST(WidgetConfig, EffectiveFeedsAndPulseFeed)
{
    const auto& builtIn = WidgetConfig::defaultFeeds();
    // Asserts rather than expects, because the lines after it index both elements.
    ASSERT_EQ(builtIn.size(), 2u);
    // The expected id text is upper case and has no braces, unlike what QUuid::toString gives by
    // default.
    EXPECT_EQ(json::uuidText(builtIn[0].id), "00000000-0000-0000-0000-00000000F001");
    EXPECT_EQ(builtIn[0].name, "BBC World");
    EXPECT_TRUE(builtIn[0].url.startsWith("https://"));
    EXPECT_TRUE(builtIn[0].url.endsWith("/news/world/rss.xml"));
    EXPECT_EQ(json::uuidText(builtIn[1].id), "00000000-0000-0000-0000-00000000F002");
    EXPECT_EQ(builtIn[1].name, "Ars Technica");
    EXPECT_TRUE(builtIn[1].url.endsWith("/arstechnica/index"));
    const auto& pulse = WidgetConfig::defaultPulseFeed();
    EXPECT_EQ(json::uuidText(pulse.id), "00000000-0000-0000-0000-00000000F003");
    EXPECT_EQ(pulse.name, "Hacker News");
    EXPECT_TRUE(pulse.url.startsWith("https://"));
    EXPECT_TRUE(pulse.url.endsWith("/frontpage"));

    // Unset, empty and all-blank lists count alike. The pulse feed then falls back to a default of
    // its own, not to the first built-in feed.
    for (const auto& feeds : {std::optional<std::vector<WidgetConfig::Feed>>{},
                              std::optional{std::vector<WidgetConfig::Feed>{}},
                              std::optional{std::vector{feed("a", " "), feed("b", "\n")}}}) {
        WidgetConfig config;
        config.feeds = feeds;
        EXPECT_EQ(config.effectiveFeeds(), builtIn);
        EXPECT_EQ(config.effectivePulseFeed(), pulse);
    }

    WidgetConfig config;
    config.feeds = std::vector{feed("blank", "  "), feed("mine", " https://x.example/rss "),
                               feed("other", "https://y.example/rss")};
    // The pulse feed is the first one whose URL is not blank, here the second element.
    EXPECT_EQ(config.effectivePulseFeed(), (*config.feeds)[1]);
    // Blankness is judged without the surrounding spaces, but the URL comes back with them still
    // in place.
    EXPECT_EQ(config.effectivePulseFeed().url, " https://x.example/rss ");
    EXPECT_EQ(config.effectiveFeeds(), (std::vector{(*config.feeds)[1], (*config.feeds)[2]}));
}

TEST(WidgetConfig, EffectiveLinks)
{
    const auto& builtIn = WidgetConfig::defaultLinks();
    const char* labels[] = {"GitHub", "Hacker News", "Calendar", "Mail", "Linear", "Figma"};
    const char* symbols[] = {"chevron.left.forwardslash.chevron.right",
                             "flame.fill",
                             "calendar",
                             "envelope.fill",
                             "square.stack.3d.up.fill",
                             "paintbrush.pointed.fill"};
    // Stops the test if the count differs, since the loop would otherwise read past the six labels
    // and symbols.
    ASSERT_EQ(builtIn.size(), 6u);
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(builtIn[i].label, QLatin1String(labels[i]));
        EXPECT_EQ(builtIn[i].symbol, QLatin1String(symbols[i]));
        EXPECT_TRUE(builtIn[i].url.startsWith("https://"));
    }

    const WidgetConfig none;
    EXPECT_EQ(none.effectiveLinks(), builtIn);
    EXPECT_EQ(none.effectiveLinks(), WidgetConfig{}.effectiveLinks()); // same ids every time

    // Links differ from feeds and symbols: only an unset slot gives the defaults. A list that is
    // empty, or becomes empty once blank URLs are dropped, stays empty, so a user can have no
    // links at all.
    WidgetConfig emptied;
    emptied.links = std::vector<WidgetConfig::Link>{};
    EXPECT_TRUE(emptied.effectiveLinks().empty());
    const WidgetConfig::Link blank{QUuid::createUuid(), "Blank", "link", " "};
    const WidgetConfig::Link kept{QUuid::createUuid(), "Kept", "link", "mailto:me@example.org"};
    emptied.links = std::vector{blank};
    EXPECT_TRUE(emptied.effectiveLinks().empty());
    emptied.links = std::vector{blank, kept};
    EXPECT_EQ(emptied.effectiveLinks(), std::vector{kept});
}

TEST(WidgetConfig, NestedFormsRoundTrip)
{
    // Lower-case symbols, spaces around values and an interval between the presets must all
    // survive, since nothing is normalised on storage. The ids are in upper case because the
    // comparison at the end is on their text.
    const QJsonObject stored = object(R"({
        "place": {"name": "Reykjavík", "latitude": 64.15, "longitude": -21.94},
        "usesCelsius": true, "weatherRefreshSeconds": 1200,
        "symbols": ["aapl", " msft"],
        "feeds": [{"id": "6E0C4C2E-9C1B-4D9B-8E53-2C4A6B1E0F11", "name": "Mine",
                   "url": " https://x.example/rss "}],
        "links": [{"id": "0C3A7B8E-1F2D-4E5C-9A6B-7D8E9F0A1B2C", "label": "Docs",
                   "symbol": "book", "url": "https://docs.example"}],
        "yearPlaxaYear": 2023, "compareWithPreviousYear": false
    })");
    const WidgetConfig config = json::decode<WidgetConfig>(stored);
    ASSERT_TRUE(config.place);
    // The name holds a letter that takes two bytes in UTF-8; reading it as Latin-1 would give two
    // characters and a false mismatch.
    EXPECT_EQ(config.place->name, QString::fromUtf8("Reykjavík"));
    EXPECT_EQ(config.weatherRefreshSeconds, 1200);
    EXPECT_EQ(json::encode(config).toObject(), stored);
}

} // namespace
