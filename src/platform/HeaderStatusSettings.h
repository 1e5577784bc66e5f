#pragma once

#include "model/Place.h"

#include <QString>

#include <array>
#include <optional>

// What the header's network segment shows, stored by raw value.
class HeaderNetworkMetric {
public:
    enum Case { latency, ip, provider };

    constexpr HeaderNetworkMetric(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    static constexpr std::array<HeaderNetworkMetric, 3> allCases()
    {
        return {latency, ip, provider};
    }
    // Exact match of the raw values.
    static std::optional<HeaderNetworkMetric> fromRawValue(const QString& raw);
    QString rawValue() const;

private:
    Case m_value;
};

// Which segments the header strip shows.
struct HeaderStatusDisplay {
    bool showsCity = true;
    bool showsTime = true;
    bool showsTemp = true;
    bool showsMoon = true;
    bool showsAir = true;
    bool showsNetwork = true;
    HeaderNetworkMetric networkMetric = HeaderNetworkMetric::ip;

    bool operator==(const HeaderStatusDisplay&) const = default;
};

// The header's preferences, which double as the application's default place and unit.
// Every accessor reads the user defaults afresh; nothing here notifies anyone.
class HeaderStatusSettings {
public:
    HeaderStatusSettings() = delete;

    // Each segment flag reads true unless a Bool false is stored; the metric reads ip unless
    // "latency" or "provider" is stored exactly.
    static HeaderStatusDisplay display();
    static void setDisplay(const HeaderStatusDisplay& display);

    // The home place: only when a name (text) and both coordinates (numbers) are stored.
    static std::optional<Place> place();

    // How often the header's weather refreshes: a stored whole number clamped to 300...3600,
    // anything else 900. The header settings window writes the key with the same clamp.
    static int refreshSeconds();

    // The stored unit choice, or none; callers without one follow the locale.
    static std::optional<bool> celsius();

    // Stores the home place and the unit.
    static void save(const Place& place, std::optional<bool> celsius);

    static constexpr int minimumRefreshSeconds = 300;
    static constexpr int maximumRefreshSeconds = 3600;
    static constexpr int defaultRefreshSeconds = 900;
};
