#pragma once

#include <QImage>

// The bundled world pictures as the weather maps draw them, each made once per process.
namespace WeatherMapAssets {
// The land mask of the same geometry as an alpha-only picture (one byte a pixel) that is
// opaque on land and clear at sea. Null when the resource cannot be read.
const QImage& landAlpha();
} // namespace WeatherMapAssets
