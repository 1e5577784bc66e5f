/*
 * Translates the header's preferences between the user defaults and typed values. Each reader
 * supplies its own answer for missing or unusable entries: flags and metric fall back to defaults,
 * the refresh interval is also clamped, and the place and unit are reported as absent. No state is
 * kept here, so a write is seen by the next read from the defaults.
 */
#include "HeaderStatusSettings.h"

#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

std::optional<HeaderNetworkMetric> HeaderNetworkMetric::fromRawValue(const QString& raw)
{
    for (const HeaderNetworkMetric metric : allCases()) {
        if (metric.rawValue() == raw)
            return metric;
    }
    return std::nullopt;
}

QString HeaderNetworkMetric::rawValue() const
{
    switch (m_value) {
    case latency:
        return QStringLiteral("latency");
    case ip:
        return QStringLiteral("ip");
    case provider:
        return QStringLiteral("provider");
    }
    return {};
}

HeaderStatusDisplay HeaderStatusSettings::display()
{
    const UserDefaults defaults = UserDefaults::standard();
    // Absence must be told apart from a stored false, so the fallback applies only when
    // boolValue() returns nothing.
    const auto flag = [&](QLatin1StringView key) { return defaults.boolValue(key).value_or(true); };
    HeaderStatusDisplay display;
    display.showsCity = flag(PreferenceKeys::headerShowCity);
    display.showsTime = flag(PreferenceKeys::headerShowTime);
    display.showsTemp = flag(PreferenceKeys::headerShowTemp);
    display.showsMoon = flag(PreferenceKeys::headerShowMoon);
    display.showsAir = flag(PreferenceKeys::headerShowAir);
    display.showsNetwork = flag(PreferenceKeys::headerShowNetwork);
    const auto metric = defaults.stringValue(PreferenceKeys::headerNetworkMetric);
    display.networkMetric = HeaderNetworkMetric::fromRawValue(metric.value_or(QString()))
                                .value_or(HeaderNetworkMetric::ip);
    return display;
}

// Writes all seven keys, including those that equal their defaults, so afterwards the choices are
// stored explicitly.
void HeaderStatusSettings::setDisplay(const HeaderStatusDisplay& display)
{
    const UserDefaults defaults = UserDefaults::standard();
    defaults.setBool(PreferenceKeys::headerShowCity, display.showsCity);
    defaults.setBool(PreferenceKeys::headerShowTime, display.showsTime);
    defaults.setBool(PreferenceKeys::headerShowTemp, display.showsTemp);
    defaults.setBool(PreferenceKeys::headerShowMoon, display.showsMoon);
    defaults.setBool(PreferenceKeys::headerShowAir, display.showsAir);
    defaults.setBool(PreferenceKeys::headerShowNetwork, display.showsNetwork);
    defaults.setString(PreferenceKeys::headerNetworkMetric, display.networkMetric.rawValue());
}

std::optional<Place> HeaderStatusSettings::place()
{
    const UserDefaults defaults = UserDefaults::standard();
    const auto name = defaults.stringValue(PreferenceKeys::headerPlaceName);
    const auto latitude = defaults.numberValue(PreferenceKeys::headerPlaceLatitude);
    const auto longitude = defaults.numberValue(PreferenceKeys::headerPlaceLongitude);
    // A partly stored place counts as none, so callers never get a name without coordinates. Zero
    // coordinates are still valid, since the optionals are tested and not the numbers.
    if (!name || !latitude || !longitude)
        return std::nullopt;
    return Place{*name, *latitude, *longitude};
}

int HeaderStatusSettings::refreshSeconds()
{
    const auto seconds = UserDefaults::standard().numberValue(PreferenceKeys::headerRefreshSeconds);
    // Fractions are rejected, not rounded: 600.5 gives 900. NaN also ends here, because it never
    // equals itself.
    if (!seconds || std::trunc(*seconds) != *seconds)
        return defaultRefreshSeconds;
    // Clamping happens on the double, before the conversion, so a huge stored number cannot
    // overflow int: 60 gives 300, 1200 stays, and 1e12 gives 3600.
    return int(std::clamp(*seconds, double(minimumRefreshSeconds), double(maximumRefreshSeconds)));
}

std::optional<bool> HeaderStatusSettings::celsius()
{
    // No fallback here: an empty result tells the caller that no unit was chosen, which differs
    // from a stored false.
    return UserDefaults::standard().boolValue(PreferenceKeys::headerCelsius);
}

void HeaderStatusSettings::save(const Place& place, std::optional<bool> celsius)
{
    const UserDefaults defaults = UserDefaults::standard();
    defaults.setString(PreferenceKeys::headerPlaceName, place.name);
    defaults.setNumber(PreferenceKeys::headerPlaceLatitude, place.latitude);
    defaults.setNumber(PreferenceKeys::headerPlaceLongitude, place.longitude);
    // Without a unit the key is left alone, so an earlier choice stays in force when only the
    // place changes.
    if (celsius)
        defaults.setBool(PreferenceKeys::headerCelsius, *celsius);
}
