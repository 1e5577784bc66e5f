#pragma once

#include "app/TintColor.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>

class QPainter;

// A text that a tile paints itself in a frame: one line unless told otherwise, cut at the
// tail with an ellipsis where the frame is too narrow (the last shown line of a wrapped text
// too). The colour is resolved each time it paints, so it follows the appearance.
struct PaintedText {
    QString text;
    QFont font;
    TintColor color = PaletteToken::textPrimary;
    // Horizontal alignment; AlignVCenter centres the lines in the frame, else they start at
    // its top.
    Qt::Alignment alignment = Qt::AlignLeft;
    int maxLines = 1;
    QRectF frame;

    PaintedText() = default;
    PaintedText(QString text, QFont font, TintColor color, Qt::Alignment alignment = Qt::AlignLeft)
        : text(std::move(text)), font(std::move(font)), color(color), alignment(alignment)
    {
    }

    // The natural height of one line and the natural width of the whole text, each raised to
    // the next whole point.
    qreal lineHeight() const;
    qreal naturalWidth() const;
    QSizeF naturalSize() const { return {naturalWidth(), lineHeight()}; }
    // Sizes the frame to the natural size, at a point.
    void fitAt(QPointF origin) { frame = QRectF(origin, naturalSize()); }

    // The lines as they fit the frame's width.
    QStringList shownLines() const;
    // Where glyphs are drawn: the union of the shown lines' tight bounds; empty when nothing
    // shows.
    QRectF inkRect() const;

    void paint(QPainter& painter) const;
    void paint(QPainter& painter, const QColor& color) const;

private:
    qreal lineX(const QString& line) const;
    qreal firstLineTop(int lines) const;
};
