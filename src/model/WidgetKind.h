#pragma once

#include "model/JsonCoder.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// What a widget is: one of 45 kinds, stored as its key ("nowPlaying"). Its texts, icon and
// schedule are read from the descriptor its family registered (model/KindRegistry.h).
class WidgetKind {
public:
    // Declaration order is the order of allCases(). `template` is a keyword, hence the
    // underscore; its key is "template" all the same.
    enum Case : unsigned char {
        weather,
        moon,
        horoscope,
        tarot,
        air,
        calendar,
        news,
        stocks,
        crypto,
        currency,
        system,
        clock,
        pulse,
        links,
        custom,
        web,
        nowPlaying,
        spotifySearch,
        yearPlaxa,
        nextLaunch,
        art,
        animalOfDay,
        overhead,
        earth,
        aurora,
        network,
        almanac,
        onThisDay,
        temperatureMap,
        wordOfDay,
        newsTicker,
        fortuneCookie,
        timer,
        tasks,
        geoIP,
        radar,
        template_,
        magicEightBall,
        calculator,
        seismicPulse,
        brenit,
        brenitCounters,
        brenitIntel,
        brenitTimeline,
        tamsholt,
    };
    static constexpr std::size_t count = 45;

    constexpr WidgetKind() = default;
    constexpr WidgetKind(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static const std::array<WidgetKind, count>& allCases();
    // Exact, case-sensitive match of the key; none for anything else.
    static std::optional<WidgetKind> fromRawValue(const QString& key);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString symbol() const; // a symbol name; several kinds share one
    QString blurb() const;  // one sentence for the gallery and the playlist rows
    // Whether the kind has a settings window; nine kinds have nothing to set.
    bool hasSettings() const;
    // Default seconds between scheduled loads; 0 = never loaded by the scheduler. Five kinds
    // replace it per widget (WidgetSpec::refreshInterval).
    double refreshInterval() const;
    // Whether fetched data of this kind is kept as a WidgetPayload.
    bool hasPayload() const;

    QJsonValue toJson() const { return rawValue(); }
    static WidgetKind fromJson(const QJsonValue& value, json::Path& path);

private:
    Case m_value = weather;
};

inline size_t qHash(WidgetKind kind, size_t seed = 0)
{
    return qHash(kind.rawValue(), seed);
}

template <> struct std::hash<WidgetKind> {
    size_t operator()(WidgetKind kind) const noexcept { return qHash(kind.rawValue()); }
};
