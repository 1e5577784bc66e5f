#pragma once

#include "look/TintColor.h"
#include "tiles/PaintedText.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// A line made of runs in their own fonts and colours (a caption beside a figure), painted as
// plain text.
struct TileRichText {
    struct Run {
        QString text;
        QFont font;
        TintColor color = PaletteToken::textPrimary;
    };
    std::vector<Run> runs;
    Qt::Alignment alignment = Qt::AlignLeft;
    QRectF frame;

    QString plainText() const;
    // The part of the frame the runs cover.
    QRectF textRect() const;
    // The tallest run's natural height, and the width of all runs, raised to whole points.
    qreal naturalHeight() const;
    qreal textWidth() const;
    // The runs on one baseline, clipped to the frame.
    void paint(QPainter& painter) const;
};

// The rectangle in whole pixels with each edge rounded, so that neighbours stay flush.
QRect pixelRect(const QRectF& rect);
// A colour with another alpha.
QColor withAlpha(QColor color, qreal alpha);
