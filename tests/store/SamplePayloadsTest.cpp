/*
 * Checks which widget lends its payload, together with its settings, as a sample for a widget kind
 * or for a data-widget definition. Payloads come from a JSON fixture and are placed in Sources,
 * which plays the store's part by offering one lookup for live data and one for the cache.
 * SamplePayloads gets the widget list and both lookups: live data on a later widget wins over a
 * cached entry on an earlier one, and among cached entries the order of the list decides.
 */
#include "store/SamplePayloads.h"

#include "model/JsonCoder.h"

#include "FixtureServer.h"

#include <QHash>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>

namespace {

// One payload of every alternative, as the payload cache stores them.
std::vector<WidgetPayload> everyPayload()
{
    std::vector<WidgetPayload> out;
    for (const QJsonValue& entry :
         json::parseBytes(FixtureServer::fixture("dashboard/payloads.json")).toArray())
        out.push_back(json::decode<WidgetPayload>(entry));
    return out;
}

// Returns a reference into the given vector, which therefore has to outlive the result. A kind
// missing from the fixture throws, so the test fails at once instead of going on with a wrong
// payload.
const WidgetPayload& payloadOf(const std::vector<WidgetPayload>& all, WidgetKind kind)
{
    for (const WidgetPayload& payload : all)
        if (payload.kind() == kind)
            return payload;
    throw std::logic_error("no fixture payload");
}

// Each call makes a new UUID, so two widgets of the same kind never share an entry in the sources.
// Without a config the widget has no settings of its own.
WidgetSpec widget(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

// The place name works as a marker: a test reads it back from the sample to see whose settings
// were lent.
WidgetConfig placed(const QString& name)
{
    WidgetConfig config;
    config.place = Place{name, 1, 2};
    return config;
}

// No identifier gives a widget without any config, while an empty identifier gives a config that
// holds an empty one. The two are looked up alike but lend different settings.
WidgetSpec dataWidget(std::optional<QString> definitionID)
{
    if (!definitionID)
        return widget(WidgetKind::template_);
    WidgetConfig config;
    config.template_ = TemplateConfig{*definitionID};
    return widget(WidgetKind::template_, config);
}

// The store's two sources: live payloads by widget, and the cache keyed by UUID text.
struct Sources {
    QHash<QUuid, WidgetPayload> live;
    std::map<QString, WidgetPayload> cache;

    // The lookup refers to this object and returns a pointer into its container, so it must not
    // outlive the object, and the pointer must not be kept across changes to the container. Null
    // means that there is no entry.
    SamplePayloads::Lookup liveLookup() const
    {
        return [this](const QUuid& id) -> const WidgetPayload* {
            const auto found = live.constFind(id);
            return found == live.constEnd() ? nullptr : &*found;
        };
    }
    SamplePayloads::Lookup cacheLookup() const
    {
        return [this](const QUuid& id) -> const WidgetPayload* {
            // The key must be formed just as in cached(), in upper case and without braces, or
            // entries would never be found.
            const auto found = cache.find(id.toString(QUuid::WithoutBraces).toUpper());
            return found == cache.end() ? nullptr : &found->second;
        };
    }
    void cached(const WidgetSpec& spec, const WidgetPayload& payload)
    {
        cache[spec.id.toString(QUuid::WithoutBraces).toUpper()] = payload;
    }
    // Runs the search over the current content of both sources, so a test can change them between
    // two calls.
    std::optional<SamplePayloads::Sample> sample(WidgetKind kind,
                                                 const std::vector<WidgetSpec>& widgets) const
    {
        return SamplePayloads::payload(kind, widgets, liveLookup(), cacheLookup());
    }
    std::optional<SamplePayloads::Sample> dataSample(const QString& definitionID,
                                                     const std::vector<WidgetSpec>& widgets) const
    {
        return SamplePayloads::templatePayload(definitionID, widgets, liveLookup(), cacheLookup());
    }
};

} // namespace

TEST(SamplePayloads, EveryKindWithDataLendsItsOwnAlternative)
{
    const auto all = everyPayload();
    for (const WidgetKind kind : WidgetKind::allCases()) {
        // Kinds without a payload have nothing to lend and no fixture entry to compare with.
        if (!kind.hasPayload())
            continue;
        const WidgetPayload& expected = payloadOf(all, kind);
        // A live payload on one widget and a cached one on another: both are samples.
        for (const bool live : {true, false}) {
            Sources s;
            const WidgetSpec spec = widget(kind, placed(QStringLiteral("Kept")));
            if (live)
                s.live.insert(spec.id, expected);
            else
                s.cached(spec, expected);
            // The clock comes first and has no data, so the search has to go past it to the widget
            // of the wanted kind.
            const auto sample = s.sample(kind, {widget(WidgetKind::clock), spec});
            ASSERT_TRUE(sample) << kind.rawValue().toStdString() << live;
            EXPECT_EQ(sample->payload.kind(), kind);
            EXPECT_EQ(sample->payload.value.index(), expected.value.index());
            EXPECT_EQ(sample->config, placed(QStringLiteral("Kept")));
            // Comparing the JSON form covers the content too, not just the kind and the
            // alternative.
            EXPECT_EQ(json::encode(sample->payload), json::encode(expected))
                << kind.rawValue().toStdString();
        }
    }
}

TEST(SamplePayloads, LiveDataAnywhereBeatsAnEarlierCachedEntry)
{
    const auto all = everyPayload();
    const WidgetPayload& weather = payloadOf(all, WidgetKind::weather);
    WidgetPayload otherWeather = weather;
    // The changed temperature tells the two weather payloads apart in the checks below.
    std::get<WeatherSnapshot>(otherWeather.value).temp = -3;

    Sources s;
    const WidgetSpec first = widget(WidgetKind::weather, placed("First"));
    const WidgetSpec second = widget(WidgetKind::weather); // on another board, say
    s.cached(first, weather);
    s.live.insert(second.id, otherWeather);

    // The cached widget is listed first and the live one second. The answer of -3 shows that the
    // live source is searched across all the widgets before the cache is used.
    const auto sample = s.sample(WidgetKind::weather, {first, second});
    ASSERT_TRUE(sample);
    EXPECT_EQ(std::get<WeatherSnapshot>(sample->payload.value).temp, -3);
    // A lender without settings gives a default config, not an absent one.
    EXPECT_EQ(sample->config, WidgetConfig{}); // the widget has no settings of its own

    // Without live data the first cached entry wins, with its widget's settings.
    s.live.clear();
    const WidgetSpec third = widget(WidgetKind::weather, placed("Third"));
    s.cached(third, otherWeather);
    // The second widget now has no data in either source. The first and the third are cached, and
    // the first one wins by its place in the list, as the cache itself is ordered by random ids.
    const auto cachedSample = s.sample(WidgetKind::weather, {first, second, third});
    ASSERT_TRUE(cachedSample);
    EXPECT_EQ(cachedSample->config, placed("First"));
}

TEST(SamplePayloads, NothingToLend)
{
    const auto all = everyPayload();
    Sources s;
    const WidgetSpec moon = widget(WidgetKind::moon);
    const WidgetSpec clock = widget(WidgetKind::clock);
    const WidgetSpec weather = widget(WidgetKind::weather);
    // A cache entry of another kind than its widget is not a sample of either kind.
    s.cached(weather, payloadOf(all, WidgetKind::air));

    EXPECT_FALSE(s.sample(WidgetKind::moon, {moon, clock, weather}));  // not loaded yet
    EXPECT_FALSE(s.sample(WidgetKind::clock, {moon, clock, weather})); // nothing fetched
    EXPECT_FALSE(s.sample(WidgetKind::weather, {moon, clock, weather}));
    // The air payload exists but is held by a weather widget. Both the widget's kind and the
    // payload's kind have to match, so it serves neither request.
    EXPECT_FALSE(s.sample(WidgetKind::air, {moon, clock, weather}));
    EXPECT_FALSE(s.sample(WidgetKind::stocks, {})); // no widget of the kind
    // Empty lookups are accepted and count as sources without entries.
    EXPECT_FALSE(SamplePayloads::payload(WidgetKind::weather, {weather}, {}, {}));
}

TEST(SamplePayloads, DataWidgetsMatchTheirDefinitionExactly)
{
    const auto all = everyPayload();
    const WidgetPayload& data = payloadOf(all, WidgetKind::template_);

    Sources s;
    const WidgetSpec unchosen = dataWidget(std::nullopt);
    const WidgetSpec emptyID = dataWidget(QString());
    const WidgetSpec weather = dataWidget(QStringLiteral("weather-station"));
    // Differs from the widget above in letter case only. It has data and the other has none, so a
    // match that ignored case would show up as a sample for "weather-station".
    const WidgetSpec otherCase = dataWidget(QStringLiteral("Weather-Station"));
    const WidgetSpec wrongPayload = dataWidget(QStringLiteral("broken"));
    s.cached(unchosen, data);
    s.live.insert(emptyID.id, data);
    s.cached(otherCase, data);
    // The widget's definition will match, but the payload under it is of another kind.
    s.cached(wrongPayload, payloadOf(all, WidgetKind::custom));
    const std::vector<WidgetSpec> widgets{unchosen, emptyID, weather, otherCase, wrongPayload};

    // The empty identifier is also the one of a widget without data-widget settings; the
    // live entry wins over the earlier cached one.
    const auto empty = s.dataSample(QString(), widgets);
    ASSERT_TRUE(empty);
    // The settings tell the lender: they hold an empty identifier, while the cached widget listed
    // first has none at all.
    EXPECT_EQ(empty->config, *emptyID.config);

    EXPECT_FALSE(s.dataSample(QStringLiteral("weather-station"), widgets)); // not loaded
    const auto exact = s.dataSample(QStringLiteral("Weather-Station"), widgets);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->config, *otherCase.config);
    // A matching identifier is not enough when the payload is not that of a data widget.
    EXPECT_FALSE(s.dataSample(QStringLiteral("broken"), widgets));

    // A widget of another kind with the same settings is no candidate.
    WidgetSpec custom = widget(WidgetKind::custom, weather.config);
    s.live.insert(custom.id, data);
    EXPECT_FALSE(s.dataSample(QStringLiteral("weather-station"), {custom}));
}
