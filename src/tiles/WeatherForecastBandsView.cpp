/*
 * Draws one row per day, with the temperature ranges on a scale that all rows share. rows() is the
 * single source of the layout: painting, the report of drawn parts and the comparison in setDays()
 * all go through it. Since one day's extreme temperature can move the scale, a change to that day
 * can shift the segments of the others. m_days holds at most maxDays entries, cut in the
 * constructor and in setDays(), and its indices match those of the rows.
 */
#include "WeatherForecastBandsView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "tiles/PaintedText.h"
#include "tiles/WeatherCode.h"

#include <QEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace {

// The band texts have fixed sizes: the outlook does not grow with the text offset.
PaintedText nameText(const DayForecast& day, std::size_t index)
{
    // The position decides what counts as today, here and in dayName(); the date is not compared
    // with the clock.
    const bool today = index == 0;
    return PaintedText(WeatherForecastBandsView::dayName(day, index),
                       Fonts::font(FontDesign::plain, 12, today ? QFont::DemiBold : QFont::Medium),
                       today ? PaletteToken::textPrimary : PaletteToken::textSecondary,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

PaintedText lowText(const DayForecast& day)
{
    return PaintedText(QString::number(day.low) + QStringLiteral("°"),
                       Fonts::font(FontDesign::plain, 12, QFont::Medium),
                       PaletteToken::textTertiary, Qt::AlignRight | Qt::AlignVCenter);
}

PaintedText highText(const DayForecast& day)
{
    return PaintedText(QString::number(day.high) + QStringLiteral("°"),
                       Fonts::font(FontDesign::plain, 12, QFont::DemiBold),
                       PaletteToken::textPrimary, Qt::AlignRight | Qt::AlignVCenter);
}

std::vector<DayForecast> firstDays(const std::vector<DayForecast>& days)
{
    // The smaller of the two counts keeps the end iterator within the vector when fewer than
    // maxDays days come in.
    return {days.begin(), days.begin() + std::ptrdiff_t(std::min(
                                             days.size(), WeatherForecastBandsView::maxDays))};
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

WeatherForecastBandsView::WeatherForecastBandsView(const std::vector<DayForecast>& days,
                                                   QWidget* parent)
    : QWidget(parent), m_days(firstDays(days))
{
}

void WeatherForecastBandsView::setDays(const std::vector<DayForecast>& days)
{
    std::vector<DayForecast> next = firstDays(days);
    // Both layouts use the present size, so a segment differs between them only through the
    // temperatures. This has to happen before m_days is replaced.
    const std::vector<Row> before = rows(size(), m_days), after = rows(size(), next);
    if (before.size() != after.size()) {
        m_days = std::move(next);
        update();
        return;
    }
    // These four fields are what a row's texts, symbol and segment are made from; a new field that
    // gets drawn must be compared here too.
    const auto same = [](const DayForecast& a, const DayForecast& b) {
        return a.date == b.date && a.code == b.code && a.high == b.high && a.low == b.low;
    };
    QRegion changed;
    // A day with the same values is still drawn again if its segment moved with the scale. The
    // row's rectangle is rounded outwards, since its height may be a fraction: 100 points over
    // seven days give about 14.3 each.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (!same(m_days[i], next[i]) || before[i].segment != after[i].segment)
            changed += after[i].row.toAlignedRect();
    m_days = std::move(next);
    if (!changed.isEmpty())
        update(changed);
}

QString WeatherForecastBandsView::dayName(const DayForecast& day, std::size_t index)
{
    if (index == 0)
        return QStringLiteral("Today");
    // Taken in the computer's own time zone and the default locale. Both sides number the weekdays
    // from Monday as 1 to Sunday as 7.
    return QLocale().dayName(day.date.toLocalTime().date().dayOfWeek(), QLocale::ShortFormat);
}

std::vector<WeatherForecastBandsView::Row>
WeatherForecastBandsView::rows(const QSizeF& size, const std::vector<DayForecast>& days)
{
    std::vector<Row> result;
    const std::size_t n = days.size();
    // Leaves before the height is divided by the number of days and before front() is read.
    if (n == 0)
        return result;
    const qreal w = size.width();
    const qreal h = size.height() / qreal(n);
    qint64 lo = days.front().low, hi = days.front().high;
    for (const DayForecast& day : days) {
        lo = std::min(lo, day.low);
        hi = std::max(hi, day.high);
    }
    // Two degrees of room on each side keep the coldest low and the warmest high off the track's
    // ends. A week from 10 to 20 degrees is drawn on a scale from 8 to 22, a span of 14.
    lo -= 2;
    hi += 2;
    const qreal span = qreal(std::max(hi - lo, qint64(1)));
    // The name, symbol and low take up 116 points on the left, the high 40 on the right. A view
    // 300 wide leaves a track of 144; below a width of 196 the track stays at 40.
    const qreal a = std::max(w - 116 - 40, qreal(40));

    for (std::size_t i = 0; i < n; ++i) {
        const DayForecast& day = days[i];
        Row row;
        row.row = QRectF(0, qreal(i) * h, w, h);
        const qreal m = row.row.center().y();
        row.name = QRectF(4, m - 8, 46, 16);
        row.symbol = QRectF(58, m - 6.5, 13, 13);
        row.low = QRectF(78, m - 8, 30, 16);
        row.track = QRectF(116, m - 2, a, 4);
        // On the scale from 8 to 22, a day from 12 to 20 runs from 4/14 to 12/14. On a track of
        // 144 its segment starts about 41 points in and is about 82 long.
        const qreal s = qreal(day.low - lo) / span, e = qreal(day.high - lo) / span;
        // At least 6 points long, so that a day whose low equals its high still shows a mark.
        row.segment = QRectF(116 + a * s, m - 2, std::max((e - s) * a, qreal(6)), 4);
        row.high = QRectF(w - 38, m - 8, 34, 16);
        result.push_back(row);
    }
    return result;
}

std::vector<std::pair<QString, QRectF>> WeatherForecastBandsView::drawnParts() const
{
    std::vector<std::pair<QString, QRectF>> parts;
    const auto all = rows(size(), m_days);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = all[i];
        const QString n = QStringLiteral(" ") + QString::number(i);
        PaintedText name = nameText(m_days[i], i), low = lowText(m_days[i]),
                    high = highText(m_days[i]);
        // The frame has to be set before inkRect() is asked for, as it places the text within the
        // row.
        name.frame = row.name;
        low.frame = row.low;
        high.frame = row.high;
        parts.emplace_back(QStringLiteral("band name") + n, name.inkRect());
        parts.emplace_back(QStringLiteral("band symbol") + n, row.symbol);
        parts.emplace_back(QStringLiteral("band low") + n, low.inkRect());
        // The segment is not listed separately, because painting clips it to the track.
        parts.emplace_back(QStringLiteral("band track") + n, row.track);
        parts.emplace_back(QStringLiteral("band high") + n, high.inkRect());
    }
    return parts;
}

void WeatherForecastBandsView::paintEvent(QPaintEvent*)
{
    const auto all = rows(size(), m_days);
    if (all.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read from the palette at each paint, so a repaint is enough to pick up new colours.
    const QColor from = withAlpha(Palette::weather(), 0.85);
    const QColor to = withAlpha(Palette::launch(), 0.92);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = all[i];
        const DayForecast& day = m_days[i];
        if (i == 0) {
            QPainterPath highlight;
            highlight.addRoundedRect(row.row.adjusted(0, 1, 0, -1), 7, 7);
            painter.fillPath(highlight, Palette::rowHover());
        }
        PaintedText name = nameText(day, i);
        name.frame = row.name;
        name.paint(painter);

        const int code = int(day.code);
        Symbols::paint(painter, row.symbol, WeatherCode::symbol(code), 12, QFont::DemiBold,
                       weatherTint(code));

        PaintedText low = lowText(day);
        low.frame = row.low;
        low.paint(painter);

        QPainterPath track;
        track.addRoundedRect(row.track, 2, 2);
        painter.fillPath(track, Palette::track());
        // The gradient spans the segment rather than the track, so each day shows the full run of
        // colours however short its range is.
        QLinearGradient warm(row.segment.topLeft(), row.segment.topRight());
        warm.setColorAt(0, from);
        warm.setColorAt(1, to);
        // The clip cuts off a segment that its minimum length pushes past the track's end. Without
        // the restore, the high and the rows after it would be clipped to this track as well.
        painter.save();
        painter.setClipPath(track);
        painter.fillRect(row.segment, warm);
        painter.restore();

        PaintedText high = highText(day);
        high.frame = row.high;
        high.paint(painter);
    }
}

void WeatherForecastBandsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
