/*
 * Builds the starter layouts and boards, and carries the dashboard between its file bytes and its
 * types. The samples share one helper that creates new identifiers for a section and its widgets,
 * so two calls give the same content under different ids. Reading goes from bytes to a JSON value
 * and then to a collection or, failing that, a bare layout. Writing takes a collection only, so a
 * bare layout has to become boards before it can be saved.
 */
#include "Dashboard.h"

#include <initializer_list>
#include <utility>

namespace {

using Widgets = std::initializer_list<std::pair<WidgetKind, qint64>>;

// The title is read as UTF-8. Widgets keep the order of the list, which kioskSample relies on.
DashboardSection section(const char* title, Widgets widgets)
{
    DashboardSection out{QUuid::createUuid(), QString::fromUtf8(title), {}};
    for (const auto& [kind, span] : widgets)
        out.widgets.push_back(WidgetSpec{QUuid::createUuid(), kind, span, std::nullopt});
    return out;
}

} // namespace

DashboardLayout DashboardLayout::sample()
{
    return {{
        section("Briefing & Sky", {{WidgetKind::weather, 6}, {WidgetKind::temperatureMap, 6}}),
        section("Desk & Machine", {{WidgetKind::calendar, 6},
                                   {WidgetKind::clock, 6},
                                   {WidgetKind::tasks, 6},
                                   {WidgetKind::system, 6}}),
    }};
}

DashboardLayout DashboardLayout::marketsSample()
{
    return {{
        section("Markets & Machine", {{WidgetKind::stocks, 12}}),
        section("Money", {{WidgetKind::crypto, 12}, {WidgetKind::currency, 12}}),
    }};
}

DashboardLayout DashboardLayout::newsDeskSample()
{
    return {{
        section("Front Page", {{WidgetKind::newsTicker, 12}}),
        section("Hacker News", {{WidgetKind::pulse, 12}}),
    }};
}

DashboardLayout DashboardLayout::curiositiesSample()
{
    return {{
        section("Daily Draw", {{WidgetKind::tarot, 6}, {WidgetKind::horoscope, 6}}),
        section("Little Wonders", {{WidgetKind::wordOfDay, 6}, {WidgetKind::magicEightBall, 6}}),
    }};
}

DashboardBoard DashboardBoard::kioskSample(const std::optional<Place>& homePlace,
                                           std::optional<bool> celsius)
{
    DashboardSection playlist = section("Playlist", {{WidgetKind::weather, 12},
                                                     {WidgetKind::seismicPulse, 12},
                                                     {WidgetKind::currency, 12},
                                                     {WidgetKind::clock, 12}});
    // The weather widget always carries settings, empty without a home place.
    WidgetConfig weather;
    // The unit is copied only together with a place, so a celsius value passed without one has no
    // effect on the board.
    if (homePlace) {
        weather.place = homePlace;
        weather.usesCelsius = celsius;
    }
    // front() is the weather widget because it is listed first above; reordering the playlist
    // would hand these settings to another widget.
    playlist.widgets.front().config = weather;

    return DashboardBoard{QUuid::createUuid(), QStringLiteral("Kiosk"),
                          DashboardLayout{{std::move(playlist)}}, BoardKind::kiosk,
                          KioskConfig::defaultConfig()};
}

DashboardCollection DashboardCollection::sample()
{
    DashboardBoard today{QUuid::createUuid(), QStringLiteral("Today"), DashboardLayout::sample(),
                         BoardKind::grid, std::nullopt};
    // Copied out first, because the board is moved into the collection before the active id is
    // filled in.
    const QUuid active = today.id;
    return DashboardCollection{{std::move(today)}, active, currentVersion};
}

DashboardDocument DashboardDocument::fromJson(const QJsonValue& value)
{
    try {
        return {json::decode<DashboardCollection>(value)};
    } catch (const json::DecodeError&) {
        try {
            return {json::decode<DashboardLayout>(value)};
        } catch (const json::DecodeError&) {
        }
        // The inner handler has ended by now, so this rethrows the collection's error and not the
        // layout's.
        throw;
    }
}

DashboardDocument DashboardDocument::fromBytes(const QByteArray& bytes)
{
    return fromJson(json::parseBytes(bytes));
}

QByteArray DashboardDocument::fileBytes(const DashboardCollection& collection)
{
    // A JSON reader turns "\/" back into "/", so the text survives: a title a/b is stored as a\/b.
    QByteArray bytes = json::encodeBytes(collection, true);
    // Outside strings JSON has no "/", so every one in the text is inside a string.
    bytes.replace("/", "\\/");
    return bytes;
}
