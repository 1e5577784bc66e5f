/*
 * Builds the moon tile once and then refreshes it in place. The constructor creates the labels,
 * the metrics and the day views that the configuration asks for, and setValues fills them from a
 * snapshot. layoutContent measures the texts, lets the static layout compute the rectangles and
 * hands these out. showSnapshot runs the same two steps for a later reading and repaints the
 * labels that differ, while the disc views decide about their own repaint.
 */
#include "MoonTile.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "services/MoonService.h"
#include "tiles/MoonDiscView.h"
#include "tiles/TileClock.h"

#include <QLocale>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

QString percentText(double illumination)
{
    return QString::number(MoonTile::percent(illumination)) + QStringLiteral("%");
}

} // namespace

MoonMiniDayView::MoonMiniDayView(const MoonDay& day, QWidget* parent)
    : QWidget(parent), m_disc(new MoonDiscView(day.phase, day.illumination, false, this))
{
    m_label = PaintedText(QString(), Typography::body(8, QFont::DemiBold),
                          PaletteToken::textTertiary, Qt::AlignHCenter);
    // The disc already holds these values, so this call only fills in the label and the tooltip.
    setValues(day);
}

void MoonMiniDayView::setValues(const MoonDay& day)
{
    const QDateTime date = TileClock::local(day.date);
    // Both moments are converted to local time first, so "TODAY" follows the local calendar day.
    const bool today = date.date() == TileClock::local(TileClock::now()).date();
    m_label.text = today
                       ? QStringLiteral("TODAY")
                       : QLocale().dayName(date.date().dayOfWeek(), QLocale::ShortFormat).toUpper();
    m_label.color = today ? PaletteToken::moon : PaletteToken::textTertiary;
    m_disc->update(day.phase, day.illumination);
    setToolTip(MoonService::name(day.phase) + QStringLiteral(" · ") +
               percentText(day.illumination) + QStringLiteral(" lit"));
}

void MoonMiniDayView::setDay(const MoonDay& day)
{
    // setValues overwrites the label, so a copy is needed to find out what changed. The frame
    // stays as it is, since it spans the full width whatever the text.
    const PaintedText label = m_label;
    setValues(day);
    const QRectF changed = changedArea(label, m_label);
    if (!changed.isEmpty())
        update(changed.toAlignedRect());
}

void MoonMiniDayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal w = width();
    m_disc->setGeometry(QRectF((w - 20) / 2, 0, 20, 20).toRect());
    // The label starts 2 below the 20-high disc. The strip height in MoonTile::layout is the
    // label's height plus 24, which covers these 22 and leaves 2 spare.
    m_label.frame = QRectF(0, 22, w, m_label.naturalHeight());
}

void MoonMiniDayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_label.paint(painter);
}

MoonTile::MoonTile(const MoonSnapshot& snapshot, const MoonConfig& config, QWidget* parent)
    : TileView(WidgetKind::moon, QStringLiteral("Moon"), QStringLiteral("moon.stars.fill"),
               DateTexts::updatedText(snapshot.updated), PaletteToken::moon,
               TileMetrics::height(WidgetKind::moon), parent),
      m_config(config),
      m_disc(new MoonDiscView(snapshot.phase, snapshot.illumination, config.showsCycleRing, this))
{
    setTrailingLabelGivesWay(true);
    using T = PaletteToken;
    m_phase = PaintedText(QString(), Typography::display(17, QFont::DemiBold), T::textPrimary);
    m_percent = PaintedText(QString(), Typography::display(42, QFont::DemiBold), T::moon);
    m_caption = PaintedText(QStringLiteral("ILLUMINATED"), Typography::body(8.5, QFont::DemiBold),
                            T::textTertiary);

    const QFont captionFont = Typography::body(8.5, QFont::DemiBold);
    // The metrics are added in the order age, next full, next new, trend. setValues builds its
    // values under the same switches and pairs them by index, so a new metric needs the same place
    // in both.
    auto addMetric = [&](const QFont& font, const QString& caption) {
        m_metrics.push_back({PaintedText(QString(), font, T::textPrimary),
                             PaintedText(caption, captionFont, T::textTertiary), QString(),
                             QString(), font});
    };
    const QFont eventFont = Typography::body(11.5, QFont::DemiBold);
    if (config.showsAge)
        addMetric(Typography::display(14, QFont::DemiBold), QStringLiteral("AGE"));
    if (config.showsNextEvents) {
        addMetric(eventFont, QStringLiteral("NEXT FULL"));
        addMetric(eventFont, QStringLiteral("NEXT NEW"));
    }
    if (config.showsTrend)
        addMetric(eventFont, QStringLiteral("TREND"));

    for (std::size_t i = 0; i < weekCount(snapshot); ++i)
        m_weekViews.push_back(new MoonMiniDayView((*snapshot.week)[i], this));
    setValues(snapshot);
}

std::size_t MoonTile::weekCount(const MoonSnapshot& snapshot) const
{
    if (!m_config.showsWeekStrip || !snapshot.week)
        return 0;
    // At most seven days are shown: a week of nine entries gives seven views, one of five gives
    // five.
    return std::min(snapshot.week->size(), std::size_t(7));
}

void MoonTile::setValues(const MoonSnapshot& snapshot)
{
    setTrailing(DateTexts::updatedText(snapshot.updated));
    m_disc->update(snapshot.phase, snapshot.illumination);
    m_phase.text = snapshot.phaseName;
    m_percent.text = percentText(snapshot.illumination);

    // The value of each metric and, in a narrow column, the date without the countdown.
    std::vector<std::pair<QString, QString>> values;
    if (m_config.showsAge) {
        const QString age = QString::number(snapshot.ageDays, 'f', 1) + QStringLiteral(" days");
        values.emplace_back(age, age);
    }
    if (m_config.showsNextEvents) {
        for (const QDateTime& date : {snapshot.nextFull, snapshot.nextNew})
            values.emplace_back(eventText(date, m_config.showsCountdowns), eventText(date, false));
    }
    if (m_config.showsTrend) {
        // Uses the same limit of 0.5 as MoonDiscView::litPath, so the word agrees with the side
        // that is lit.
        const QString trend =
            snapshot.phase < 0.5 ? QStringLiteral("Waxing") : QStringLiteral("Waning");
        values.emplace_back(trend, trend);
    }
    // Each metric starts out with its full text; layoutContent must run afterwards to choose
    // between that and the brief one.
    for (std::size_t i = 0; i < m_metrics.size(); ++i) {
        m_metrics[i].full = values[i].first;
        m_metrics[i].brief = values[i].second;
        m_metrics[i].value.text = values[i].first;
    }
    // Reading the week without a check relies on the callers: the constructor makes as many views
    // as weekCount returns, and showSnapshot compares the two numbers first.
    for (std::size_t i = 0; i < m_weekViews.size(); ++i)
        m_weekViews[i]->setDay((*snapshot.week)[i]);
}

bool MoonTile::showSnapshot(const MoonSnapshot& snapshot)
{
    // Tested before anything is changed, so a refused snapshot leaves the tile as it was.
    if (weekCount(snapshot) != m_weekViews.size())
        return false;
    const std::vector<const PaintedText*> texts = labels();
    // labels returns pointers to the live members, so the old state has to be copied before
    // setValues writes to them.
    const std::vector<PaintedText> before = copiesOf(texts);

    setValues(snapshot);
    // Must come before the comparison: setValues has put back the full texts, and a metric shown
    // in its brief form would otherwise count as changed.
    layoutContent(contentRect());

    const QRegion changed = changedArea(before, texts);
    if (!changed.isEmpty())
        update(changed);
    return true;
}

QString MoonTile::eventText(const QDateTime& date, bool countdowns)
{
    const QLocale locale;
    const QDateTime local = TileClock::local(date);
    const QString dateText = locale.toString(local.date(), DateTexts::monthDayPattern(locale));
    if (!countdowns)
        return dateText;
    // Whole days elapsed from now, at the same time of day, not calendar dates crossed.
    const QDateTime now = TileClock::local(TileClock::now());
    // daysTo counts calendar dates. From Mar 10 18:00 to Mar 15 09:00 it gives 5, but five days
    // from now is Mar 15 18:00, past the event, so the result is "In 4d". An event already past
    // shows 0 days.
    qint64 days = now.daysTo(local);
    if (days > 0 && now.addDays(days) > local)
        --days;
    return QStringLiteral("In ") + QString::number(std::max(days, qint64(0))) +
           QStringLiteral("d · ") + dateText;
}

qint64 MoonTile::percent(double illumination)
{
    return qint64(std::round(illumination * 100));
}

MoonTile::Layout MoonTile::layout(const QRectF& r, const Heights& h, int metricCount, int weekCount)
{
    Layout l;
    const bool strip = weekCount > 0;
    const qreal stripHeight = strip ? h.weekLabel + 24 : 0;
    const qreal available = strip ? r.height() - stripHeight - 22 : r.height() - 12;
    // The disc takes the smallest of 48 % of the width, a fixed cap and the height left, where the
    // height counts as at least 96.
    qreal disc =
        std::min({r.width() * 0.48, qreal(strip ? 132 : 176), std::max(available, qreal(96))});
    if (h.metricWidth > 0) {
        // For a width of 340, a disc of 132 and two columns of 110, needed is 232, so the disc
        // shrinks to 340 - 16 - 232 = 92. The text column is then 232 wide and each metric gets
        // exactly 110. Below 64 the disc stops shrinking and the columns become narrower than
        // asked.
        const qreal needed = metricCount > 1 ? 2 * h.metricWidth + 12 : h.metricWidth;
        disc = std::min(disc, std::max(r.width() - 16 - needed, qreal(64)));
    }
    l.disc = QRectF(r.left(), r.top(), disc, disc);

    const qreal x = l.disc.right() + 16;
    const qreal w = std::max(r.right() - x, qreal(0));
    l.phase = QRectF(x, r.top(), w, h.phase);
    l.percent = QRectF(x, l.phase.bottom() - 3, w, h.percent);
    l.caption = QRectF(x, l.percent.bottom() - 2, w, h.caption);

    if (metricCount > 0) {
        const int columns = metricCount == 1 ? 1 : 2;
        const qreal column = (w - 12 * (columns - 1)) / columns;
        const qreal pitch = h.metricValue + h.metricCaption + (strip ? 8 : 12);
        // Fills the grid row by row: with three metrics the third stands alone at the left of the
        // second row.
        for (int i = 0; i < metricCount; ++i) {
            const qreal cx = x + (i % columns) * (column + 12);
            const qreal cy = l.caption.bottom() + 8 + (i / columns) * pitch;
            l.metricValues.emplace_back(cx, cy, column, h.metricValue);
            l.metricCaptions.emplace_back(cx, cy + h.metricValue + 1, column, h.metricCaption);
        }
    }
    for (int i = 0; i < weekCount; ++i) {
        // The division is only reached with at least one day, so a count of 0 needs no test.
        const qreal cell = r.width() / weekCount;
        l.weekCells.emplace_back(r.left() + i * cell, r.bottom() - stripHeight, cell, stripHeight);
    }
    return l;
}

std::vector<const PaintedText*> MoonTile::labels() const
{
    // The order is the same at each call, which lets showSnapshot pair the old copies with the
    // current labels. The pointers into m_metrics stay valid because only the constructor adds to
    // it.
    std::vector<const PaintedText*> result{&m_phase, &m_percent, &m_caption};
    for (const Metric& metric : m_metrics) {
        result.push_back(&metric.value);
        result.push_back(&metric.caption);
    }
    return result;
}

void MoonTile::layoutContent(QRect rect)
{
    Heights h;
    h.phase = m_phase.naturalHeight();
    h.percent = m_percent.naturalHeight();
    h.caption = m_caption.naturalHeight();
    if (!m_metrics.empty()) {
        // At full size: the size fitted to the column at the last layout would move the rows
        // at each layout again.
        h.metricValue = lineHeight(m_metrics.front().font);
        // The first metric sets the row height for all of them; that is the age with its larger
        // font whenever it is shown.
        h.metricCaption = m_metrics.front().caption.naturalHeight();
    }
    for (const Metric& metric : m_metrics)
        h.metricWidth = std::max(h.metricWidth, std::ceil(textWidth(metric.font, metric.full)));
    for (const MoonMiniDayView* day : m_weekViews)
        h.weekLabel = std::max(h.weekLabel, day->label().naturalHeight());
    m_layout = layout(QRectF(rect), h, int(m_metrics.size()), int(m_weekViews.size()));

    m_disc->setGeometry(m_layout.disc.toRect());
    m_phase.frame = m_layout.phase;
    m_percent.frame = m_layout.percent;
    m_caption.frame = m_layout.caption;
    for (std::size_t i = 0; i < m_metrics.size(); ++i) {
        // The whole text when it fits, else the brief one, made smaller (to 70 %) when even
        // that does not.
        Metric& metric = m_metrics[i];
        const qreal width = m_layout.metricValues[i].width();
        // Only the next full and next new metrics have a shorter brief text; for age and trend
        // both are the same, so only a smaller font can help.
        metric.value.text =
            textWidth(metric.font, metric.full) <= width ? metric.full : metric.brief;
        metric.value.frame = m_layout.metricValues[i];
        metric.value.fitWidth(metric.font);
        m_metrics[i].caption.frame = m_layout.metricCaptions[i];
    }
    for (std::size_t i = 0; i < m_weekViews.size(); ++i)
        m_weekViews[i]->setGeometry(m_layout.weekCells[i].toRect());
}

void MoonTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PaintedText* label : labels())
        label->paint(painter);
}
