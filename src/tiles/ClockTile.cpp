#include "ClockTile.h"

#include "look/Charts.h"
#include "look/HairlineView.h"
#include "look/ShortTime.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/SunArcView.h"
#include "tiles/TileClock.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QTimeZone zoneNamed(const QString& identifier)
{
    const QTimeZone zone(identifier.toUtf8());
    return zone.isValid() ? zone : TileClock::zone();
}

} // namespace

WorldClockView::WorldClockView(const QString& city, const QString& identifier, QWidget* parent)
    : QWidget(parent), m_timeZone(zoneNamed(identifier))
{
    using T = PaletteToken;
    m_city = PaintedText(city.toUpper(), Typography::body(8.5, QFont::DemiBold), T::textTertiary);
    m_time = PaintedText(QString(), Typography::digits(18, QFont::DemiBold), T::textPrimary);
    m_offset = PaintedText(QString(), Typography::body(9, QFont::Medium), T::textTertiary);
    setToolTip(city + QStringLiteral(" · ") + identifier);
}

QString WorldClockView::relativeOffset(const QTimeZone& zone, const QDateTime& at)
{
    const qint64 d = qint64(zone.offsetFromUtc(at)) - TileClock::zone().offsetFromUtc(at);
    if (d >= -59 && d <= 59)
        return QStringLiteral("Same time");
    const qint64 m = std::abs(d) / 60;
    QString amount;
    if (m < 60)
        amount = QString::number(m) + QStringLiteral("m");
    else if (m % 60 == 0)
        amount = QString::number(m / 60) + QStringLiteral("h");
    else
        amount = QString::number(m / 60) + QStringLiteral("h ") + QString::number(m % 60) +
                 QStringLiteral("m");
    return amount + (d > 0 ? QStringLiteral(" ahead") : QStringLiteral(" behind"));
}

void WorldClockView::tick(const QDateTime& now)
{
    const QDateTime there = now.toTimeZone(m_timeZone);
    m_time.text = ShortTime::text(there.time());
    m_offset.text = relativeOffset(m_timeZone, now);
    const int hour = there.time().hour();
    if (m_lastHour != hour) {
        m_lastHour = hour;
        const bool day = isDaytime(hour);
        m_symbol = day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
        m_tint = day ? PaletteToken::weather : PaletteToken::moon;
    }
    update();
}

QRectF WorldClockView::iconRect() const
{
    return {width() - 21.0, 10, 12, 12};
}

void WorldClockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal w = width();
    m_city.frame = QRectF(9, 9, std::max(w - 36, qreal(0)), 11);
    m_time.frame = QRectF(9, m_city.frame.bottom() + 2, std::max(w - 18, qreal(0)), 22);
    m_offset.frame = QRectF(9, m_time.frame.bottom() + 1, std::max(w - 18, qreal(0)), 11);
}

void WorldClockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(card);
    Symbols::paint(painter, iconRect(), m_symbol, 12, QFont::Medium, Palette::color(m_tint));
    for (const PaintedText* label : {&m_city, &m_time, &m_offset})
        label->paint(painter);
}

void WorldClockView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

ClockTile::ClockTile(const ClockConfig& config, const std::optional<QDateTime>& sunrise,
                     const std::optional<QDateTime>& sunset, const QTimeZone& zone, QWidget* parent)
    : TileView(WidgetKind::clock, QStringLiteral("Now"), QStringLiteral("clock.fill"),
               QStringLiteral("local time"), PaletteToken::news,
               TileMetrics::height(WidgetKind::clock), parent),
      m_ring(new RingView(PaletteToken::news, this)), m_divider(new HairlineView(this)),
      m_timer(new QTimer(this))
{
    using T = PaletteToken;
    m_time = PaintedText(QString(), Typography::display(46, QFont::DemiBold), T::textPrimary);
    m_date = PaintedText(QString(), Typography::body(11, QFont::Normal), T::textSecondary);
    m_zone = PaintedText(QString(), Typography::body(9.5, QFont::Medium), T::textTertiary);

    if (sunrise && sunset) {
        m_sunArc = new SunArcView(this);
        m_sunArc->sunrise = sunrise;
        m_sunArc->sunset = sunset;
        m_sunArc->now = TileClock::now();
        const QFont font = Typography::digits(9, QFont::Medium);
        m_sunrise = PaintedText(QStringLiteral("↑ ") + DateTexts::sunTime(*sunrise, zone), font,
                                T::textTertiary);
        m_sunset = PaintedText(QStringLiteral("↓ ") + DateTexts::sunTime(*sunset, zone), font,
                               T::textTertiary, Qt::AlignRight);
        m_ring->hide();
    }
    for (const ClockConfig::Zone& entry : config.effectiveZones())
        m_worldClocks.push_back(new WorldClockView(entry.label, entry.identifier, this));

    tick();
    // Ticks only while shown: a tile off screen or thrown away costs nothing.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ClockTile::tick);
}

ClockTile::~ClockTile() = default;

bool ClockTile::isTicking() const
{
    return m_timer->isActive();
}

QString ClockTile::zoneText(const QTimeZone& zone, const QDateTime& at)
{
    QString text = zone.displayName(QTimeZone::StandardTime, QTimeZone::ShortName, QLocale());
    if (text.isEmpty())
        text = zone.abbreviation(at);
    if (text.isEmpty())
        text = QString::fromUtf8(zone.id());
    return text;
}

void ClockTile::tick()
{
    const QDateTime now = TileClock::now();
    const QTimeZone local = TileClock::zone();
    const QDateTime here = now.toTimeZone(local);
    const QLocale locale;
    m_time.text = ShortTime::text(here.time(), locale);
    m_date.text = locale.toString(here.date(), DateTexts::weekdayMonthDayPattern(locale));
    m_zone.text = zoneText(local, now);
    m_ring->progress = qreal(here.time().second()) / 60;
    m_ring->update();
    if (m_sunArc) {
        m_sunArc->now = now;
        m_sunArc->update();
    }
    for (WorldClockView* clock : m_worldClocks)
        clock->tick(now);
    update();
}

ClockTile::Layout ClockTile::layout(const QRectF& r, const Heights& h, bool hasArc,
                                    int worldClockCount)
{
    Layout l;
    const qreal column = std::max(r.width() - (hasArc ? 148 : 116), qreal(0));
    l.time = QRectF(r.left(), r.top(), column, h.time);
    l.date = QRectF(r.left(), l.time.bottom() + 2, column, h.date);
    l.zone = QRectF(r.left(), l.date.bottom() + 4, column, h.zone);
    if (hasArc) {
        l.arc = QRectF(r.right() - 132, r.top() + 2, 132, 52);
        l.sunrise = QRectF(r.right() - 132, l.arc->bottom() + 2, 66, 12);
        l.sunset = QRectF(r.right() - 66, l.arc->bottom() + 2, 66, 12);
    } else {
        l.ring = QRectF(r.right() - 100, r.top(), 96, 96);
    }
    const qreal y = std::max(r.top() + 104, l.zone.bottom() + 12);
    l.divider = QRectF(r.left(), y, r.width(), 1);
    const qreal cell = worldClockCount > 1 ? r.width() / worldClockCount : r.width();
    for (int i = 0; i < worldClockCount; ++i)
        l.worldClocks.emplace_back(r.left() + i * cell, y + 10, std::max(cell - 8, qreal(0)), 56);
    return l;
}

std::vector<const PaintedText*> ClockTile::labels() const
{
    std::vector<const PaintedText*> result{&m_time, &m_date, &m_zone};
    if (m_sunrise)
        result.push_back(&*m_sunrise);
    if (m_sunset)
        result.push_back(&*m_sunset);
    return result;
}

void ClockTile::layoutContent(QRect rect)
{
    const Heights h{m_time.naturalHeight(), m_date.naturalHeight(), m_zone.naturalHeight()};
    m_layout = layout(QRectF(rect), h, m_sunArc != nullptr, int(m_worldClocks.size()));
    m_time.frame = m_layout.time;
    m_date.frame = m_layout.date;
    m_zone.frame = m_layout.zone;
    if (m_layout.ring)
        m_ring->setGeometry(m_layout.ring->toRect());
    if (m_sunArc && m_layout.arc && m_layout.sunrise && m_layout.sunset) {
        m_sunArc->setGeometry(m_layout.arc->toRect());
        m_sunrise->frame = *m_layout.sunrise;
        m_sunset->frame = *m_layout.sunset;
    }
    m_divider->setGeometry(m_layout.divider.toRect());
    for (std::size_t i = 0; i < m_worldClocks.size(); ++i)
        m_worldClocks[i]->setGeometry(m_layout.worldClocks[i].toRect());
}

void ClockTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PaintedText* label : labels())
        label->paint(painter);
}

void ClockTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    tick();
    m_timer->start();
}

void ClockTile::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_timer->stop();
}
