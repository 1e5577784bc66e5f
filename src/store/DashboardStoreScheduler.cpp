#include "DashboardStore.h"

#include "model/KindRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

// The once-a-second scheduler: which widgets are due, staggering, back-off after failures.

qint64 DashboardStore::toMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

std::optional<DashboardStore::Schedule> DashboardStore::schedule(const QUuid& id) const
{
    const auto it = m_schedule.constFind(id);
    if (it == m_schedule.constEnd())
        return std::nullopt;
    return Schedule{std::chrono::milliseconds(it->nextMs), it->failures};
}

void DashboardStore::setSchedule(const QUuid& id, qint64 nextMs, qint64 failures)
{
    m_schedule.insert(id, ScheduleEntry{nextMs, failures});
    m_quietUntilMs = std::min(m_quietUntilMs, nextMs);
}

qint64 DashboardStore::failuresOf(const QUuid& id) const
{
    const auto it = m_schedule.constFind(id);
    return it == m_schedule.constEnd() ? 0 : it->failures;
}

void DashboardStore::start()
{
    if (m_started)
        return;
    m_started = true;
    primeSchedules();
    // The first tick comes at once, the others once a second.
    QTimer::singleShot(0, this, &DashboardStore::tick);
    QTimer::singleShot(0, this, &DashboardStore::moveSecretsToKeychain);
    m_schedulerTimer.start();
}

void DashboardStore::primeSchedules()
{
    const qint64 start = elapsedMs();
    qint64 offset = 0;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.refreshInterval() <= 0)
            return;
        setSchedule(spec.id, start + offset, failuresOf(spec.id));
        offset += m_payloads.contains(spec.id) ? 1200 : 450;
    });
}

void DashboardStore::tick()
{
    if (!m_started)
        return;
    // Watched while paused too: a board in the background shows its times when it returns.
    const QDateTime wall = now();
    if (wall.toMSecsSinceEpoch() < m_latestWallMs)
        holdTimesAt(wall);
    m_latestWallMs = wall.toMSecsSinceEpoch();
    if (m_isPaused && !m_forceAll)
        return;
    const qint64 current = elapsedMs();
    // The usual second: nothing can have come due since the last full pass.
    if (!m_forceAll && current < m_quietUntilMs)
        return;
    // Network loads and local ones (files, processes of this machine) have slots of their
    // own, so that a slow calendar never keeps the weather from loading, nor the reverse.
    const auto inFlightOf = [this](int group) {
        return group == 1 ? m_inFlightLocal.size() : m_inFlight.size() - m_inFlightLocal.size();
    };
    const qsizetype limits[2] = {maxScheduledLoads, maxLocalLoads};
    const qsizetype openSlots[2] = {std::max<qsizetype>(0, limits[0] - inFlightOf(0)),
                                    std::max<qsizetype>(0, limits[1] - inFlightOf(1))};

    // The earliest due candidates of each group, board order among equals; only as many as
    // can start.
    struct Pick {
        const WidgetSpec* spec;
        qint64 due;
    };
    Pick picks[2][std::max(maxScheduledLoads, maxLocalLoads)];
    qsizetype picked[2] = {0, 0};
    bool anyDue = false;
    qint64 earliestLater = std::numeric_limits<qint64>::max();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        const auto it = m_schedule.constFind(spec.id);
        const qint64 due = it == m_schedule.constEnd() ? distantPast : it->nextMs;
        if (due > current) {
            // A lower bound is enough, so the other tests can wait for the widget's turn.
            earliestLater = std::min(earliestLater, due);
            return;
        }
        if (spec.refreshInterval() <= 0)
            return;
        if (!m_forceAll && !m_visibleWidgets.contains(spec.id))
            return;
        if (m_inFlight.contains(spec.id))
            return;
        anyDue = true;
        const int group = isLocalKind(spec.kind) ? 1 : 0;
        Pick* list = picks[group];
        qsizetype at = picked[group];
        while (at > 0 && list[at - 1].due > due)
            --at;
        if (at >= openSlots[group])
            return;
        if (picked[group] < openSlots[group])
            ++picked[group];
        for (qsizetype i = picked[group] - 1; i > at; --i)
            list[i] = list[i - 1];
        list[at] = Pick{&spec, due};
    });

    // Checked before the limit: a pass of "refresh all" ends even while two loads run.
    if (!anyDue) {
        m_forceAll = false;
        m_quietUntilMs = earliestLater;
        return;
    }
    m_quietUntilMs = distantPast;
    for (int group = 0; group < 2; ++group) {
        std::vector<WidgetSpec> chosen;
        for (qsizetype i = 0; i < picked[group]; ++i)
            chosen.push_back(*picks[group][i].spec);
        for (const auto& spec : chosen) {
            // A callback of an earlier start may have started loads of its own.
            if (inFlightOf(group) >= limits[group])
                break;
            startLoad(spec);
        }
    }
}

bool DashboardStore::isLocalKind(WidgetKind kind)
{
    return KindRegistry::descriptor(kind).local;
}

void DashboardStore::scheduleSuccess(const WidgetSpec& spec)
{
    const qint64 current = elapsedMs();
    double interval = spec.refreshInterval();
    const auto found = m_payloads.constFind(spec.id);
    const WidgetPayload* held = found == m_payloads.constEnd() ? nullptr : &*found;

    if (const auto* launch = held ? std::get_if<LaunchSnapshot>(&held->value) : nullptr;
        launch && launch->net) {
        // The launch is a date: how far off it is, is read on the wall clock.
        const double untilLaunch = double(now().msecsTo(*launch->net)) / 1000.0;
        if (untilLaunch <= 0)
            interval = std::min(60.0, interval);
        else if (untilLaunch < interval)
            interval = std::max(60.0, untilLaunch + 120);
    }
    if (const auto* playing = held ? std::get_if<NowPlayingSnapshot>(&held->value) : nullptr) {
        const double seconds = !playing->hasTrack ? 10 : playing->isPlaying ? 2 : 8;
        setSchedule(spec.id, current + toMs(seconds), 0);
        return;
    }
    if (interval <= 0)
        return;
    const double spread = isCachedKind(spec.kind) ? random(-0.08 * interval, 0.08 * interval) : 0;
    setSchedule(spec.id, current + toMs(interval + spread), 0);
}

void DashboardStore::scheduleFailure(const WidgetSpec& spec)
{
    const qint64 n = failuresOf(spec.id) + 1;
    const double base = std::max(10.0, spec.refreshInterval());
    const double delay = n == 1 ? std::min(60.0, base)
                                : std::min(1800.0, base * double(1 << std::min<qint64>(n - 2, 5)));
    const double jitter = random(0, 0.1 * delay);
    setSchedule(spec.id, elapsedMs() + toMs(delay + jitter), n);
}

void DashboardStore::setVisible(const QSet<QUuid>& ids)
{
    QSet<QUuid> appeared;
    for (const QUuid& id : ids)
        if (!m_visibleWidgets.contains(id))
            appeared.insert(id);
    m_visibleWidgets = ids;
    m_quietUntilMs = distantPast;
    if (!m_started)
        return;
    const qint64 current = elapsedMs();
    for (const QUuid& id : appeared) {
        const auto spec = widget(id);
        if (!spec)
            continue;
        if (KindRegistry::descriptor(spec->kind).sampledInSight) {
            readAgainNow(*spec, current);
            continue;
        }
        // A widget that failed keeps its back-off: scrolling it into view again must not
        // turn the wait after a failure into a retry at every visibility change.
        if (spec->refreshInterval() <= 0 || m_payloads.contains(id) || m_inFlight.contains(id) ||
            failuresOf(id) > 0)
            continue;
        setSchedule(id, current, failuresOf(id));
    }
}

void DashboardStore::readAgainNow(const WidgetSpec& spec, qint64 current)
{
    if (spec.refreshInterval() <= 0 || m_inFlight.contains(spec.id) || failuresOf(spec.id) > 0)
        return;
    const auto it = m_schedule.constFind(spec.id);
    if (it == m_schedule.constEnd() || it->nextMs > current)
        setSchedule(spec.id, current, 0);
}

void DashboardStore::setPaused(bool paused)
{
    const bool resumed = m_isPaused && !paused;
    m_isPaused = paused;
    if (!resumed || !m_started)
        return;
    const qint64 current = elapsedMs();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (KindRegistry::descriptor(spec.kind).sampledInSight &&
            m_visibleWidgets.contains(spec.id))
            readAgainNow(spec, current);
    });
}

void DashboardStore::refreshAll()
{
    m_forceAll = true;
    const qint64 current = elapsedMs();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.refreshInterval() > 0)
            setSchedule(spec.id, current, failuresOf(spec.id));
    });
    tick();
}

void DashboardStore::retry(const QUuid& id)
{
    const auto spec = widget(id);
    if (!spec || spec->refreshInterval() <= 0)
        return;
    setSchedule(id, elapsedMs(), 0);
    startLoad(*spec);
}

std::optional<QDateTime> DashboardStore::staleSince(const QUuid& id) const
{
    const auto success = m_lastSuccess.constFind(id);
    if (!m_payloads.contains(id) || success == m_lastSuccess.constEnd())
        return std::nullopt;
    if (state(id).failedState())
        return std::min(*success, now());
    const auto spec = widget(id);
    if (!spec || spec->refreshInterval() <= 0 || !isCachedKind(spec->kind))
        return std::nullopt;
    const qint64 age = success->msecsTo(now());
    if (double(age) > 2.5 * spec->refreshInterval() * 1000.0)
        return *success;
    return std::nullopt;
}

std::optional<QDateTime> DashboardStore::lastUpdated(const QUuid& id) const
{
    const auto it = m_lastSuccess.constFind(id);
    if (it == m_lastSuccess.constEnd())
        return std::nullopt;
    // Until the next tick holds the times of a clock set back at now.
    return std::min(*it, now());
}

namespace {

// Holds the payload's own time of arrival, where its kind has one, at `wall`.
bool holdUpdatedAt(WidgetPayload& payload, const QDateTime& wall)
{
    return std::visit(
        [&wall](auto& snapshot) {
            if constexpr (requires { snapshot.updated; }) {
                if constexpr (std::is_same_v<decltype(snapshot.updated), QDateTime>) {
                    if (snapshot.updated > wall) {
                        snapshot.updated = wall;
                        return true;
                    }
                }
            }
            return false;
        },
        payload.value);
}

} // namespace

void DashboardStore::holdTimesAt(const QDateTime& wall)
{
    // What the files hold stays as it is: the next success writes its own time.
    QSet<QUuid> changed;
    for (auto it = m_lastSuccess.begin(); it != m_lastSuccess.end(); ++it) {
        if (*it > wall) {
            *it = wall;
            changed.insert(it.key());
        }
    }
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (const auto* loaded = it->loadedState(); loaded && loaded->date > wall) {
            *it = LoadState::loaded(wall);
            changed.insert(it.key());
        }
    }
    for (auto it = m_payloads.begin(); it != m_payloads.end(); ++it)
        if (holdUpdatedAt(*it, wall))
            changed.insert(it.key());
    notify(changed);
}
