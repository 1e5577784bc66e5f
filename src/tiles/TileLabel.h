#pragma once

#include "app/TintColor.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// One line of text that a tile paints itself: left- or right-aligned in its frame, cut at the
// tail with an ellipsis when the frame is too narrow. The colour is resolved when painting.
struct TileLabel {
    TileLabel() = default;
    TileLabel(QString text, QFont font, TintColor color = PaletteToken::textPrimary,
              Qt::Alignment alignment = Qt::AlignLeft)
        : text(std::move(text)), font(std::move(font)), color(color), alignment(alignment)
    {
    }

    QString text;
    QFont font;
    TintColor color = PaletteToken::textPrimary;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    QRectF frame;

    // The line's natural height and the text's width, each raised to the next whole point.
    qreal naturalHeight() const;
    qreal naturalWidth() const;
    // The text as it fits the frame's width.
    QString shownText() const;
    // The part of the frame the shown text covers, and the bounds of its glyphs.
    QRectF textRect() const;
    QRectF inkRect() const;
    // Draws nothing while hidden, empty or without width.
    void paint(QPainter& painter) const;
};

// The natural height of a line in a font, raised to the next whole point.
qreal lineHeight(const QFont& font);
// The width of a text in a font, unrounded.
qreal textWidth(const QFont& font, const QString& text);
