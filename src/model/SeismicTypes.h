#pragma once

#include "model/JsonCoder.h"
#include "model/Place.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// Which public summary feed an earthquake widget reads.
enum class SeismicFeed { m25Day, m10Day, m45Week, significantWeek };
VANTOBEL_JSON_ENUM(SeismicFeed, m25Day, m10Day, m45Week, significantWeek)

// Order of the tile's event list.
enum class SeismicSort { newest, strongest };
VANTOBEL_JSON_ENUM(SeismicSort, newest, strongest)

// The default host of the feeds; services pass their configured host instead where one is set.
inline constexpr const char* seismicFeedHost = "https://earthquake.usgs.gov";

// "/earthquakes/feed/v1.0/summary/" followed by the feed's file name.
QString seismicFeedPath(SeismicFeed feed);
// The feed's address on the given host (scheme and authority, optionally a path prefix).
QUrl seismicFeedUrl(SeismicFeed feed, const QString& host = QLatin1String(seismicFeedHost));

// The settings of one earthquake widget. Both keys are required; a widget without a stored
// configuration is treated as m25Day / newest.
struct SeismicConfig {
    SeismicFeed feed = SeismicFeed::m25Day;
    SeismicSort sort = SeismicSort::newest;

    template <class V> void codec(V& v)
    {
        v.field("feed", feed);
        v.field("sort", sort);
    }
    bool operator==(const SeismicConfig&) const = default;
};

// The place distances are measured from: a named place in its usual form.
using SeismicOrigin = Place;

// One earthquake, identified by the feed's id.
struct SeismicEvent {
    QString id;
    double magnitude = 0;
    QString place;
    QDateTime time;
    double longitude = 0;
    double latitude = 0;
    double depthKm = 0;
    std::optional<QUrl> url;
    std::optional<qint64> felt;
    std::optional<bool> tsunami; // true or empty, never false
    std::optional<QString> alert;
    std::optional<qint64> significance;
    std::optional<QString> magnitudeType;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("magnitude", magnitude);
        v.field("place", place);
        v.field("time", time);
        v.field("longitude", longitude);
        v.field("latitude", latitude);
        v.field("depthKm", depthKm);
        v.field("url", url);
        v.field("felt", felt);
        v.field("tsunami", tsunami);
        v.field("alert", alert);
        v.field("significance", significance);
        v.field("magnitudeType", magnitudeType);
    }
    bool operator==(const SeismicEvent&) const = default;
};

// The fetched data of one earthquake widget.
struct SeismicSnapshot {
    SeismicFeed feed = SeismicFeed::m25Day;
    std::vector<SeismicEvent> events; // in feed order
    qint64 totalCount = 0;
    std::optional<SeismicOrigin> origin;
    QDateTime updated;

    struct ClosestEvent {
        SeismicEvent event;
        double distanceKm = 0;
    };

    // The largest magnitude; among equal magnitudes the latest; among those the first.
    std::optional<SeismicEvent> strongestEvent() const;
    // The event nearest to the origin by great-circle distance; the earlier one on a tie.
    std::optional<ClosestEvent> closestEvent() const;

    template <class V> void codec(V& v)
    {
        v.field("feed", feed);
        v.field("events", events);
        v.field("totalCount", totalCount);
        v.field("origin", origin);
        v.field("updated", updated);
    }
};

struct SeismicStyle {
    SeismicStyle() = delete;

    // "just now", "5m ago", "3h ago", "2d ago": the age of date at now.
    static QString relativeTime(const QDateTime& date, const QDateTime& now);
};
