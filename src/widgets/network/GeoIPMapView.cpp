/*
 * Paints two panels for a lookup result: a piece of the world map with a pin and a click that
 * opens a web map, and a hub with nodes around it. The map panel's update() stores the place, and
 * painting, pin and click all read those two optional coordinates, so without them there is a
 * plain grid, no pin and a click that does nothing. cropRect is the shared geometry: mapPicture
 * cuts the picture with it and pinPoint places the pin by it, so the two stay in step. Crops are
 * measured from the bottom and widgets from the top, so both methods turn the vertical axis over.
 */
#include "GeoIPMapView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/UrlOpener.h"
#include "services/ServiceHosts.h"
#include "services/WorldMap.h"
#include "tiles/PaintedText.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with opacity
// 0.32 comes out at 0.16.
QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont fixedFont(qreal size, QFont::Weight weight, FontDesign design = FontDesign::plain)
{
    return Fonts::font(design, size, weight);
}

// A text with a soft shadow under it, as on the map's dark bottom band.
void shadowedText(QPainter& painter, PaintedText text, const QColor& color)
{
    // The shadow is a copy, so moving its frame leaves the text's own frame alone. It is painted
    // first to lie underneath.
    PaintedText shadow = text;
    shadow.frame.translate(0, 1);
    shadow.paint(painter, QColor(0, 0, 0, 140));
    text.paint(painter, color);
}

void drawRing(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& stroke)
{
    // The half-pixel inset puts a one-pixel pen wholly inside the widget. The panels clip to this
    // same outline, which would cut off the outer half of the stroke, so clipping is switched off.
    // It stays off afterwards, so the ring has to be the last thing painted.
    QPainterPath outline;
    outline.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(outline);
}

// Leaves the painter without a pen and with the gradient as its brush. The orbit panel relies on
// the missing pen for the discs it draws straight after.
void glow(QPainter& painter, const QPointF& c, qreal radius, const QColor& colour, qreal strong,
          qreal weak)
{
    QRadialGradient gradient(c, radius);
    gradient.setColorAt(0, alpha(colour, strong));
    gradient.setColorAt(0.5, alpha(colour, weak));
    gradient.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(c, radius, radius);
}

} // namespace

// The map --------------------------------------------------------------------------------

GeoIPMapView::GeoIPMapView(QWidget* parent) : QWidget(parent) {}

void GeoIPMapView::update(const GeoIPIPResult& result)
{
    m_latitude = result.latitude;
    m_longitude = result.longitude;
    // The best name at hand: the city, else the country, else the address itself.
    m_label = result.city ? *result.city : result.country ? *result.country : result.ip;
    // Tests whether the values are present, not whether they are non-zero, so a place on the
    // equator or the zero meridian counts as located.
    const bool located = m_latitude && m_longitude;
    setToolTip(located ? QStringLiteral("Open in a web map") : QString());
    setCursor(located ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // This class's own update(result) hides the repaint call of the base class, hence the
    // qualified name.
    QWidget::update();
}

// The crop is 70 degrees wide, and its height follows the view's shape. For a 3600 x 1800 picture
// in a 400 x 200 view, a is 0.5 and the span 35 degrees, so the crop is 700 x 350, the same 2:1
// shape as the view.
std::optional<QRectF> GeoIPMapView::cropRect(const QSizeF& picture, const QSizeF& view,
                                             double latitude, double longitude)
{
    const qreal w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    // A view of width one or less would give a division by zero or a huge ratio, so its height
    // stands in for the ratio.
    const qreal a = view.width() > 1 ? view.height() / view.width() : view.height();
    // The span stays within 28 to 150 degrees. Very flat or very tall views therefore get a crop
    // whose shape differs from their own.
    const qreal span = a < 0.3 ? 28 : std::clamp(70 * a, qreal(28), qreal(150));
    const qreal cropW = w * 70 / 360;
    const qreal cropH = span / 180 * h;
    const QPointF p = WorldMap::equirectangular(latitude, longitude, picture);
    // Near an edge the crop is pushed back inside the picture, and the place is then no longer in
    // its middle. With a 3600 wide picture and p.x at 3590, the left edge would be 3240 but is
    // held at 2900, which puts the pin at about 0.99 of the view's width.
    const qreal x = std::min(std::max(p.x() - cropW / 2, qreal(0)), w - cropW);
    const qreal y = std::min(std::max(p.y() - cropH / 2, qreal(0)), h - cropH);
    return QRectF(x, y, cropW, cropH);
}

std::optional<QPointF> GeoIPMapView::pinPoint(const QSizeF& picture, const QSizeF& view,
                                              double latitude, double longitude)
{
    const auto crop = cropRect(picture, view, latitude, longitude);
    if (!crop || crop->width() <= 0 || crop->height() <= 0)
        return std::nullopt;
    const QPointF p = WorldMap::equirectangular(latitude, longitude, picture);
    const qreal fx = (p.x() - crop->x()) / crop->width();
    const qreal fy = (p.y() - crop->y()) / crop->height();
    // Each axis is scaled by itself, so the pin still fits when crop and view differ in shape. The
    // fraction fy counts from the bottom: 0.25 lands at 0.75 of the height from the top.
    return QPointF(view.width() * fx, view.height() * (1 - fy));
}

std::optional<QPointF> GeoIPMapView::pinPoint() const
{
    // The mask has the land picture's geometry.
    const QImage& map = WorldMap::landMask();
    if (map.isNull() || !m_latitude || !m_longitude)
        return std::nullopt;
    return pinPoint(map.size(), size(), *m_latitude, *m_longitude);
}

QImage GeoIPMapView::mapPicture(qreal ratio)
{
    const QImage& mask = WorldMap::landMask();
    const auto crop = m_latitude && m_longitude && !mask.isNull()
                          ? cropRect(mask.size(), size(), *m_latitude, *m_longitude)
                          : std::nullopt;
    if (!crop)
        return {};
    // Rounded up so that a fractional ratio leaves no bare edge: 201 points at 1.25 make 251.25,
    // so 252 pixels.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // The crop is measured from the picture's bottom; the image's rows run from the top.
    const QRectF source(crop->x(), mask.height() - crop->bottom(), crop->width(), crop->height());
    // The picture is drawn again only when the crop or the pixel size has changed, so plain
    // repaints reuse it. A null picture is not reused and is tried again at the next paint.
    if (m_map.isNull() || m_mapSource != source || m_map.size() != pixels) {
        m_map = WorldMap::landPicture(source, pixels);
        // Tells the painter that these are device pixels; without it the picture would be drawn
        // too large on a scaled screen.
        m_map.setDevicePixelRatio(ratio);
        m_mapSource = source;
    }
    return m_map;
}

QString GeoIPMapView::coordinateText(double value)
{
    // The shortest form turns to an exponent for tiny values: 0.00001 gives 1e-05, which is then
    // written again as 0.000010. A whole 8 becomes 8.0.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        text = QString::number(value, 'f', 6);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QUrl GeoIPMapView::mapsURL(double latitude, double longitude)
{
    // OpenStreetMap's own link form: a marker on the place, the map centred on it.
    QUrl url =
        ServiceHosts::url(QStringLiteral("mapsWeb"),
                          QStringLiteral("https://www.openstreetmap.org"), QStringLiteral("/"));
    // Both numbers go into the query and the fragment in the same spelling: 47.37 and 8 give
    // mlat=47.37&mlon=8.0 and map=12/47.37/8.0.
    const QString lat = coordinateText(latitude);
    const QString lon = coordinateText(longitude);
    url.setQuery(QStringLiteral("mlat=") + lat + QStringLiteral("&mlon=") + lon, QUrl::StrictMode);
    url.setFragment(QStringLiteral("map=12/") + lat + QLatin1Char('/') + lon, QUrl::StrictMode);
    return url;
}

void GeoIPMapView::mousePressEvent(QMouseEvent* event)
{
    // A press with another button clears the flag, so only a left press arms the click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void GeoIPMapView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click begun on the map opens the place wherever the pointer is let go.
    if (!m_pressed)
        return;
    // Cleared before the place is checked, so one press opens at most one page and none is left
    // pending.
    m_pressed = false;
    if (!m_latitude || !m_longitude)
        return;
    const QUrl url = mapsURL(*m_latitude, *m_longitude);
    if (url.isValid())
        UrlOpener::open(url);
}

void GeoIPMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const qreal W = bounds.width(), H = bounds.height();
    QPainterPath clip;
    clip.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setClipPath(clip);
    painter.fillRect(bounds, Palette::window());

    // Takes the ratio of the device being painted on, so the picture is made for the pixels it
    // will really fill.
    const QImage map = mapPicture(painter.device()->devicePixelRatioF());
    if (!map.isNull()) {
        painter.drawImage(QPointF(0, 0), map);
    } else {
        // Stands in for the picture when there is no place or no map: lines at the eighths of the
        // width and the sixths of the height.
        QPainterPath grid;
        for (int k = 1; k <= 7; ++k) {
            grid.moveTo(k * W / 8, 0);
            grid.lineTo(k * W / 8, H);
        }
        for (int k = 1; k <= 5; ++k) {
            grid.moveTo(0, k * H / 6);
            grid.lineTo(W, k * H / 6);
        }
        painter.strokePath(grid, QPen(alpha(Palette::controlStroke(), 0.35), 0.8));
    }
    // These washes lie over the picture or the grid and under the pin and the texts, so they dim
    // only the background. The band darkens the last 54 points, where the captions stand.
    painter.fillRect(bounds, QColor(0, 0, 0, 51));
    painter.fillRect(bounds, alpha(Palette::air(), 0.08));
    QLinearGradient band(0, H - 54, 0, H);
    band.setColorAt(0, Qt::transparent);
    band.setColorAt(1, QColor(0, 0, 0, 122));
    painter.fillRect(QRectF(0, H - 54, W, 54), band);

    QPainterPath overlay;
    for (int k = 1; k <= 5; ++k) {
        overlay.moveTo(k * W / 6, 0);
        overlay.lineTo(k * W / 6, H);
    }
    for (int k = 1; k <= 4; ++k) {
        overlay.moveTo(0, k * H / 5);
        overlay.lineTo(W, k * H / 5);
    }
    painter.strokePath(overlay, QPen(QColor(255, 255, 255, 14), 0.6));

    if (const auto pin = pinPoint()) {
        glow(painter, *pin, 20, Palette::air(), 0.55, 0.05);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(alpha(Palette::weather(), 0.32), 1.2));
        painter.drawEllipse(*pin, 8, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(*pin, 3.4, 3.4);
    }

    const QString coordinates = m_latitude && m_longitude
                                    ? QString::asprintf("%.2f, %.2f", *m_latitude, *m_longitude)
                                    : QStringLiteral("NO COORDINATES");
    PaintedText coords(coordinates, fixedFont(8, QFont::Medium));
    // The room kept at the right is for the caption drawn next. The lower bound keeps the width
    // from going negative in a view narrower than 110.
    coords.frame = QRectF(10, H - 21, std::max(W - 110, qreal(0)), 13);
    shadowedText(painter, coords, QColor(255, 255, 255, 224));
    PaintedText open(QStringLiteral("OPEN MAPS ↗"), fixedFont(7.5, QFont::DemiBold),
                     PaletteToken::textPrimary, Qt::AlignRight);
    open.frame = QRectF(W - 104, H - 21, 94, 13);
    shadowedText(painter, open, QColor(255, 255, 255, 219));

    drawRing(painter, bounds, 14, QColor(255, 255, 255, 41));
}

// The orbit ------------------------------------------------------------------------------

GeoIPOrbitView::GeoIPOrbitView(QWidget* parent) : QWidget(parent), accent(PaletteToken::air) {}

int GeoIPOrbitView::drawnNodes(int nodes)
{
    // Small networks still get a ring of nodes and large ones do not crowd it: 2 becomes 4, and 40
    // becomes 14.
    return std::clamp(nodes, 4, 14);
}

QPointF GeoIPOrbitView::nodePoint(int i, int n, const QPointF& centre, qreal radius)
{
    // The remainder scatters the distances without random numbers, so each repaint gives the same
    // figure. It runs from 0 to 22, so r lies between 0.68 and 0.90 of the radius: node 0 gets
    // 0.68, node 1 gets 0.82 and node 2 gets 0.73.
    const qreal r = (qreal((37 * i) % 23) / 100 + 0.68) * radius;
    // The quarter turn taken off puts node 0 at the top; as y grows downwards, the others follow
    // clockwise.
    const qreal theta = 2 * std::numbers::pi * i / n - std::numbers::pi / 2;
    return centre + QPointF(r * std::cos(theta), r * std::sin(theta));
}

void GeoIPOrbitView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal W = bounds.width(), H = bounds.height();
    const QColor a = accent.resolve();
    QPainterPath clip;
    clip.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setClipPath(clip);
    QLinearGradient fill(0, 0, 0, H);
    fill.setColorAt(0, alpha(a, 0.2));
    fill.setColorAt(1, alpha(Palette::window(), 0.95));
    painter.fillRect(bounds, fill);

    const QPointF c = bounds.center();
    // Measured on the shorter side so that the rings fit both ways. In a 200 x 150 panel R is 57,
    // and the nodes stay within about 42 of the centre, inside the outer ring.
    const qreal R = std::min(W, H) * 0.38;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(alpha(a, 0.16), 1));
    for (qreal f : {0.34, 0.64, 1.0})
        painter.drawEllipse(c, R * f, R * f);
    const int n = drawnNodes(nodes);
    for (int i = 0; i < n; ++i) {
        const QPointF p = nodePoint(i, n, c, 0.82 * R);
        painter.setPen(QPen(alpha(a, 0.10), 0.8));
        painter.drawLine(c, p);
        painter.setPen(Qt::NoPen);
        // Nodes 0, 3, 6 and so on are larger and stronger; with 8 nodes that makes three of them.
        const bool large = i % 3 == 0;
        painter.setBrush(alpha(a, large ? 0.85 : 0.5));
        const qreal d = large ? 5.5 : 3.8;
        painter.drawEllipse(p, d / 2, d / 2);
    }
    // Painted after the spokes, so the glow and the two discs cover the point where they meet.
    glow(painter, c, 34, a, 0.45, 0.05);
    painter.setBrush(alpha(a, 0.9));
    painter.drawEllipse(c, 9, 9);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(c, 3, 3);

    PaintedText name(title, fixedFont(11, QFont::DemiBold, FontDesign::monospaced),
                     PaletteToken::textPrimary, Qt::AlignHCenter);
    name.frame = QRectF(8, H - 50, std::max(W - 16, qreal(0)), 18);
    name.paint(painter);
    PaintedText footprint(QStringLiteral("GLOBAL FOOTPRINT"), fixedFont(7.2, QFont::DemiBold),
                          PaletteToken::textTertiary);
    footprint.frame = QRectF(10, H - 21, std::max(W - 20, qreal(0)), 12);
    PaintedText summary(detail, fixedFont(7.5, QFont::Medium), PaletteToken::textTertiary,
                        Qt::AlignRight);
    // Has to be copied before the caption's frame is narrowed, since the summary is aligned to the
    // right end of the full row.
    summary.frame = footprint.frame;
    // The summary keeps its room; the caption gives way when both do not fit.
    const qreal summaryWidth = std::min(summary.naturalWidth(), footprint.frame.width());
    // With a row of 200 and a summary of 150, the caption keeps 44 after a gap of 6. When the
    // summary fills the row, the caption's width drops to zero.
    footprint.frame.setWidth(std::max(footprint.frame.width() - summaryWidth - 6, qreal(0)));
    footprint.paint(painter);
    summary.paint(painter);

    drawRing(painter, bounds, 14, QColor(255, 255, 255, 31));
}
