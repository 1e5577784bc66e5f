#pragma once

#include "tiles/PaintedText.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <initializer_list>
#include <optional>

class QPainter;

// Drawing pieces the sky tiles share: fixed star fields, the rounded cards and their pictures.
namespace SkyPainting {

// White dots from a 64-bit linear congruential sequence restarted from the seed at every
// draw, so the stars never move. x comes from one step and y from the next; the size and the
// alpha are read from the second step's state.
struct StarField {
    quint64 seed = 0;
    int count = 0;
    QRectF area;          // the dots' origins fall inside
    quint64 bigEvery = 5; // state mod bigEvery == 0 draws the big dot
    qreal big = 1.2, small = 0.6;
    quint64 alphaModulus = 20;
    qreal alphaScale = 1; // (state mod alphaModulus) / 100 × alphaScale + alphaBase
    qreal alphaBase = 0.18;
};
void drawStars(QPainter& painter, const StarField& field);

// The card outline: the bounds inset by half a point with round corners.
QPainterPath cardPath(const QRectF& bounds, qreal radius);
void strokeCard(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color);

// A gradient from the first colour at the top to the last at the bottom of the rectangle.
void fillVertical(QPainter& painter, const QRectF& rect, std::initializer_list<QColor> colors);
void fillVertical(QPainter& painter, const QPainterPath& path, const QRectF& rect,
                  std::initializer_list<QColor> colors);

QColor white(qreal alpha);
QColor withAlpha(QColor color, qreal alpha);
QColor srgb(qreal r, qreal g, qreal b, qreal a = 1);

// The centre of the image scaled to cover the rectangle (aspect fill).
QRectF fillSource(const QSizeF& image, const QSizeF& target);
void drawFilling(QPainter& painter, const QImage& image, const QRectF& target);

// The room a reading takes whatever its figures: its width in the font with every digit
// written as the widest one, rounded up, and never less than the text itself takes. A layout
// measured so keeps its place when the next reading has other figures.
qreal widestFiguresWidth(const QFont& font, const QString& text);

// The height a text of up to maxLines lines takes at a width, rounded up and capped.
qreal wrappedHeight(const PaintedText& text, qreal width, qreal cap);

} // namespace SkyPainting
