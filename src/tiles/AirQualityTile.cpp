/*
 * Paints an air quality tile: a ring with the index in it, a category pill on its lower edge, four
 * readings beside it, a line of advice and, given enough history, a sparkline. The constructor
 * settles the band colour and whether there is a sparkline; showSnapshot refuses a snapshot that
 * would change either and otherwise updates the tile in place. Data flows from setValues, which
 * fills in the texts, through layoutContent, which measures them and places the frames, to
 * paintEvent, which draws from those frames. Keep that order, since the pill's width and the
 * fitted fonts depend on the texts.
 */
#include "AirQualityTile.h"

#include "look/Charts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A number too wide for the inside of the ring (three digits at the larger text sizes) gets
// a smaller size instead of running over the ring's stroke.
QFont fittedToWidth(QFont font, const QString& text, qreal width)
{
    // Each step takes off 3%, and 40 steps come down to about 30% of the starting size, so the
    // loop ends even if the text never fits. A font set in pixels reports a point size of -1 and
    // is returned unchanged.
    for (int step = 0; step < 40 && textWidth(font, text) > width && font.pointSizeF() > 4; ++step)
        font.setPointSizeF(font.pointSizeF() * 0.97);
    return font;
}

} // namespace

namespace {

// Hours without a reading are empty entries and don't count: a trend with a single reading is
// treated as no trend.
bool hasTrend(const AirQualitySnapshot& snapshot)
{
    return snapshot.trend && std::count_if(snapshot.trend->begin(), snapshot.trend->end(),
                                           [](const auto& v) { return v.has_value(); }) >= 2;
}

} // namespace

AirQualityTile::AirQualityTile(const AirQualitySnapshot& snapshot, const QString& placeName,
                               QWidget* parent)
    : TileView(WidgetKind::air, QStringLiteral("Air · ") + placeName, QStringLiteral("aqi.medium"),
               DateTexts::updatedText(snapshot.updated), color(snapshot.aqi),
               TileMetrics::height(WidgetKind::air), parent),
      m_aqi(snapshot.aqi), m_band(color(snapshot.aqi))
{
    setTrailingLabelGivesWay(true);
    m_valueFont = Typography::display(46, QFont::DemiBold);
    // Measured at full size and kept, so the row in the ring keeps its height when setValues
    // shrinks the number.
    m_valueHeight = lineHeight(m_valueFont);
    m_value = PaintedText(QString(), m_valueFont, PaletteToken::textPrimary, Qt::AlignHCenter);
    m_value.color = m_band;
    m_caption = PaintedText(QStringLiteral("US AQI"), Typography::body(8.5, QFont::DemiBold),
                            PaletteToken::textTertiary, Qt::AlignHCenter);
    m_unit = PaintedText(QStringLiteral("µg/m³"), Typography::body(8, QFont::Normal),
                         PaletteToken::textTertiary);
    m_advice =
        PaintedText(QString(), Typography::body(9.5, QFont::Normal), PaletteToken::textSecondary);

    // The order must match the readings array in setValues, as the two are paired by index alone.
    const QString names[] = {QStringLiteral("PM2.5"), QStringLiteral("PM10"), QStringLiteral("O₃"),
                             QStringLiteral("NO₂")};
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value = PaintedText(QString(), Typography::display(13.5, QFont::DemiBold),
                                       PaletteToken::textPrimary);
        m_stats[i].name = PaintedText(names[i], Typography::body(8.5, QFont::DemiBold),
                                      PaletteToken::textTertiary);
        // The full-size fonts are kept apart because fitting changes the fonts in use;
        // layoutContent starts from these each time.
        m_stats[i].valueFont = m_stats[i].value.font;
        m_stats[i].nameFont = m_stats[i].name.font;
    }

    // From here on, a null m_sparkline means that the tile has no trend; showSnapshot and
    // layoutContent rely on that. The view is a child of the tile, which deletes it.
    if (hasTrend(snapshot)) {
        m_sparkline = new SparklineView(*snapshot.trend, m_band, this);
        m_trendCaption =
            PaintedText(QStringLiteral("AQI · LAST 24H"), Typography::body(8, QFont::DemiBold),
                        PaletteToken::textTertiary);
    }
    // Comes last because it writes into the labels and the sparkline made above.
    setValues(snapshot);
}

// Changes texts and values but not the frames or the band colour, so a tile already on show needs
// layoutContent and a repaint afterwards, as in showSnapshot.
void AirQualityTile::setValues(const AirQualitySnapshot& snapshot)
{
    setTrailing(DateTexts::updatedText(snapshot.updated));
    m_aqi = snapshot.aqi;
    m_pillText = pillText(snapshot.category);
    const QString number = QString::number(snapshot.aqi);
    m_value.text = number;
    // Fitted from the full-size font and not from the last result, so the number grows back when
    // it goes from three digits to two.
    m_value.font = fittedToWidth(m_valueFont, number, ringTextWidth);
    const QString advice = AirQualityTile::advice(snapshot.aqi);
    m_advice.text = advice;
    m_adviceToolTip = snapshot.category + QStringLiteral(": ") + advice;
    const double readings[] = {snapshot.pm25, snapshot.pm10, snapshot.ozone, snapshot.no2};
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i].value.text = QString::number(readings[i], 'f', 1);
    // Unchanged values cause no repaint of the sparkline.
    if (m_sparkline && snapshot.trend && m_sparkline->values != *snapshot.trend) {
        m_sparkline->values = *snapshot.trend;
        m_sparkline->update();
    }
    setAccessibleDescription(pillAccessibleName(m_pillText));
}

// Returns false, with the tile untouched, when the snapshot doesn't fit the way the tile was
// built. Going from 60 to 70 stays within a band and is shown in place; going from 48 to 52
// changes the colour and is refused.
bool AirQualityTile::showSnapshot(const AirQualitySnapshot& snapshot)
{
    const TintColor band = color(snapshot.aqi);
    if (band.token() != m_band.token() || band.resolve() != m_band.resolve() ||
        hasTrend(snapshot) != (m_sparkline != nullptr))
        return false;
    // The copies must be taken before setValues. The pointers lead to the tile's own labels, so
    // after the update the same list gives the new state to compare with.
    const std::vector<const PaintedText*> texts = labels();
    const std::vector<PaintedText> before = copiesOf(texts);
    const qint64 aqi = m_aqi;
    const QString pill = m_pillText;
    const QRectF pillFrame = m_layout.pill, ring = m_layout.ring;

    setValues(snapshot);
    layoutContent(contentRect());

    QRegion changed = changedArea(before, texts);
    // The ring and its stroke lie inside its square.
    if (aqi != m_aqi || ring != m_layout.ring)
        changed += (ring | m_layout.ring).adjusted(-1, -1, 1, 1).toAlignedRect();
    // Takes in the old frame as well as the new one, so that a pill that gets narrower leaves
    // nothing of its former edge behind.
    if (pill != m_pillText || pillFrame != m_layout.pill)
        changed += (pillFrame | m_layout.pill).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    return true;
}

// The limits are inclusive: 100 still gives warning, 101 gives pulse. The constructor copies the
// result into the number and the sparkline, which is why showSnapshot can't just switch it.
TintColor AirQualityTile::color(qint64 aqi)
{
    if (aqi <= 50)
        return PaletteToken::up;
    if (aqi <= 100)
        return PaletteToken::warning;
    if (aqi <= 150)
        return PaletteToken::pulse;
    if (aqi <= 200)
        return PaletteToken::down;
    if (aqi <= 300)
        return PaletteToken::system;
    // The palette has no brown; this is the desktop's usual brown.
    return QColor(162, 132, 94);
}

// Shares the first four limits with color but stops there: above 200 the text stays the same while
// the colour changes once more after 300.
QString AirQualityTile::advice(qint64 aqi)
{
    if (aqi <= 50)
        return QStringLiteral("Good — enjoy the outdoors.");
    if (aqi <= 100)
        return QStringLiteral("Sensitive groups: limit prolonged exertion.");
    if (aqi <= 150)
        return QStringLiteral("Sensitive groups: reduce outdoor exertion.");
    if (aqi <= 200)
        return QStringLiteral("Everyone: reduce outdoor exertion.");
    return QStringLiteral("Avoid outdoor exertion.");
}

// The two short forms need an exact match, including case; other categories are put in capitals,
// so "Moderate" becomes "MODERATE".
QString AirQualityTile::pillText(const QString& category)
{
    if (category == QLatin1String("Unhealthy for sensitive groups"))
        return QStringLiteral("SENSITIVE");
    if (category == QLatin1String("Very unhealthy"))
        return QStringLiteral("VERY BAD");
    return category.toUpper();
}

// Turns the capitals back into words for screen readers: "VERY BAD" becomes "Very Bad".
QString AirQualityTile::pillAccessibleName(const QString& pillText)
{
    QString result = pillText.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

// The ring is full at 300 and stays full above it; 150 fills half, and a negative index counts as
// zero.
qreal AirQualityTile::ringFraction(qint64 aqi)
{
    return std::clamp(qreal(aqi) / 300, qreal(0), qreal(1));
}

// Used both to measure the pill in layoutContent and to draw it in paintPill. The two must agree,
// letter spacing included, or the text no longer fits the width worked out for it.
QFont AirQualityTile::pillFont()
{
    QFont font = Typography::heading(8.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return font;
}

// Depends on its arguments alone, and returns the frames without touching the tile. The sparkline
// and its caption get a frame just when hasTrend is set.
AirQualityTile::Layout AirQualityTile::layout(const QRectF& r, const Heights& h, bool hasTrend)
{
    Layout l;
    l.ring = QRectF(r.left(), r.top(), 100, 100);
    l.value = QRectF(r.left(), r.top() + 18, 100, h.value);
    l.caption = QRectF(r.left(), l.value.bottom() - 2, 100, h.caption);
    // The text gets 9 units of room on each side: a width of 60.3 is rounded up to 61 and gives a
    // pill of 79. At the limit of 150, paintPill shortens the text instead.
    l.pill = QRectF(r.left(), l.caption.bottom() + 8,
                    std::min(std::ceil(h.pillTextWidth) + 18, qreal(150)), 20);

    // The readings start 18 to the right of the ring, which is 100 wide.
    const qreal left = r.left() + 118;
    const qreal available = std::max(r.right() - left, qreal(0));
    const qreal column = available * 0.5;
    const qreal pitch = h.statValue + h.statName + 10;
    // Fills a grid of two by two, row by row: i = 3 gives column 1 and row 1, the lower right.
    for (std::size_t i = 0; i < 4; ++i) {
        const qreal x = left + qreal(i % 2) * column;
        const qreal y = r.top() + qreal(i / 2) * pitch;
        l.statValues[i] = QRectF(x, y, column - 8, h.statValue);
        l.statNames[i] = QRectF(x, y + h.statValue + 1, column - 8, h.statName);
    }
    l.unit = QRectF(left, r.top() + 2 * pitch, available, h.unit);

    // With a trend, the lower part is stacked upwards from the bottom edge. For a bottom at 300
    // and advice 14 high, the advice starts at 286 and the sparkline runs from 250 to 280, with
    // its caption ending at 248. Without one, the advice sits at a fixed distance from the top.
    if (hasTrend) {
        l.advice = QRectF(r.left(), r.bottom() - h.advice, r.width(), h.advice);
        l.sparkline = QRectF(r.left(), l.advice.top() - 6 - 30, r.width(), 30);
        l.trendCaption =
            QRectF(r.left(), l.sparkline->top() - 2 - h.trendCaption, r.width(), h.trendCaption);
    } else {
        l.advice = QRectF(r.left(), r.top() + 140, r.width(), h.advice);
    }
    return l;
}

// Both painting and the comparison in showSnapshot go through this list, so a label left out would
// be neither drawn nor refreshed. The order must be the same on each call, since the copies are
// matched to it.
std::vector<const PaintedText*> AirQualityTile::labels() const
{
    std::vector<const PaintedText*> result{&m_value, &m_caption, &m_unit, &m_advice};
    for (const Stat& stat : m_stats) {
        result.push_back(&stat.value);
        result.push_back(&stat.name);
    }
    if (m_trendCaption)
        result.push_back(&*m_trendCaption);
    return result;
}

void AirQualityTile::layoutContent(QRect rect)
{
    Heights h;
    h.value = m_valueHeight;
    h.caption = m_caption.naturalHeight();
    // The rows are as high as the readings at their full size: the sizes fitted to the columns
    // at the last layout would move them at each layout again.
    h.statValue = lineHeight(m_stats[0].valueFont);
    h.statName = lineHeight(m_stats[0].nameFont);
    h.unit = m_unit.naturalHeight();
    h.advice = m_advice.naturalHeight();
    h.trendCaption = m_trendCaption ? m_trendCaption->naturalHeight() : 0;
    // Must see the current pill text, which is why setValues runs before the layout.
    h.pillTextWidth = textWidth(pillFont(), m_pillText);
    m_layout = layout(QRectF(rect), h, m_sparkline != nullptr);

    m_value.frame = m_layout.value;
    m_caption.frame = m_layout.caption;
    for (std::size_t i = 0; i < 4; ++i) {
        Stat& stat = m_stats[i];
        stat.value.frame = m_layout.statValues[i];
        stat.name.frame = m_layout.statNames[i];
        // Fits from the full-size font each time, so the text can grow again when the column gets
        // wider.
        stat.value.fitWidth(stat.valueFont);
        stat.name.fitWidth(stat.nameFont);
    }
    m_unit.frame = m_layout.unit;
    m_advice.frame = m_layout.advice;
    if (m_trendCaption && m_layout.trendCaption)
        m_trendCaption->frame = *m_layout.trendCaption;
    if (m_sparkline && m_layout.sparkline)
        m_sparkline->setGeometry(m_layout.sparkline->toRect());
}

void AirQualityTile::paintRing(QPainter& painter) const
{
    // The stroke is 6 wide and centred on the circle, so it reaches 3 outwards: an inset of 5
    // leaves 2 free inside the square. For a ring of 100 the radius is 45 and the outer edge lies
    // at 48.
    const QRectF circle = m_layout.ring.adjusted(5, 5, -5, -5);
    const qreal radius = std::min(circle.width(), circle.height()) / 2;
    // An empty ring frame gives a radius of -5 after the inset; nothing is drawn then.
    if (!(radius > 0))
        return;
    const QRectF square(circle.center().x() - radius, circle.center().y() - radius, 2 * radius,
                        2 * radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::track(), 6));
    painter.drawEllipse(square);
    const qreal fraction = ringFraction(m_aqi);
    if (fraction > 0) {
        // From twelve o'clock, clockwise.
        QPainterPath arc;
        // Moves to the start of the arc first; otherwise arcTo would join it to the path's origin
        // with a straight line.
        arc.arcMoveTo(square, 90);
        // Qt counts angles anticlockwise from three o'clock, hence the start at 90 and the
        // negative sweep. An index of 75 sweeps -90 degrees and ends at three o'clock.
        arc.arcTo(square, 90, -360 * fraction);
        painter.setPen(QPen(m_band.resolve(), 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arc);
    }
}

void AirQualityTile::paintPill(QPainter& painter) const
{
    QColor fill = m_band.resolve();
    fill.setAlphaF(0.16f);
    QPainterPath path;
    path.addRoundedRect(m_layout.pill, 10, 10);
    // The pill sits on the ring's lower edge: laid on the tile's own fill, the ring does not
    // show through its tint.
    painter.fillPath(path, Palette::tileFill());
    painter.fillPath(path, fill);
    const QFont font = pillFont();
    painter.setFont(font);
    painter.setPen(m_band.resolve());
    painter.drawText(
        m_layout.pill, Qt::AlignCenter,
        QFontMetricsF(font).elidedText(m_pillText, Qt::ElideRight, m_layout.pill.width()));
}

// The order is the stacking: the pill has to come after the ring it covers, and the labels after
// both.
void AirQualityTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRing(painter);
    paintPill(painter);
    for (const PaintedText* label : labels())
        label->paint(painter);
}

bool AirQualityTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The help position and the frame are both in the tile's coordinates. Elsewhere on the
        // tile the event goes on to TileView, so a tooltip handled there still works.
        if (m_advice.frame.contains(help->pos())) {
            // The rectangle passed along makes Qt hide the tooltip once the pointer leaves the
            // advice line.
            QToolTip::showText(help->globalPos(), m_adviceToolTip, this, m_advice.frame.toRect());
            return true;
        }
    }
    return TileView::event(event);
}
