#include "WeatherMapAssets.h"

#include "services/WorldMap.h"

const QImage& WeatherMapAssets::worldMap()
{
    return WorldMap::landImage();
}

const QImage& WeatherMapAssets::landAlpha()
{
    static const QImage alpha = [] {
        const QImage mask = WorldMap::landMask().convertToFormat(QImage::Format_Grayscale8);
        if (mask.isNull())
            return QImage();
        QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mask.height(); ++y) {
            const uchar* in = mask.constScanLine(y);
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                line[x] = qPremultiply(qRgba(255, 255, 255, in[x]));
        }
        return out;
    }();
    return alpha;
}
