/*
 * Passes on the land mask that WorldMap provides, keeping none here.
 */
#include "WeatherMapAssets.h"

#include "services/WorldMap.h"

const QImage& WeatherMapAssets::landAlpha()
{
    return WorldMap::landAlpha();
}
