#pragma once

// Adds the looks of the weather-map kinds: year plaxa, the temperature map, the radar and the
// seismic pulse.
void registerWeatherMapsKindLooks();
