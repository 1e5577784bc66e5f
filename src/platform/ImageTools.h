#pragma once

#include <QByteArray>

#include <array>
#include <optional>

// Shrinking and re-encoding of downloaded images, and their mean colour. Pure functions of
// their input: safe to call from any thread.
namespace ImageTools {

// Whether `bytes` end where their format says a picture ends: a PNG whose chunks run whole up
// to its end chunk, a JPEG whose end marker follows its last scan, a GIF with its trailer, a
// WebP as long as its header says. A reply cut short in transfer often still decodes to an
// image of the right size with its lower part missing; this tells such a reply apart. Other
// formats are left to their reader.
bool endsWhole(const QByteArray& bytes);

// Whether `bytes` hold one whole picture: they end whole and decode without error to the size
// their header gives.
bool decodesWhole(const QByteArray& bytes);

// Decodes `bytes` (any format Qt reads; the first frame of an animation), turns it upright
// from its orientation tag, shrinks it so that its longer side is at most `maxPixel` pixels
// (never enlarging it) and encodes it as JPEG with `quality` from 0 to 1. Nothing when the
// bytes cannot be decoded whole or the result cannot be encoded.
std::optional<QByteArray> jpeg(const QByteArray& bytes, double maxPixel, double quality);

// The mean red, green and blue of the image, each from 0 to 1, with transparent areas
// counting as black. Nothing when the bytes cannot be decoded.
std::optional<std::array<double, 3>> averageColor(const QByteArray& bytes);

} // namespace ImageTools
