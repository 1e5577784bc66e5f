/*
 * Draws the overhead tile: a radar with a turning sweep beside a small table of the nearest
 * aircraft. OverheadTile creates the radar and the rows as child widgets and paints the summary,
 * the headers and the empty message itself. Its layout measures all rows, lets columnsFor share
 * out the width and gives every row the same columns. New data goes through showSnapshot to the
 * radar and the rows, which compare old and new and repaint only what differs. The code relies on
 * the aircraft coming nearest first, since the first one is highlighted in both places.
 */
#include "OverheadTile.h"

#include "look/AccessibleRole.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"
#include "widgets/sky/SkyFeed.h"
#include "widgets/sky/SkyPainting.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr double pi = 3.141592653589793;

using T = PaletteToken;

QString rangeText(double rangeNM)
{
    // 50.0 becomes "50"; a range that wholeNumber cannot turn into a number shows as "0".
    return QString::number(SkyFeed::wholeNumber(rangeNM).value_or(0));
}

QString distanceText(double nm)
{
    return QString::number(nm, 'f', 1);
}

} // namespace

// ---------------------------------------------------------------- row

OverheadFlightRowView::OverheadFlightRowView(const OverheadAircraft& a, bool highlighted,
                                             QWidget* parent)
    : QWidget(parent), m_highlighted(highlighted)
{
    // Clicks on a row go to the tile beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    setTexts(a);
}

void OverheadFlightRowView::setTexts(const OverheadAircraft& a)
{
    // All five texts are built anew and lose their frames, so place has to run before the next
    // paint: setAircraft calls it, and after construction the resize event does.
    const bool highlighted = m_highlighted;
    m_callsign = PaintedText(a.callsign, Typography::body(10, QFont::DemiBold),
                             highlighted ? T::air : T::textPrimary);
    m_type =
        PaintedText(a.type.value_or(QStringLiteral("—")), Typography::body(9), T::textTertiary);
    m_altitude = PaintedText(altitudeText(a.altitude), Typography::digits(9.5, QFont::Medium),
                             T::textSecondary);
    m_distance = PaintedText(distanceText(a.distance) + QStringLiteral(" nm"),
                             Typography::digits(9.5, QFont::Medium),
                             highlighted ? T::air : T::textSecondary, Qt::AlignRight);
    // The arrow also decides the colour, so the thresholds stand in trend alone.
    const QString arrow = trend(a.verticalRate);
    m_trend = PaintedText(arrow, Typography::body(9, QFont::Bold),
                          arrow == QStringLiteral("↑")   ? T::up
                          : arrow == QStringLiteral("↓") ? T::down
                                                         : T::textTertiary);
    setAccessibleName(spokenText(a));
}

void OverheadFlightRowView::setAircraft(const OverheadAircraft& a)
{
    // The old texts must be copied before setTexts, and the comparison must wait for place,
    // because a text can change its position as well as its wording.
    const auto before = texts();
    setTexts(a);
    place();
    repaintChanged(before);
}

std::array<PaintedText, 5> OverheadFlightRowView::texts() const
{
    // Both sides of a comparison come from here, which keeps their order the same.
    return {m_callsign, m_type, m_altitude, m_distance, m_trend};
}

void OverheadFlightRowView::repaintChanged(const std::array<PaintedText, 5>& before)
{
    const auto after = texts();
    QRegion changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += changedArea(before[i], after[i]).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

QString OverheadFlightRowView::trend(const std::optional<double>& rate)
{
    // Rates from -100 to 100, both included, count as level, and so does a missing rate.
    if (rate && *rate > 100)
        return QStringLiteral("↑");
    if (rate && *rate < -100)
        return QStringLiteral("↓");
    return QStringLiteral("·");
}

QString OverheadFlightRowView::altitudeText(const std::optional<qint64>& feet)
{
    if (!feet)
        return QStringLiteral("—");
    // Digits are grouped by the user's locale, 35000 as "35,000 ft" in US English; the spoken text
    // keeps plain digits.
    return QLocale().toString(*feet) + QStringLiteral(" ft");
}

QString OverheadFlightRowView::spokenText(const OverheadAircraft& a)
{
    // Reads for example "ABC123, unknown type, 35000 feet, 3.1 nautical miles".
    return a.callsign + QStringLiteral(", ") + a.type.value_or(QStringLiteral("unknown type")) +
           QStringLiteral(", ") +
           (a.altitude ? QString::number(*a.altitude) + QStringLiteral(" feet")
                       : QStringLiteral("altitude unknown")) +
           QStringLiteral(", ") + distanceText(a.distance) + QStringLiteral(" nautical miles");
}

OverheadFlightRowView::Widths OverheadFlightRowView::neededWidths() const
{
    // The additions are what place takes away again: 4 behind callsign and type, and in the
    // altitude column 11 for the arrow before the text and 4 behind it. An altitude 40 wide asks
    // for 55 and gets a frame of 40.
    return {m_callsign.naturalWidth() + 4, m_type.naturalWidth() + 4,
            m_altitude.naturalWidth() + 15, m_distance.naturalWidth()};
}

void OverheadFlightRowView::setColumns(const Widths& widths)
{
    // Same order as in setAircraft: copy, move, compare. A row whose columns stay as they were has
    // nothing to repaint.
    const auto before = texts();
    m_columns = widths;
    place();
    repaintChanged(before);
}

void OverheadFlightRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void OverheadFlightRowView::place()
{
    // One unit stays free above and below the texts; the lower one holds the hairline.
    const qreal w = width(), h = std::max(height() - 2, 0);
    Widths c{};
    // Until the tile has handed over its columns, the row falls back on fixed fractions of its own
    // width.
    if (m_columns) {
        c = *m_columns;
    } else {
        for (std::size_t i = 0; i < 4; ++i)
            c[i] = columns[i] * w;
    }
    const auto nonNegative = [](qreal v) { return std::max(v, qreal(0)); };
    m_callsign.frame = QRectF(0, 1, nonNegative(c[0] - 4), h);
    m_type.frame = QRectF(c[0], 1, nonNegative(c[1] - 4), h);
    // A width of 0 is how columnsFor says that the type column is left out.
    m_type.visible = c[1] > 0;
    const qreal alt = c[0] + c[1];
    // The arrow takes the first 10 units of the altitude column, and the text starts at 11.
    m_trend.frame = QRectF(alt, 1, 10, h);
    m_altitude.frame = QRectF(alt + 11, 1, nonNegative(c[2] - 15), h);
    // Measured from the right edge, so the distances line up there even when the columns do not
    // add up to the row's exact width.
    m_distance.frame = QRectF(w - c[3], 1, c[3], h);
}

void OverheadFlightRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    // Painted first, so that the hairline and the texts lie over the tint.
    if (m_highlighted) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 1, w, std::max(h - 2, qreal(0))), 5, 5);
        p.fillPath(path, SkyPainting::withAlpha(m_air.resolve(), 0.08));
    }
    p.fillRect(QRectF(0, h - 1, w, 1), m_hairline.resolve());
    for (const PaintedText* text : {&m_callsign, &m_type, &m_trend, &m_altitude, &m_distance}) {
        if (text->visible)
            text->paint(p);
    }
}

// ---------------------------------------------------------------- radar

OverheadRadarView::OverheadRadarView(std::vector<OverheadAircraft> aircraft, double range,
                                     QWidget* parent)
    : QWidget(parent), m_aircraft(std::move(aircraft)), m_range(std::max(range, 1.0)),
      // The compass does not grow with the text size.
      m_letters(Fonts::font(FontDesign::plain, 7, QFont::DemiBold))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // About 30 frames a second; the angle is read from the clock, so a late tick only skips.
    m_ticker.setInterval(33);
    // A tick that finds the same angle as the last paint costs nothing.
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        if (sweepAngle(TileClock::now()) != m_paintedAngle)
            update();
    });
    m_monitor = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setSweeping(visible); });
}

OverheadRadarView::~OverheadRadarView() = default;

double OverheadRadarView::sweepAngle(const QDateTime& at)
{
    // The angle follows from the time alone, so a sweep that was stopped goes on where the clock
    // says, not where it left off. The remainder is negative for times before 1970 and is moved up
    // by one period; a quarter of the period gives pi / 2.
    const qint64 ms = at.toMSecsSinceEpoch() % sweepPeriodMs;
    return 2 * pi * double(ms < 0 ? ms + sweepPeriodMs : ms) / sweepPeriodMs;
}

QPointF OverheadRadarView::aircraftPoint(const OverheadAircraft& a, double range,
                                         const QSizeF& size)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    // The margin of 12 must match rho in paintEvent, or the aircraft would not fit the rings.
    const double rho = std::min(size.width(), size.height()) * 0.5 - 12;
    // Aircraft beyond the range are drawn on the outer ring: 55 of 50 is held at 1. The inner max
    // keeps a range of 0 from dividing.
    const double f = std::min(a.distance / std::max(range, 1.0), 1.0);
    const double beta = a.bearing * pi / 180;
    // North is up and angles run clockwise; y grows downward, hence the minus. In a square of 124
    // the centre is 62 and rho 50, so distance 25 of range 50 at bearing 90 lands at (87, 62).
    return {c.x() + std::sin(beta) * f * rho, c.y() - std::cos(beta) * f * rho};
}

void OverheadRadarView::setAircraft(std::vector<OverheadAircraft> aircraft)
{
    // Reduces a list to what paintEvent uses of it, with the same fallback for a missing heading.
    // A new callsign or altitude thus repaints nothing, while a new order does, as the first
    // aircraft has its own colour.
    const auto drawn = [](const std::vector<OverheadAircraft>& list) {
        std::vector<std::tuple<double, double, double>> arrows;
        for (const OverheadAircraft& a : list)
            arrows.emplace_back(a.distance, a.bearing, a.heading.value_or(a.bearing));
        return arrows;
    };
    const bool moved = drawn(aircraft) != drawn(m_aircraft);
    m_aircraft = std::move(aircraft);
    if (moved)
        update();
}

void OverheadRadarView::setSweeping(bool on)
{
    // A running ticker is left alone, since starting it again would restart its interval.
    if (on && !m_ticker.isActive())
        m_ticker.start();
    else if (!on)
        m_ticker.stop();
}

void OverheadRadarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The sweep starts only if the monitor's test agrees that the radar can be seen.
    if (AnimationVisibilityMonitor::isVisible(this))
        setSweeping(true);
}

void OverheadRadarView::hideEvent(QHideEvent* event)
{
    setSweeping(false);
    QWidget::hideEvent(event);
}

void OverheadRadarView::paintEvent(QPaintEvent*)
{
    // The layout gives the radar a side of 0 when there is no room for it.
    if (width() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor air = m_air.resolve(), secondary = m_secondary.resolve();
    const QRectF bounds(rect());
    // Drawn one unit inside the widget so that the outline is not cut at the edge.
    const QRectF disc = bounds.adjusted(1, 1, -1, -1);
    QPainterPath oval;
    oval.addEllipse(disc);
    SkyPainting::fillVertical(p, oval, disc, {SkyPainting::withAlpha(air, 0.1), Qt::transparent});
    p.setPen(QPen(m_stroke.resolve(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(oval);

    // The sweep: a narrow wedge from the centre, turned by the clock, kept inside the disc.
    const QPointF c = bounds.center();
    // Clip, shift and rotation apply to the sweep alone; restore returns to widget coordinates for
    // the rings and letters.
    p.save();
    p.setClipPath(oval);
    p.translate(c);
    // Remembered for the ticker, which compares the next angle with it.
    m_paintedAngle = sweepAngle(TileClock::now());
    p.rotate(*m_paintedAngle * 180 / pi);
    const qreal radius = width() * 0.5;
    QPainterPath wedge;
    wedge.moveTo(0, 0);
    // 0.16 radians are about 9.2 degrees to each side, so the wedge spans about 18.3. arcTo counts
    // counter-clockwise from the right, which puts 90 straight up; the rotation above then turns
    // it clockwise like a bearing.
    const qreal spread = 0.16 * 180 / pi;
    wedge.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), 90 - spread, 2 * spread);
    wedge.closeSubpath();
    p.fillPath(wedge, SkyPainting::withAlpha(air, 0.13));
    p.restore();

    const qreal rho = std::min(width(), height()) * 0.5 - 12;
    const QColor tertiary = m_tertiary.resolve();
    p.setPen(QPen(SkyPainting::withAlpha(tertiary, 0.14), 0.7));
    // The rings stand at thirds of the range: for 50 nautical miles at about 16.7, 33.3 and 50.
    for (qreal k : {1.0 / 3, 2.0 / 3, 1.0})
        p.drawEllipse(c, rho * k, rho * k);
    p.setPen(QPen(SkyPainting::withAlpha(tertiary, 0.1), 0.5));
    for (int deg = 0; deg < 360; deg += 45) {
        const double t = deg * pi / 180;
        p.drawLine(c, QPointF(c.x() + std::sin(t) * rho, c.y() - std::cos(t) * rho));
    }
    p.setFont(m_letters);
    p.setPen(tertiary);
    const qreal ascent = QFontMetricsF(m_letters).ascent();
    // drawText places the baseline, so the ascent is added to let the calls below name the top of
    // each letter.
    const auto letter = [&](const QString& text, qreal x, qreal y) {
        p.drawText(QPointF(x, y + ascent), text);
    };
    letter(QStringLiteral("N"), c.x(), c.y() - rho - 8);
    letter(QStringLiteral("E"), c.x() + rho + 4, c.y());
    letter(QStringLiteral("S"), c.x(), c.y() + rho + 1);
    letter(QStringLiteral("W"), c.x() - rho - 12, c.y());

    p.setPen(Qt::NoPen);
    p.setBrush(secondary);
    p.drawEllipse(QRectF(c.x() - 2.5, c.y() - 2.5, 5, 5));

    // Points up with a notch at the tail, so rotating it by a heading in degrees clockwise from
    // north needs no correction.
    QPainterPath arrow;
    arrow.moveTo(0, -4.5);
    arrow.lineTo(3.2, 3.5);
    arrow.lineTo(0, 1.8);
    arrow.lineTo(-3.2, 3.5);
    arrow.closeSubpath();
    for (std::size_t i = 0; i < m_aircraft.size(); ++i) {
        const OverheadAircraft& a = m_aircraft[i];
        p.save();
        p.translate(aircraftPoint(a, m_range, size()));
        // Without a heading the arrow takes the bearing and so points away from the centre.
        p.rotate(a.heading.value_or(a.bearing));
        p.fillPath(arrow, i == 0 ? air : SkyPainting::withAlpha(secondary, 0.7));
        p.restore();
    }
}

// ---------------------------------------------------------------- tile

OverheadTile::OverheadTile(const OverheadSnapshot& snapshot, QWidget* parent)
    : TileView(WidgetKind::overhead, QStringLiteral("Overhead"), QStringLiteral("airplane"),
               rangeText(snapshot.rangeNM) + QStringLiteral(" nm"), PaletteToken::air,
               TileMetrics::height(WidgetKind::overhead), parent),
      m_snapshot(snapshot),
      m_radar(new OverheadRadarView(snapshot.aircraft, snapshot.rangeNM, this))
{
    m_summary =
        PaintedText(summary(snapshot), Typography::body(8.5, QFont::DemiBold), T::textTertiary);
    static const std::array<const char*, 4> headers{"CALLSIGN", "TYPE", "ALT", "DIST"};
    for (std::size_t i = 0; i < 4; ++i) {
        m_headers[i] = PaintedText(QString::fromLatin1(headers[i]),
                                   Typography::body(7.5, QFont::DemiBold), T::textTertiary);
        // Without aircraft the empty message takes the place of the table.
        m_headers[i].visible = !snapshot.aircraft.empty();
    }
    // The radar was given every aircraft, but only the first shownRows get a row. The first row is
    // highlighted, as is the first arrow.
    const std::size_t shown = std::min(snapshot.aircraft.size(), shownRows);
    for (std::size_t i = 0; i < shown; ++i)
        m_rows.push_back(new OverheadFlightRowView(snapshot.aircraft[i], i == 0, this));
    m_empty =
        PaintedText::atTop(QStringLiteral("No aircraft within ") + rangeText(snapshot.rangeNM) +
                               QStringLiteral(" nm of ") + snapshot.placeName + QStringLiteral("."),
                           Typography::body(10.5), T::textSecondary);
    m_empty.maxLines = 2;
    m_empty.visible = snapshot.aircraft.empty();
}

bool OverheadTile::showSnapshot(const OverheadSnapshot& s)
{
    // Rows, the range in the tile's title line and the empty message are made only in the
    // constructor, so a change to any of them is refused here, before anything is altered.
    if (std::min(s.aircraft.size(), shownRows) != m_rows.size() ||
        s.placeName != m_snapshot.placeName || s.rangeNM != m_snapshot.rangeNM)
        return false;
    // Copied before the new text and the layout, as both can change what has to be repainted.
    const PaintedText summaryBefore = m_summary;
    const std::array<PaintedText, 4> headersBefore = m_headers;
    m_snapshot = s;
    m_summary.text = summary(s);
    m_radar->setAircraft(s.aircraft);
    // The test above has made sure that there is an aircraft for each row.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setAircraft(s.aircraft[i]);
    // The columns follow the widest texts: rows whose texts move repaint them.
    layoutContent(contentRect());
    // Covers only the texts the tile paints itself; radar and rows have asked for their own
    // repaints.
    QRegion changed = changedArea(summaryBefore, m_summary).toAlignedRect();
    for (std::size_t i = 0; i < m_headers.size(); ++i)
        changed += changedArea(headersBefore[i], m_headers[i]).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    return true;
}

QString OverheadTile::summary(const OverheadSnapshot& s)
{
    const std::size_t n = s.aircraft.size();
    const std::size_t k = std::min(n, shownRows);
    const QString head = QString::number(n) + QStringLiteral(" WITHIN ") + rangeText(s.rangeNM) +
                         QStringLiteral(" NM · ");
    // If 12 aircraft were known and 5 shown, this would end in "NEAREST 5"; when all are shown,
    // the place's name stands there instead.
    return k < n ? head + QStringLiteral("NEAREST ") + QString::number(k)
                 : head + s.placeName.toUpper();
}

OverheadTile::Columns OverheadTile::columnsFor(qreal contentWidth, qreal radarSide,
                                               const OverheadFlightRowView::Widths& need)
{
    // Tries the arrangements in order of preference: fixed fractions, needed widths beside the
    // radar, the same without the type, a smaller radar, no radar. Take needs of 70, 40, 70 and
    // 50, 230 in all or 190 without the type, where the fractions do not fit. Width 340 with a
    // radar of 122 leaves 202, so the type goes. Width 300 with 108 leaves 176, so the radar
    // shrinks to 94. At 290 it would be 84, so it goes and the type returns.
    const auto& fractions = OverheadFlightRowView::columns;
    const auto spread = [&](qreal width, bool withType) {
        OverheadFlightRowView::Widths w{};
        // share sums only the columns in use, so the spare width is handed out in full even
        // without the type column.
        qreal used = 0, share = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i == 1 && !withType)
                continue;
            used += need[i];
            share += fractions[i];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            if (i == 1 && !withType)
                continue;
            // Each column gets its need plus its part of the spare width. A skipped type column
            // stays at 0, which hides it in the rows and the header.
            w[i] = need[i] + std::max(width - used, qreal(0)) * fractions[i] / share;
        }
        return w;
    };
    const auto total = [&](bool withType) {
        return need[0] + need[2] + need[3] + (withType ? need[1] : 0);
    };

    Columns c;
    c.radarSide = radarSide;
    // The 16 is the gap between radar and table, and layoutContent uses the same figure.
    const qreal cw = std::max(contentWidth - radarSide - 16, qreal(0));
    // As long as every column's fraction covers its need, the widths do not depend on the texts
    // and the table stays still when they change.
    bool fractionsFit = true;
    for (std::size_t i = 0; i < 4; ++i)
        fractionsFit = fractionsFit && fractions[i] * cw >= need[i];
    if (fractionsFit) {
        for (std::size_t i = 0; i < 4; ++i)
            c.widths[i] = fractions[i] * cw;
        return c;
    }
    if (total(true) <= cw) {
        c.widths = spread(cw, true);
        return c;
    }
    if (total(false) <= cw) {
        c.widths = spread(cw, false);
        return c;
    }
    // What is left for the radar once the gap and the needs without the type are taken off.
    const qreal side = contentWidth - 16 - total(false);
    if (side >= 90) {
        c.radarSide = side;
        // This width is exactly the sum of those needs, so there is nothing spare to share out.
        c.widths = spread(contentWidth - side - 16, false);
        return c;
    }
    // Without the radar its gap goes as well, and the whole width may have room for the type
    // again.
    c.radarSide = 0;
    c.widths = spread(contentWidth, total(true) <= contentWidth);
    return c;
}

void OverheadTile::layoutContent(QRect rect)
{
    const QRectF r(rect);
    // The widest text in each column across all rows counts, so that every row can use the same
    // columns.
    OverheadFlightRowView::Widths need{};
    for (const OverheadFlightRowView* row : m_rows) {
        const auto n = row->neededWidths();
        for (std::size_t i = 0; i < 4; ++i)
            need[i] = std::max(need[i], n[i]);
    }
    // The headers count too, with the 4 units that are taken off their frames below.
    for (std::size_t i = 0; i < 4; ++i)
        need[i] = std::max(need[i], m_headers[i].naturalWidth() + 4);
    // 36 percent of the width, at most 196, and bounded by the height less 8, though that bound
    // never falls under 110. An area of 400 by 160 gives 144; one of 600 by 160 gives 152.
    const qreal side =
        std::min(std::min(r.width() * 0.36, qreal(196)), std::max(r.height() - 8, qreal(110)));
    // Without rows there is nothing to fit, so the radar keeps its full side.
    const Columns columns = m_rows.empty() ? Columns{side, {}} : columnsFor(r.width(), side, need);

    const QRectF radar(r.left(), r.top() + (r.height() - columns.radarSide) * 0.5,
                       columns.radarSide, columns.radarSide);
    // Hiding the radar also stops its ticker through hideEvent.
    m_radar->setVisible(columns.radarSide > 0);
    m_radar->setGeometry(radar.toRect());

    const qreal x0 = columns.radarSide > 0 ? radar.right() + 16 : r.left();
    const qreal cw = std::max(r.right() - x0, qreal(0));
    m_summary.frame = QRectF(x0, r.top(), cw, m_summary.naturalHeight());
    // Returning here also keeps the row height below from dividing by zero.
    if (m_rows.empty()) {
        m_empty.frame = QRectF(x0, r.top() + 32, cw, SkyPainting::wrappedHeight(m_empty, cw, 1000));
        return;
    }
    const qreal hh = m_headers[0].naturalHeight();
    const qreal y = m_summary.frame.bottom() + 6;
    qreal x = x0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Headers start where their columns start and lose the same 4 units as the texts under
        // them.
        m_headers[i].frame = QRectF(x, y, std::max(columns.widths[i] - 4, qreal(0)), hh);
        m_headers[i].visible = columns.widths[i] > 0;
        x += columns.widths[i];
    }
    const qreal top = y + hh + 4;
    const qreal available = std::max(r.bottom() - top - 4, qreal(20));
    // Rows share the height but stay between 17 and 24: 5 rows get 20 each from 100, 24 from 200
    // and 17 from 60.
    const qreal rh = std::clamp(available / qreal(m_rows.size()), qreal(17), qreal(24));
    for (std::size_t j = 0; j < m_rows.size(); ++j) {
        m_rows[j]->setGeometry(QRectF(x0, top + qreal(j) * rh, cw, rh).toRect());
        // Comes after setGeometry because the distance column is placed from the row's new width.
        m_rows[j]->setColumns(columns.widths);
    }
}

void OverheadTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first; radar and rows are child widgets and paint themselves.
    TileView::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_summary.paint(p);
    for (const PaintedText& header : m_headers) {
        if (header.visible)
            header.paint(p);
    }
    if (m_empty.visible)
        m_empty.paint(p);
}
