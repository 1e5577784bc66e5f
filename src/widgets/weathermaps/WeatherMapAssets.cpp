#include "WeatherMapAssets.h"

#include "services/WorldMap.h"

const QImage& WeatherMapAssets::worldMap()
{
    return WorldMap::landImage();
}

const QImage& WeatherMapAssets::landAlpha()
{
    // The maps use only its alpha, to cut their pictures to the land: the grey mask's own
    // bytes read as alpha, kept once for the life of the process, rather than a copy of four
    // bytes a pixel.
    static const QImage alpha = [] {
        const QImage& mask = WorldMap::landMask();
        if (mask.isNull() || mask.format() != QImage::Format_Grayscale8)
            return QImage();
        return QImage(mask.constBits(), mask.width(), mask.height(), mask.bytesPerLine(),
                      QImage::Format_Alpha8);
    }();
    return alpha;
}
