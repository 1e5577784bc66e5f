/*
 * Converts between stored seconds and preset rows, clamping the input first.
 */
#include "WeatherTypes.h"

#include <algorithm>

namespace WeatherRefreshCadence {

int index(qint64 seconds)
{
    const qint64 clamped = std::clamp<qint64>(seconds, options.front(), options.back());
    int best = 0;
    for (int i = 1; i < int(options.size()); ++i) {
        // 600 lies 300 from both 300 and 900; the strict comparison keeps row 0.
        if (std::abs(options[i] - clamped) < std::abs(options[best] - clamped))
            best = i;
    }
    return best;
}

qint64 option(int row)
{
    return options[std::clamp(row, 0, int(options.size()) - 1)];
}

} // namespace WeatherRefreshCadence
