#pragma once

#include "model/JsonCoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The next launch on the public launch schedule.
struct LaunchSnapshot {
    static constexpr const char* unknownProvider = "Unknown provider";
    static constexpr const char* scheduledStatus = "Scheduled";

    QString name;
    QString provider; // unknownProvider when the schedule names none
    QString rocket;   // empty when none
    QString pad;
    QString location;
    std::optional<QDateTime> net; // no earlier than this
    QString status;               // scheduledStatus when the schedule gives none
    std::optional<QString> mission;
    std::optional<QByteArray> patch; // JPEG
    std::optional<QUrl> webcast;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("provider", provider);
        v.field("rocket", rocket);
        v.field("pad", pad);
        v.field("location", location);
        v.field("net", net);
        v.field("status", status);
        v.field("mission", mission);
        v.field("patch", patch);
        v.field("webcast", webcast);
        v.field("updated", updated);
    }
};

// One open-access painting a day.
struct ArtOfDaySnapshot {
    static constexpr const char* unknownArtist = "Unknown artist";
    static constexpr const char* sourceCredit = "Cleveland Museum of Art · CC0";

    QString title;
    QString artist;
    QString date; // as the museum writes it, not a date value
    QString credit;
    std::optional<QByteArray> image; // JPEG
    std::optional<QUrl> link;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("title", title);
        v.field("artist", artist);
        v.field("date", date);
        v.field("credit", credit);
        v.field("image", image);
        v.field("link", link);
        v.field("updated", updated);
    }
};

// One aircraft near the place, identified by its transponder address.
struct OverheadAircraft {
    QString hex;
    QString callsign;
    std::optional<QString> type;
    std::optional<qint64> altitude;     // feet
    std::optional<double> speed;        // knots
    std::optional<double> heading;      // degrees clockwise from north
    std::optional<double> verticalRate; // feet per minute, climbing positive
    double distance = 0;                // nautical miles
    double bearing = 0;                 // degrees from the place, 0 up to 360

    const QString& id() const { return hex; }

    template <class V> void codec(V& v)
    {
        v.field("hex", hex);
        v.field("callsign", callsign);
        v.field("type", type);
        v.field("altitude", altitude);
        v.field("speed", speed);
        v.field("heading", heading);
        v.field("verticalRate", verticalRate);
        v.field("distance", distance);
        v.field("bearing", bearing);
    }
};

// The aircraft near one place, nearest first.
struct OverheadSnapshot {
    QString placeName;
    std::vector<OverheadAircraft> aircraft;
    double rangeNM = 0; // the search radius the tile names when the list is empty
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("placeName", placeName);
        v.field("aircraft", aircraft);
        v.field("rangeNM", rangeNM);
        v.field("updated", updated);
    }
};

// The latest natural-colour full-disk image of the Earth.
struct EarthSnapshot {
    static constexpr const char* sourceCredit = "NASA · DSCOVR EPIC";
    static constexpr const char* defaultCaption = "Full-disk Earth from the DSCOVR spacecraft.";

    std::optional<QByteArray> image; // JPEG
    QDateTime date;                  // when the image was taken
    QString credit;
    QString caption;
    std::optional<QUrl> link;
    QDateTime updated;

    template <class V> void codec(V& v)
    {
        v.field("image", image);
        v.field("date", date);
        v.field("credit", credit);
        v.field("caption", caption);
        v.field("link", link);
        v.field("updated", updated);
    }
};

// The chance of seeing an aurora from one place tonight.
struct AuroraSnapshot {
    QString placeName;
    QString lookDirection; // "north" or "south"
    double kp = 0;
    qint64 probability = 0; // percent
    qint64 cloudCover = 0;  // percent
    double windSpeed = 0;   // km/s
    double density = 0;     // particles per cm³
    QDateTime updated;

    // Where to look from a place: north on the equator and above it.
    static QString lookDirectionFor(double latitude)
    {
        return latitude >= 0 ? QStringLiteral("north") : QStringLiteral("south");
    }

    template <class V> void codec(V& v)
    {
        v.field("placeName", placeName);
        v.field("lookDirection", lookDirection);
        v.field("kp", kp);
        v.field("probability", probability);
        v.field("cloudCover", cloudCover);
        v.field("windSpeed", windSpeed);
        v.field("density", density);
        v.field("updated", updated);
    }
};
