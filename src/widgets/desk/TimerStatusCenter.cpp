/*
 * Holds one timer status and moves it between running, paused, ringing and idle. sync() sets it
 * from a stored configuration; while it runs, a 500 ms ticker compares the end date with the clock
 * and starts the alarm, which then chimes every 4 seconds until a later sync() or clear() ends it.
 * Listeners hear of changes through didChange() and can read the result from status().
 */
#include "TimerStatusCenter.h"

#include "AlarmSound.h"

#include <QPointer>

#include <algorithm>

TimerStatusCenter& TimerStatusCenter::shared()
{
    // Created on first use and never deleted, so no destructor runs at exit; its timers belong to
    // the thread that makes the first call.
    static TimerStatusCenter* center = new TimerStatusCenter;
    return *center;
}

TimerStatusCenter::TimerStatusCenter()
{
    m_ticker.setInterval(tickInterval);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    m_alarmTimer.setInterval(alarmInterval);
    connect(&m_alarmTimer, &QTimer::timeout, this, [this] { playAlarmChime(false); });
}

int TimerStatusCenter::clampedDuration(qint64 seconds)
{
    // Clamps before narrowing to int: 30 becomes 60 and 5000 becomes 3600.
    return int(std::clamp<qint64>(seconds, 60, 3600));
}

void TimerStatusCenter::setSound(std::shared_ptr<AlarmSound> sound)
{
    m_sound = std::move(sound);
}

void TimerStatusCenter::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void TimerStatusCenter::setScheduler(Scheduler scheduler)
{
    m_scheduler = std::move(scheduler);
}

void TimerStatusCenter::resetForTesting()
{
    m_status.reset();
    m_ticker.stop();
    stopAlarmLoop();
}

QDateTime TimerStatusCenter::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void TimerStatusCenter::sync(const QUuid& widgetID, const std::optional<QUuid>& boardID,
                             const TimerConfig& config)
{
    const QDateTime current = now();
    const int duration = clampedDuration(config.durationSeconds);
    // The order of the cases matters: a future end date wins over alarmActive, and an end equal to
    // now already rings.
    if (config.endDate && *config.endDate > current) {
        m_status = Status{widgetID, boardID, duration, config.endDate, std::nullopt, true, false};
        stopAlarmLoop();
        startTicker();
    } else if (config.endDate || config.alarmActive) {
        // Ended while nothing watched it (the app was closed, say): ring now.
        beginAlarm(widgetID, boardID, duration);
    } else if (config.pausedRemaining && *config.pausedRemaining > 0) {
        m_status = Status{widgetID,
                          boardID,
                          duration,
                          std::nullopt,
                          int(std::min<qint64>(*config.pausedRemaining, 1 << 30)),
                          false,
                          false};
        m_ticker.stop();
        stopAlarmLoop();
    } else if (m_status && m_status->widgetID == widgetID) {
        // An idle timer clears only its own status; clear() notifies by itself, hence the return.
        clear(widgetID);
        return;
    }
    emit didChange();
}

void TimerStatusCenter::clear(const QUuid& widgetID)
{
    if (!m_status || m_status->widgetID != widgetID)
        return;
    m_status.reset();
    m_ticker.stop();
    stopAlarmLoop();
    emit didChange();
}

bool TimerStatusCenter::isAlarming(const QUuid& widgetID) const
{
    return m_status && m_status->widgetID == widgetID && m_status->alarm;
}

void TimerStatusCenter::startTicker()
{
    m_ticker.start();
}

// Compares dates instead of counting ticks, so late ticks cannot shift the end; ringing starts
// with the first tick at or after it.
void TimerStatusCenter::tick()
{
    if (!m_status || !m_status->running || !m_status->endDate)
        return;
    if (*m_status->endDate > now())
        return;
    m_status = Status{
        m_status->widgetID, m_status->boardID, m_status->duration, std::nullopt, 0, false, true};
    m_ticker.stop();
    startAlarmLoop();
    emit didChange();
}

void TimerStatusCenter::beginAlarm(const QUuid& widgetID, const std::optional<QUuid>& boardID,
                                   int duration)
{
    // Set before the loop starts, since playAlarmChime() stays silent unless the status has its
    // alarm flag.
    m_status = Status{widgetID, boardID, duration, std::nullopt, 0, false, true};
    m_ticker.stop();
    startAlarmLoop();
    emit didChange();
}

void TimerStatusCenter::startAlarmLoop()
{
    // A repeated sync() of a ringing timer must not restart the chime or its 4 second rhythm.
    if (m_alarmTimer.isActive())
        return;
    playAlarmChime(true);
    m_alarmTimer.start();
}

void TimerStatusCenter::playAlarmChime(bool twice)
{
    if (!m_status || !m_status->alarm)
        return;
    if (m_sound && !m_sound->play(QStringLiteral("Glass"), glassVolume))
        m_sound->beep();
    if (!twice)
        return;
    QPointer<TimerStatusCenter> self = this;
    auto second = [self] {
        // The alarm may be silenced within the 280 ms, so the state is checked again before the
        // second chime.
        if (!self || !self->m_status || !self->m_status->alarm || !self->m_sound)
            return;
        self->m_sound->play(QStringLiteral("Tink"), tinkVolume);
    };
    if (m_scheduler)
        m_scheduler(secondChimeDelay, second);
    else
        QTimer::singleShot(secondChimeDelay, this, second);
}

void TimerStatusCenter::stopAlarmLoop()
{
    m_alarmTimer.stop();
    if (m_sound)
        m_sound->stopAll();
}
