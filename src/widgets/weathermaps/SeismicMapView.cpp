/*
 * Draws a world map of earthquakes, lets its markers be hovered and clicked, and animates rings
 * around the newest and the newly arrived ones. Events come in through configure(), which starts
 * everything afresh, or showEvents(), which repaints only what differs and keeps running rings.
 * Map and markers are kept as one pixmap, drawn again when the size, pixel ratio or version
 * changes; the rings live in a see-through child view with its own timer. Drawing, hit tests and
 * rings share point() and the map rectangle, which relayout() sets from the view's size.
 */
#include "SeismicMapView.h"

#include "WeatherMapAssets.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// ---------------------------------------------------------------- palette

QColor SeismicPalette::oceanTop()
{
    return rgb(0.035, 0.075, 0.145);
}
QColor SeismicPalette::oceanBottom()
{
    return rgb(0.018, 0.035, 0.075);
}
QColor SeismicPalette::landTop()
{
    return rgb(0.13, 0.25, 0.39);
}
QColor SeismicPalette::landBottom()
{
    return rgb(0.075, 0.15, 0.26);
}
QColor SeismicPalette::textPrimary()
{
    return rgb(0.93, 0.96, 1.0);
}
QColor SeismicPalette::textSecondary()
{
    return rgb(0.68, 0.75, 0.88);
}
QColor SeismicPalette::textTertiary()
{
    return rgb(0.47, 0.55, 0.72);
}
QColor SeismicPalette::cardFill()
{
    return rgb(0.025, 0.05, 0.1, 0.66);
}
QColor SeismicPalette::cardStroke()
{
    return rgb(0.62, 0.74, 0.95, 0.16);
}

// Five bands, each open at its upper limit: 2.8 is blue, 2.9 already green, 5.9 and up red. A NaN
// fails every comparison and comes out red too.
QColor SeismicPalette::color(double m)
{
    if (m < 2.9)
        return rgb(0.38, 0.64, 1.0);
    if (m < 3.9)
        return rgb(0.27, 0.90, 0.60);
    if (m < 4.9)
        return rgb(0.98, 0.84, 0.33);
    if (m < 5.9)
        return rgb(1.0, 0.60, 0.25);
    return rgb(1.0, 0.34, 0.37);
}

std::optional<QColor> SeismicPalette::alertColor(const std::optional<QString>& level)
{
    if (!level)
        return std::nullopt;
    // Lower case first, so that GREEN and green take the same branch; a level outside the four
    // gives no colour, as a missing one does.
    const QString l = level->toLower();
    if (l == QLatin1String("green"))
        return rgb(0.30, 0.82, 0.52);
    if (l == QLatin1String("yellow"))
        return rgb(0.95, 0.82, 0.34);
    if (l == QLatin1String("orange"))
        return rgb(1.0, 0.58, 0.26);
    if (l == QLatin1String("red"))
        return rgb(1.0, 0.34, 0.37);
    return std::nullopt;
}

double SeismicPalette::markerRadius(double m)
{
    // Magnitudes up to 2 get the smallest radius, 2.6; 4.5 gives 2.5 * 1.35 + 2.6 = 5.975, and the
    // cap of 11 is reached a little above 8.2.
    return std::min(std::max(m - 2, 0.0) * 1.35 + 2.6, 11.0);
}

// ---------------------------------------------------------------- ripples

SeismicRippleView::SeismicRippleView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(1000 / 30);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
}

double SeismicRippleView::now() const
{
    if (m_clock)
        return m_clock();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Leaves m_startTime as it was, in the former clock's seconds; setSeeds() has to follow for the
// elapsed time to make sense.
void SeismicRippleView::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void SeismicRippleView::setSeeds(const std::vector<Seed>& seeds)
{
    // Taken before the seeds are replaced: the old rings' area has to be repainted too, or their
    // last drawing would stay on screen.
    const QRegion before = ringArea();
    m_seeds = seeds;
    m_startTime = now();
    m_finished = seeds.empty();
    m_timer.setInterval(tickMilliseconds());
    updateTimer();
    update(before | ringArea());
}

QRegion SeismicRippleView::ringArea() const
{
    QRegion area;
    for (const Seed& seed : m_seeds) {
        // Two points beyond the widest radius take in the outer half of the 1.6 wide pen and its
        // soft edge.
        const double reach = seed.maxRadius + 2;
        area += QRectF(seed.point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))
                    .toAlignedRect();
    }
    return area;
}

// The time in which the fastest ring grows by about one device pixel, as shorter steps would
// hardly show. At 20 pixels a second that is 1000 / 20 = 50 ms; above 30 the floor of 33 ms holds,
// below 10 the ceiling of 100 ms.
int SeismicRippleView::tickMilliseconds() const
{
    double fastest = 0; // device pixels a second
    for (const Seed& seed : m_seeds)
        fastest = std::max(fastest, (seed.maxRadius - seed.baseRadius) / duration);
    fastest *= devicePixelRatioF();
    if (!(fastest > 0))
        return 1000 / 30;
    return std::clamp(int(1000 / fastest), 1000 / 30, 100);
}

void SeismicRippleView::setOnScreen(bool onScreen)
{
    // Hiding stops the ticks but not the clock: rings are placed by elapsed time, so on return
    // they stand where they would have been.
    m_onScreen = onScreen;
    updateTimer();
}

void SeismicRippleView::updateTimer()
{
    const bool run = m_onScreen && !m_finished;
    if (run && !m_timer.isActive())
        m_timer.start();
    else if (!run)
        m_timer.stop();
}

void SeismicRippleView::step()
{
    // Asked for before the finish check, so the last tick still brings a repaint; by then rings()
    // yields nothing for one-shot seeds, and their last drawing is cleared.
    update(ringArea());
    const bool persistent =
        std::any_of(m_seeds.begin(), m_seeds.end(), [](const Seed& s) { return s.persistent; });
    if (!persistent && now() - m_startTime > duration) {
        m_finished = true;
        updateTimer();
    }
}

std::vector<SeismicRippleView::Ring> SeismicRippleView::rings() const
{
    std::vector<Ring> out;
    const double elapsed = now() - m_startTime;
    const double t = elapsed / duration;
    // f runs from 0 to just below 1 over a ring's life. The radius grows evenly while the opacity
    // falls faster at first: at f = 0.5 it is 0.86 * 0.5^1.6, about 0.28.
    const auto ring = [&out](const Seed& seed, double f) {
        const double span = seed.maxRadius - seed.baseRadius;
        out.push_back(
            {seed.point, seed.baseRadius + f * span, 0.86 * std::pow(1 - f, 1.6), seed.color});
    };
    for (const Seed& seed : m_seeds) {
        if (seed.persistent) {
            // Two rings half a cycle apart, so that one is under way as the other fades: t = 2.3
            // gives 0.3 and 0.8. Subtracting the floor keeps f in range for a negative t as well.
            ring(seed, t - std::floor(t));
            ring(seed, (t + 0.5) - std::floor(t + 0.5));
        } else if (elapsed >= 0 && elapsed < duration) {
            ring(seed, t);
        }
    }
    return out;
}

void SeismicRippleView::paintEvent(QPaintEvent*)
{
    if (m_seeds.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Ring& r : rings()) {
        painter.setPen(QPen(withAlpha(r.color, r.opacity), 1.6));
        painter.drawEllipse(r.center, r.radius, r.radius);
    }
}

// ---------------------------------------------------------------- map

SeismicMapView::SeismicMapView(QWidget* parent)
    : QWidget(parent), m_rippleView(new SeismicRippleView(this))
{
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Earthquake world map"));
}

// The mask's full height stands for 180 degrees, so 6 degrees are h / 30. A mask 1800 high gives
// row 60 and a height of 1480 - 60 = 1420, the 142 degrees that computedMapRect() and point()
// count with.
QRect SeismicMapView::maskCrop()
{
    const QImage& mask = WeatherMapAssets::landAlpha();
    const int h = mask.height();
    // Rows of 84°N down to 58°S.
    return QRect(0, h / 30, mask.width(), h * 148 / 180 - h / 30);
}

// The largest 360 to 142 rectangle that fits between the insets, centred there. An inner area 360
// wide and 200 high gives 360 x 142; with only 71 of height the width shrinks to 180. A view of 40
// or less either way gives an empty rectangle, for which point() finds no place.
QRectF SeismicMapView::computedMapRect(const QRectF& b)
{
    if (b.width() <= 40 || b.height() <= 40)
        return {};
    const QRectF inner(b.left() + 8, b.top() + topInset, b.width() - 16,
                       std::max(b.height() - topInset - bottomInset, 10.0));
    double w = inner.width();
    double h = w * 142 / 360;
    if (inner.height() < h) {
        h = inner.height();
        w = h * 360 / 142;
    }
    return {inner.center().x() - w / 2, inner.center().y() - h / 2, w, h};
}

// Linear both ways: longitude 0 falls at (0 + 180) / 360, the middle. Latitudes up to 0.05 degrees
// outside the range are set on the edge, further ones get no place; longitudes beyond 180 stop at
// the edge and do not wrap. The negated comparisons also turn away a NaN latitude.
std::optional<QPointF> SeismicMapView::point(const QRectF& map, double latitude, double longitude)
{
    if (map.width() <= 1 || !(latitude >= latMin - 0.05) || !(latitude <= latMax + 0.05) ||
        !std::isfinite(longitude))
        return std::nullopt;
    const double lon = std::clamp(longitude, -180.0, 180.0);
    const double lat = std::clamp(latitude, latMin, latMax);
    return QPointF(map.left() + map.width() * (lon + 180) / 360,
                   map.top() + map.height() * (latMax - lat) / 142);
}

// The whole reset: hover ends, the layer is drawn again and the rings restart, even for an
// unchanged list.
void SeismicMapView::configure(const std::vector<SeismicEvent>& events,
                               const std::optional<QString>& newestEventID,
                               const QSet<QString>& newEventIDs)
{
    m_events = events;
    m_newestEventID = newestEventID;
    m_newEventIDs = newEventIDs;
    // Part of layerKey(): without this step mapLayer() would hand back the picture of the former
    // events.
    ++m_version;
    if (m_hoveredEventID) {
        m_hoveredEventID.reset();
        if (onHoverEvent)
            onHoverEvent(std::nullopt, std::nullopt);
    }
    update();
    configureRipples();
}

void SeismicMapView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void SeismicMapView::relayout()
{
    // Ahead of the early return: the child has to cover the whole view, since ring centres are
    // given in this view's coordinates.
    m_rippleView->setGeometry(rect());
    const QRectF map = computedMapRect(rect());
    if (map == m_mapRect)
        return;
    m_mapRect = map;
    update();
    configureRipples();
}

// At the screen's own density: the map is drawn at its size, not enlarged or shrunk.
QImage SeismicMapView::makeLandImage(const QSizeF& size, qreal ratio)
{
    const QImage& mask = WeatherMapAssets::landAlpha();
    if (mask.isNull() || size.width() <= 10 || size.height() <= 10)
        return {};
    QImage image(std::max(1, int(std::ceil(size.width() * ratio))),
                 std::max(1, int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, SeismicPalette::landTop());
    gradient.setColorAt(1, SeismicPalette::landBottom());
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
    // Keeps the gradient only where the mask has alpha. The fill has to come first, as this mode
    // cuts what is already there.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), mask, maskCrop());
    painter.end();
    return image;
}

// Strongest first, so that weaker, smaller markers are drawn later and stay visible on top; equal
// magnitudes keep the order of m_events. A newest event cut by the limit is added back at the end,
// so the list can hold maxMarkers + 1.
std::vector<SeismicEvent> SeismicMapView::shownMarkers() const
{
    std::vector<SeismicEvent> sorted = m_events;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const SeismicEvent& a, const SeismicEvent& b) { return a.magnitude > b.magnitude; });
    if (sorted.size() > std::size_t(maxMarkers))
        sorted.resize(std::size_t(maxMarkers));
    if (m_newestEventID) {
        const auto kept = std::find_if(sorted.begin(), sorted.end(), [this](const SeismicEvent& e) {
            return e.id == *m_newestEventID;
        });
        const auto all =
            std::find_if(m_events.begin(), m_events.end(),
                         [this](const SeismicEvent& e) { return e.id == *m_newestEventID; });
        if (kept == sorted.end() && all != m_events.end())
            sorted.push_back(*all);
    }
    return sorted;
}

std::optional<SeismicEvent> SeismicMapView::marker(const QPointF& at) const
{
    std::optional<SeismicEvent> best;
    double bestDistance = 0;
    for (const SeismicEvent& e : shownMarkers()) {
        const std::optional<QPointF> p = point(m_mapRect, e.latitude, e.longitude);
        if (!p)
            continue;
        const double d = std::hypot(at.x() - p->x(), at.y() - p->y());
        // Small markers get a reach of at least 10: magnitude 2 has 2.6 + 6 = 8.6, raised to 10,
        // while magnitude 5 has 6.65 + 6 = 12.65. Where reaches overlap, the nearest centre wins.
        const double hit = std::max(SeismicPalette::markerRadius(e.magnitude) + 6, 10.0);
        if (d <= hit && (!best || d < bestDistance)) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

QRectF SeismicMapView::markerArea(const QPointF& p, double magnitude)
{
    // drawMap() paints a halo of twice the radius; 1.5 more takes in its soft edge. A smaller area
    // would leave remnants after a partial update.
    const double reach = 2 * SeismicPalette::markerRadius(magnitude) + 1.5;
    return {p - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)};
}

// Place and magnitude are all that drawMap() uses of an event, so equal pairs mean equal pixels.
// Order and guards have to stay those of drawMap(), or the comparison in showEvents() goes wrong.
std::vector<std::pair<QPointF, double>> SeismicMapView::drawnMarkers() const
{
    std::vector<std::pair<QPointF, double>> out;
    if (m_mapRect.width() <= 4)
        return out;
    for (const SeismicEvent& e : shownMarkers())
        if (const std::optional<QPointF> p = point(m_mapRect, e.latitude, e.longitude))
            out.emplace_back(*p, e.magnitude);
    return out;
}

void SeismicMapView::showEvents(const std::vector<SeismicEvent>& events,
                                const std::optional<QString>& newestEventID,
                                const QSet<QString>& newEventIDs)
{
    const auto before = drawnMarkers();
    const std::vector<SeismicEvent> old = m_events;
    m_events = events;
    m_newestEventID = newestEventID;
    m_newEventIDs = newEventIDs;
    const auto after = drawnMarkers();

    // A pixel stays as it is when the markers over it are the same ones, drawn in the same
    // order: markers found in one list only change their area, and of the markers in both,
    // those whose place in the common order moved change theirs.
    QRegion changed;
    const auto area = [](const std::pair<QPointF, double>& m) {
        return markerArea(m.first, m.second).toAlignedRect();
    };
    // Marks the new entries already paired, so that two quakes of the same place and magnitude
    // need two partners and cannot share one.
    std::vector<bool> matched(after.size(), false);
    std::vector<std::pair<QPointF, double>> commonBefore, commonAfter;
    // From A, B, C to A, C, D only B and D are marked for repaint; from A, B to B, A both are
    // common but moved, so both areas are.
    for (const auto& m : before) {
        std::size_t j = 0;
        while (j < after.size() && (matched[j] || after[j] != m))
            ++j;
        if (j == after.size()) {
            changed += area(m);
        } else {
            matched[j] = true;
            commonBefore.push_back(m);
        }
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (matched[j])
            commonAfter.push_back(after[j]);
        else
            changed += area(after[j]);
    }
    for (std::size_t i = 0; i < commonBefore.size(); ++i)
        if (commonBefore[i] != commonAfter[i])
            changed += QRegion(area(commonBefore[i])) + area(commonAfter[i]);

    if (!changed.isEmpty()) {
        // The layer is drawn anew, as a tile built for the events draws it; only the area that
        // changed goes to the screen.
        ++m_version;
        update(changed);
    }

    // A kept hover is reported again only when the event differs from the one in the old list. It
    // ends when the event is no longer among the shown markers or has no place on the map.
    if (m_hoveredEventID) {
        const auto find = [this](const std::vector<SeismicEvent>& list) {
            return std::find_if(list.begin(), list.end(),
                                [this](const SeismicEvent& e) { return e.id == *m_hoveredEventID; });
        };
        const std::vector<SeismicEvent> shown = shownMarkers();
        const auto was = find(old);
        const auto now = find(shown);
        const std::optional<QPointF> p =
            now != shown.end() ? point(m_mapRect, now->latitude, now->longitude) : std::nullopt;
        if (!p) {
            m_hoveredEventID.reset();
            if (onHoverEvent)
                onHoverEvent(std::nullopt, std::nullopt);
        } else if ((was == old.end() || !(*was == *now)) && onHoverEvent) {
            onHoverEvent(*now, p);
        }
    }

    const std::vector<SeismicRippleView::Seed> seeds = rippleSeeds();
    const std::vector<SeismicRippleView::Seed>& current = m_rippleView->seeds();
    const auto same = [](const SeismicRippleView::Seed& a, const SeismicRippleView::Seed& b) {
        return a.point == b.point && a.color == b.color && a.baseRadius == b.baseRadius &&
               a.maxRadius == b.maxRadius && a.persistent == b.persistent;
    };
    // The same rings keep their clock: the endless ring goes on without a jump.
    if (!std::equal(seeds.begin(), seeds.end(), current.begin(), current.end(), same))
        m_rippleView->setSeeds(seeds);
}

void SeismicMapView::configureRipples()
{
    m_rippleView->setSeeds(rippleSeeds());
}

std::vector<SeismicRippleView::Seed> SeismicMapView::rippleSeeds() const
{
    std::vector<SeismicRippleView::Seed> seeds;
    if (m_mapRect.width() <= 1)
        return seeds;
    if (m_newestEventID) {
        const auto it =
            std::find_if(m_events.begin(), m_events.end(),
                         [this](const SeismicEvent& e) { return e.id == *m_newestEventID; });
        if (it != m_events.end()) {
            if (const auto p = point(m_mapRect, it->latitude, it->longitude)) {
                // The ring starts just outside the disc: magnitude 4.5 gives 5.975 + 2 = 7.975 and
                // ends at 3.4 times that, about 27.1.
                const double r = SeismicPalette::markerRadius(it->magnitude) + 2;
                seeds.push_back({*p, SeismicPalette::color(it->magnitude), r, 3.4 * r, true});
            }
        }
    }
    // Newly arrived events get a one-shot ring, the four latest at most. The newest is left out,
    // so that it gets no second seed.
    std::vector<SeismicEvent> fresh;
    for (const SeismicEvent& e : m_events)
        if (m_newEventIDs.contains(e.id) && (!m_newestEventID || e.id != *m_newestEventID))
            fresh.push_back(e);
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const SeismicEvent& a, const SeismicEvent& b) { return a.time > b.time; });
    for (std::size_t i = 0; i < fresh.size() && i < 4; ++i) {
        if (const auto p = point(m_mapRect, fresh[i].latitude, fresh[i].longitude)) {
            const double r = SeismicPalette::markerRadius(fresh[i].magnitude) + 1.5;
            seeds.push_back({*p, SeismicPalette::color(fresh[i].magnitude), r, 3.8 * r, false});
        }
    }
    return seeds;
}

void SeismicMapView::paintEvent(QPaintEvent*)
{
    const QRectF b = rect();
    if (b.width() <= 20 || b.height() <= 20)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, mapLayer());
}

// The map rectangle needs no part of its own here, since it follows from the view's size.
QList<qint64> SeismicMapView::layerKey() const
{
    const qreal ratio = devicePixelRatioF();
    return {qint64(std::ceil(width() * ratio)), qint64(std::ceil(height() * ratio)),
            qint64(std::lround(ratio * 100)), m_version};
}

const QPixmap& SeismicMapView::mapLayer()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QList<qint64> key = layerKey();
    if (key == m_layerKey && !m_layer.isNull())
        return m_layer;
    m_layer = QPixmap(pixels);
    m_layer.setDevicePixelRatio(ratio);
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    drawMap(painter);
    painter.end();
    m_layerKey = key;
    return m_layer;
}

const QImage& SeismicMapView::landImage(qreal ratio)
{
    const QList<qint64> key{qint64(std::lround(m_mapRect.width() * 100)),
                            qint64(std::lround(m_mapRect.height() * 100)),
                            qint64(std::lround(ratio * 100))};
    if (key != m_landKey) {
        m_land = makeLandImage(m_mapRect.size(), ratio);
        m_landKey = key;
    }
    return m_land;
}

void SeismicMapView::drawMap(QPainter& painter)
{
    const QRectF b = rect();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by half a point, so that the border drawn last, 1 wide, lies wholly within the view.
    card.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QLinearGradient ocean(b.topLeft(), b.bottomLeft());
    ocean.setColorAt(0, SeismicPalette::oceanTop());
    ocean.setColorAt(1, SeismicPalette::oceanBottom());
    painter.fillPath(card, ocean);
    painter.save();
    painter.setClipPath(card);
    const QRectF glowRect(b.width() * 0.12, b.height() * 0.14, b.width() * 0.76, b.height() * 0.78);
    QRadialGradient glow(glowRect.center(), glowRect.width() / 2);
    glow.setColorAt(0, rgb(0.16, 0.40, 0.72, 0.20));
    glow.setColorAt(1, Qt::transparent);
    painter.save();
    // Flattens a round gradient into an ellipse by scaling about its centre. In a 400 x 200 view
    // glowRect is 304 x 156, so heights shrink to about 0.51; the area filled is a square that
    // this scaling fits to glowRect.
    painter.translate(glowRect.center());
    painter.scale(1, glowRect.height() / glowRect.width());
    painter.translate(-glowRect.center());
    painter.fillRect(QRectF(glowRect.center().x() - glowRect.width() / 2,
                            glowRect.center().y() - glowRect.width() / 2, glowRect.width(),
                            glowRect.width()),
                     glow);
    painter.restore();
    if (m_mapRect.width() > 4) {
        // Graticule under the land, so its lines show over the sea only.
        QPen grid(rgb(0.56, 0.76, 1.0, 0.055), 0.7);
        painter.setPen(grid);
        for (int lon = -180; lon <= 180; lon += 30) {
            const double x = m_mapRect.left() + m_mapRect.width() * (lon + 180) / 360.0;
            painter.drawLine(QPointF(x, m_mapRect.top()), QPointF(x, m_mapRect.bottom()));
        }
        for (int lat : {-30, 0, 30, 60}) {
            // The same formula as in point(), so that lines and markers agree.
            const double y = m_mapRect.top() + m_mapRect.height() * (latMax - lat) / 142;
            painter.drawLine(QPointF(m_mapRect.left(), y), QPointF(m_mapRect.right(), y));
        }
        const QImage& land = landImage(painter.device()->devicePixelRatioF());
        if (!land.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(m_mapRect, land);
        }
        painter.setPen(Qt::NoPen);
        for (const SeismicEvent& e : shownMarkers()) {
            const std::optional<QPointF> p = point(m_mapRect, e.latitude, e.longitude);
            if (!p)
                continue;
            const double r = SeismicPalette::markerRadius(e.magnitude);
            const QColor c = SeismicPalette::color(e.magnitude);
            // The translucent halo tints markers drawn earlier, so the order of the list shows in
            // the pixels; showEvents() therefore compares order as well.
            painter.setBrush(withAlpha(c, 0.16));
            painter.drawEllipse(*p, 2 * r, 2 * r);
            painter.setBrush(c);
            painter.drawEllipse(*p, r, r);
            if (e.magnitude >= 4.5) {
                painter.setBrush(rgb(1, 1, 1, 0.82));
                painter.drawEllipse(*p, 0.55 * r, 0.55 * r);
            }
        }
    }
    // Ends the clip before the border is drawn, which would otherwise lose the outer half of its
    // stroke.
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgb(1, 1, 1, 0.12), 1));
    painter.drawPath(card);
}

// Reports changes only: moves within one marker stay silent. The point handed over is the
// marker's, not the pointer's.
void SeismicMapView::updateHover(const QPointF& at)
{
    const std::optional<SeismicEvent> m = marker(at);
    const std::optional<QString> id = m ? std::optional<QString>(m->id) : std::nullopt;
    if (id == m_hoveredEventID)
        return;
    m_hoveredEventID = id;
    if (!onHoverEvent)
        return;
    const std::optional<QPointF> p = m ? point(m_mapRect, m->latitude, m->longitude) : std::nullopt;
    if (m && p)
        onHoverEvent(m, p);
    else
        onHoverEvent(std::nullopt, std::nullopt);
}

void SeismicMapView::mouseMoveEvent(QMouseEvent* event)
{
    updateHover(event->position());
}

// No move arrives once the pointer is outside, so the hover has to be ended here.
void SeismicMapView::leaveEvent(QEvent*)
{
    if (!m_hoveredEventID)
        return;
    m_hoveredEventID.reset();
    if (onHoverEvent)
        onHoverEvent(std::nullopt, std::nullopt);
}

// Tested where the button is let go: pressing on a marker and releasing over empty sea opens
// nothing, nor does an event without a url.
void SeismicMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<SeismicEvent> m = marker(event->position());
    if (m && m->url && onOpen)
        onOpen(*m->url);
}
