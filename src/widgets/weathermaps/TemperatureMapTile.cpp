/*
 * Draws the temperature tile: the map, a ranked list of warm and cool cities, and a colour legend.
 * A snapshot enters through the constructor, which gives one colour scale to the three child
 * views, so a colour means the same value in each. Later snapshots go through showSnapshot, which
 * hands the new values to the existing children or refuses and leaves the tile as it was.
 * layoutContent places the children by width and by whether there are cities, and tells the map
 * which area the legend covers. The list's row positions are computed both for painting and for
 * partial repaints, and the two must agree.
 */
#include "TemperatureMapTile.h"

#include "TemperatureMapService.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <tuple>

namespace {

// Fixed sizes: these labels do not follow the widget text offset.
QFont fixedFont(qreal size, QFont::Weight weight, qreal kern = 0)
{
    QFont font = Typography::body(size - Typography::offset(), weight);
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

QFont fixedDigits(qreal size, QFont::Weight weight)
{
    return Typography::digits(size - Typography::offset(), weight);
}

QString metricWord(TemperatureMetric metric)
{
    // Low leaves the switch and reaches the last return, so the function returns a word on every
    // path.
    switch (metric) {
    case TemperatureMetric::high:
        return QStringLiteral("Highs");
    case TemperatureMetric::current:
        return QStringLiteral("Now");
    case TemperatureMetric::low:
        break;
    }
    return QStringLiteral("Lows");
}

} // namespace

// ---------------------------------------------------------------- rank list

TemperatureRankView::TemperatureRankView(const std::vector<TemperatureMapPoint>& points,
                                         const TemperatureScale& scale, TemperatureMetric metric,
                                         QWidget* parent)
    : QWidget(parent), m_scale(scale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPoints(points, metric);
}

// Compares the rows before and after the change. The titles are not compared, so the metric has to
// be the one already shown; showSnapshot makes sure of that before it calls.
void TemperatureRankView::showPoints(const std::vector<TemperatureMapPoint>& points,
                                     TemperatureMetric metric)
{
    // Copied first, because setPoints overwrites both lists.
    const auto before = std::pair(primaryPoints, secondaryPoints);
    setPoints(points, metric);
    // Another number of rows moves the second heading and everything below it, so single rows can
    // no longer be matched. Equal sizes also keep the index into the old list below in range.
    if (before.first.size() != primaryPoints.size() ||
        before.second.size() != secondaryPoints.size()) {
        update();
        return;
    }
    // A row shows its city's colour, value and name; the headings stay where they are.
    const auto look = [this](const TemperatureMapPoint& p) {
        return std::tuple(m_scale.color(p.value).rgba(), TemperatureProjectionView::tempText(p.value),
                          p.name);
    };
    // Must equal the top of the second block in paintEvent, s + 16. With four primary rows it is
    // 35 + 8 + 88 + 16 = 147.
    const double secondTop = 35 + 8 + 22.0 * double(primaryPoints.size()) + 16;
    QRegion changed;
    const auto compare = [&](const std::vector<TemperatureMapPoint>& was,
                             const std::vector<TemperatureMapPoint>& now, double top) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (look(was[i]) != look(now[i]))
                changed += QRectF(0, top + 22.0 * double(i), width(), 22).toAlignedRect();
    };
    compare(before.first, primaryPoints, 35);
    compare(before.second, secondaryPoints, secondTop);
    if (!changed.isEmpty())
        update(changed);
}

// Sorts two copies separately, so with fewer than eight cities some stand in both lists: of five
// cities, three are among the four warmest and also among the four coolest. The sorts are stable,
// so cities with equal values keep the order in which they were passed in.
void TemperatureRankView::setPoints(const std::vector<TemperatureMapPoint>& points,
                                    TemperatureMetric metric)
{
    std::vector<TemperatureMapPoint> warm = points, cool = points;
    std::stable_sort(warm.begin(), warm.end(),
                     [](const auto& a, const auto& b) { return a.value > b.value; });
    std::stable_sort(cool.begin(), cool.end(),
                     [](const auto& a, const auto& b) { return a.value < b.value; });
    if (warm.size() > 4)
        warm.resize(4);
    if (cool.size() > 4)
        cool.resize(4);
    // The metric decides which end comes first: lows lead with the coolest cities, the other two
    // with the warmest.
    switch (metric) {
    case TemperatureMetric::high:
        primaryPoints = warm, primaryTitle = QStringLiteral("HOTTEST");
        secondaryPoints = cool, secondaryTitle = QStringLiteral("COLDEST");
        break;
    case TemperatureMetric::current:
        primaryPoints = warm, primaryTitle = QStringLiteral("WARMEST NOW");
        secondaryPoints = cool, secondaryTitle = QStringLiteral("COOLEST NOW");
        break;
    case TemperatureMetric::low:
        primaryPoints = cool, primaryTitle = QStringLiteral("COOLEST");
        secondaryPoints = warm, secondaryTitle = QStringLiteral("WARMEST");
        break;
    }
}

void TemperatureRankView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, Palette::controlFill());
    painter.strokePath(card, QPen(Palette::controlStroke(), 1));
    const QFont heading = fixedFont(8.5, QFont::DemiBold, 1);
    const QFontMetricsF metrics(heading);
    painter.setFont(heading);
    painter.setPen(Palette::textTertiary());
    painter.drawText(QPointF(12, 19), primaryTitle);
    drawRows(painter, primaryPoints, 35, 22);
    // The second block hangs from the end of the first. Four rows from 35 end at 123, so s is 131,
    // the hairline lies at 127 and the second rows start at 147. showPoints repeats this sum, so a
    // change here belongs there too.
    const double s = 35 + 8 + 22.0 * double(primaryPoints.size());
    painter.fillRect(QRectF(12, s - 4, width() - 24, 1), Palette::hairline());
    // drawRows leaves its own font and pen on the painter, so both are set again for the second
    // heading.
    painter.setFont(heading);
    painter.setPen(Palette::textTertiary());
    painter.drawText(QPointF(12, s + 3 + metrics.ascent() - 2), secondaryTitle);
    drawRows(painter, secondaryPoints, s + 16, 22);
}

// Each row is laid out from both edges: dot and rank at fixed places on the left, the value flush
// right, and the name in what remains between them.
void TemperatureRankView::drawRows(QPainter& painter,
                                   const std::vector<TemperatureMapPoint>& points, double top,
                                   double h)
{
    const QFont rankFont = fixedDigits(8.5, QFont::Medium);
    const QFont valueFont = fixedDigits(11.5, QFont::DemiBold);
    const QFont nameFont = fixedFont(10.5, QFont::Medium);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double y = top + double(i) * h;
        const TemperatureMapPoint& p = points[i];
        // The text of the row before has left a pen set, which would outline the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_scale.color(p.value));
        painter.drawEllipse(QRectF(12, y + (h - 5) / 2, 5, 5));
        painter.setFont(rankFont);
        painter.setPen(Palette::textTertiary());
        painter.drawText(QRectF(23, y, 16, h), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(i + 1));
        const QString value = TemperatureProjectionView::tempText(p.value);
        const QFontMetricsF valueMetrics(valueFont);
        const double vw = valueMetrics.horizontalAdvance(value);
        painter.setFont(valueFont);
        painter.setPen(Palette::textPrimary());
        painter.drawText(QRectF(width() - 12 - vw - 2, y, vw + 2, h),
                         Qt::AlignRight | Qt::AlignVCenter, value);
        // The name ends 24 before the value's box. In a list 260 wide with a value 24 wide, the
        // name gets 158 and ends at 198, and the value's box starts at 222. The lower limit of 20
        // keeps the width positive in a very narrow list.
        const QRectF nameRect(40, y + (h - 14) / 2, std::max(width() - 78 - vw, 20.0), 14);
        painter.setFont(nameFont);
        painter.drawText(
            nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(nameFont).elidedText(p.name, Qt::ElideRight, nameRect.width()));
    }
}

// ---------------------------------------------------------------- legend

TemperatureLegendView::TemperatureLegendView(const TemperatureScale& scale, QWidget* parent)
    : QWidget(parent), m_scale(scale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The 14 is where paintEvent starts the captions, below the bar that runs from 6 to 12. A caption
// font 11 high gives 25 without the card and 29 with it, the extra 4 being room under the text.
double TemperatureLegendView::heightFor(bool background)
{
    const double captions = 14 + std::ceil(QFontMetricsF(fixedDigits(8.5, QFont::Medium)).height());
    return background ? std::max(24.0, captions + 4) : std::max(22.0, captions);
}

void TemperatureLegendView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card insets bar and captions by 10; without it they use the full width.
    const double e = showsBackground ? 10 : 0;
    if (showsBackground) {
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(card, Palette::tileFill());
        painter.strokePath(card, QPen(Palette::tileStroke(), 1));
    }
    const QRectF bar(e, 6, std::max(width() - 2 * e, 20.0), 6);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // Stops at 0, 0.25, 0.5, 0.75 and 1 are the same even spacing that TemperatureScale::color
    // uses, so the bar shows the colours that the dots get.
    for (std::size_t i = 0; i < 5; ++i)
        gradient.setColorAt(double(i) / 4, TemperatureScale::colors()[i]);
    painter.fillRect(bar, gradient);
    const QFont font = fixedDigits(8.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Palette::textTertiary());
    const QString low = TemperatureProjectionView::tempText(m_scale.minimum);
    const QString high = TemperatureProjectionView::tempText(m_scale.maximum);
    painter.drawText(QPointF(e, 14 + metrics.ascent()), low);
    // Moved left by its own width, so that the caption ends at the end of the bar.
    painter.drawText(QPointF(width() - e - metrics.horizontalAdvance(high), 14 + metrics.ascent()),
                     high);
}

// ---------------------------------------------------------------- tile

QString TemperatureMapTile::trailing(const TemperatureMapSnapshot& s)
{
    // A title carried by the snapshot wins over the region's. Highs in Celsius with the area title
    // Alps read "Highs · Alps · °C".
    return metricWord(s.metric) + QStringLiteral(" · ") +
           s.areaTitle.value_or(TemperatureMapService::regionTitle(s.region)) +
           QStringLiteral(" · ") + (s.celsius ? QStringLiteral("°C") : QStringLiteral("°F"));
}

TemperatureMapTile::TemperatureMapTile(const TemperatureMapSnapshot& snapshot, bool mapOnly,
                                       const QDateTime& now, QWidget* parent)
    : TileView(WidgetKind::temperatureMap, QStringLiteral("Temperature Map"),
               QStringLiteral("thermometer.sun.fill"), trailing(snapshot),
               Palette::token(PaletteToken::weather),
               TileMetrics::height(WidgetKind::temperatureMap), parent),
      m_snapshot(snapshot), m_mapOnly(mapOnly)
{
    const TemperatureScale scale = TemperatureScale::forUnit(snapshot.celsius);
    const TemperatureMapBounds box =
        snapshot.bounds.value_or(TemperatureMapService::defaultBounds(snapshot.region));
    // The legend is created after the map and so is stacked above it, which the layouts with the
    // legend over the map need.
    m_map = new TemperatureProjectionView(snapshot.imageData, box, snapshot.points, scale, this);
    m_rankView = new TemperatureRankView(snapshot.points, scale, snapshot.metric, this);
    m_legendView = new TemperatureLegendView(scale, this);
    // Exactly 3600 seconds still counts as fresh; 3601 does not. The time is just recorded here,
    // and showEvent puts up the badge.
    if (!snapshot.points.empty() && snapshot.updated.isValid() &&
        snapshot.updated.secsTo(now) > refreshSeconds)
        m_valuesStaleSince = snapshot.updated;
}

bool TemperatureMapTile::showSnapshot(const TemperatureMapSnapshot& s, const QDateTime& now)
{
    const auto shape = [](const TemperatureMapSnapshot& m) {
        return std::tuple(m.region, m.metric, m.celsius, m.bounds, m.areaTitle, m.points.size());
    };
    // These values are fixed in the children or decide the layout: the scale follows the unit, the
    // map was built for one box, and the list is hidden when there are no cities.
    if (shape(s) != shape(m_snapshot))
        return false;
    // Old values standing in for a failed provider mark the tile stale when it shows, over
    // the store's own badge: a tile of their own.
    const bool stale =
        !s.points.empty() && s.updated.isValid() && s.updated.secsTo(now) > refreshSeconds;
    // A tile that began with old values also refuses a fresh reading, since its recorded time is
    // not cleared here.
    if (stale || m_valuesStaleSince)
        return false;
    // Kept because layoutContent reads the points from it at the next resize.
    m_snapshot = s;
    m_map->showReading(s.imageData, s.points);
    m_rankView->showPoints(s.points, s.metric);
    return true;
}

void TemperatureMapTile::showEvent(QShowEvent* event)
{
    // The base class goes first, so the check below sees the badge state it leaves. A badge
    // already shown keeps its own time.
    TileView::showEvent(event);
    // Old city values are shown stale even when the store's last load succeeded.
    if (m_valuesStaleSince && !isStaleBadgeShown())
        setStale(m_valuesStaleSince);
}

// Has three arrangements: map alone, map with the list beside it, and map alone because the tile
// is too narrow. The map's geometry has to be set before overlayLegend runs, which reads the map's
// position.
void TemperatureMapTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    const double w = r.width(), h = r.height();
    // Over the map the legend sits above the source line, and the city labels keep clear.
    const auto overlayLegend = [&] {
        m_legendView->showsBackground = true;
        const double lh = TemperatureLegendView::heightFor(true);
        // Ends 20 above the bottom edge, while the map's source line starts 17 above it.
        const QRect legend =
            QRectF(r.left() + 12, r.bottom() - 20 - lh, std::min(w - 24, 240.0), lh).toRect();
        m_legendView->setGeometry(legend);
        m_legendView->show();
        // The legend's rectangle is in tile coordinates and the map wants its own, hence the shift
        // by the map's position. The 2 on each side keeps labels from touching the legend.
        m_map->setReserved({QRectF(legend.translated(-m_map->pos())).adjusted(-2, -2, 2, 2)});
    };
    if (m_mapOnly || m_snapshot.points.empty()) {
        m_map->setGeometry(rect);
        m_rankView->hide();
        overlayLegend();
    } else if (w >= 500) {
        // The list takes 30 percent within 190 to 260. A width of 500 gives it 190 and the map
        // 294, a width of 800 gives 240 and 544, and a width of 1000 gives 260 and 724.
        const double f = std::min(std::max(0.3 * w, 190.0), 260.0);
        m_map->setGeometry(QRectF(r.left(), r.top(), std::max(w - f - 16, 140.0), h).toRect());
        const double lh = TemperatureLegendView::heightFor(false);
        m_rankView->setGeometry(QRectF(r.right() - f, r.top(), f, h - lh - 12).toRect());
        m_rankView->show();
        m_legendView->showsBackground = false;
        m_legendView->setGeometry(QRectF(r.right() - f, r.bottom() - lh, f, lh).toRect());
        m_legendView->show();
        // Frees the area reserved by an earlier narrow layout, which would otherwise still push
        // labels away.
        m_map->setReserved({});
    } else {
        m_map->setGeometry(QRectF(r.left(), r.top(), std::max(w, 140.0), h).toRect());
        m_rankView->setGeometry(QRect());
        m_rankView->hide();
        overlayLegend();
    }
    // showsBackground is a plain field, and an unchanged geometry causes no repaint, so the legend
    // is asked to redraw here.
    m_legendView->update();
}
