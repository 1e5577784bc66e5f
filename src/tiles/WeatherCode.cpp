/*
 * Sorts a weather code into one entry that holds both its label and its symbol name, so the two
 * public functions can't disagree about a code's group.
 */
#include "WeatherCode.h"

namespace {

struct Entry {
    const char* label;
    const char* symbol;
};

// The groups are tested in order; the last one stands for every code not listed.
Entry entryFor(int code)
{
    if (code == 0)
        return {"Clear", "sun.max.fill"};
    if (code == 1)
        return {"Mostly clear", "sun.min.fill"};
    if (code == 2)
        return {"Partly cloudy", "cloud.sun.fill"};
    if (code == 3)
        return {"Overcast", "cloud.fill"};
    if (code == 45 || code == 48)
        return {"Fog", "cloud.fog.fill"};
    // Codes between the groups, such as 58 or 68, match no test and reach the last entry.
    if (code >= 51 && code <= 57)
        return {"Drizzle", "cloud.drizzle.fill"};
    if (code >= 61 && code <= 67)
        return {"Rain", "cloud.rain.fill"};
    if (code >= 71 && code <= 77)
        return {"Snow", "cloud.snow.fill"};
    if (code >= 80 && code <= 82)
        return {"Showers", "cloud.heavyrain.fill"};
    if (code == 85 || code == 86)
        return {"Snow showers", "cloud.snow.fill"};
    if (code == 95 || code == 96 || code == 99)
        return {"Thunderstorms", "cloud.bolt.rain.fill"};
    return {"Cloudy", "cloud.fill"};
}

} // namespace

QString WeatherCode::label(int code)
{
    // The entry is a temporary, but its pointers lead to string literals, which last for the whole
    // run.
    return QString::fromLatin1(entryFor(code).label);
}

QString WeatherCode::symbol(int code)
{
    return QString::fromLatin1(entryFor(code).symbol);
}
