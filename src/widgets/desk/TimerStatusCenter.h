#pragma once

#include "model/TimerTypes.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AlarmSound;

// The one application-wide record of the focus timer that runs, is paused or rings, and the
// owner of its alarm. Timer tiles report every change; the dashboard re-synchronises it from
// the stored timers after each rebuild. It mirrors the last timer reported and never writes a
// timer's settings. Main thread only.
class TimerStatusCenter : public QObject {
    Q_OBJECT
public:
    // The notification name the window's observers know it by.
    static constexpr const char* didChangeName = "PlaxaTimerStatusDidChange";

    struct Status {
        QUuid widgetID;
        std::optional<QUuid> boardID;
        int duration = 300; // whole seconds, 60...3600
        std::optional<QDateTime> endDate;
        std::optional<int> pausedRemaining;
        bool running = false;
        bool alarm = false;
        bool operator==(const Status&) const = default;
    };

    static constexpr int tickInterval = 500;     // ms
    static constexpr int alarmInterval = 4000;   // ms
    static constexpr int secondChimeDelay = 280; // ms
    static constexpr double glassVolume = 0.78;
    static constexpr double tinkVolume = 0.66;

    static TimerStatusCenter& shared();

    // Makes the centre reflect one timer widget's stored state.
    void sync(const QUuid& widgetID, const std::optional<QUuid>& boardID,
              const TimerConfig& config);
    // Forgets the status when it belongs to the widget, silencing its alarm.
    void clear(const QUuid& widgetID);
    bool isAlarming(const QUuid& widgetID) const;
    const std::optional<Status>& status() const { return m_status; }

    // The ticker's step: a running timer whose end has passed starts ringing.
    void tick();

    // Where the chimes go; none plays nothing. The centre keeps the backend.
    void setSound(std::shared_ptr<AlarmSound> sound);
    // The clock the end dates are read against; empty is the system clock.
    void setClock(std::function<QDateTime()> clock);
    // How delayed work (the second chime) is scheduled; empty is a single-shot timer.
    using Scheduler = std::function<void(int ms, std::function<void()> work)>;
    void setScheduler(Scheduler scheduler);
    // Back to idle without notifying, for a test's fresh start.
    void resetForTesting();

    bool isTicking() const { return m_ticker.isActive(); }
    bool isAlarmLoopRunning() const { return m_alarmTimer.isActive(); }

    static int clampedDuration(qint64 seconds);

signals:
    void didChange();

private:
    TimerStatusCenter();
    QDateTime now() const;
    void startTicker();
    void beginAlarm(const QUuid& widgetID, const std::optional<QUuid>& boardID, int duration);
    void startAlarmLoop();
    void playAlarmChime(bool twice);
    void stopAlarmLoop();

    std::optional<Status> m_status;
    QTimer m_ticker;
    QTimer m_alarmTimer;
    std::shared_ptr<AlarmSound> m_sound;
    std::function<QDateTime()> m_clock;
    Scheduler m_scheduler;
};
