/*
 * Draws a world map cropped to a box, lays a heat picture over its land and adds a callout per
 * visible city. The box is first widened to the widget's shape, and the resulting crop is the
 * shared frame for the land, the heat and the cities. The land and heat are kept as one pixmap,
 * rebuilt when its key changes, while callouts are placed afresh for each paint. Placement depends
 * on the current points, size and reserved areas alone, so showReading can run it before and after
 * a change and repaint just the differences.
 */
#include "TemperatureProjectionView.h"

#include "WeatherMapAssets.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "services/WorldMap.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QFont tempFont()
{
    return Typography::body(10.5 - Typography::offset(), QFont::DemiBold);
}

QFont cityFont()
{
    return Typography::body(8.5 - Typography::offset(), QFont::DemiBold);
}

// Moves a range inside the limits without changing its length: -200 to -100 within ±180 becomes
// -180 to -80. A range longer than the limits still sticks out at the low end afterwards, which
// cropRect then cuts off.
void shiftInto(double& low, double& high, double limitLow, double limitHigh)
{
    if (low < limitLow) {
        high += limitLow - low;
        low = limitLow;
    }
    if (high > limitHigh) {
        low -= high - limitHigh;
        high = limitHigh;
    }
}

} // namespace

// Ordered from cold to warm and evenly spaced over the scale. The legend reads the same list.
const std::array<QColor, 5>& TemperatureScale::colors()
{
    static const std::array<QColor, 5> stops{rgb(0.33, 0.53, 0.90), rgb(0.36, 0.76, 0.64),
                                             rgb(0.80, 0.85, 0.32), rgb(0.98, 0.64, 0.16),
                                             rgb(0.86, 0.20, 0.17)};
    return stops;
}

// The two ranges nearly coincide: -15 °C is 5 °F and 40 °C is 104 °F, so changing the unit hardly
// changes the colours.
TemperatureScale TemperatureScale::forUnit(bool celsius)
{
    return celsius ? TemperatureScale{-15, 40} : TemperatureScale{5, 105};
}

// Blends the two neighbouring stops. At 20 on the scale from -15 to 40, t is 35 / 55 = 0.64 and p
// is 2.55, which is 55 percent of the way from the third colour to the fourth.
QColor TemperatureScale::color(double value) const
{
    double t = (value - minimum) / std::max(maximum - minimum, 0.0001);
    // Values off the scale take the end colours. One that is not finite takes the coldest, even
    // positive infinity.
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    const double p = t * 4;
    const int i = std::clamp(int(std::floor(p)), 0, 4);
    // At the top of the scale p is 4, so both indexes are 4 and the blend stays on the last
    // colour.
    const int j = std::min(i + 1, 4);
    const QColor& a = colors()[std::size_t(i)];
    const QColor& b = colors()[std::size_t(j)];
    const double f = p - i;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                            float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f), 1.0f);
}

namespace {

// The picture is read when the map is drawn, at the size it is drawn: here only whether there
// is one.
bool readableHeat(const std::optional<QByteArray>& imageData)
{
    // Without the land mask the heat could not be limited to land, so it counts as absent.
    if (!imageData || imageData->isEmpty() || WeatherMapAssets::landAlpha().isNull())
        return false;
    // QBuffer wants a pointer to a non-const array. The copy shares its data with the original, so
    // it costs little.
    QByteArray bytes = *imageData;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Asks for the size without decoding the pixels. Decoding can still fail later, so mapLayer
    // checks the picture again.
    return QImageReader(&buffer).size().isValid();
}

} // namespace

TemperatureProjectionView::TemperatureProjectionView(const std::optional<QByteArray>& imageData,
                                                     const TemperatureMapBounds& bounds,
                                                     const std::vector<TemperatureMapPoint>& points,
                                                     const TemperatureScale& scale, QWidget* parent)
    : QWidget(parent), m_heatData(imageData), m_hasHeat(readableHeat(imageData)),
      m_imageBounds(bounds), m_points(points), m_scale(scale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Temperature heat map"));
}

// A new picture redraws everything. With the same picture the map layer stays, and just the areas
// of callouts that differ are repainted.
void TemperatureProjectionView::showReading(const std::optional<QByteArray>& imageData,
                                            const std::vector<TemperatureMapPoint>& points)
{
    if (imageData != m_heatData) {
        m_heatData = imageData;
        m_hasHeat = readableHeat(imageData);
        m_points = points;
        // The layer's key does not include the picture, so without this the old heat would stay on
        // screen.
        m_layerKey.clear();
        update();
        return;
    }
    // Each callout's line, dot and label as drawn, by its place in the drawing order: where
    // any of them differs, everything over that area is drawn again.
    struct Drawn {
        QRectF area;
        QString look;
    };
    const auto drawn = [this] {
        std::vector<Drawn> out;
        const std::vector<Placed> placed = placeCallouts();
        for (const Placed& p : placed) {
            const QString color = m_scale.color(p.point.value).name(QColor::HexArgb);
            // The dot has a radius of 5.5; the extra 1 covers its smoothed edge.
            QRectF area = QRectF(p.dotCenter - QPointF(6.5, 6.5), QSizeF(13, 13));
            QString look = QStringLiteral("%1,%2 ").arg(p.dotCenter.x()).arg(p.dotCenter.y()) +
                           color;
            if (p.labelled) {
                // The same end point as in paintEvent. If the line is drawn differently there,
                // this area has to follow.
                const QPointF nearest(std::clamp(p.dotCenter.x(), p.label.left(), p.label.right()),
                                      std::clamp(p.dotCenter.y(), p.label.top(), p.label.bottom()));
                area |= QRectF(p.dotCenter, nearest).normalized().adjusted(-1, -1, 1, 1);
                area |= p.label.adjusted(-1, -1, 1, 2);
                look += QStringLiteral(" %1,%2,%3,%4 ")
                            .arg(p.label.x())
                            .arg(p.label.y())
                            .arg(p.label.width())
                            .arg(p.label.height()) +
                        p.tempText + u'|' + p.point.name;
            }
            out.push_back({area, look});
        }
        return out;
    };
    // placeCallouts reads m_points, so the old state must be taken before the points are replaced.
    const std::vector<Drawn> before = drawn();
    m_points = points;
    const std::vector<Drawn> after = drawn();
    QRegion changed;
    // The lists can differ in length, because cities outside the view get no callout. An entry
    // without a partner counts as changed. A new value in one city can also move the labels of
    // later ones, which is why all callouts are compared and not just the cities whose values
    // differ.
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const Drawn* b = i < before.size() ? &before[i] : nullptr;
        const Drawn* a = i < after.size() ? &after[i] : nullptr;
        if (a && b && a->area == b->area && a->look == b->look)
            continue;
        // The old area has to be cleared and the new one drawn, so both are added.
        for (const Drawn* d : {a, b})
            if (d)
                changed += d->area.adjusted(-2, -2, 2, 2).toAlignedRect();
    }
    if (!changed.isEmpty())
        update(changed);
}

// Halves round away from zero, so 2.5 gives 3° and -2.5 gives -3°, while -0.4 gives 0° without a
// minus sign. The check comes first because llround has no meaningful result for a value that is
// not finite or does not fit.
QString TemperatureProjectionView::tempText(double value)
{
    if (!std::isfinite(value) || std::abs(value) > 1e6)
        return QStringLiteral("–°");
    return QString::number(std::llround(value)) + QStringLiteral("°");
}

// Grows the box in one direction until it has the view's shape, then turns it into pixels of a
// world picture in which longitude and latitude are linear. The box is never trimmed to fit the
// shape, only at the edge of the world. Nothing comes back for an empty image or view.
std::optional<TemperatureProjectionView::Crop>
TemperatureProjectionView::cropRect(const QSizeF& image, const TemperatureMapBounds& box,
                                    const QRectF& view)
{
    if (image.width() <= 0 || image.height() <= 0 || view.width() <= 0 || view.height() <= 0)
        return std::nullopt;
    TemperatureMapBounds v = box;
    const double a = view.width() / view.height();
    const double g = (v.maxLon - v.minLon) / std::max(v.maxLat - v.minLat, 0.001);
    // A box of 20 by 10 degrees has g = 2. In a view of 300 by 100, longitudes 0 to 20 become -5
    // to 25; in a square view, latitudes 40 to 50 become 35 to 55.
    if (a > g) {
        const double mid = (v.minLon + v.maxLon) / 2;
        const double half = (v.maxLat - v.minLat) * a / 2;
        v.minLon = mid - half, v.maxLon = mid + half;
    } else if (a < g) {
        const double mid = (v.minLat + v.maxLat) / 2;
        const double half = (v.maxLon - v.minLon) / a / 2;
        v.minLat = mid - half, v.maxLat = mid + half;
    }
    // Shifting comes before cutting, so a box near the edge of the world keeps its shape where it
    // can. If the cut does apply, the shape no longer matches the view, and the map is stretched;
    // destinationRect and position scale each axis separately and so still line up.
    shiftInto(v.minLon, v.maxLon, -180, 180);
    shiftInto(v.minLat, v.maxLat, -90, 90);
    v.minLon = std::max(v.minLon, -180.0), v.maxLon = std::min(v.maxLon, 180.0);
    v.minLat = std::max(v.minLat, -90.0), v.maxLat = std::min(v.maxLat, 90.0);
    const double W = image.width(), H = image.height();
    // In a picture of 3600 by 1800, longitudes -5 to 25 and latitudes 40 to 50 give x 1750, y 400,
    // width 300 and height 100. y counts down from the north pole.
    const double x = (v.minLon + 180) / 360 * W;
    const double y = (90 - v.maxLat) / 180 * H;
    const double w = std::max((v.maxLon + 180) / 360 * W - x, 1.0);
    const double h = std::max((90 - v.minLat) / 180 * H - y, 1.0);
    return Crop{QRectF(x, y, w, h), v};
}

// Finds where the heat picture goes, since it covers the original box and not the widened view.
// With longitudes 0 to 20 in a view of -5 to 25 that is 300 wide, it starts at 50 and is 200 wide.
QRectF TemperatureProjectionView::destinationRect(const TemperatureMapBounds& box, const Crop& crop,
                                                  const QRectF& b)
{
    const TemperatureMapBounds& v = crop.visibleBounds;
    const double lonSpan = std::max(v.maxLon - v.minLon, 0.001);
    const double latSpan = std::max(v.maxLat - v.minLat, 0.001);
    return {b.left() + (box.minLon - v.minLon) / lonSpan * b.width(),
            b.top() + (v.maxLat - box.maxLat) / latSpan * b.height(),
            (box.maxLon - box.minLon) / lonSpan * b.width(),
            (box.maxLat - box.minLat) / latSpan * b.height()};
}

std::optional<QPointF> TemperatureProjectionView::position(const TemperatureMapPoint& point,
                                                           const Crop& crop, const QRectF& b)
{
    const TemperatureMapBounds& v = crop.visibleBounds;
    const double lonSpan = std::max(v.maxLon - v.minLon, 0.001);
    const double latSpan = std::max(v.maxLat - v.minLat, 0.001);
    const double x = b.left() + b.width() * (point.longitude - v.minLon) / lonSpan;
    const double y = b.top() + b.height() * (v.maxLat - point.latitude) / latSpan;
    // Cities up to 10 outside the edge are kept, and their labels are pushed inside later. Written
    // as a negation so that a coordinate that is not a number is rejected too.
    if (!(x >= b.left() - 10 && x <= b.right() + 10 && y >= b.top() - 10 && y <= b.bottom() + 10))
        return std::nullopt;
    return QPointF(x, y);
}

// Decodes the heat no larger than needed and keeps it where the land mask is opaque. An empty
// image means there is nothing to draw.
QImage TemperatureProjectionView::makeMaskedHeat(const std::optional<QByteArray>& data,
                                                 const TemperatureMapBounds& box, const QSize& fit)
{
    const QImage& mask = WeatherMapAssets::landAlpha();
    if (!data || data->isEmpty() || mask.isNull())
        return {};
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(64); // megabytes; the picture is about 1200 x 800
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 2400 || size.height() > 2400))
        reader.setScaledSize(size.scaled(2400, 2400, Qt::KeepAspectRatio));
    // Only ever shrinks. A picture of 1200 by 800 drawn at 600 by 400 is decoded at 600 by 400.
    // Where this applies it replaces the size set above, as both start from the picture's own
    // size.
    if (size.isValid() && fit.isValid() && !fit.isEmpty() &&
        (size.width() > fit.width() || size.height() > fit.height()))
        reader.setScaledSize(size.scaled(fit, Qt::KeepAspectRatio));
    const QImage heat = reader.read();
    if (heat.isNull())
        return {};
    const double W = mask.width(), H = mask.height();
    // The box in mask pixels, by the same linear rule as in cropRect.
    const double x = (box.minLon + 180) / 360 * W;
    const double y = (90 - box.maxLat) / 180 * H;
    const QRectF cut(x, y, (box.maxLon + 180) / 360 * W - x, (90 - box.minLat) / 180 * H - y);
    // Also rejects a reversed box and one with values that are not numbers.
    if (!(cut.width() > 0 && cut.height() > 0))
        return {};
    // The masking below writes transparency, so the picture needs an alpha channel, which the
    // decoded one may lack.
    QImage out = heat.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps the heat in proportion to the mask's alpha, so that it turns transparent over water.
    // The cut piece of the mask is stretched over the whole picture.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QRectF(QPointF(0, 0), out.size()), mask, cut);
    painter.end();
    return out;
}

// The world picture and the land mask share one geometry: the mask, one byte a pixel, stands
// for both.
std::optional<TemperatureProjectionView::Crop> TemperatureProjectionView::currentCrop() const
{
    const QImage& mask = WeatherMapAssets::landAlpha();
    if (mask.isNull())
        return std::nullopt;
    return cropRect(mask.size(), m_imageBounds, rect());
}

// Returns the stored layer while size, pixel ratio and fill colour are unchanged. The reference is
// to a member that the next rebuild overwrites, so it should be used at once.
const QPixmap& TemperatureProjectionView::mapLayer(const Crop& crop)
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels, so the map stays sharp: 300 points at a ratio of 1.5 need 450.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QColor fill = Palette::tileFill();
    const QList<qint64> key{pixels.width(), pixels.height(), qint64(std::lround(ratio * 100)),
                            qint64(fill.rgba())};
    if (key == m_layerKey && !m_layer.isNull())
        return m_layer;
    const QRectF b = rect();
    QPixmap layer(pixels);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(b, fill);
    QImage world = WorldMap::landPicture(crop.sourceRect, pixels);
    world.setDevicePixelRatio(ratio);
    painter.setOpacity(0.85);
    painter.drawImage(b, world);
    if (m_hasHeat) {
        const QRectF target = destinationRect(m_imageBounds, crop, b);
        // The target in device pixels, so the heat is not decoded larger than it appears.
        const QSize fit(int(std::ceil(target.width() * ratio)),
                        int(std::ceil(target.height() * ratio)));
        const QImage heat = makeMaskedHeat(m_heatData, m_imageBounds, fit);
        if (!heat.isNull()) {
            painter.setOpacity(0.86);
            painter.drawImage(target, heat);
        }
    }
    painter.end();
    m_layer = layer;
    m_layerKey = key;
    return m_layer;
}

namespace {

QFont attributionFont()
{
    return Typography::body(7.5 - Typography::offset(), QFont::Medium);
}

} // namespace

void TemperatureProjectionView::setReserved(std::vector<QRectF> areas)
{
    m_reserved = std::move(areas);
    // The layer is unaffected, but any callout may move, so the whole view is repainted.
    update();
}

QString TemperatureProjectionView::attributionText()
{
    return QStringLiteral("ECCC GeoMet · Vantobel map");
}

// Serves both for drawing the line and for keeping labels off it.
QRectF TemperatureProjectionView::attributionRect() const
{
    const QFontMetricsF metrics(attributionFont());
    return {10, height() - 17.0, std::ceil(metrics.horizontalAdvance(attributionText())) + 1,
            std::ceil(metrics.height())};
}

// Places labels one after another in the order of the points, so earlier cities choose first and
// later ones work around them. The same input gives the same result, on which showReading and
// paintEvent both rely.
std::vector<TemperatureProjectionView::Placed> TemperatureProjectionView::placeCallouts() const
{
    std::vector<Placed> placed;
    const std::optional<Crop> crop = currentCrop();
    if (!crop)
        return placed;
    const QRectF b = rect();
    struct Callout {
        TemperatureMapPoint point;
        QPointF center;
        QRectF dot;
    };
    std::vector<Callout> callouts;
    for (const TemperatureMapPoint& p : m_points) {
        if (const auto c = position(p, *crop, b))
            callouts.push_back({p, *c, QRectF(c->x() - 6, c->y() - 6, 12, 12)});
    }
    const double midLon = (crop->visibleBounds.minLon + crop->visibleBounds.maxLon) / 2;
    const QFontMetricsF tempMetrics(tempFont()), cityMetrics(cityFont());
    std::vector<QRectF> labels;
    std::vector<QRectF> reserved = m_reserved;
    reserved.push_back(attributionRect());
    for (const Callout& c : callouts) {
        const QString temp = tempText(c.point.value);
        // The wider of the two texts plus 7 on each side, matching the offset at which paintEvent
        // draws them.
        const double W = std::max(tempMetrics.horizontalAdvance(temp),
                                  cityMetrics.horizontalAdvance(c.point.name)) +
                         14;
        const double cx = c.center.x(), cy = c.center.y();
        // The places are right, left, right above, right below, left above, left below, centred
        // above and centred below. Labels are 27 high, so cy - 13.5 centres them on the dot.
        const QPointF origins[8] = {{cx + 8, cy - 13.5},   {cx - 8 - W, cy - 13.5},
                                    {cx + 6, cy - 29},     {cx + 6, cy + 2},
                                    {cx - W - 6, cy - 29}, {cx - W - 6, cy + 2},
                                    {cx - W / 2, cy - 35}, {cx - W / 2, cy + 8}};
        static const int west[8] = {1, 4, 5, 0, 2, 3, 6, 7};
        static const int east[8] = {0, 2, 3, 1, 4, 5, 6, 7};
        // Cities in the western half try the left side first and the others the right, which draws
        // labels away from the middle.
        const int* order = c.point.longitude < midLon ? west : east;
        std::optional<QRectF> best;
        double bestScore = 0;
        bool coversLabel = false;
        // The eight places beside the dot first, then the same directions twice as far out,
        // so that crowded cities still find a clear spot.
        for (int k = 0; k < 16; ++k) {
            const QPointF near = origins[order[k % 8]];
            // Adds the vector from the dot to the label's centre once more. With W = 60 the
            // right-hand place has its centre 38 from the dot, and the far one 76.
            const QPointF o = k < 8 ? near : near + (near + QPointF(W / 2, 13.5) - c.center);
            // Keeps labels 6 from the edges: 60 wide in a view of 300, x stays within 6 to 234.
            // The inner max matters when the label is wider than the view, as std::clamp needs its
            // lower limit not to exceed the upper.
            const double x =
                std::clamp(o.x(), b.left() + 6, std::max(b.left() + 6, b.right() - W - 6));
            const double y =
                std::clamp(o.y(), b.top() + 6, std::max(b.top() + 6, b.bottom() - 27 - 6));
            const QRectF candidate(x, y, W, 27);
            double score = 0;
            double labelOverlap = 0;
            for (const QRectF& other : labels) {
                const QRectF overlap = candidate.intersected(other);
                labelOverlap += overlap.width() * overlap.height();
            }
            for (const QRectF& other : reserved) {
                const QRectF overlap = candidate.intersected(other);
                labelOverlap += overlap.width() * overlap.height();
            }
            score += labelOverlap;
            for (const Callout& other : callouts) {
                // A city's own dot is recognised by its name and does not count against its label.
                if (other.point.name == c.point.name)
                    continue;
                const QRectF grown = other.dot.adjusted(-2, -2, 2, 2);
                const QRectF overlap = candidate.intersected(grown);
                // The added 8 makes even a slight touch costly: one square point of overlap scores
                // 9.
                if (!overlap.isNull() && overlap.width() > 0 && overlap.height() > 0)
                    score += overlap.width() * overlap.height() + 8;
            }
            // A place without any overlap ends the search, so the order of the places is an order
            // of preference.
            if (score == 0) {
                best = candidate;
                coversLabel = false;
                break;
            }
            // The first place is taken in any case, so best is set after the loop. On equal scores
            // the earlier place stays.
            if (!best || score < bestScore) {
                best = candidate;
                bestScore = score;
                coversLabel = labelOverlap > 0;
            }
        }
        // If the best place still overlaps a label or a reserved area, the city keeps its dot and
        // loses its label. It is not added to labels, so it takes no room from later cities.
        if (coversLabel) {
            placed.push_back({c.point, c.center, QRectF(), temp, false});
            continue;
        }
        labels.push_back(*best);
        placed.push_back({c.point, c.center, *best, temp, true});
    }
    return placed;
}

// Paints in layers: map, lines, dots, labels, source line, border. Each kind is finished for all
// cities before the next, so dots cover the ends of lines and no line crosses a label.
void TemperatureProjectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF b = rect();
    QPainterPath card;
    card.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.save();
    painter.setClipPath(card);
    const std::optional<Crop> crop = currentCrop();
    // No crop means no land mask or an empty widget; the plain fill stands in for the map.
    if (!crop) {
        painter.fillRect(b, Palette::tileFill());
        painter.restore();
        return;
    }
    painter.drawPixmap(0, 0, mapLayer(*crop));
    if (!m_points.empty()) {
        const std::vector<Placed> placed = placeCallouts();
        QColor line = Palette::textTertiary();
        line.setAlphaF(0.35f);
        painter.setPen(QPen(line, 1));
        for (const Placed& p : placed) {
            if (!p.labelled)
                continue;
            // The point of the label closest to the dot, so the line is as short as it can be.
            const QPointF nearest(std::clamp(p.dotCenter.x(), p.label.left(), p.label.right()),
                                  std::clamp(p.dotCenter.y(), p.label.top(), p.label.bottom()));
            painter.drawLine(p.dotCenter, nearest);
        }
        painter.setPen(Qt::NoPen);
        for (const Placed& p : placed) {
            painter.setBrush(Qt::white);
            // A white disc under a smaller coloured one leaves a ring 2 wide, which sets the dot
            // off from heat of the same colour.
            painter.drawEllipse(p.dotCenter, 5.5, 5.5);
            painter.setBrush(m_scale.color(p.point.value));
            painter.drawEllipse(p.dotCenter, 3.5, 3.5);
        }
        for (const Placed& p : placed) {
            if (!p.labelled)
                continue;
            QPainterPath label;
            label.addRoundedRect(p.label, 7, 7);
            // A soft edge in place of a blurred shadow: one offset, faint fill.
            painter.fillPath(label.translated(0, 1), rgb(0, 0, 0, 0.12));
            painter.fillPath(label, rgb(1, 1, 1, 0.94));
            painter.strokePath(label, QPen(rgb(0, 0, 0, 0.08), 0.75));
            painter.setFont(tempFont());
            painter.setPen(rgb(0, 0, 0, 0.86));
            // drawText takes the baseline, so the ascent is added to the wanted top: 2 for the
            // value and 14.5 for the name inside the 27 high label.
            painter.drawText(
                QPointF(p.label.left() + 7, p.label.top() + 2 + QFontMetricsF(tempFont()).ascent()),
                p.tempText);
            painter.setFont(cityFont());
            painter.setPen(rgb(0, 0, 0, 0.55));
            painter.drawText(QPointF(p.label.left() + 7,
                                     p.label.top() + 14.5 + QFontMetricsF(cityFont()).ascent()),
                             p.point.name);
        }
    }
    QColor attribution = Palette::textTertiary();
    attribution.setAlphaF(0.85f);
    painter.setPen(attribution);
    painter.setFont(attributionFont());
    painter.drawText(attributionRect(), Qt::AlignLeft | Qt::AlignTop, attributionText());
    // Lifts the clip before the border is stroked; the clip follows the same path and would cut
    // off the outer half of the line.
    painter.restore();
    painter.strokePath(card, QPen(Palette::tileStroke(), 1));
}
