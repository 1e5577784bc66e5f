/*
 * Runs a countdown tile as a small state machine held in four flags (running, paused, finished,
 * alarm) plus a duration, the remaining seconds and an absolute end time. User actions from
 * buttons or keys change those fields first and then go through commit, which redraws, hands a
 * fresh TimerConfig to the change handler and syncs the status centre. While running, the 200 ms
 * ticker derives the remaining time from the end time, so late or missed ticks cause no drift.
 * Layout is computed as plain rectangles by a static function and then applied to child widgets
 * and to text painted by the tile itself.
 */
#include "TimerTile.h"

#include "TimerStatusCenter.h"
#include "TimerViews.h"

#include "DeskPainting.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

using namespace TimerPalette;

namespace {

// Each value becomes one pill, and its click passes the minutes times 60 to setDuration. Keep
// values within 1 to 60, since setDuration clamps to that range and a pill outside it could never
// show as selected.
constexpr int presetMinutes[] = {1, 5, 10, 25};
constexpr qreal pillPadding = 18;
constexpr qreal pillGap = 6;
// Room between the dark backdrop's edges and the ring or the control column beside it.
constexpr qreal backdropInset = 12;
constexpr qreal compactInset = 6;

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

double secondsUntil(const QDateTime& end)
{
    // Goes negative once the end has passed; the constructor reads that as finished, while pause
    // and tick clamp it to 0.
    return double(TileClock::now().msecsTo(end)) / 1000.0;
}

// Half away from zero, as stored.
qint64 rounded(double seconds)
{
    return qint64(std::llround(seconds));
}

// The pills of a row as wide as their texts plus a padding that narrows (down to 6 points) so
// that the row fits its width.
std::vector<QRectF> pillRow(const std::vector<qreal>& textWidths, qreal x, qreal y, qreal width)
{
    const qreal n = qreal(textWidths.size());
    qreal texts = 0;
    for (const qreal w : textWidths)
        texts += std::ceil(w);
    const qreal gapCount = std::max<qreal>(n - 1, 0);
    qreal gap = pillGap;
    qreal padding = pillPadding;
    // The padding gives way first. Four texts of 20 need 80 + 72 + 18 = 170 points; in a width of
    // 150 the padding becomes (150 - 80 - 18) / 4 = 13 and the gap stays at 6.
    if (n > 0 && texts + n * padding + gap * gapCount > width)
        padding = std::max<qreal>(6, (width - texts - gap * gapCount) / n);
    // The gap shrinks only when the padding has already reached its floor of 6. With both at their
    // floors the row may still be wider than asked for.
    if (gapCount > 0 && texts + n * padding + gap * gapCount > width)
        gap = std::max<qreal>(2, (width - texts - n * padding) / gapCount);
    std::vector<QRectF> out;
    for (const qreal w : textWidths) {
        out.emplace_back(x, y, std::ceil(w) + padding, 30);
        x += std::ceil(w) + padding + gap;
    }
    return out;
}

} // namespace

// Pure geometry with no widget access, so it can be called repeatedly with different line heights.
// The line height th influences only the time and status rectangles; the ring and the controls
// depend on the rectangle and the pill texts alone.
TimerTile::Layout TimerTile::layoutFor(const QRectF& rect, const std::vector<qreal>& pillTexts,
                                       qreal th)
{
    Layout l;
    const qreal W = rect.width();
    const qreal H = rect.height();
    qreal pillsWidth = 0;
    for (const qreal w : pillTexts)
        pillsWidth += std::ceil(w) + pillPadding;
    const qreal gapCount = std::max<qreal>(qreal(pillTexts.size()) - 1, 0);
    qreal ringSide = std::min(std::max(H - 24, 160.0), 210.0);
    // The natural width of the row plus 4 points of slack, so that pillRow keeps the full padding
    // when the column gets this width.
    const qreal pillsRow = pillsWidth + pillGap * gapCount + 4;
    const qreal columnWidth = std::max(pillsRow, 190.0);
    // The ring and the controls keep clear of the backdrop's edges, and the column keeps the
    // preset row at its natural width; the ring gives way first.
    const qreal room = W - 2 * backdropInset;
    // The ring takes what is left after the column. With four texts of 30 the pill row is 192 + 18
    // + 4 = 214, so a width of 420 leaves 396 - 24 - 214 = 158 and stays side by side, while 400
    // leaves 138 and falls to the stacked layout.
    ringSide = std::min(ringSide, room - 24 - std::max(pillsRow, 130.0));

    if (ringSide >= 140) {
        // Ring and column are centred as one group. In the 420 point case the group is 24 + 158 +
        // 214 = 396 wide, so the ring starts 12 points in and the column ends 12 points before the
        // right edge.
        const qreal groupWidth = std::min(24 + ringSide + columnWidth, room);
        l.ring = QRectF(rect.left() + (W - groupWidth) / 2, rect.top() + (H - ringSide) / 2,
                        ringSide, ringSide);
        const qreal x0 = l.ring.right() + 24;
        // The column is at least 120 wide, but the outer min wins, so it never runs past the
        // backdrop inset on the right.
        const qreal cw = std::min(std::max(l.ring.left() + groupWidth - x0, 120.0),
                                  rect.right() - backdropInset - x0);
        // The rows of the column hang at fixed offsets from the top of the rectangle, down to 234
        // for the bottom of the hint, while the ring is centred vertically. Moving one row means
        // moving those below it too.
        const qreal y0 = rect.top();
        l.presetsCaption = QRectF(x0, y0 + 3, cw, 16);
        l.pills = pillRow(pillTexts, x0, y0 + 30, cw);
        l.lengthCaption = QRectF(x0, y0 + 78, cw, 16);
        l.minus = QRectF(x0, y0 + 108, 32, 32);
        const qreal labelWidth = std::clamp(cw - 2 * 32 - 2 * 6, 0.0, 96.0);
        l.lengthLabel = QRectF(l.minus.right() + 6, y0 + 114, labelWidth, 16);
        l.plus = QRectF(l.lengthLabel.right() + 6, y0 + 108, 32, 32);
        l.primary = QRectF(x0, y0 + 150, 56, 56);
        l.reset = QRectF(l.primary.right() + 12, y0 + 161, 36, 36);
        l.hint = QRectF(x0, y0 + 218, cw, 16);
    } else {
        // Too narrow for the ring beside the controls: ring on top, controls below it.
        l.compact = true;
        // The stack keeps clear of the backdrop's top and bottom edges.
        const qreal side = std::max(60.0, std::min({W, H - 142 - 2 * compactInset, 130.0}));
        l.ring = QRectF(rect.center().x() - side / 2, rect.top() + compactInset, side, side);
        qreal texts = 0;
        for (const qreal w : pillTexts)
            texts += std::ceil(w) + pillPadding;
        // Takes the natural width or the full width if that is smaller; in the second case pillRow
        // squeezes padding and gaps. The captions and the hint get no rectangle in this branch,
        // and layoutContent hides them.
        const qreal row = std::min(texts + pillGap * gapCount, W);
        l.pills = pillRow(pillTexts, rect.center().x() - row / 2, l.ring.bottom() + 8, row);
        const qreal y2 = l.ring.bottom() + 8 + 30 + 8;
        const qreal labelWidth = std::clamp(W - 2 * 32 - 2 * 6, 0.0, 96.0);
        const qreal lengthRow = 2 * 32 + 2 * 6 + labelWidth;
        l.minus = QRectF(rect.center().x() - lengthRow / 2, y2, 32, 32);
        l.lengthLabel = QRectF(l.minus.right() + 6, y2 + 8, labelWidth, 16);
        l.plus = QRectF(l.lengthLabel.right() + 6, y2, 32, 32);
        const qreal y3 = y2 + 32 + 8;
        l.primary = QRectF(rect.center().x() - (56 + 12 + 36) / 2.0, y3, 56, 56);
        l.reset = QRectF(l.primary.right() + 12, y3 + 11, 36, 36);
    }
    // The time sits 7 points above the ring's centre to make room for the status line, which
    // starts 1 point above the bottom of the time's box.
    l.time = QRectF(l.ring.left(), l.ring.center().y() - th / 2 - 7, l.ring.width(), th);
    l.status = QRectF(l.ring.left(), l.time.bottom() - 1, l.ring.width(), 16);
    return l;
}

// Rebuilds the state from the stored configuration. An end date takes precedence over paused
// seconds, and a configuration with neither starts ready at full length.
TimerTile::TimerTile(const QUuid& widgetID, const std::optional<QUuid>& boardID,
                     const TimerConfig& config, ChangeHandler onChange, QWidget* parent)
    : TileView(WidgetKind::timer, QStringLiteral("Timer"), QStringLiteral("timer"), QString(),
               PaletteToken::timer, TileMetrics::height(WidgetKind::timer), parent),
      m_widgetID(widgetID), m_boardID(boardID), m_onChange(std::move(onChange))
{
    TimerStatusCenter& center = TimerStatusCenter::shared();
    m_duration = TimerStatusCenter::clampedDuration(config.durationSeconds);
    m_remaining = m_duration;
    if (config.endDate) {
        // A future end resumes the countdown with the time really left, including time spent while
        // the tile did not exist. An end already passed counts as finished.
        const double left = secondsUntil(*config.endDate);
        if (left > 0) {
            m_running = true;
            m_endDate = config.endDate;
            m_remaining = left;
        } else {
            m_finished = true;
            m_remaining = 0;
        }
    } else if (config.pausedRemaining) {
        // Stored paused seconds of 0 or less mean finished rather than paused, and the value is
        // limited to the 3600 seconds a timer may last.
        m_remaining = double(std::max<qint64>(*config.pausedRemaining, 0));
        m_paused = *config.pausedRemaining > 0;
        m_finished = !m_paused;
        m_remaining = std::min(m_remaining, 3600.0);
    }
    const bool ringingNow = center.isAlarming(widgetID);
    m_alarmActive = (config.alarmActive || ringingNow) && !m_running;
    // A timer whose end passed while the app was closed rings again: the centre rings for
    // it, so the tile must offer the stop control rather than a silent "done".
    if (config.endDate && !m_running)
        m_alarmActive = true;
    // Ringing overrides whatever was derived above, so a ringing timer is also finished with 0
    // left, the same combination that finish produces.
    if (m_alarmActive) {
        m_finished = true;
        m_paused = false;
        m_remaining = 0;
    }

    const auto label = [](QFont font, QColor color, Qt::Alignment alignment) {
        return PaintedText(QString(), std::move(font), color, alignment);
    };
    // The ring does not exist yet, so timeFont returns its full size here; layoutContent picks the
    // fitted font later.
    m_timeLabel = label(timeFont(), cream, Qt::AlignHCenter);
    m_statusLabel =
        label(Typography::body(12, QFont::DemiBold), TimerPalette::accent, Qt::AlignHCenter);
    m_presetsCaption = label(Typography::body(12, QFont::DemiBold), white(0.48), Qt::AlignLeft);
    m_presetsCaption.text = QStringLiteral("QUICK START");
    m_lengthCaption = m_presetsCaption;
    m_lengthCaption.text = QStringLiteral("LENGTH");
    m_lengthLabel = label(Typography::body(12, QFont::DemiBold), white(0.68), Qt::AlignHCenter);
    m_hintLabel = label(Typography::body(12, QFont::DemiBold), white(0.45), Qt::AlignLeft);

    m_ring = new TimerRingView(this);
    for (const int minutes : presetMinutes)
        m_presets.push_back(new TimerPresetPill(minutes, this));
    m_minus = new TimerRoundButton(QStringLiteral("minus"), 32, false,
                                   QStringLiteral("Decrease timer length"), this);
    m_plus = new TimerRoundButton(QStringLiteral("plus"), 32, false,
                                  QStringLiteral("Increase timer length"), this);
    m_primary = new TimerRoundButton(QStringLiteral("play.fill"), 56, true,
                                     QStringLiteral("Start timer"), this);
    m_reset = new TimerRoundButton(QStringLiteral("arrow.counterclockwise"), 36, false,
                                   QStringLiteral("Reset timer"), this);
    m_celebration = new TimerCelebrationView(this);

    // The handlers hold a guarded pointer that becomes null when the tile is destroyed, and then
    // do nothing. They call the same public methods as the keyboard, so clamping and state checks
    // live in one place.
    QPointer<TimerTile> self = this;
    for (TimerPresetPill* pill : m_presets) {
        const int minutes = pill->minutes();
        pill->onClick = [self, minutes] {
            if (self)
                self->setDuration(minutes * 60.0);
        };
    }
    m_minus->onClick = [self] {
        if (self)
            self->setDuration(self->m_duration - 60);
    };
    m_plus->onClick = [self] {
        if (self)
            self->setDuration(self->m_duration + 60);
    };
    m_primary->onClick = [self] {
        if (self)
            self->toggle();
    };
    m_reset->onClick = [self] {
        if (self)
            self->reset();
    };
    m_ticker.setInterval(200);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });

    // Must come after the ring, pills and buttons are created, because updateDisplay dereferences
    // them without checking.
    updateDisplay();
    if (m_running || m_alarmActive)
        startTicker();
    center.sync(m_widgetID, m_boardID, makeConfig());
    // Covers an alarm the stored configuration did not contain, such as an end date that passed.
    // In other cases construction does not call the change handler.
    if (m_alarmActive && !config.alarmActive) {
        // The stored configuration learns of the alarm.
        if (m_onChange)
            m_onChange(makeConfig());
        center.sync(m_widgetID, m_boardID, makeConfig());
    }
}

// Defined here because the header only forward-declares AnimationVisibilityMonitor, and destroying
// the unique_ptr needs the complete type.
TimerTile::~TimerTile() = default;

// Needed after a change of text as well as after a change of frame, so both updateDisplay and
// layoutContent call it.
void TimerTile::fitHint()
{
    // A column narrowed by a large text offset draws the hint smaller, not cut.
    const QFont base = Typography::body(12, QFont::DemiBold);
    m_hintLabel.fitWidth(base, 0.75);
}

QFont TimerTile::timeFont() const
{
    // The null check on the ring matters, as the constructor asks for this font before the ring
    // exists.
    QFont font = Typography::digits(46, QFont::DemiBold);
    if (m_ring && m_ring->width() > 0) {
        // A smaller ring (a narrow tile, a larger text) keeps the time inside its track.
        const qreal room = std::max(40.0, m_ring->width() - 34.0);
        // Measures a five-character sample, as long as the longest text, 60:00, so the size does
        // not jump when the minutes drop to one digit. For a ring 140 wide the room is 106; a
        // sample of 130 would scale 46 down to about 37.5.
        const qreal wide = QFontMetricsF(font).horizontalAdvance(QStringLiteral("00:00"));
        if (wide > room)
            font = Typography::digits(std::max(7.0, 46 * room / wide) - Typography::offset(),
                                      QFont::DemiBold);
    }
    return font;
}

// The order of the tests matters: a ringing timer also has m_finished set, so ringing has to be
// tested before finished.
TimerTile::State TimerTile::state() const
{
    if (m_alarmActive)
        return State::ringing;
    if (m_running)
        return State::running;
    if (m_paused)
        return State::paused;
    if (m_finished)
        return State::finished;
    return State::ready;
}

// Stores the absolute end for a running timer and whole seconds for a paused one. A silenced,
// finished timer gets neither, so a tile built from it comes up ready at full length.
TimerConfig TimerTile::makeConfig() const
{
    TimerConfig c;
    c.durationSeconds = rounded(m_duration);
    if (m_running) {
        c.endDate = m_endDate;
    } else if (m_finished || m_alarmActive) {
        c.alarmActive = m_alarmActive;
    } else if (m_paused) {
        c.pausedRemaining = rounded(m_remaining);
    }
    return c;
}

// The common last step of the user actions and of finish. Callers must have set all state fields
// beforehand, because the display, the handler and the status centre all read them here.
void TimerTile::commit()
{
    updateDisplay();
    if (m_onChange)
        m_onChange(makeConfig());
    TimerStatusCenter::shared().sync(m_widgetID, m_boardID, makeConfig());
}

void TimerTile::startTicker()
{
    // Scrolled out of sight the display stands still; the status centre keeps the time.
    if (m_visibility && m_visibility->lastVisible() == false)
        return;
    m_ticker.start();
}

void TimerTile::stopTicker()
{
    m_ticker.stop();
}

// Clears the ringing part of the state but leaves m_finished alone, so a silenced timer can still
// show as done. It saves nothing itself; the callers commit afterwards.
void TimerTile::ringOff()
{
    m_alarmActive = false;
    m_statusAlpha = 1;
    m_ring->alarmActive = false;
    m_ring->updateAnimations();
}

// Ignored while running. In other states it drops a pause or a finish and returns to ready at the
// new length. Pressing minus at 60 seconds asks for 0 and stays at 60.
void TimerTile::setDuration(double seconds)
{
    if (m_running)
        return;
    ringOff();
    m_duration = std::clamp(seconds, 60.0, 3600.0);
    m_remaining = m_duration;
    m_endDate.reset();
    m_paused = false;
    m_finished = false;
    stopTicker();
    commit();
}

// One action for the primary button and Space: ringing is silenced, running pauses, paused resumes
// with the rest, and ready or finished starts at full length. Silencing returns early, so
// restarting after an alarm takes a second press.
void TimerTile::toggle()
{
    if (m_alarmActive) {
        silenceAlarm();
        return;
    }
    if (m_running) {
        pause();
        return;
    }
    ringOff();
    if (m_finished || m_remaining <= 0) {
        m_remaining = m_duration;
        m_finished = false;
    }
    // Fixes the end as a point in time, to the millisecond: with 299.6 seconds left it lies 299600
    // ms ahead. From here on m_remaining is derived from it.
    m_endDate = TileClock::now().addMSecs(qint64(std::llround(m_remaining * 1000)));
    m_running = true;
    m_paused = false;
    startTicker();
    commit();
}

void TimerTile::pause()
{
    // Reads the clock again, since m_remaining is as old as the last tick, which may be long ago
    // if the ticker was halted out of sight. This has to happen before the end date is cleared.
    if (m_endDate)
        m_remaining = std::max(secondsUntil(*m_endDate), 0.0);
    m_running = false;
    m_endDate.reset();
    m_paused = true;
    m_finished = false;
    ringOff();
    stopTicker();
    commit();
}

void TimerTile::reset()
{
    // Taken before the flags are cleared. A first reset of a running 25 minute timer returns to
    // 25:00; a second one finds it ready and falls back to 5:00.
    const bool wasReady = !m_running && !m_paused && !m_finished && !m_alarmActive &&
                          std::fabs(m_remaining - m_duration) < 0.5;
    m_running = false;
    m_endDate.reset();
    m_paused = false;
    m_finished = false;
    ringOff();
    if (wasReady)
        m_duration = 300;
    m_remaining = m_duration;
    stopTicker();
    commit();
}

// Reached from tick when the time runs out. Clearing the end date makes makeConfig store the alarm
// instead of an expired end.
void TimerTile::finish()
{
    if (!m_running)
        return;
    m_running = false;
    m_endDate.reset();
    m_remaining = 0;
    m_paused = false;
    m_finished = true;
    m_alarmActive = true;
    commit();
    // The ticker has to keep running after the end, because it drives the fading of the status
    // text.
    if (!m_ticker.isActive())
        startTicker();
    // Both geometries are in tile coordinates, while the burst wants a point in its own. A ring
    // centre at (91, 120) with the cover starting at (0, 30) becomes (91, 90).
    const QRectF ring = m_ring->geometry();
    const QRectF cover = m_celebration->geometry();
    m_celebration->start(
        QPointF(ring.center().x() - cover.left(), ring.center().y() - cover.top()));
}

// Leaves m_finished set, so the tile goes from ringing to finished and the next toggle starts the
// full length again.
void TimerTile::silenceAlarm()
{
    if (!m_alarmActive)
        return;
    ringOff();
    if (!m_running)
        stopTicker();
    commit();
}

void TimerTile::tick()
{
    if (m_running && m_endDate) {
        m_remaining = std::max(secondsUntil(*m_endDate), 0.0);
        if (m_remaining <= 0) {
            // finish has already refreshed everything, hence the return.
            finish();
            return;
        }
        updateDisplay();
    }
    if (m_alarmActive) {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        const double t = double(reference.msecsTo(TileClock::now())) / 1000.0;
        // Swings between 0.55 and 1, with a peak about every 0.92 seconds. The phase comes from
        // the clock alone, so an irregular tick does not disturb the rhythm.
        m_statusAlpha = std::fabs(std::sin(t * 3.4)) * 0.45 + 0.55;
        update();
    }
}

void TimerTile::updateDisplay()
{
    // Rounds up so that 0:00 appears only at the end: 299.2 shows 5:00 and 0.1 shows 0:01. The
    // tiny subtraction keeps floating point noise just above a whole second from adding one.
    const int s = std::max(int(std::ceil(m_remaining - 1e-9)), 0);
    m_timeLabel.text = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));

    if (m_alarmActive || m_finished) {
        m_statusLabel.text = QStringLiteral("TIME'S UP");
        m_statusLabel.color = TimerPalette::accent;
    } else if (m_running) {
        m_statusLabel.text = QStringLiteral("FOCUSING");
        m_statusLabel.color = TimerPalette::accent;
    } else if (m_paused) {
        m_statusLabel.text = QStringLiteral("PAUSED");
        m_statusLabel.color = white(0.55);
    } else {
        m_statusLabel.text = QStringLiteral("READY");
        m_statusLabel.color = white(0.45);
    }
    m_statusAlpha = 1;

    // The ring's fields are plain data and take effect with updateAnimations, so set them all
    // before that call.
    m_ring->progress = m_duration > 0 ? m_remaining / m_duration : 0;
    m_ring->running = m_running;
    m_ring->finished = m_finished;
    m_ring->alarmActive = m_alarmActive;
    m_ring->updateAnimations();

    if (m_alarmActive)
        m_primary->setSymbol(QStringLiteral("stop.fill"), QStringLiteral("Stop alarm"));
    else if (m_running)
        m_primary->setSymbol(QStringLiteral("pause.fill"), QStringLiteral("Pause timer"));
    else
        m_primary->setSymbol(QStringLiteral("play.fill"), QStringLiteral("Start timer"));

    const bool lengthEnabled = !m_running && !m_alarmActive;
    const int minutes = int(m_duration / 60);
    // Disabled buttons draw themselves dimmed.
    m_minus->setEnabled(lengthEnabled);
    m_plus->setEnabled(lengthEnabled);
    for (TimerPresetPill* pill : m_presets) {
        pill->setEnabled(lengthEnabled);
        // No pill is lit while the length is locked. In ready, paused or finished state, 300
        // seconds gives 5 and lights the 5 minute pill.
        pill->selected = lengthEnabled && minutes == pill->minutes();
        pill->update();
    }
    m_minus->update();
    m_plus->update();

    m_lengthLabel.text = QString::number(minutes) + QStringLiteral(" MIN");
    if (m_alarmActive)
        m_hintLabel.text = QStringLiteral("TAP STOP TO SILENCE");
    else if (m_running)
        m_hintLabel.text = QStringLiteral("SPACE PAUSE  ·  R RESET");
    else if (m_finished)
        m_hintLabel.text = QStringLiteral("SPACE RESTART  ·  R RESET");
    else
        m_hintLabel.text = QStringLiteral("SPACE START  ·  R RESET");
    fitHint();

    const QString trailing = m_alarmActive ? QStringLiteral("ALARM")
                             : m_finished  ? QStringLiteral("DONE")
                             : m_running   ? QStringLiteral("FOCUS")
                                           : QString::number(minutes) + QStringLiteral(" MIN");
    // The header is laid out again only when its text changes, not on every tick.
    if (trailing != trailingText())
        setTrailing(trailing);

    // Comes after the status text is set, since summary builds the accessible name from it.
    setAccessibleName(summary());
    update();
}

QString TimerTile::summary() const
{
    const QString stateText =
        m_alarmActive ? QStringLiteral("alarm ringing") : m_statusLabel.text.toLower();
    return QStringLiteral("Timer. %1 minute timer, %2.").arg(int(m_duration / 60)).arg(stateText);
}

// Lays out twice, because the time font depends on the ring's width and the time's frame depends
// on that font's height. The ring from the first pass stays valid, as the line height does not
// affect it.
void TimerTile::layoutContent(QRect r)
{
    const QRectF rect(r.x(), r.y(), r.width(), r.height());
    std::vector<qreal> widths;
    for (const TimerPresetPill* pill : m_presets)
        widths.push_back(pill->textWidth());
    Layout l = layoutFor(rect, widths, std::ceil(lineHeight(Typography::digits(46))));
    m_ring->setGeometry(l.ring.toAlignedRect());
    m_timeLabel.font = timeFont();
    l = layoutFor(rect, widths, std::ceil(lineHeight(m_timeLabel.font)));
    m_timeLabel.frame = l.time;
    m_statusLabel.frame = l.status;
    m_presetsCaption.frame = l.presetsCaption;
    m_presetsCaption.visible = !l.compact;
    m_lengthCaption.frame = l.lengthCaption;
    m_lengthCaption.visible = !l.compact;
    m_hintLabel.frame = l.hint;
    m_hintLabel.visible = !l.compact;
    fitHint();
    m_lengthLabel.frame = l.lengthLabel;
    for (std::size_t i = 0; i < m_presets.size() && i < l.pills.size(); ++i)
        m_presets[i]->setGeometry(l.pills[i].toAlignedRect());
    m_minus->setGeometry(l.minus.toAlignedRect());
    m_plus->setGeometry(l.plus.toAlignedRect());
    m_primary->setGeometry(l.primary.toAlignedRect());
    m_reset->setGeometry(l.reset.toAlignedRect());
    // The burst covers the whole content and is raised above the ring and buttons, so the confetti
    // flies over them.
    m_celebration->setGeometry(r);
    m_celebration->raise();
}

void TimerTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TimerBackdrop::paint(painter, contentRect());
    // The time is centred by hand, since the glowing text is given a starting point rather than a
    // frame.
    const QFontMetricsF metrics(m_timeLabel.font);
    const QPointF timeAt(m_timeLabel.frame.center().x() -
                             metrics.horizontalAdvance(m_timeLabel.text) / 2,
                         m_timeLabel.frame.top());
    DeskPainting::drawGlowingText(painter, timeAt, m_timeLabel.text, m_timeLabel.font, cream,
                                  withAlpha(TimerPalette::accent, 0.32), 11);
    // Only the status text fades during an alarm; the opacity must return to 1 or the captions
    // would fade with it.
    painter.setOpacity(m_statusAlpha);
    m_statusLabel.paint(painter);
    painter.setOpacity(1);
    for (const PaintedText* text :
         {&m_presetsCaption, &m_lengthCaption, &m_lengthLabel, &m_hintLabel}) {
        if (text->visible)
            text->paint(painter);
    }
}

void TimerTile::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (!m_visibility) {
        // Watched from the first show on: before it, a tile being built or tested ticks as
        // it always did.
        m_visibility = std::make_unique<AnimationVisibilityMonitor>(this, [this](bool visible) {
            if (!visible) {
                m_ticker.stop();
            } else if ((m_running || m_alarmActive) && !m_ticker.isActive()) {
                startTicker();
                // Catches up at once instead of after 200 ms. If the end passed while the tile was
                // out of sight, this call finishes the timer and starts the alarm.
                tick();
            }
        });
    }
    m_visibility->recheck();
}

void TimerTile::hideEvent(QHideEvent* event)
{
    // Off screen the display stands still; the status centre keeps the time and the alarm.
    m_ticker.stop();
    TileView::hideEvent(event);
    if (m_visibility)
        m_visibility->recheck();
}

// Handled keys are accepted so that they do not travel on to the parent; others go to the base
// class.
void TimerTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        toggle();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_R) {
        reset();
        event->accept();
        return;
    }
    TileView::keyPressEvent(event);
}
