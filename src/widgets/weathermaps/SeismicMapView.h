#pragma once

#include "look/TileInteractive.h"
#include "model/SeismicTypes.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// The colours of the earthquake widget and its magnitude and alert scales.
namespace SeismicPalette {
QColor oceanTop();
QColor oceanBottom();
QColor landTop();
QColor landBottom();
QColor textPrimary();
QColor textSecondary();
QColor textTertiary();
QColor cardFill();
QColor cardStroke();
QColor color(double magnitude);
// Green, yellow, orange and red in any case; nothing for any other level.
std::optional<QColor> alertColor(const std::optional<QString>& level);
// The marker's core radius for a magnitude.
double markerRadius(double magnitude);
} // namespace SeismicPalette

// The ring overlay of the map: an endless double ring around the newest event and one
// expanding ring per new event. Transparent to clicks; its clock is injectable, and it stops
// ticking while it cannot be seen.
class SeismicRippleView : public QWidget {
    Q_OBJECT
public:
    struct Seed {
        QPointF point;
        QColor color;
        double baseRadius = 0;
        double maxRadius = 0;
        bool persistent = false;
    };
    using Clock = std::function<double()>; // seconds

    explicit SeismicRippleView(QWidget* parent = nullptr);
    static constexpr double duration = 2.6;

    void setSeeds(const std::vector<Seed>& seeds);
    const std::vector<Seed>& seeds() const { return m_seeds; }
    void setClock(Clock clock);
    bool isTicking() const { return m_timer.isActive(); }
    // Whether the owner can see the view; a hidden view does not tick.
    void setOnScreen(bool onScreen);
    // The rings drawn at this moment: (centre, radius, opacity).
    struct Ring {
        QPointF center;
        double radius;
        double opacity;
        QColor color;
    };
    std::vector<Ring> rings() const;
    // The area the rings of the seeds can cover; a tick redraws only that.
    QRegion ringArea() const;
    // How often the rings move: as often as they grow by a device pixel, at most 30 times a
    // second and at least 10.
    int tickMilliseconds() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double now() const;
    void step();
    void updateTimer();

    std::vector<Seed> m_seeds;
    double m_startTime = 0;
    bool m_onScreen = true;
    bool m_finished = true;
    Clock m_clock;
    QTimer m_timer;
};

// The world map of the earthquake widget: ocean card, land from the land mask, graticule and a
// marker per shown event (the 90 strongest and the newest). Reports the marker under the
// pointer and opens an event's page on a click.
class SeismicMapView : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit SeismicMapView(QWidget* parent = nullptr);

    std::function<void(const QUrl&)> onOpen;
    // An event and its centre in map coordinates, or nothing when the hover ends.
    std::function<void(const std::optional<SeismicEvent>&, const std::optional<QPointF>&)>
        onHoverEvent;

    void configure(const std::vector<SeismicEvent>& events,
                   const std::optional<QString>& newestEventID, const QSet<QString>& newEventIDs);
    // Takes the events of a new reading on the map as it stands: only the markers that look
    // different (or lie over or under one that does) are drawn again; the rings change only
    // when their seeds do; a hovered marker that changed or went reports so.
    void showEvents(const std::vector<SeismicEvent>& events,
                    const std::optional<QString>& newestEventID, const QSet<QString>& newEventIDs);
    // The area a marker of a magnitude at a point covers, halo and antialiasing included.
    static QRectF markerArea(const QPointF& point, double magnitude);

    static constexpr double latMin = -58;
    static constexpr double latMax = 84;
    static constexpr double topInset = 54;
    static constexpr double bottomInset = 60;
    static constexpr int maxMarkers = 90;

    static QRectF computedMapRect(const QRectF& bounds);
    static std::optional<QPointF> point(const QRectF& mapRect, double latitude, double longitude);
    QRectF mapRect() const { return m_mapRect; }
    std::vector<SeismicEvent> shownMarkers() const;
    std::optional<SeismicEvent> marker(const QPointF& at) const;
    SeismicRippleView* rippleView() const { return m_rippleView; }
    // The rows of the land mask that the map's latitudes cover.
    static QRect maskCrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    void configureRipples();
    std::vector<SeismicRippleView::Seed> rippleSeeds() const;
    // The shown markers with a point on the map, in drawing order: (centre, magnitude).
    std::vector<std::pair<QPointF, double>> drawnMarkers() const;
    void updateHover(const QPointF& at);
    // The map as drawn, kept between paints: a ripple's tick redraws the area under its rings.
    const QPixmap& mapLayer();
    QList<qint64> layerKey() const;
    void drawMap(QPainter& painter);
    static QImage makeLandImage(const QSizeF& size, qreal ratio);

    SeismicRippleView* m_rippleView;
    std::vector<SeismicEvent> m_events;
    std::optional<QString> m_newestEventID;
    QSet<QString> m_newEventIDs;
    QRectF m_mapRect;
    QPixmap m_layer;
    QList<qint64> m_layerKey;
    // The tinted land for the map's size and density, made once for them.
    QImage m_land;
    QList<qint64> m_landKey;
    const QImage& landImage(qreal ratio);
    int m_version = 0; // counts configure() calls
    std::optional<QString> m_hoveredEventID;
};
