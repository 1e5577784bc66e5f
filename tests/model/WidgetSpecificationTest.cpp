/*
 * Checks how a placed widget is read, written and scheduled. A WidgetSpec joins an id, a kind, a
 * span and an optional config, and refreshInterval() works from the kind and that config: weather,
 * system, custom and network take a stored value held within limits, a data widget asks
 * TemplateDefinitionLookup, and the other kinds tested keep their own interval. The lookup is
 * state shared by the whole process, so a test that installs one must remove it before it ends.
 */
#include "model/WidgetSpecification.h"
#include "model/TemplateDefinitionLookup.h"

#include <gtest/gtest.h>

namespace {

// toObject() turns anything that is not an object into an empty one, so the texts passed in must
// be objects themselves.
QJsonObject object(const char* text)
{
    return json::parseBytes(QByteArray(text)).toObject();
}

// Each call makes a new id, so two results are not equal; callers here read only the refresh
// interval.
WidgetSpec spec(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

TEST(WidgetSpec, JsonForm)
{
    // The unknown key "other" is ignored on reading and is gone when the widget is written back.
    const WidgetSpec plain = json::decode<WidgetSpec>(
        object(R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"nowPlaying","span":40,
                  "other":1})"));
    // The text form is upper case without braces, unlike QUuid::toString(), which gives lower case
    // in braces by default.
    EXPECT_EQ(json::uuidText(plain.id), "5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(plain.kind, WidgetKind::nowPlaying);
    EXPECT_EQ(plain.span, 40);
    EXPECT_FALSE(plain.config);
    // A missing config is left out of the output, not written as null, although null is accepted
    // on reading as the next check shows.
    EXPECT_EQ(json::encode(plain).toObject(),
              object(R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"nowPlaying",
                        "span":40})"));
    EXPECT_EQ(json::decode<WidgetSpec>(object(
                  R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"nowPlaying","span":40,
                      "config":null})")),
              plain);

    const WidgetSpec configured = json::decode<WidgetSpec>(
        object(R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"weather","span":1,
                  "config":{}})"));
    EXPECT_EQ(configured.span, 1);
    // An empty object is a config that is present with default values, which differs from no
    // config, and it is written back as {}.
    EXPECT_EQ(configured.config, WidgetConfig{});
    EXPECT_EQ(json::encode(configured).toObject().value("config"), QJsonObject{});

    // Each text breaks one rule: id, kind or span missing, a kind in the wrong case, a span given
    // as text or as a fraction, a malformed id, and a config that is neither an object nor null.
    for (const char* text : {
             R"({"kind":"weather","span":6})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","span":6})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"weather"})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"Weather","span":6})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"weather","span":"6"})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"weather","span":6.5})",
             R"({"id":"not-an-id","kind":"weather","span":6})",
             R"({"id":"5A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","kind":"weather","span":6,
                 "config":[]})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(json::decode<WidgetSpec>(object(text)), json::DecodeError);
    }
}

TEST(WidgetSpec, WeatherRefreshComesFromItsSettings)
{
    EXPECT_EQ(spec(WidgetKind::weather).refreshInterval(), 900);
    EXPECT_EQ(spec(WidgetKind::weather, WidgetConfig{}).refreshInterval(), 900);
    // The stored seconds are held between 300 and 3600: 60 and -1 rise to 300, 7200 drops to 3600,
    // and values at or between the limits pass unchanged.
    for (const auto& [stored, expected] : std::vector<std::pair<qint64, double>>{
             {60, 300}, {300, 300}, {1800, 1800}, {3600, 3600}, {7200, 3600}, {-1, 300}}) {
        WidgetConfig config;
        config.weatherRefreshSeconds = stored;
        EXPECT_EQ(spec(WidgetKind::weather, config).refreshInterval(), expected) << stored;
    }
}

TEST(WidgetSpec, SystemCustomAndNetworkRefreshAreBounded)
{
    struct Case {
        WidgetKind kind;
        qint64 stored;
        double expected;
    };
    auto configured = [](WidgetKind kind, qint64 seconds) {
        WidgetConfig config;
        // Fills only the section belonging to the kind. The last branch takes whatever is left as
        // network, so a further kind in the table needs a branch of its own.
        if (kind == WidgetKind::system)
            config.system = SystemConfig{seconds, 5};
        else if (kind == WidgetKind::custom)
            config.custom = CustomConfig{}, config.custom->refreshSeconds = seconds;
        else
            config.network = NetworkConfig{"1.1.1.1", seconds, true, true, true, true};
        return config;
    };
    // The limits are 5 to 60 for system, 30 to 86400 for custom and 15 to 300 for network. Each
    // kind has a value beyond its upper limit, one below its lower limit and one in between.
    for (const Case& c : {Case{WidgetKind::system, 0, 5}, Case{WidgetKind::system, -3, 5},
                          Case{WidgetKind::system, 30, 30}, Case{WidgetKind::system, 120, 60},
                          Case{WidgetKind::custom, 10, 30}, Case{WidgetKind::custom, 600, 600},
                          Case{WidgetKind::custom, 100000, 86400}, Case{WidgetKind::network, 5, 15},
                          Case{WidgetKind::network, 600, 300}, Case{WidgetKind::network, 45, 45}}) {
        EXPECT_EQ(spec(c.kind, configured(c.kind, c.stored)).refreshInterval(), c.expected)
            << c.kind.rawValue().toStdString() << " " << c.stored;
    }
    // A config that lacks the kind's own section acts like no config: the weather setting of 1200
    // must not leak in, and the kind's default applies.
    WidgetConfig unrelated;
    unrelated.weatherRefreshSeconds = 1200;
    for (const auto& [kind, fallback] : std::vector<std::pair<WidgetKind, double>>{
             {WidgetKind::system, 15}, {WidgetKind::custom, 300}, {WidgetKind::network, 30}}) {
        EXPECT_EQ(spec(kind).refreshInterval(), fallback);
        EXPECT_EQ(spec(kind, unrelated).refreshInterval(), fallback);
    }
}

TEST(WidgetSpec, DataWidgetRefreshComesFromItsDefinition)
{
    auto widget = [](const char* definitionID) {
        WidgetConfig config;
        config.template_ = TemplateConfig{QString::fromLatin1(definitionID)};
        return spec(WidgetKind::template_, config);
    };
    // Nothing installed: no definition exists.
    EXPECT_EQ(spec(WidgetKind::template_).refreshInterval(), 300);
    // Holds only while no lookup is installed, so it relies on other tests having removed theirs.
    EXPECT_EQ(widget("status").refreshInterval(), 300);

    QStringList asked;
    // The lookup captures a local list by reference, so it must not outlive this test.
    TemplateDefinitionLookup::install([&](const QString& id) {
        asked << id;
        using Definition = TemplateDefinitionLookup::Definition;
        if (id == "fast")
            return std::optional(Definition{10});
        if (id == "slow")
            return std::optional(Definition{90000});
        if (id == "hourly")
            return std::optional(Definition{3600});
        if (id == "unsaid")
            return std::optional(Definition{});
        return std::optional<Definition>();
    });
    // An empty identifier falls back to 300 without a question to the lookup, which is why the
    // recorded list starts with "missing".
    EXPECT_EQ(widget("").refreshInterval(), 300);
    EXPECT_EQ(widget("missing").refreshInterval(), 300);
    // A definition that states no refresh falls back to 300, just like no definition.
    EXPECT_EQ(widget("unsaid").refreshInterval(), 300);
    // Stated values are held between 30 and 86400: 10 becomes 30 and 90000 becomes 86400.
    EXPECT_EQ(widget("fast").refreshInterval(), 30);
    EXPECT_EQ(widget("slow").refreshInterval(), 86400);
    EXPECT_EQ(widget("hourly").refreshInterval(), 3600);
    // Asked twice on purpose: "hourly" must be recorded twice, so answers are not cached and a
    // changed definition takes effect at the next call.
    EXPECT_EQ(widget("hourly").refreshInterval(), 3600);
    EXPECT_EQ(asked, (QStringList{"missing", "unsaid", "fast", "slow", "hourly", "hourly"}));
    // Removes the lookup before the list it refers to goes away. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this line.
    TemplateDefinitionLookup::install({});
}

TEST(WidgetSpec, OtherKindsTakeTheirKindsInterval)
{
    // Holds settings for three other schedules at once, to show that none of them reaches a kind
    // it is not meant for.
    WidgetConfig config;
    config.weatherRefreshSeconds = 1200;
    config.system = SystemConfig{30, 5};
    config.brenit =
        BrenitConfig{"fleet.example", 60, std::nullopt}; // its own refresh is not the schedule
    for (const WidgetKind kind : {WidgetKind::stocks, WidgetKind::brenit, WidgetKind::clock,
                                  WidgetKind::air, WidgetKind::nowPlaying, WidgetKind::art}) {
        EXPECT_EQ(spec(kind).refreshInterval(), kind.refreshInterval());
        EXPECT_EQ(spec(kind, config).refreshInterval(), kind.refreshInterval());
    }
    // Literal values back up the loop, which only compares two calls with each other.
    EXPECT_EQ(spec(WidgetKind::stocks, config).refreshInterval(), 180);
    EXPECT_EQ(spec(WidgetKind::clock, config).refreshInterval(), 0);
}

TEST(TemplateDefinitionLookup, AnswersNoneUntilALookupIsInstalled)
{
    EXPECT_FALSE(TemplateDefinitionLookup::definition("weather-board"));
    int calls = 0;
    TemplateDefinitionLookup::install([&](const QString& id) {
        ++calls;
        return id == "known" ? std::optional(TemplateDefinitionLookup::Definition{60})
                             : std::nullopt;
    });
    EXPECT_FALSE(TemplateDefinitionLookup::definition(""));
    EXPECT_EQ(calls, 0); // the empty identifier never reaches the lookup
    // The result is dereferenced unchecked, which relies on the installed lookup knowing this
    // identifier.
    EXPECT_EQ(TemplateDefinitionLookup::definition("known")->refresh, 60);
    // The identifier is passed on with its case unchanged, so "Known" does not match "known".
    EXPECT_FALSE(TemplateDefinitionLookup::definition("Known"));
    TemplateDefinitionLookup::install({});
    EXPECT_FALSE(TemplateDefinitionLookup::definition("known"));
}

} // namespace
