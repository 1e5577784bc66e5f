/*
 * Supplies the cities of a temperature map: the user's own list, cut to its limit, or a built-in
 * table for the region. The tables are built through named() and shared by reference, while
 * effectiveCities hands out a list of its own. Cities also get their text id and their hash here.
 */
#include "TemperatureMapTypes.h"

#include <algorithm>

QString TemperatureMapCity::id() const
{
    // The fixed format pads with zeros, so 13.405 becomes "13.4050"; cities of one name that
    // differ only far beyond the fourth decimal can share an id.
    return name + QLatin1Char('|') + QString::number(latitude, 'f', 4) + QLatin1Char('|') +
           QString::number(longitude, 'f', 4);
}

size_t qHash(const TemperatureMapCity& city, size_t seed) noexcept
{
    // Equal cities must hash alike, so a field that equality ignores must not enter here.
    return qHashMulti(seed, city.name, city.latitude, city.longitude);
}

TemperatureMapCity TemperatureMapCity::named(const char* name, double latitude, double longitude)
{
    TemperatureMapCity c;
    c.name = QString::fromUtf8(name);
    c.latitude = latitude;
    c.longitude = longitude;
    return c;
}

namespace {

constexpr auto city = &TemperatureMapCity::named;

} // namespace

// All three tables are filled on the first call, whichever region it asks for, and last until the
// program ends, so callers may keep the reference while it runs.
const std::vector<TemperatureMapCity>& TemperatureMapConfig::builtInCities(TemperatureRegion region)
{
    // clang-format off
    static const std::vector<TemperatureMapCity> usa{
        city("Seattle", 47.6062, -122.3321),
        city("Los Angeles", 34.0522, -118.2437),
        city("Phoenix", 33.4484, -112.074),
        city("Salt Lake City", 40.7608, -111.891),
        city("Denver", 39.7392, -104.9903),
        city("Houston", 29.7604, -95.3698),
        city("Chicago", 41.8781, -87.6298),
        city("Columbus", 39.9612, -82.9988),
        city("New York", 40.7128, -74.006),
        city("Miami", 25.7617, -80.1918),
    };
    static const std::vector<TemperatureMapCity> europe{
        city("London", 51.5074, -0.1278),
        city("Paris", 48.8566, 2.3522),
        city("Berlin", 52.52, 13.405),
        city("Madrid", 40.4168, -3.7038),
        city("Rome", 41.9028, 12.4964),
        city("Kyiv", 50.4501, 30.5234),
        city("Stockholm", 59.3293, 18.0686),
        city("Istanbul", 41.0082, 28.9784),
    };
    static const std::vector<TemperatureMapCity> africa{
        city("Cairo", 30.0444, 31.2357),
        city("Lagos", 6.5244, 3.3792),
        city("Kinshasa", -4.4419, 15.2663),
        city("Johannesburg", -26.2041, 28.0473),
        city("Nairobi", -1.2921, 36.8219),
        city("Cape Town", -33.9249, 18.4241),
        city("Casablanca", 33.5731, -7.5898),
        city("Addis Ababa", 9.032, 38.7469),
    };
    // clang-format on
    switch (region) {
    case TemperatureRegion::usa:
        return usa;
    case TemperatureRegion::europe:
        return europe;
    case TemperatureRegion::africa:
        return africa;
    }
    return usa;
}

std::vector<TemperatureMapCity>
TemperatureMapConfig::effectiveCities(TemperatureRegion forRegion) const
{
    if (cities && !cities->empty()) {
        // Taking the smaller count keeps the end iterator inside the list: 3 cities give 3, 12
        // give the first 10.
        const auto count = std::min(cities->size(), maxOwnCities);
        return {cities->begin(), cities->begin() + std::ptrdiff_t(count)};
    }
    return builtInCities(forRegion);
}
