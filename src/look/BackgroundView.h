#pragma once

#include "look/PendingArt.h"
#include "look/Palette.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <vector>

// The window's content background: a diagonal gradient between the two background tokens,
// with soft coloured glows.
//
// Everything painted over it that is not opaque (the board, the tiles' translucent cards)
// has it painted again under each repaint: a tile taking new data, a chart moving. The
// gradient and the glows are span blends, which Qt hands to its thread pool for tall areas,
// so for a repaint of a small area the view keeps what it drew as strips of device pixels,
// each too short to be split over threads, and paints from them: a copy of a few strips. The
// strips are drawn at the view's size, the pixel ratio painted at and the look, and dropped
// when any changes; a paint of more than the kept strips cover is drawn at once.
//
// The first paint covers the whole view. Its picture is started on a worker as soon as the
// view has its size, and that paint copies it, if it is for the look the paint is of.
class BackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundView(QWidget* parent = nullptr);

    struct Glow {
        PaletteToken token;
        qreal alpha;
        qreal radius;
        QPointF centre; // in the view's coordinates, y growing downward
        bool operator==(const Glow&) const = default;
    };
    // How strongly the glows show: 1.8 under the liquid theme, else 1.0 when dark, 0.45 when
    // light.
    static qreal intensity(bool dark, ThemeChoice theme);
    static std::vector<Glow> glows(const QSizeF& size, bool dark, ThemeChoice theme);
    // The ends of a linear gradient that crosses the whole rectangle at an angle in degrees,
    // counter-clockwise from the positive x axis with y growing upward (-55: from the top
    // left down to the bottom right).
    static std::pair<QPointF, QPointF> gradientLine(const QRectF& rect, qreal angleDegrees);

    // Paints the background of a view of that size directly, as the strips show it.
    static void paint(QPainter& painter, const QSizeF& size, bool dark, ThemeChoice theme);
    // The strips' size in device pixels and how many are kept at most.
    static constexpr QSize stripSize{512, 64};
    static constexpr int stripLimit = 24;
    int cachedStripCount() const { return int(m_strips.size()); }

    // Starts drawing the whole view at its size and look, as a paint at that pixel ratio will
    // want it, on a worker: the first paint takes it. Nothing once the view has painted, or for
    // a view small enough for its strips.
    void prepareFirstPaint(qreal ratio);
    bool hasPreparedPaint() const { return m_prepared.isPending(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Colors = std::vector<std::pair<PaletteToken, QColor>>;
    static Colors colors(bool dark, ThemeChoice theme);
    // Draws with the colours resolved beforehand: off the main thread, which owns the palette.
    static void paint(QPainter& painter, const QSizeF& size, bool dark, ThemeChoice theme,
                      const Colors& colors);

    struct Look {
        QSize deviceSize;
        qreal ratio = 1;
        bool dark = false;
        int theme = 0;
        std::vector<QRgb> colors;
        bool operator==(const Look&) const = default;
    };
    Look currentLook(qreal ratio) const;
    const QPixmap& strip(QPoint index);

    Look m_look;
    bool m_painted = false;
    PendingArt m_prepared;
    Look m_preparedLook;
    // Most recently used last.
    std::vector<std::pair<QPoint, QPixmap>> m_strips;
};
