#pragma once

#include "app/TileView.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// Shared checks of the tile tests: appearance and text offset, clicks, and the reviewer's
// PNGs with their "nothing clipped, nothing overlapping" check.
namespace TileChecks {

// Light or dark drawing and a text offset for the life of the object.
class Appearance {
public:
    Appearance(bool dark, int offset);
    ~Appearance();
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;
};

// Resizes the widget and delivers the resize at once, so that it is laid out.
void layOut(QWidget* widget, const QSize& size);

// A press and a release of the left button at a point of the widget.
void click(QWidget* widget, const QPointF& point);
void press(QWidget* widget, const QPointF& point);
void release(QWidget* widget, const QPointF& point);
void moveMouse(QWidget* widget, const QPointF& point);

// The box of a text's glyphs when the line is drawn from the top left of a line box (or, for
// right-aligned text, ending at its right edge).
QRectF inkRect(const QFont& font, const QString& text, const QRectF& lineBox,
               Qt::Alignment alignment = Qt::AlignLeft);

struct Part {
    QString name;
    QRectF rect;
};
// Every part lies inside the bounds (within a point) and no two overlap (by more than half a
// point either way).
void expectLaidOut(const std::vector<Part>& parts, const QRectF& bounds, const QString& context);

// Builds a tile for each of light and dark at text offsets 0 and 2, lays it out at the width
// and its own height, lets the check look at it and writes tiles-png/<name>-<light|dark>-<o>.png.
void writePngs(const QString& name, int width,
               const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString& context)>& check = {});

} // namespace TileChecks
