#pragma once

#include "tiles/PaintedText.h"

#include <QDateTime>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <optional>
#include <vector>

class HairlineView;
class QPainter;
class StatusPill;

// What the five fleet tiles draw alike: the header's "Updated" text, grouped numbers, the
// two-line error text and the grids of figures with a caption below each.
namespace FleetTileKit {

// "Updated " and the time in the locale's short style, without a date.
QString updatedText(const QDateTime& updated);
// The value with the locale's group separators ("12,345" in English).
QString grouped(qint64 value);

// The error text: two lines at most, wrapped at word boundaries, in the down colour.
PaintedText errorText(const QString& text);
// The error text across the rectangle, its last line `gap` points above the rectangle's bottom.
void placeAtBottom(PaintedText& text, const QRectF& rect, qreal gap);

// A figure and its caption.
struct Figure {
    PaintedText value;
    PaintedText label;
    std::optional<QFont> valueFont{}; // the value's own size, before a narrow grid shrank it
    // A count is drawn smaller where its column is narrow; a name is cut with an ellipsis.
    bool shrinks = true;
};
// Lays the figures out two to a row from (x, y): columns `width` wide and `gap` apart, rows
// as tall as the first figure's two texts and `rowGap`, the caption `captionGap` below its
// value. Where a column is too narrow for a count, every count is drawn smaller by the same
// factor, so that none is cut.
void layoutFigures(std::vector<Figure>& figures, qreal x, qreal y, qreal width, qreal gap,
                   qreal rowGap, qreal captionGap = 1);
void paintFigures(QPainter& painter, const std::vector<Figure>& figures);

// Where a text that may be absent before or after changed: changedArea of the two, or the
// place of the one that shows.
QRectF changedArea(const std::optional<PaintedText>& before,
                   const std::optional<PaintedText>& after);
// Where the figures changed, pair by pair.
QRegion changedArea(const std::vector<Figure>& before, const std::vector<Figure>& after);
// Whether two grids hold the same figures (the same captions in the same order), so that the
// new values can take the places of the old ones.
bool sameFigures(const std::vector<Figure>& a, const std::vector<Figure>& b);

// The body of the block-status and hub tiles: a status pill over a caption and a large count
// on the left, a divider, and a grid of figures on the right; after a failure the pill and the
// error text only.
struct PillBody {
    StatusPill* pill = nullptr;
    HairlineView* divider = nullptr;
    PaintedText caption;
    PaintedText value;
    QFont valueFont; // the count's own size; a narrow column draws it smaller
    std::vector<Figure> figures;
    std::optional<PaintedText> error;

    void layout(const QRectF& rect);
    void paint(QPainter& painter) const;
    // Takes the texts of a body built for new data, keeping this body's fonts (a focus copy's
    // are larger); false where the other body has another shape (the error state comes or
    // goes, or the grid holds other figures).
    bool takeTexts(const PillBody& next);
};

} // namespace FleetTileKit
