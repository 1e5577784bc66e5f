#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

// Text drawn and measured with a kern and line spacing, in the monospaced faces the terminal
// looks share (the Hacker News looks, the news wire, the setup assistant), and rounded boxes.
// Everything draws into the painter it is given and keeps no state.
namespace TextKit {

// The colour at another alpha.
QColor alpha(const QColor& color, qreal alpha);

enum class LineBreak {
    wordWrap, // lines break between words; the last line that fits ends in an ellipsis
    clip,     // one line, cut at the box's edge
    tail,     // one line, ending in an ellipsis where it does not fit
};

struct TextStyle {
    QFont font;
    QColor color;
    qreal kern = 0;        // extra space after each character
    qreal lineSpacing = 0; // extra space between lines
    Qt::Alignment alignment = Qt::AlignLeft;
    LineBreak lineBreak = LineBreak::clip;
};

// A style in the order the looks write them: font, colour, kern, alignment, line break,
// line spacing.
TextStyle styled(const QFont& font, const QColor& color, qreal kern = 0,
                 Qt::Alignment alignment = Qt::AlignLeft, LineBreak lineBreak = LineBreak::clip,
                 qreal lineSpacing = 0);

// The monospaced faces of both looks at a size in layout points (text-size offset ignored).
QFont bold(qreal size);
QFont regular(qreal size);

// Draws the text from the top of the box and returns the height the whole text needs at the
// box's width (at least 10 points wide), fraction included, whatever part of it was drawn.
qreal drawText(QPainter& painter, const QString& text, const QRectF& box, const TextStyle& style);
// The height drawText would return.
qreal textHeight(const QString& text, qreal width, const TextStyle& style);
// The width of the text on one line, raised to the next whole point.
qreal textWidth(const QString& text, const QFont& font, qreal kern);

// A one-line text and the box it is drawn in, which holds it whole.
struct PlacedText {
    QString text;
    QRectF box;
    TextStyle style;
};
// The leading pieces that fit the width whole, joined by the separator; empty when not even
// the first one does. A tag is dropped or shortened by whole pieces, never cut mid-glyph.
QString wholePieces(const QStringList& pieces, const QString& separator, const QFont& font,
                    qreal kern, qreal width);
// The text on one line in the box: whole where it fits, else cut to end in "…" inside the
// box's width.
PlacedText elidedLine(const QString& text, const QRectF& box, const TextStyle& style);
// The text placed at the top left of the room when the pieces leave one that fits.
std::optional<PlacedText> placedPieces(const QStringList& pieces, const QString& separator,
                                       const QRectF& room, const TextStyle& style);

// A rounded rectangle filled, or stroked one point wide.
void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);
void strokeRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color);

} // namespace TextKit
