#pragma once

#include "RadarBackdrop.h"
#include "RadarFramePicture.h"
#include "look/PendingArt.h"
#include "look/TileInteractive.h"
#include "model/RadarTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

// The rounded map panel of the radar tile: base map, grid, the radar frame, vignette, range
// rings with the place marker, the colour legend and two caption chips.
class RadarMapView : public QWidget {
    Q_OBJECT
public:
    explicit RadarMapView(QWidget* parent = nullptr);

    RadarFramePicture image; // the radar frame on show, made for the panel's size
    QImage baseImage;        // the styled base map
    bool isLatest = true;
    QString relativeText;
    bool showsRings = true;
    bool showsLegend = true;
    double cropFraction = 1;
    RadarBrightness brightness = RadarBrightness::bright;

    static constexpr double cornerRadius = 13;
    // The rounded panel in a view of these bounds, inset half a point for its border.
    static QPainterPath panelPath(const QRectF& bounds);

    // The part of a w x h frame drawn into a target of the given size: the crop around the
    // centre, trimmed to the target's aspect ratio.
    static QRectF sourceRect(const QSizeF& imageSize, const QSizeF& target, double cropFraction);
    // The ring radii drawn in a view of this width.
    static std::vector<double> ringRadii(double width);
    static std::pair<QColor, QColor> panelColors(RadarBrightness brightness);
    // The colour legend's bar and captions in a view of this size.
    static QRectF legendRect(const QSizeF& size);
    // The panel's size in device pixels: the size a frame picture is made for.
    QSize devicePanel() const;
    // Marks for display only what a new frame and its caption change: the old and new frames'
    // boxes and the caption chip. Everything else is drawn from the kept layers.
    void updateFrame();
    // The left chip holding `text`, stroke included.
    QRectF captionRect(const QString& text) const;
    // How far in from the panel's edge every pixel is drawn fully opaque: clear of the rounded
    // corners, their soft edge and the border.
    static constexpr int opaqueInset = 6;
    // The opaque inner part of the panel: a child of its own, so that its repaints draw
    // nothing beneath it.
    QWidget* frameArea() const { return m_frameArea; }
    // The see-through rim around it, in four parts (top, bottom, left, right), each of which
    // a loop step draws alone over the pixels kept from behind it.
    const std::array<QWidget*, 4>& rimParts() const { return m_rim; }
    // Marks the whole panel for display, its parts included: after a change of the base map,
    // the brightness or the layers' fields.
    void updatePanel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A picture of part of the panel, drawn again only when what it shows changes.
    struct Layer {
        QPixmap pixmap;
        QList<qint64> key;
    };
    // A layer started on a worker before the first paint that shows it.
    struct PendingLayer {
        PendingArt art;
        QList<qint64> key;
    };
    // What the layers show, as values a worker can draw them from.
    struct LayerLook {
        QSizeF size;
        qreal ratio = 1;
        RadarBrightness brightness = RadarBrightness::bright;
        QImage baseImage;
        bool showsRings = true;
        bool showsLegend = true;
        // The legend's font as the main thread resolved it, made anew where it is drawn.
        QString legendFamily;
        qreal legendPoints = 0;
    };
    LayerLook layerLook() const;
    // Beneath the frame: background, base map, tint and grid.
    const QPixmap& underLayer();
    QList<qint64> underKey() const;
    static QImage drawUnderLayer(const LayerLook& look);
    // Above the frame: vignette, rings and legend.
    const QPixmap& overLayer();
    QList<qint64> overKey() const;
    static QImage drawOverLayer(const LayerLook& look);
    // The layer of that key: kept, from the maps' shared ones, from a worker or drawn.
    static const QPixmap& layer(Layer& layer, PendingLayer& pending, const QList<qint64>& key,
                                const std::function<QImage()>& draw);
    // Starts on a worker the layers the next paint will want and no map holds.
    void prepareLayers();
    static QImage blankLayer(const LayerLook& look);
    // The key parts every layer shares: the panel's size in device pixels and its brightness.
    QList<qint64> panelKey() const;

    friend class RadarFrameArea;
    friend class RadarRimPart;
    // Everything the panel shows, in this view's coordinates, for a paint of `area`.
    void paintPanel(QPainter& painter, const QRect& area);

    static void drawRings(QPainter& painter, const QRectF& rect);
    static void drawLegend(QPainter& painter, const QRectF& rect, const QFont& font);
    void drawChips(QPainter& painter, const QRectF& rect);

    // The frame's box in the panel, in points, for a picture made for another size as well.
    QRectF frameRect() const;

    Layer m_under;
    Layer m_over;
    PendingLayer m_underPending;
    PendingLayer m_overPending;
    // What the last updateFrame() covered: a later one clears these as well.
    QRectF m_frameShown;
    QRectF m_captionShown;
    RadarFramePicture m_pictureShown;
    QWidget* m_frameArea = nullptr;
    std::array<QWidget*, 4> m_rim{};
    QFont m_chipFont;
    QFontMetricsF m_chipMetrics;
    mutable std::map<QString, double> m_advances; // the chips' texts' widths
};

// Play/pause button, frame scrubber and the frame time under the map.
class RadarTimelineView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit RadarTimelineView(QWidget* parent = nullptr);

    std::function<void()> onTogglePlay;
    std::function<void(int)> onScrub;
    int count = 0;
    int selected = 0;
    bool playing = false;
    QString timeText;

    QRectF playRect() const;
    QRectF trackRect() const;
    // Picks the frame under x; nothing with fewer than two frames.
    void scrub(const QPointF& point);
    bool isHovering() const { return m_hovering; }
    // Marks for display only what a new `selected` and `timeText` change: the knob's old and
    // new places with the progress between them, and the time. A loop step draws that part
    // alone, over the card's pixels kept from the last whole paint.
    void updateSelection();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The part a change of the selection from `from` to `to` and of the time text changes.
    QRect selectionArea(int from, int to, const QString& fromText) const;

    bool m_hovering = false;
    RadarBackdrop m_backdrop{this};
    QFont m_timeFont;
    QFontMetricsF m_timeMetrics;
    mutable std::map<QString, double> m_timeAdvances;
    std::map<QString, QStaticText> m_timeTexts;
    // What the last paint or updateSelection() covered.
    struct Shown {
        int count = -1;
        int selected = 0;
        bool playing = false;
        bool hovering = false;
        QString timeText;
        QSize size;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    Shown m_shown;
};

// The source chip in the map's lower right corner; a click opens the radar provider's site.
class RadarAttributionView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit RadarAttributionView(QWidget* parent = nullptr);
    static QString text();
    static QUrl providerPage();
    // The chip that holds the whole text.
    static QSizeF chipSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
    QPixmap m_picture; // the chip as drawn, for its size and hover state
    QList<qint64> m_pictureKey;
};
