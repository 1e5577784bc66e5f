/*
 * Paints the current conditions of one place straight onto the tile and leaves the outlook to
 * child day columns, with a child hairline above them. Texts get their fonts and colours once at
 * construction; later only their strings, frames and alignment change. Static arrange functions
 * turn measured text sizes into rectangles without touching any widget. A new snapshot therefore
 * runs in a set order: copy the old state, fill in the values, lay out, then repaint where old and
 * new differ. Day columns make that comparison for themselves, and their number stays fixed for
 * the life of the tile.
 */
#include "WeatherTile.h"

#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"
#include "tiles/WeatherCode.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

QString degrees(qint64 value)
{
    return QString::number(value) + QStringLiteral("°");
}

// Rounds the edges, not the width, so neighbours that share an edge still meet without a gap or
// overlap. Columns 33.4 wide have edges 0, 33.4, 66.8 and 100.2, which become 0, 33, 67 and 100:
// widths of 33, 34 and 33.
QRect snapped(const QRectF& rect)
{
    const int left = int(std::round(rect.left()));
    const int top = int(std::round(rect.top()));
    return QRect(left, top, int(std::round(rect.right())) - left,
                 int(std::round(rect.bottom())) - top);
}

} // namespace

WeatherDayView::WeatherDayView(const DayForecast& day, QWidget* parent) : QWidget(parent)
{
    m_weekday = PaintedText::atTop(QString(), Typography::body(11, QFont::DemiBold),
                                   PaletteToken::textSecondary, Qt::AlignHCenter);
    m_high = PaintedText::atTop(QString(), Typography::digits(13, QFont::DemiBold),
                                PaletteToken::textPrimary, Qt::AlignHCenter);
    m_low = PaintedText::atTop(QString(), Typography::digits(11.5, QFont::Normal),
                               PaletteToken::textTertiary, Qt::AlignHCenter);
    setValues(day);
}

// Only stores the values and asks for no repaint. The constructor can use it directly, while
// setDay() adds the comparison and the update.
void WeatherDayView::setValues(const DayForecast& day)
{
    m_code = int(day.code);
    m_symbol = WeatherCode::symbol(m_code);
    // The weekday is read in the system's time zone, so the same instant can fall on another day
    // elsewhere.
    const QDate date = day.date.toLocalTime().date();
    m_weekday.text = QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    m_high.text = degrees(day.high);
    m_low.text = degrees(day.low);
}

void WeatherDayView::setDay(const DayForecast& day)
{
    // The old values have to be copied before setValues() overwrites them, or there would be
    // nothing to compare with.
    const int code = m_code;
    const QString weekday = m_weekday.text, high = m_high.text, low = m_low.text;
    setValues(day);
    // The texts keep their heights, so the parts keep their places.
    const Layout parts = currentLayout();
    // The icon is compared by code and not by symbol name, because its tint is chosen from the
    // code as well. If just the high goes from 20 to 21, the region holds the high's band alone.
    QRegion changed;
    for (const auto& [same, frame] :
         {std::pair(weekday == m_weekday.text, parts.weekday),
          std::pair(code == m_code, parts.icon), std::pair(high == m_high.text, parts.high),
          std::pair(low == m_low.text, parts.low)})
        if (!same)
            changed += frame.adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

// Stacks the parts from the top. With text heights 14, 16 and 14 in a width of 50, the weekday
// takes 0 to 14, the icon 18 to 37 at x 15.5, the high 42 to 58 and the low 59 to 73.
WeatherDayView::Layout WeatherDayView::arrange(qreal w, qreal weekdayHeight, qreal highHeight,
                                               qreal lowHeight)
{
    Layout parts;
    parts.weekday = QRectF(0, 0, w, weekdayHeight);
    parts.icon = QRectF((w - 19) / 2, weekdayHeight + 4, 19, 19);
    parts.high = QRectF(0, parts.icon.bottom() + 5, w, highHeight);
    parts.low = QRectF(0, parts.high.bottom() + 1, w, lowHeight);
    return parts;
}

qreal WeatherDayView::naturalHeight() const
{
    // The icon and gaps in arrange() come to 4 + 19 + 5 + 1 = 29, so 33 leaves 4 points free under
    // the low. A change to those gaps has to be carried over here.
    return m_weekday.naturalHeight() + m_high.naturalHeight() + m_low.naturalHeight() + 33;
}

WeatherDayView::Layout WeatherDayView::currentLayout() const
{
    return arrange(width(), m_weekday.naturalHeight(), m_high.naturalHeight(),
                   m_low.naturalHeight());
}

void WeatherDayView::paintEvent(QPaintEvent*)
{
    const Layout parts = currentLayout();
    // Frames are set on copies, so the members hold no geometry that could go stale. The place
    // follows the width at each paint, and drawnParts() has to set the frames in the same way.
    PaintedText weekday = m_weekday, high = m_high, low = m_low;
    weekday.frame = parts.weekday;
    high.frame = parts.high;
    low.frame = parts.low;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    weekday.paint(painter);
    Symbols::paint(painter, parts.icon, m_symbol, 16.5, QFont::Normal, weatherTint(m_code));
    high.paint(painter);
    low.paint(painter);
}

void WeatherDayView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

QString WeatherTile::detailText(const WeatherSnapshot& s)
{
    return QStringLiteral("H ") + QString::number(s.high) + QStringLiteral("°   L ") +
           QString::number(s.low) + QStringLiteral("°   ·   Feels ") + QString::number(s.feels) +
           QStringLiteral("°");
}

QString WeatherTile::updatedText(const WeatherSnapshot& s)
{
    // Never later than now: a reading from before the clock was set back.
    const QDateTime updated = std::min(s.updated, TileClock::now());
    return QStringLiteral("Updated ") + ShortTime::text(updated.toLocalTime().time());
}

WeatherTile::WeatherTile(const WeatherSnapshot& s, const QString& placeName, QWidget* parent)
    : TileView(WidgetKind::weather, placeName, QStringLiteral("location.fill"), updatedText(s),
               Palette::token(PaletteToken::weather), TileMetrics::height(WidgetKind::weather),
               parent)
{
    setTrailingLabelGivesWay(true);
    m_temp = PaintedText::atTop(QString(), Typography::display(66, QFont::DemiBold),
                                PaletteToken::textPrimary);
    m_condition = PaintedText::atTop(QString(), Typography::body(13, QFont::Medium),
                                     PaletteToken::textPrimary);
    m_detail = PaintedText::atTop(QString(), Typography::digits(11, QFont::Normal),
                                  PaletteToken::textSecondary);
    m_humidity = PaintedText::atTop(QString(), Typography::body(9.5, QFont::Normal),
                                    PaletteToken::textTertiary, Qt::AlignRight);
    // These captions are never set again. Their order must match the values array in setValues(),
    // which fills the figures by index.
    const char* captions[3] = {"Feels", "Humidity", "Wind"};
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value = PaintedText::atTop(QString(), Typography::display(13, QFont::DemiBold),
                                              PaletteToken::textPrimary);
        m_stats[i].label =
            PaintedText::atTop(QString::fromLatin1(captions[i]).toUpper(),
                               Typography::body(8.5, QFont::DemiBold), PaletteToken::textTertiary);
    }

    // Until this pointer is set, layoutContent() returns at once. It is therefore created after
    // the texts that a layout measures.
    m_divider = new HairlineView(this);
    const std::size_t count = std::min(s.days.size(), maxDays);
    // The tile owns the columns as their Qt parent; the vector just keeps them in day order. Ten
    // forecast days give seven columns, three days give three.
    for (std::size_t i = 0; i < count; ++i)
        m_dayViews.push_back(new WeatherDayView(s.days[i], this));
    setValues(s);
}

// Needs at least as many days in the snapshot as there are day views, since they are indexed
// without a check. The constructor builds the views from the same snapshot, and showSnapshot()
// compares the counts first. The tile's own texts are neither laid out nor repainted here.
void WeatherTile::setValues(const WeatherSnapshot& s)
{
    setTrailing(updatedText(s));
    m_code = int(s.code);
    m_symbol = WeatherCode::symbol(m_code);
    m_temp.text = degrees(s.temp);
    m_condition.text = WeatherCode::label(m_code);
    m_detail.text = detailText(s);
    const QString wind = QString::number(s.windValue) + QLatin1Char(' ') + s.windUnit;
    m_humidity.text = QString::number(s.humidity) + QStringLiteral("% humidity · ") + wind;
    const QString values[3] = {degrees(s.feels), QString::number(s.humidity) + QLatin1Char('%'),
                               wind};
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i].value.text = values[i];
    for (std::size_t i = 0; i < m_dayViews.size(); ++i)
        m_dayViews[i]->setDay(s.days[i]);
}

bool WeatherTile::showSnapshot(const WeatherSnapshot& s)
{
    // Checked before anything is stored, so a refused snapshot leaves the tile as it was.
    if (std::min(s.days.size(), maxDays) != m_dayViews.size())
        return false;
    // The captions never change their text but are listed too, because the figures can move down
    // when the humidity line changes its place.
    std::vector<const PaintedText*> texts{&m_temp, &m_condition, &m_detail, &m_humidity};
    for (const Stat& stat : m_stats) {
        texts.push_back(&stat.value);
        texts.push_back(&stat.label);
    }
    // The pointers lead to the live texts, so copies are needed to keep the old strings and frames
    // past the next two calls.
    const std::vector<PaintedText> before = copiesOf(texts);
    const int code = m_code;
    const QRectF icon = m_iconFrame;

    setValues(s);
    // Has to follow setValues(), because the layout measures the new strings, and precede the
    // comparison, which needs the new frames.
    layoutContent(contentRect());

    QRegion changed = changedArea(before, texts);
    // Joins the old and new frames, so a moved icon is also erased where it stood.
    if (code != m_code || icon != m_iconFrame)
        changed += (icon | m_iconFrame).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    return true;
}

// The first statistic speaks for all three, as they share their fonts. The day heights must stay
// one per view, because layoutContent() indexes the resulting frames by view.
WeatherTile::Metrics WeatherTile::metrics() const
{
    Metrics m;
    m.temp = m_temp.naturalSize();
    m.condition = m_condition.naturalSize();
    m.detail = m_detail.naturalSize();
    m.humidityHeight = m_humidity.naturalHeight();
    m.humidityWidth = m_humidity.naturalWidth();
    m.statValueHeight = m_stats[0].value.naturalHeight();
    m.statCaptionHeight = m_stats[0].label.naturalHeight();
    for (const WeatherDayView* day : m_dayViews)
        m.dayHeights.push_back(day->naturalHeight());
    return m;
}

WeatherTile::Layout WeatherTile::arrange(const QRectF& r, const Metrics& m)
{
    Layout parts;
    parts.temp = QRectF(QPointF(r.left(), r.top() + 2), m.temp);
    parts.condition = QRectF(QPointF(r.left(), parts.temp.bottom() + 2), m.condition);
    parts.detail = QRectF(QPointF(r.left(), parts.condition.bottom() + 4), m.detail);
    parts.icon = QRectF(r.right() - 48, r.top() + 2, 48, 48);
    // Right-aligned under the icon, in at most 230 points and never reaching back over the
    // temperature or out of the content.
    const qreal beside = std::min(r.width() - m.temp.width() - 12, qreal(230));
    parts.humidity = QRectF(r.right() - std::max(beside, qreal(0)), r.top() + 54,
                            std::max(beside, qreal(0)), m.humidityHeight);
    qreal below = parts.detail.bottom() + 16;
    // Beside a wide temperature a narrow tile has no room for the line: it goes under the
    // detail line instead, left-aligned, and the figures move down for it.
    if (m.humidityWidth > beside) {
        parts.humidity = QRectF(r.left(), parts.detail.bottom() + 4, r.width(), m.humidityHeight);
        below = parts.humidity.bottom() + 12;
    }

    const qreal top = std::max(r.top() + 118, below);
    const qreal column = r.width() / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        const qreal x = r.left() + qreal(i) * column;
        parts.statValues[i] = QRectF(x, top, column - 10, m.statValueHeight);
        parts.statCaptions[i] =
            QRectF(x, top + m.statValueHeight + 1, column - 10, m.statCaptionHeight);
    }

    // The tallest column sets the height for all. The empty case needs its own value, since the
    // maximum of an empty list cannot be dereferenced, and the divider still gets a place.
    const qreal rowHeight =
        m.dayHeights.empty() ? 70 : *std::max_element(m.dayHeights.begin(), m.dayHeights.end());
    // Divider and days are measured up from the bottom, the figures down from the top. Nothing
    // here ties the two together, so the content height has to leave room for both.
    parts.divider = QRectF(r.left(), r.bottom() - rowHeight - 18, r.width(), 1);
    const std::size_t n = m.dayHeights.size();
    const qreal dayWidth = n > 1 ? r.width() / qreal(n) : r.width();
    for (std::size_t i = 0; i < n; ++i)
        parts.days.emplace_back(r.left() + qreal(i) * dayWidth, r.bottom() - rowHeight, dayWidth,
                                rowHeight);
    return parts;
}

void WeatherTile::layoutContent(QRect rect)
{
    if (!m_divider)
        return; // still being built
    // As QRectF, its right and bottom are the true edges of the content.
    const Layout parts = arrange(QRectF(rect), metrics());
    m_temp.frame = parts.temp;
    m_condition.frame = parts.condition;
    m_detail.frame = parts.detail;
    m_iconFrame = parts.icon;
    m_humidity.frame = parts.humidity;
    // Below the detail line it starts at the content's left edge; beside the temperature it
    // ends at the right one.
    m_humidity.alignment =
        parts.humidity.left() <= QRectF(rect).left() ? Qt::AlignLeft : Qt::AlignRight;
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value.frame = parts.statValues[i];
        m_stats[i].label.frame = parts.statCaptions[i];
    }
    // Child widgets take whole-pixel geometry, while the texts painted by the tile keep their
    // fractional frames.
    m_divider->setGeometry(snapped(parts.divider));
    for (std::size_t i = 0; i < m_dayViews.size(); ++i)
        m_dayViews[i]->setGeometry(snapped(parts.days[i]));
}

void WeatherTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the content lands on top of it. The divider and day
    // columns are widgets and paint themselves.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_temp.paint(painter);
    m_condition.paint(painter);
    m_detail.paint(painter);
    Symbols::paint(painter, m_iconFrame, m_symbol, 42, QFont::Normal, weatherTint(m_code));
    m_humidity.paint(painter);
    for (const Stat& stat : m_stats) {
        stat.value.paint(painter);
        stat.label.paint(painter);
    }
}

std::vector<std::pair<QString, QRectF>> WeatherTile::drawnParts() const
{
    std::vector<std::pair<QString, QRectF>> parts = {
        {QStringLiteral("temp"), m_temp.inkRect()},
        {QStringLiteral("condition"), m_condition.inkRect()},
        {QStringLiteral("detail"), m_detail.inkRect()},
        {QStringLiteral("icon"), m_iconFrame},
        {QStringLiteral("humidity"), m_humidity.inkRect()},
        {QStringLiteral("divider"), QRectF(m_divider->geometry())},
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        const QString n = QString::number(i);
        parts.emplace_back(QStringLiteral("stat value ") + n, m_stats[i].value.inkRect());
        parts.emplace_back(QStringLiteral("stat caption ") + n, m_stats[i].label.inkRect());
    }
    for (std::size_t i = 0; i < m_dayViews.size(); ++i) {
        const WeatherDayView* day = m_dayViews[i];
        // A column's layout is in its own coordinates, so each of its rectangles is moved by the
        // column's position to match the tile's.
        const QPointF origin = day->pos();
        const WeatherDayView::Layout layout = day->currentLayout();
        PaintedText weekday = day->weekdayLabel(), high = day->highLabel(), low = day->lowLabel();
        weekday.frame = layout.weekday;
        high.frame = layout.high;
        low.frame = layout.low;
        const QString n = QStringLiteral(" ") + QString::number(i);
        parts.emplace_back(QStringLiteral("weekday") + n, weekday.inkRect().translated(origin));
        parts.emplace_back(QStringLiteral("day icon") + n, layout.icon.translated(origin));
        parts.emplace_back(QStringLiteral("high") + n, high.inkRect().translated(origin));
        parts.emplace_back(QStringLiteral("low") + n, low.inkRect().translated(origin));
    }
    return parts;
}
