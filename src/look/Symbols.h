#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QWidget;
class SymbolView;

// Named symbols ("sun.max.fill", "xmark") drawn from glyphs of the Material Design Icons font,
// at a point size, weight and tint. A name the table does not know draws nothing.
class Symbols {
public:
    Symbols() = delete;

    // Reads every glyph from the symbol font's file, which the first symbol drawn would
    // otherwise do: run on a thread of its own at start, once the application exists.
    static void readGlyphs();
    static bool isKnown(const QString& name);
    static std::optional<char32_t> codePoint(const QString& name);
    static QStringList names();

    // A symbol of a point size takes a square of this side (layout points).
    static qreal side(qreal pointSize);
    static QSize imageSize(qreal pointSize);

    // Draws the symbol scaled proportionally into the rectangle, centred. False, and nothing
    // drawn, for an unknown name or when the symbol font is missing.
    static bool paint(QPainter& painter, const QRectF& rect, const QString& name, qreal pointSize,
                      QFont::Weight weight, const QColor& tint);
    // The symbol in an image of imageSize(); a null image when it cannot be drawn.
    static QImage image(const QString& name, qreal pointSize, QFont::Weight weight,
                        const QColor& tint, qreal devicePixelRatio = 1.0);
};

// A view showing the tinted symbol, scaled proportionally up or down to its bounds; an unknown
// name gives an empty view.
SymbolView* makeSymbol(const QString& name, qreal size, QFont::Weight weight, const QColor& tint,
                       QWidget* parent = nullptr);
