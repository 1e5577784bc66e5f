#pragma once

// The year grid, the temperature map, the radar and the earthquake map.
void registerWeatherMapsKinds();
