#pragma once

#include "look/TintColor.h"

#include <QFont>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTextOption>

#include <utility>
#include <vector>

class QPainter;

// A text that a tile paints itself in a frame: one line unless told otherwise, cut at the
// tail with an ellipsis where the frame is too narrow (the last shown line of a wrapped text
// too). The colour is resolved each time it paints, so it follows the appearance.
struct PaintedText {
    QString text;
    QFont font;
    TintColor color = PaletteToken::textPrimary;
    // Horizontal alignment; AlignLeft, AlignHCenter or AlignRight.
    Qt::Alignment alignment = Qt::AlignLeft;
    // The lines start at the frame's top; else they are centred in its height.
    bool fromTop = false;
    int maxLines = 1;
    // The distance from one line's baseline to the next; the font's line spacing when 0.
    qreal lineStep = 0;
    bool visible = true;
    QRectF frame;

    PaintedText() = default;
    PaintedText(QString text, QFont font, TintColor color = PaletteToken::textPrimary,
                Qt::Alignment alignment = Qt::AlignLeft)
        : text(std::move(text)), font(std::move(font)), color(color), alignment(alignment)
    {
    }
    // A text whose lines start at the top of its frame.
    static PaintedText atTop(QString text, QFont font, TintColor color = PaletteToken::textPrimary,
                             Qt::Alignment alignment = Qt::AlignLeft)
    {
        PaintedText result(std::move(text), std::move(font), color, alignment);
        result.fromTop = true;
        return result;
    }

    // The natural height of one line and the natural width of the whole text, each raised to
    // the next whole point.
    qreal naturalHeight() const;
    qreal naturalWidth() const;
    QSizeF naturalSize() const { return {naturalWidth(), naturalHeight()}; }
    // Sizes the frame to the natural size, at a point.
    void fitAt(QPointF origin) { frame = QRectF(origin, naturalSize()); }
    // Takes the base font, made smaller (down to `floor` of its size) until the text fits
    // the frame's width: a figure drawn smaller rather than cut.
    void fitWidth(const QFont& base, qreal floor = 0.7);

    // The lines as they fit the frame's width; none while hidden.
    QStringList shownLines() const;
    // The shown lines joined by spaces: the text itself when nothing is cut.
    QString shownText() const;
    // The part of the frame the shown lines cover; empty when nothing shows.
    QRectF textRect() const;
    // Where glyphs are drawn: the union of the shown lines' tight bounds; empty when nothing
    // shows.
    QRectF inkRect() const;

    void paint(QPainter& painter) const;
    void paint(QPainter& painter, const QColor& color) const;

private:
    qreal step() const;
    qreal lineX(const QString& line) const;
    qreal firstLineTop(int lines) const;
};

// Where a text that changed from `before` to `after` is to be painted again: where each drew
// its glyphs and frame, with a margin for antialiasing; empty when what shows is the same.
QRectF changedArea(const PaintedText& before, const PaintedText& after);

// Copies of a tile's texts as they stand, to set against them once new values are in.
std::vector<PaintedText> copiesOf(const std::vector<const PaintedText*>& texts);
// Where any of the texts changed since `before` (their copies, in the same order), in whole
// pixels: what an update in place paints again for them.
QRegion changedArea(const std::vector<PaintedText>& before,
                    const std::vector<const PaintedText*>& after);

// The natural height of a line in a font, raised to the next whole point.
qreal lineHeight(const QFont& font);
// The width of a text in a font, unrounded.
qreal textWidth(const QFont& font, const QString& text);

// The text broken into at most maxLines lines of the width, each trimmed; the last line takes
// all that is left, cut at the tail with an ellipsis.
QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines,
                      QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere);
