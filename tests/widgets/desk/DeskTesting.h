#pragma once

#include "widgets/desk/AlarmSound.h"
#include "widgets/desk/TimerStatusCenter.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Shared ground for the desk tests: a fake sound that records what was asked for, and the
// status centre on a manual clock with delayed work held until the test runs it.
namespace DeskTesting {

class FakeSound : public AlarmSound {
public:
    bool play(const QString& name, double volume) override
    {
        plays.emplace_back(name, volume);
        return !missing.contains(name);
    }
    void beep() override { ++beeps; }
    void stopAll() override { ++stops; }

    std::vector<std::pair<QString, double>> plays;
    QStringList missing;
    int beeps = 0;
    int stops = 0;
};

// Installs a fresh centre state, a fake sound and a manual clock; puts the real ones back.
class ManualCenter {
public:
    ManualCenter()
        : now(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc())),
          sound(std::make_shared<FakeSound>())
    {
        TimerStatusCenter& c = center();
        c.resetForTesting();
        c.setSound(sound);
        c.setClock([this] { return now; });
        c.setScheduler([this](int ms, std::function<void()> work) {
            delayed.emplace_back(ms, std::move(work));
        });
    }
    ~ManualCenter()
    {
        TimerStatusCenter& c = center();
        c.resetForTesting();
        c.setSound(nullptr);
        c.setClock({});
        c.setScheduler({});
    }
    ManualCenter(const ManualCenter&) = delete;
    ManualCenter& operator=(const ManualCenter&) = delete;

    static TimerStatusCenter& center() { return TimerStatusCenter::shared(); }
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
    // Runs the delayed work scheduled so far.
    void runDelayed()
    {
        auto work = std::move(delayed);
        delayed.clear();
        for (auto& [ms, job] : work)
            job();
    }

    QDateTime now;
    std::shared_ptr<FakeSound> sound;
    std::vector<std::pair<int, std::function<void()>>> delayed;
};

} // namespace DeskTesting
