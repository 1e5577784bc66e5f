/*
 * Draws a trend tile from a series of daily counts: range pills, total, peak, a line chart and
 * three averaged or summed figures. The constructor fixes the range and whether the tile is in its
 * error state; setValues then fills in the texts and the chart, both there and for showSnapshot.
 * layoutContent gives every text its frame, and paintEvent draws from those frames, so new texts
 * are laid out before the changed areas are worked out. The pills and the chart are child widgets
 * that paint themselves, and a pill reports a choice through the callback without changing the
 * tile.
 */
#include "BrenitTimelineTile.h"

#include "look/Fonts.h"
#include "look/HairlineView.h"
#include "look/HoverButton.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "model/SaturatingInt.h"
#include "tiles/TileClock.h"

#include <QAccessibleWidget>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <numeric>

namespace {

// Goes through saturating::add because plain signed addition is undefined once it overflows. An
// empty series gives 0.
qint64 sum(const std::vector<qint64>& values)
{
    qint64 total = 0;
    for (const qint64 v : values)
        total = saturating::add(total, v);
    return total;
}

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(float(a));
    return color;
}

// A range pill pressed through assistive technology acts as a click.
class RangePillAccessible : public QAccessibleWidget {
public:
    explicit RangePillAccessible(TimelineRangePill* pill)
        : QAccessibleWidget(pill, QAccessible::Button)
    {
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // The cast holds because the constructor takes nothing but a TimelineRangePill. A pill
        // without onClick leaves the press to the base class.
        auto* pill = static_cast<TimelineRangePill*>(widget());
        if (actionName == pressAction() && pill->onClick)
            pill->onClick();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface* rangePillFactory(const QString&, QObject* object)
{
    // Qt offers each installed factory objects of any class; returning null for the others lets it
    // go on to the next factory.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* pill = qobject_cast<TimelineRangePill*>(object);
    return pill ? new RangePillAccessible(pill) : nullptr;
}

} // namespace

TimelineChartView::TimelineChartView(QWidget* parent) : QWidget(parent)
{
    // The chart has no interaction of its own, so mouse events pass through to the tile beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<std::vector<QPointF>> TimelineChartView::points(const std::vector<qint64>& values,
                                                              QSizeF size)
{
    // Two values are the least that work: the x step divides by the count less one.
    if (values.size() < 2)
        return std::nullopt;
    const qint64 max = *std::max_element(values.begin(), values.end());
    // The heights are divided by the maximum, so an all-zero series has to stop here.
    if (max <= 0)
        return std::nullopt;
    const qreal w = std::max(size.width() - 4, qreal(0));
    const qreal h = std::max(size.height() - 4, qreal(0));
    std::vector<QPointF> out;
    out.reserve(values.size());
    const qreal n = qreal(values.size() - 1);
    // The largest value lands on the top edge and 0 on the bottom one. For {0, 5, 10} in a 104 by
    // 54 plot, w is 100 and h is 50, which gives (2, 52), (52, 27) and (102, 2).
    for (std::size_t i = 0; i < values.size(); ++i)
        out.emplace_back(2 + qreal(i) * w / n, 2 + (1 - double(values[i]) / double(max)) * h);
    return out;
}

void TimelineChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = std::max(width() - 4, 0);
    const qreal h = std::max(height() - 4, 0);
    const QColor hairline = Palette::hairline();
    p.setPen(QPen(alpha(hairline, 0.6), 1));
    // Guide lines at the top, middle and bottom of the same inset box that points() uses, so the
    // peak touches the upper one.
    for (const qreal y : {qreal(2), 2 + h / 2, 2 + h})
        p.drawLine(QPointF(2, y), QPointF(w + 2, y));

    const auto line = points(values, size());
    if (!line) {
        p.setPen(QPen(hairline, 1));
        p.drawLine(QPointF(2, 2 + h), QPointF(w + 2, 2 + h));
        return;
    }
    const QColor color = tint.resolve();
    QPainterPath area;
    // The outline starts and ends on the base line, so closing it fills the area under the curve
    // rather than a chord between its ends.
    area.moveTo(line->front().x(), 2 + h);
    for (const QPointF& point : *line)
        area.lineTo(point);
    area.lineTo(line->back().x(), 2 + h);
    area.closeSubpath();
    p.fillPath(area, alpha(color, 0.16));

    QPainterPath stroke;
    stroke.moveTo(line->front());
    for (std::size_t i = 1; i < line->size(); ++i)
        stroke.lineTo((*line)[i]);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);

    // max_element returns the first of equal maxima, so a tie marks the earliest day. The series
    // can't be empty here, since points() returned a line, and its indexes match those of the
    // points.
    const auto peak = std::max_element(values.begin(), values.end());
    const QPointF centre = (*line)[std::size_t(peak - values.begin())];
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(color, 0.2));
    p.drawEllipse(centre, 6, 6);
    p.setBrush(color);
    p.drawEllipse(centre, 3, 3);
}

void TimelineChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are resolved while painting, so a repaint is all a theme change needs.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

TimelineRangePill::TimelineRangePill(const QString& value, QWidget* parent)
    : QWidget(parent), m_value(value)
{
    // The static initialiser runs once per process; otherwise each new pill would install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&rangePillFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(value.toUpper());
}

void TimelineRangePill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1-wide outline lies wholly inside the widget instead of being cut
    // at its edges.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    p.fillPath(capsule,
               selected || m_hovering ? Palette::controlFillHover() : Palette::controlFill());
    p.setPen(QPen(Palette::controlStroke(), 1));
    p.drawPath(capsule);
    // A fixed size: the pills keep their width at every text offset.
    p.setFont(Fonts::font(FontDesign::plain, 9.5, QFont::DemiBold));
    p.setPen(selected ? Palette::textPrimary() : Palette::textTertiary());
    p.drawText(rect(), Qt::AlignCenter, m_value.toUpper());
}

void TimelineRangePill::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    update();
}

void TimelineRangePill::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void TimelineRangePill::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would travel on to the parent tile; accepting it keeps the click with the
    // pill, which acts on release.
    event->accept();
}

void TimelineRangePill::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Released outside, the press is given up.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick)
        onClick();
}

void TimelineRangePill::keyPressEvent(QKeyEvent* event)
{
    // Keys that don't press the pill go to the base class, which passes them on to the parent.
    if (isPressKey(event->key()) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString BrenitTimelineTile::dateText(const std::vector<QString>& labels, qint64 index)
{
    if (index < 0 || index >= qint64(labels.size()))
        return QStringLiteral("\u2014");
    const QString& label = labels[std::size_t(index)];
    // "2024-03-05" parses and becomes "MAR 5" in an English locale; a label such as "W10" doesn't
    // and is returned unchanged.
    const QDate day = QDate::fromString(label, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return label;
    const QLocale locale;
    const QString text = locale.toString(day, DateTexts::monthDayPattern(locale));
    return text.toUpper();
}

QString BrenitTimelineTile::peakText(const BrenitTimelineSnapshot& snapshot)
{
    // The peak's position indexes the labels. If there are fewer labels than values, dateText puts
    // a dash for the day and the count still shows.
    const auto peak = snapshot.peak();
    if (!peak)
        return QStringLiteral("NO DETECTIONS IN RANGE");
    return QStringLiteral("PEAK ") + dateText(snapshot.labels, qint64(peak->position)) +
           QStringLiteral(" \u00b7 ") + QString::number(peak->value);
}

BrenitTimelineTile::BrenitTimelineTile(const BrenitTimelineSnapshot& snapshot, const QString& range,
                                       std::function<void(const QString&)> onRangeChange,
                                       QWidget* parent)
    : TileView(WidgetKind::brenitTimeline, QStringLiteral("Brenit Timeline"),
               QStringLiteral("chart.xyaxis.line"), FleetTileKit::updatedText(snapshot.updated),
               PaletteToken::brenit, TileMetrics::height(WidgetKind::brenitTimeline), parent),
      m_chart(new TimelineChartView(this)), m_divider(new HairlineView(this)), m_range(range),
      m_onRangeChange(std::move(onRangeChange))
{
    setTrailingLabelGivesWay(true);
    m_summary = PaintedText(QStringLiteral("NEW IPs \u00b7 ") + range.toUpper(),
                            Typography::body(12, QFont::DemiBold), PaletteToken::textTertiary);
    m_total = PaintedText(QString(), Typography::display(40, QFont::DemiBold));
    m_peak = PaintedText(QString(), Typography::body(9.5, QFont::Medium),
                         PaletteToken::textTertiary);
    for (const char* caption : {"AVG / DAY", "SIGHTINGS", "BLOCKLIST"})
        m_stats.push_back({PaintedText(QString(), Typography::display(15, QFont::DemiBold)),
                           PaintedText(QString::fromLatin1(caption),
                                       Typography::body(8, QFont::DemiBold),
                                       PaletteToken::textTertiary)});
    // Whether m_error exists is settled here for the tile's whole life. It starts without text,
    // which setValues supplies.
    if (snapshot.error && !snapshot.error->isEmpty())
        m_error = FleetTileKit::errorText(QString());

    QPointer<BrenitTimelineTile> self(this);
    for (const QString& value :
         {QStringLiteral("7d"), QStringLiteral("30d"), QStringLiteral("90d")}) {
        auto* pill = new TimelineRangePill(value, this);
        pill->selected = value == range;
        pill->onClick = [self, value] {
            // Pressing the current range does nothing. For another one only the callback runs:
            // m_range and the selected flags stay as they are. The guarded pointer turns null once
            // the tile is destroyed.
            if (self && value != self->m_range && self->m_onRangeChange)
                self->m_onRangeChange(value);
        };
        m_pills.push_back(pill);
    }
    if (m_error) {
        m_chart->hide();
        m_divider->hide();
    }
    // Comes last because setValues writes into the stats, the error text and the chart made above.
    setValues(snapshot);
}

// Writes values without laying out or repainting the tile's own texts; showSnapshot does both
// afterwards. The chart alone is repainted from here.
void BrenitTimelineTile::setValues(const BrenitTimelineSnapshot& snapshot)
{
    setTrailing(FleetTileKit::updatedText(snapshot.updated));
    const qint64 total = sum(snapshot.newIPs);
    m_total.text = FleetTileKit::grouped(total);
    m_peak.text = peakText(snapshot);
    // Whole-number division: a total of 20 over 7 days shows 2. An empty series shows 0 and avoids
    // dividing by zero.
    const qint64 average = snapshot.newIPs.empty() ? 0 : total / qint64(snapshot.newIPs.size());
    // The order must match the captions given in the constructor, as the loop below pairs them by
    // index. The last figure is the newest growth value, not a sum.
    const qint64 figures[] = {
        average,
        sum(snapshot.sightings),
        snapshot.blocklistGrowth.empty() ? 0 : snapshot.blocklistGrowth.back(),
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i].value.text = FleetTileKit::grouped(figures[i]);
    if (m_error)
        m_error->text = snapshot.error.value_or(QString());
    if (m_chart->values != snapshot.newIPs) {
        m_chart->values = snapshot.newIPs;
        m_chart->update();
    }
    setToolTip(QStringLiteral("Brenit timeline \u2014 ") + QString::number(total) +
               QStringLiteral(" new IPs over ") + m_range.toUpper() + QStringLiteral("."));
}

bool BrenitTimelineTile::showSnapshot(const BrenitTimelineSnapshot& snapshot)
{
    // An empty error string counts as no error, as in the constructor. Refusing before anything is
    // written leaves the tile as it was.
    if ((snapshot.error && !snapshot.error->isEmpty()) != m_error.has_value())
        return false;
    // Copies of the old texts with their frames, taken before setValues overwrites them, so that
    // old and new can be compared.
    const std::optional<PaintedText> error = m_error;
    const PaintedText total = m_total, peak = m_peak;
    const std::vector<FleetTileKit::Figure> stats = m_stats;
    setValues(snapshot);
    // Has to precede the comparison: the error's frame follows the height of its new text.
    layoutContent(contentRect());
    // The error state draws the header texts and the error alone.
    QRegion changed;
    changed += FleetTileKit::changedArea(error, m_error).toAlignedRect();
    if (!m_error) {
        changed += changedArea(total, m_total).toAlignedRect();
        changed += changedArea(peak, m_peak).toAlignedRect();
        changed += FleetTileKit::changedArea(stats, m_stats);
    }
    if (!changed.isEmpty())
        update(changed);
    return true;
}

void BrenitTimelineTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    const qreal n = qreal(m_pills.size());
    // Three pills take 3 * 44 + 2 * 6 = 144, aligned to the right edge; the step of 50 below is
    // one width plus one gap. They are placed before the error branch, so the range can still be
    // changed after a failed fetch.
    const qreal row = n * 44 + std::max(n - 1, qreal(0)) * 6;
    for (std::size_t i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setGeometry(QRectF(r.right() - row + qreal(i) * 50, r.top(), 44, 22).toRect());
    m_summary.frame = QRectF(r.left(), r.top(), std::max(r.width() - row - 12, qreal(0)), 15);
    m_total.frame =
        QRectF(r.left(), m_summary.frame.bottom() + 2, r.width(), m_total.naturalHeight());
    m_peak.frame = QRectF(r.left(), m_total.frame.bottom() + 2, r.width(), 13);
    if (m_error) {
        // A provisional tall frame lets the text wrap at the real width so its height can be
        // measured. The final frame then sits 8 above the bottom: a measured 27.3 becomes 28 and
        // starts 36 above it.
        m_error->frame = QRectF(r.left(), 0, r.width(), 1000);
        const qreal h = std::ceil(m_error->textRect().height());
        m_error->frame = QRectF(r.left(), r.bottom() - 8 - h, r.width(), h);
        return;
    }
    // The lower part is built upwards from the bottom edge, and the chart gets what is left
    // between the peak line and the divider.
    const qreal figuresTop = r.bottom() - 28;
    m_divider->setGeometry(QRectF(r.left(), figuresTop - 12, r.width(), 1).toRect());
    const qreal count = qreal(m_stats.size());
    // Equal columns with gaps of 16: a width of 332 gives (332 - 32) / 3 = 100, with columns
    // starting at 0, 116 and 232.
    const qreal column = (r.width() - (count - 1) * 16) / count;
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        const qreal x = r.left() + qreal(i) * (column + 16);
        m_stats[i].value.frame = QRectF(x, figuresTop, column, 18);
        m_stats[i].label.frame = QRectF(x, figuresTop + 17, column, 10);
    }
    const qreal chartTop = m_peak.frame.bottom() + 12;
    // Where less room is left, the chart keeps a height of 50.
    const qreal chartHeight = std::max(figuresTop - 12 - chartTop, qreal(50));
    m_chart->setGeometry(QRectF(r.left(), chartTop, r.width(), chartHeight).toRect());
}

void BrenitTimelineTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    // Matches showSnapshot, which in this state marks nothing but the error's area as changed.
    if (m_error) {
        m_error->paint(painter);
        return;
    }
    m_summary.paint(painter);
    m_total.paint(painter);
    m_peak.paint(painter);
    FleetTileKit::paintFigures(painter, m_stats);
}
