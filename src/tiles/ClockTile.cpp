/*
 * Draws the local time tile and the world clock cards in it. A one-second timer, run only while
 * the tile is visible, calls the tile's tick, which takes the moment once and hands it to the
 * ring, the sun's arc and each card, so that they agree. Texts are stored first and repainted only
 * where they changed. Geometry is separate: layoutContent measures the fonts, the static layout
 * turns the measures into rectangles, and these are then applied to labels and child widgets. The
 * zone's name may arrive late from a worker thread, and a later tick picks it up.
 */
#include "ClockTile.h"

#include "look/AnimationVisibilityMonitor.h"
#include "look/Charts.h"
#include "look/HairlineView.h"
#include "look/Palette.h"
#include "look/ShortTime.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "platform/ZoneNames.h"
#include "services/WorkerPools.h"
#include "tiles/SunArcView.h"
#include "tiles/TileClock.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// An identifier Qt does not know falls back to the local zone, so such a card shows local time and
// "Same time".
QTimeZone zoneNamed(const QString& identifier)
{
    const QTimeZone zone(identifier.toUtf8());
    return zone.isValid() ? zone : TileClock::zone();
}

constexpr qreal cardTop = 8, cardBottom = 7;

QFont worldCityFont()
{
    return Typography::body(8.5, QFont::DemiBold);
}

QFont worldTimeFont()
{
    return Typography::digits(18, QFont::DemiBold);
}

QFont worldOffsetFont()
{
    return Typography::body(9, QFont::Medium);
}

// The widest a short time gets in the font: a two-digit hour in the morning and in the
// evening, every digit the font's widest.
qreal widestTimeWidth(const QFont& font)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (textWidth(font, QString(QChar(digit))) > textWidth(font, QString(widest)))
            widest = QChar(digit);
    }
    qreal width = 0;
    for (const QTime time : {QTime(10, 0), QTime(22, 0)}) {
        QString text = ShortTime::text(time);
        // With 8 as the widest digit, a text such as "10:00 PM" is measured as "88:88 PM". The
        // width then holds for the whole day, and a layout built on it does not shift as the
        // digits change.
        for (QChar& c : text) {
            if (c.isDigit())
                c = widest;
        }
        width = std::max(width, textWidth(font, text));
    }
    return width;
}

} // namespace

WorldClockView::WorldClockView(const QString& city, const QString& identifier, QWidget* parent)
    : QWidget(parent), m_timeZone(zoneNamed(identifier))
{
    using T = PaletteToken;
    m_city = PaintedText(city.toUpper(), worldCityFont(), T::textTertiary);
    // Time and offset stay empty until the first tick, which also sets the symbol because no hour
    // has been recorded yet.
    m_time = PaintedText(QString(), worldTimeFont(), T::textPrimary);
    m_offset = PaintedText(QString(), worldOffsetFont(), T::textTertiary);
    setToolTip(city + QStringLiteral(" · ") + identifier);
}

QString WorldClockView::relativeOffset(const QTimeZone& zone, const QDateTime& at)
{
    // Both offsets are taken at the same moment, so daylight saving in either zone counts. A local
    // zone at UTC and another at UTC+5:30 give 19800 seconds, 330 minutes, "5h 30m ahead"; -2700
    // seconds give "45m behind".
    const qint64 d = qint64(zone.offsetFromUtc(at)) - TileClock::zone().offsetFromUtc(at);
    // Less than a minute either way would otherwise read as "0m".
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
    const QString time = ShortTime::text(there.time());
    const QString offset = relativeOffset(m_timeZone, now);
    bool changed = time != m_time.text || offset != m_offset.text;
    m_time.text = time;
    m_offset.text = offset;
    const int hour = there.time().hour();
    // The symbol depends on the hour alone, so it is worked out again only when the hour there
    // differs from the last one seen.
    if (m_lastHour != hour) {
        m_lastHour = hour;
        const bool day = isDaytime(hour);
        m_symbol = day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.stars.fill");
        m_tint = day ? PaletteToken::weather : PaletteToken::moon;
        changed = true;
    }
    // Most ticks change nothing that shows: no repaint then.
    if (changed)
        update();
}

QRectF WorldClockView::iconRect() const
{
    // The icon ends 9 points from the card's right edge. The city's frame in resizeEvent ends 27
    // points from it, which leaves 6 points between them.
    return {width() - 21.0, 10, 12, 12};
}

qreal WorldClockView::preferredHeight()
{
    // Adds up the same steps as resizeEvent: top margin, city, 1 point, time, offset, bottom
    // margin. The two have to change together, or the offset line runs into the card's border. It
    // is static, so it needs no card to measure.
    return cardTop + lineHeight(worldCityFont()) + 1 + lineHeight(worldTimeFont()) +
           lineHeight(worldOffsetFont()) + cardBottom;
}

qreal WorldClockView::neededWidth() const
{
    // The 18 points are the 9 point margins on both sides. The city is left out, so a long name
    // does not widen the card.
    return std::ceil(
               std::max(widestTimeWidth(m_time.font), textWidth(m_offset.font, m_offset.text))) +
           18;
}

void WorldClockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal w = width();
    // The frames stack downwards, each starting from the one above, so the order of these
    // assignments matters. Widths stop at zero when the card is narrower than its margins.
    m_city.frame = QRectF(9, cardTop, std::max(w - 36, qreal(0)), m_city.naturalHeight());
    m_time.frame =
        QRectF(9, m_city.frame.bottom() + 1, std::max(w - 18, qreal(0)), m_time.naturalHeight());
    m_offset.frame =
        QRectF(9, m_time.frame.bottom(), std::max(w - 18, qreal(0)), m_offset.naturalHeight());
}

void WorldClockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half point inset keeps the 1 point border inside the widget; on the bare edge half of
    // the stroke would be cut off.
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

    // The arc needs both times. With only one of them, or none, the tile keeps the seconds ring
    // and shows no sun texts.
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

    // Runs after the arc and the cards are created, since tick updates them too, and fills the
    // texts before the tile is first laid out or shown.
    tick();
    // Ticks only while it can be seen: a tile scrolled out, hidden, minimised or thrown away
    // costs nothing.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ClockTile::tick);
    m_visibility = std::make_unique<AnimationVisibilityMonitor>(
        this, [this](bool visible) { setTicking(visible); });
}

void ClockTile::setTicking(bool on)
{
    // Repeated reports of the same visibility neither tick again nor restart the timer's interval.
    if (on == m_timer->isActive())
        return;
    if (on) {
        tick(); // up to date at once after a while away
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

// Defined here because the unique_ptr needs the complete AnimationVisibilityMonitor to delete it,
// and the header only declares that class.
ClockTile::~ClockTile() = default;

bool ClockTile::isTicking() const
{
    return m_timer->isActive();
}

QString ClockTile::zoneText(const QTimeZone& zone, const QDateTime& at)
{
    const QLocale locale;
    const std::optional<QString> name = ZoneNames::known(zone, locale);
    // Looks the name up on the calling thread when it is not known yet; shownZoneText is the way
    // that avoids this wait.
    return zoneText(zone, at, name ? *name : ZoneNames::lookUp(zone, locale));
}

QString ClockTile::zoneText(const QTimeZone& zone, const QDateTime& at, const QString& name)
{
    QString text = name;
    // An empty name falls through to the abbreviation at that moment, which can differ between
    // summer and winter, and then to the identifier.
    if (text.isEmpty())
        text = zone.abbreviation(at);
    if (text.isEmpty())
        text = QString::fromUtf8(zone.id());
    return text;
}

std::optional<QString> ClockTile::shownZoneText(const QTimeZone& zone, const QDateTime& at)
{
    const QLocale locale;
    if (const std::optional<QString> name = ZoneNames::known(zone, locale))
        return zoneText(zone, at, *name);
    // Outside the app nothing keeps the names and nothing waits for a window: asked in place.
    if (!ZoneNames::keptInFile())
        return zoneText(zone, at, ZoneNames::lookUp(zone, locale));
    lookUpZoneNameLater(zone, locale);
    return std::nullopt;
}

void ClockTile::lookUpZoneNameLater(const QTimeZone& zone, const QLocale& locale)
{
    // While the name is missing, tick comes here every second; the flag keeps a waiting tile from
    // attaching itself again each time.
    if (m_zoneNamePending)
        return;
    m_zoneNamePending = true;
    // One lookup per zone and language, however many tiles wait for it (main thread only).
    static QHash<QString, QFuture<void>> running;
    // The language is part of the key because the same zone has a different name in each.
    const QString key = QString::fromUtf8(zone.id()) + QLatin1Char('|') + locale.name();
    QFuture<void> lookup = running.value(key);
    // For a key not in the table, value returns a default future, which is not valid, and that
    // starts a new lookup.
    if (!lookup.isValid()) {
        // Zone and locale are captured by value, as the worker can run after the caller's
        // references are gone. The returned name is dropped here: a later tick asks
        // ZoneNames::known for it.
        lookup = QtConcurrent::run(&WorkerPools::blocking(),
                                   [zone, locale] { ZoneNames::lookUp(zone, locale); });
        running.insert(key, lookup);
        lookup.then(qApp, [key] { running.remove(key); });
    }
    // A continuation on a lookup that has ended runs here and now: the tick comes after.
    lookup.then(this, [tile = QPointer<ClockTile>(this)] {
        if (!tile)
            return;
        tile->m_zoneNamePending = false;
        QMetaObject::invokeMethod(tile, &ClockTile::tick, Qt::QueuedConnection);
    });
}

void ClockTile::tick()
{
    const QDateTime now = TileClock::now();
    const QTimeZone local = TileClock::zone();
    const QDateTime here = now.toTimeZone(local);
    const QLocale locale;
    const QString time = ShortTime::text(here.time(), locale);
    const QString date = locale.toString(here.date(), DateTexts::weekdayMonthDayPattern(locale));
    // While the name is being looked up the line stays empty: it fills in a moment later.
    const QString zone = shownZoneText(local, now).value_or(QString());
    // Only the texts that changed are painted again, with the margin their painting allows.
    QRectF changed;
    for (auto [label, text] :
         {std::pair{&m_time, &time}, std::pair{&m_date, &date}, std::pair{&m_zone, &zone}}) {
        if (label->text == *text)
            continue;
        label->text = *text;
        // Gathers one area around all changed texts. A label not laid out yet has an empty frame,
        // but the margin makes it 8 by 8, so its change still counts in textsChanged.
        changed |= label->frame.adjusted(-4, -4, 4, 4);
    }
    const bool textsChanged = !changed.isNull();
    // The seconds ring is the only part that moves every second: a text is painted again
    // only when it changes (once a minute), the sun's arc with the minute too.
    m_ring->setProgress(qreal(here.time().second()) / 60);
    if (m_sunArc) {
        // Besides a full minute since the last move, a clock set back moves the arc as well;
        // otherwise it would stand still until the time caught up. A changed text moves it at the
        // turn of the minute, even if fewer than 60 seconds have passed.
        const bool arcMoved = m_sunArc->now.isNull() || m_sunArc->now.secsTo(now) >= 60 ||
                              now < m_sunArc->now || textsChanged;
        if (arcMoved) {
            m_sunArc->now = now;
            m_sunArc->update();
        }
    }
    for (WorldClockView* clock : m_worldClocks)
        clock->tick(now);
    if (textsChanged)
        update(changed.toAlignedRect());
}

ClockTile::Layout ClockTile::layout(const QRectF& r, const Heights& h, bool hasArc,
                                    int worldClockCount)
{
    // Works on numbers alone, without touching a widget. An optional part left unset is one the
    // tile must not show.
    Layout l;
    // The side part (ring or arc) gives up width, down to a floor, before the time is made
    // smaller to fit.
    qreal ringSide = 96, arcWidth = 132;
    if (h.timeWidth > 0) {
        // For a tile 300 wide and a time 190 wide the ring gets 300 - 190 - 20 = 90. At a width of
        // 200 the result would be -10, and the floor of 60 applies.
        ringSide = std::clamp(r.width() - h.timeWidth - 20, qreal(60), qreal(96));
        arcWidth = std::clamp(r.width() - h.timeWidth - 16, qreal(112), qreal(132));
    }
    qreal column = std::max(r.width() - (hasArc ? arcWidth + 16 : ringSide + 20), qreal(0));
    // In a narrow tile the time, the date and the zone take the whole width: the seconds ring
    // goes, and the arc's two times move to the zone's line.
    const bool narrow = h.timeWidth > 0 && column < h.timeWidth * 0.8;
    // The time may lack up to a fifth of its width before the side part goes; layoutContent makes
    // the font smaller for that. With a time 190 wide the limit is 152: a tile 200 wide leaves 200
    // - 60 - 20 = 120 beside the ring, so the column becomes the full 200.
    if (narrow)
        column = r.width();
    l.time = QRectF(r.left(), r.top(), column, h.time);
    l.date = QRectF(r.left(), l.time.bottom() + 2, column, h.date);
    l.zone = QRectF(r.left(), l.date.bottom() + 4, column, h.zone);
    if (narrow) {
        if (hasArc) {
            // Placed from the right edge inwards: sunset, sunrise, then what is left for the zone.
            // In a tile from 0 to 200 with texts 50 wide, each gets 56: sunset 144 to 200, sunrise
            // 80 to 136, and the zone ends at 72.
            const qreal sun = std::max(h.sunWidth, qreal(56));
            l.sunset = QRectF(r.right() - sun, l.zone.top(), sun, h.zone);
            l.sunrise = QRectF(l.sunset->left() - sun - 8, l.zone.top(), sun, h.zone);
            l.zone.setRight(l.sunrise->left() - 8);
        }
    } else if (hasArc) {
        const qreal half = arcWidth / 2;
        l.arc = QRectF(r.right() - arcWidth, r.top() + 2, arcWidth, 52);
        l.sunrise =
            QRectF(r.right() - arcWidth, l.arc->bottom() + 2, half, std::max(h.zone, qreal(12)));
        l.sunset = QRectF(r.right() - half, l.arc->bottom() + 2, half, std::max(h.zone, qreal(12)));
    } else {
        l.ring = QRectF(r.right() - ringSide - 4, r.top(), ringSide, ringSide);
    }
    // At least 104 below the top, which clears the largest ring of 96 by 8, and further down when
    // the three text lines are taller.
    const qreal y = std::max(r.top() + 104, l.zone.bottom() + 12);
    l.divider = QRectF(r.left(), y, r.width(), 1);
    // As many clocks as keep their texts whole share the row; the others wait for a wider
    // tile.
    int shown = worldClockCount;
    if (h.worldClockWidth > 0) {
        // The last card needs no gap after it, hence the 8 added to the width. A row 300 wide with
        // cards of 90 gives 308 / 98, rounded down to 3.
        const int fit = int(std::floor((r.width() + 8) / (h.worldClockWidth + 8)));
        // One clock is shown even when it is wider than the tile. The upper bound is at least 1
        // because std::clamp needs its bounds in order; the next line brings the count back to 0
        // when there are no clocks.
        shown = std::clamp(fit, 1, std::max(worldClockCount, 1));
        shown = std::min(shown, worldClockCount);
    }
    const qreal cell = shown > 1 ? r.width() / shown : r.width();
    // Clocks that are not shown get an entry too, since layoutContent reads this list with the
    // index of m_worldClocks.
    for (int i = 0; i < worldClockCount; ++i) {
        if (i < shown)
            l.worldClocks.emplace_back(r.left() + i * cell, y + 10, std::max(cell - 8, qreal(0)),
                                       h.worldClock);
        else
            l.worldClocks.emplace_back();
    }
    return l;
}

std::vector<const PaintedText*> ClockTile::labels() const
{
    // The pointers lead to the tile's own members, so they are good only as long as the tile
    // lives.
    std::vector<const PaintedText*> result{&m_time, &m_date, &m_zone};
    if (m_sunrise)
        result.push_back(&*m_sunrise);
    if (m_sunset)
        result.push_back(&*m_sunset);
    return result;
}

void ClockTile::layoutContent(QRect rect)
{
    // Measures with the full-size font and not with m_time's, which an earlier narrow layout may
    // have made smaller: the time could not grow back otherwise.
    const QFont timeFont = Typography::display(46, QFont::DemiBold);
    Heights h{lineHeight(timeFont), m_date.naturalHeight(), m_zone.naturalHeight()};
    h.timeWidth = std::ceil(widestTimeWidth(timeFont));
    h.worldClock = WorldClockView::preferredHeight();
    for (const WorldClockView* clock : m_worldClocks)
        h.worldClockWidth = std::max(h.worldClockWidth, clock->neededWidth());
    if (m_sunrise && m_sunset)
        h.sunWidth = std::ceil(std::max(m_sunrise->naturalWidth(), m_sunset->naturalWidth()));
    m_layout = layout(QRectF(rect), h, m_sunArc != nullptr, int(m_worldClocks.size()));
    // A time wider than its column is drawn smaller rather than cut.
    m_time.font = timeFont;
    // The size goes down in half points until the widest time fits, or stops at about 40 percent
    // of the full size. Measuring the widest time and not the present one keeps the size steady
    // through the day.
    const qreal floor = timeFont.pointSizeF() * 0.4;
    for (qreal size = timeFont.pointSizeF();
         size > floor && widestTimeWidth(m_time.font) > m_layout.time.width(); size -= 0.5)
        m_time.font.setPointSizeF(size - 0.5);
    m_time.frame = m_layout.time;
    m_date.frame = m_layout.date;
    m_zone.frame = m_layout.zone;
    m_ring->setVisible(!m_sunArc && m_layout.ring);
    if (m_layout.ring)
        m_ring->setGeometry(m_layout.ring->toRect());
    if (m_sunArc) {
        m_sunArc->setVisible(m_layout.arc.has_value());
        if (m_layout.arc)
            m_sunArc->setGeometry(m_layout.arc->toRect());
        // Outside the check for the arc, because a narrow tile hides the arc but still shows the
        // two times on the zone's line.
        if (m_layout.sunrise && m_layout.sunset) {
            m_sunrise->frame = *m_layout.sunrise;
            m_sunset->frame = *m_layout.sunset;
        }
    }
    m_divider->setGeometry(m_layout.divider.toRect());
    for (std::size_t i = 0; i < m_worldClocks.size(); ++i) {
        const QRectF& frame = m_layout.worldClocks[i];
        // An empty frame marks a clock that found no room. It stays a hidden child that goes on
        // ticking, so it is up to date when a wider layout shows it again.
        m_worldClocks[i]->setVisible(!frame.isEmpty());
        if (!frame.isEmpty())
            m_worldClocks[i]->setGeometry(frame.toRect());
    }
}

void ClockTile::paintEvent(QPaintEvent* event)
{
    // The card is painted first, as the texts go on top of it. The 4 point margin below matches
    // the one in tick, so a label whose area was marked there is also painted here.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The seconds ring redraws every second and the card under it with it: the texts only
    // where that area meets them.
    const QRectF dirty = event->rect();
    for (const PaintedText* label : labels())
        if (label->frame.adjusted(-4, -4, 4, 4).intersects(dirty))
            label->paint(painter);
}

void ClockTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    m_visibility->recheck();
}

void ClockTile::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // Stops the timer at once, without waiting for the monitor to report the change.
    setTicking(false);
    m_visibility->recheck();
}
