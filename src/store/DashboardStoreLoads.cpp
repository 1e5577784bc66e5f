/*
 * Runs widget fetches on a thread pool and applies their outcomes to the store's payloads, states
 * and cache on the main thread. A load is entered in the in-flight sets and given a token, runs in
 * runFetch(), and ends in finishLoad(), which drops it unless the token is still the current one
 * for that widget. Uncached local kinds can also be started as a batch and waited for within a
 * time budget, with latecomers returning through the relay. Before storing, finishLoad() fills
 * gaps from the previous payload, and fresh weather readings are written over matching temperature
 * map points.
 */
#include "DashboardStore.h"
#include "DashboardStoreRelay.h"
#include "platform/MeasurementSystem.h"

#include "model/KindRegistry.h"
#include "services/Net.h"
#include "services/NetError.h"
#include "services/OpenMeteoCache.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <variant>

// Running a widget's fetch on the pool and taking its outcome in on the main thread.

namespace {

const Place fallbackPlace{QStringLiteral("San Francisco"), 37.7749, -122.4194};

// The failure a snapshot of the kind carries in place of figures, if any.
std::optional<QString> reportsFailure(WidgetKind kind, const WidgetPayload& payload)
{
    // The descriptor's function is optional; a kind without one never counts as reporting a
    // failure.
    const auto& reports = KindRegistry::descriptor(kind).reportsFailure;
    return reports ? reports(payload) : std::nullopt;
}

} // namespace

// Does nothing for a widget without a positive refresh interval or with a load already in flight,
// so there is at most one current load per id.
void DashboardStore::startLoad(const WidgetSpec& spec)
{
    if (spec.refreshInterval() <= 0 || m_inFlight.contains(spec.id))
        return;
    const QUuid id = spec.id;
    // The load is registered before notify() runs below, so a nested startLoad() for the same id
    // returns at the guard and a nested cancelLoad() finds something to remove.
    m_inFlight.insert(id);
    if (isLocalKind(spec.kind))
        m_inFlightLocal.insert(id);
    // Tokens only grow. If load 7 is cancelled and load 8 started for the same widget, the late
    // result of 7 no longer matches m_loadTasks and is ignored.
    const quint64 token = ++m_nextToken;
    m_loadTasks.insert(id, token);

    // The loading state is shown only when there are no figures yet; a refresh leaves the existing
    // payload and its state in place while it runs.
    if (!m_payloads.contains(id) && !state(id).isLoading()) {
        m_states[id] = LoadState::loading();
        notify({id});
        // The window may have dropped the load from within the notification.
        if (m_loadTasks.value(id) != token)
            return;
    }

    // Context and dispatcher are taken here and copied into the task, so the worker does not read
    // the store's members while the main thread changes them.
    const FetchContext context = m_deps.context();
    const Dispatcher dispatcher = m_deps.dispatcher;
    QtConcurrent::run(m_pool, [dispatcher, spec, context] {
        return runFetch(dispatcher, spec, context);
    }).then(QtFuture::Launch::Sync, [relay = m_relay, this, spec, token](const Outcome& outcome) {
        // The result always arrives on a later turn of the main thread's loop, never inside
        // startLoad(), and only while the store lives.
        relay->post([this, spec, token, outcome] { finishLoad(spec, token, outcome); });
    });
}

// Turns every result into an Outcome: a payload with the oldest answer time its log holds, or an
// error text with an offline flag.
DashboardStore::Outcome DashboardStore::runFetch(const Dispatcher& dispatcher,
                                                 const WidgetSpec& spec,
                                                 const FetchContext& context)
{
    // Nothing thrown may leave the worker thread.
    const Net::ContactLog contacts;
    // The contact log is declared outside the try block so that the handlers can still ask it
    // whether anything answered.
    try {
        const OpenMeteoCache::AnswerLog answers;
        WidgetPayload payload = dispatcher(spec, context);
        return Outcome{std::move(payload), {}, answers.oldest()};
    } catch (const NetError& error) {
        // Also a failure handed over from a fetch another thread made (a shared answer).
        return Outcome{std::nullopt, QString::fromUtf8(error.what()), std::nullopt,
                       !contacts.answered() && error.kind() != NetError::Kind::refused};
    } catch (const std::exception& error) {
        // An ordinary exception may have nothing to do with the network, so besides the lack of an
        // answer it takes a recorded unanswered contact to count as offline.
        return Outcome{std::nullopt, QString::fromUtf8(error.what()), std::nullopt,
                       !contacts.answered() && contacts.unanswered()};
    } catch (...) {
        return Outcome{std::nullopt, QStringLiteral("No data available right now."), std::nullopt,
                       !contacts.answered() && contacts.unanswered()};
    }
}

// Filled by the workers until the wait for them ends; a worker that finishes later hands its
// outcome back the usual way instead.
struct DashboardStore::LocalStart {
    struct Job {
        WidgetSpec spec;
        quint64 token = 0;
    };
    // Complete before the first worker starts, apart from the tokens, each of which is set before
    // its own worker is started. The index of a job is also the index of its outcome.
    std::vector<Job> jobs;
    // Guards outcomes, pending and abandoned while workers may still write them.
    std::mutex mutex;
    std::condition_variable changed;
    // An empty entry means that job had not finished when the wait ended.
    std::vector<std::optional<Outcome>> outcomes;
    std::size_t pending = 0;
    // Once set, no worker touches outcomes or pending again, which lets the waiting side read
    // outcomes without the lock.
    bool abandoned = false;
};

// Starts the batch without waiting; a second call before computeLocalPayloads() collects it does
// nothing. Until then finished outcomes stay in the shared block and their widgets stay marked as
// in flight.
void DashboardStore::startLocalPayloads()
{
    if (m_localStart)
        return;
    auto shared = std::make_shared<LocalStart>();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        const KindDescriptor& kind = KindRegistry::descriptor(spec.kind);
        // Cached kinds are left out, as are widgets that already have figures or a running load.
        if (kind.local && kind.hasPayload && !kind.cached && spec.refreshInterval() > 0 &&
            !m_payloads.contains(spec.id) && !m_inFlight.contains(spec.id))
            shared->jobs.push_back({spec});
    });
    if (shared->jobs.empty())
        return;
    // Sized before any worker starts, because workers write to their own slot and a later resize
    // would move the storage under them.
    shared->outcomes.resize(shared->jobs.size());
    shared->pending = shared->jobs.size();
    const FetchContext context = m_deps.context();
    const Dispatcher dispatcher = m_deps.dispatcher;
    for (std::size_t i = 0; i < shared->jobs.size(); ++i) {
        LocalStart::Job& job = shared->jobs[i];
        m_inFlight.insert(job.spec.id);
        m_inFlightLocal.insert(job.spec.id);
        // The token has to be set before the lambda below is built, since the lambda captures a
        // copy of the job.
        job.token = ++m_nextToken;
        m_loadTasks.insert(job.spec.id, job.token);
        m_pool->start([shared, i, dispatcher, context, job, relay = m_relay, this] {
            Outcome outcome = runFetch(dispatcher, job.spec, context);
            std::unique_lock lock(shared->mutex);
            if (shared->abandoned) {
                // Unlocked first because posting needs nothing from the shared block, and other
                // workers may be waiting for the mutex.
                lock.unlock();
                relay->post([this, job, outcome] { finishLoad(job.spec, job.token, outcome); });
                return;
            }
            shared->outcomes[i] = std::move(outcome);
            --shared->pending;
            shared->changed.notify_all();
        });
    }
    m_localStart = std::move(shared);
}

// Blocks the caller for at most about the budget. With three jobs of which two finish in time,
// those two are applied before this returns and the third arrives later through the relay.
void DashboardStore::computeLocalPayloads(std::chrono::milliseconds budget)
{
    startLocalPayloads();
    // Taken out of the member before any outcome is applied, so that a new batch can be started
    // from then on.
    const std::shared_ptr<LocalStart> shared = std::exchange(m_localStart, nullptr);
    if (!shared)
        return;
    {
        std::unique_lock lock(shared->mutex);
        // The predicate is checked before waiting, so a batch that is already done costs no delay,
        // and spurious wake-ups do not end the wait early.
        shared->changed.wait_for(lock, budget, [&] { return shared->pending == 0; });
        shared->abandoned = true;
    }
    for (std::size_t i = 0; i < shared->jobs.size(); ++i) {
        if (shared->outcomes[i])
            finishLoad(shared->jobs[i].spec, shared->jobs[i].token,
                       std::move(*shared->outcomes[i]));
    }
}

// The worker is not stopped. Removing the token makes finishLoad() discard its result, and
// clearing the in-flight marks lets a new load start at once.
void DashboardStore::cancelLoad(const QUuid& id)
{
    m_loadTasks.remove(id);
    m_inFlight.remove(id);
    m_inFlightLocal.remove(id);
    m_quietUntilMs = distantPast;
}

void DashboardStore::requestCalendarAccess()
{
    const auto request = m_deps.requestCalendarAccess;
    QtConcurrent::run(m_pool, [request] {
        // An exception stored in the future would skip the continuation, so it is swallowed here
        // and the calendar widgets are reloaded whether or not the request succeeded.
        try {
            request();
        } catch (...) {
        }
    }).then(QtFuture::Launch::Sync, [relay = m_relay, this] {
        relay->post([this] {
            for (const auto& spec : allWidgets())
                if (spec.kind == WidgetKind::calendar)
                    startLoad(spec);
        });
    });
}

// ==================================================================== load outcome

void DashboardStore::finishLoad(const WidgetSpec& spec, quint64 token, Outcome outcome)
{
    // Counted before the token check, so cancelled and superseded fetches are included.
    ++m_returnedFetches;
    const QUuid id = spec.id;
    const auto current = m_loadTasks.constFind(id);
    // Cancelled or superseded: whatever it brought, and the bookkeeping belongs to the newer
    // load (or to nobody).
    if (current == m_loadTasks.constEnd() || *current != token)
        return;
    m_loadTasks.remove(id);
    m_inFlight.remove(id);
    m_inFlightLocal.remove(id);
    m_quietUntilMs = distantPast;

    // A snapshot that reports its own failure in place of good figures is a failed load: the
    // figures on screen stay, stale, with their own time. Only with nothing to keep is the
    // failure itself shown, and it does not count as data that arrived.
    if (const auto failure =
            outcome.payload ? reportsFailure(spec.kind, *outcome.payload) : std::nullopt) {
        const auto shown = m_payloads.constFind(id);
        // Old figures are kept only if they are of the same payload kind and are not themselves a
        // reported failure. Clearing the payload then sends the outcome down the ordinary failure
        // path below.
        if (shown != m_payloads.constEnd() && shown->kind() == outcome.payload->kind() &&
            !reportsFailure(spec.kind, *shown)) {
            outcome.error = *failure;
            outcome.payload.reset();
        } else {
            m_payloads[id] = std::move(*outcome.payload);
            m_lastSuccess.remove(id);
            m_states[id] = LoadState::failed(*failure);
            scheduleFailure(spec);
            notify({id});
            return;
        }
    }

    if (!outcome.payload) {
        // The same failure again (a host that stays down, retried with back-off) changes
        // nothing the window shows: its tile is not built anew each time.
        const LoadState failed = LoadState::failed(outcome.error, outcome.offline);
        // Compared before the state is overwritten. The retry is scheduled either way; only the
        // notification depends on a change.
        const bool changed = state(id) != failed;
        m_states[id] = failed;
        scheduleFailure(spec);
        if (changed)
            notify({id});
        return;
    }

    WidgetPayload payload = std::move(*outcome.payload);
    // Both merges read the previous payload from m_payloads, so they must run before it is
    // replaced below. Weather overrides come after the merge so that they also reach points
    // carried over from the old map.
    if (auto* map = std::get_if<TemperatureMapSnapshot>(&payload.value))
        *map = applyingWeatherOverrides(mergedTemperatureMap(spec, std::move(*map)));
    if (auto* quotes = std::get_if<std::vector<StockQuote>>(&payload.value))
        *quotes = mergedStocks(id, std::move(*quotes));

    // Data read back from a response cache is as old as the answer it came in.
    const QDateTime finished =
        outcome.answeredAt ? OpenMeteoCache::answerTime(*outcome.answeredAt, now()) : now();
    // Copied rather than moved, because the cache entry below takes the original.
    m_payloads[id] = payload;
    m_lastSuccess[id] = finished;
    m_states[id] = LoadState::loaded(finished);
    scheduleSuccess(spec);
    if (isCachedKind(spec.kind)) {
        m_cache.set(json::uuidText(id), PayloadCacheEntry{finished, std::move(payload)});
        saveCache();
    }
    // The maps are patched after the new weather is stored, since the patch reads it from
    // m_payloads. They are patched silently, so that one notification covers the weather widget
    // and the maps together.
    QSet<QUuid> changed{id};
    if (spec.kind == WidgetKind::weather)
        changed.unite(patchTemperatureMaps(false));
    notify(changed);
}

// Keeps the previous points when a new map arrives without any, provided both describe the same
// view: equal region, metric, unit and bounds.
TemperatureMapSnapshot DashboardStore::mergedTemperatureMap(const WidgetSpec& spec,
                                                            TemperatureMapSnapshot next) const
{
    if (!next.points.empty())
        return next;
    const auto found = m_payloads.constFind(spec.id);
    if (found == m_payloads.constEnd())
        return next;
    const auto* previous = std::get_if<TemperatureMapSnapshot>(&found->value);
    if (!previous || previous->points.empty() || previous->region != next.region ||
        previous->metric != next.metric || previous->celsius != next.celsius ||
        previous->bounds != next.bounds)
        return next;
    const TemperatureMapConfig settings = spec.config && spec.config->temperatureMap
                                              ? *spec.config->temperatureMap
                                              : TemperatureMapConfig{};
    // The configured cities must match the old points in number, name and order. If a city was
    // added, renamed or moved since, the old points are not reused.
    const auto cities = settings.effectiveCities(settings.region);
    if (cities.size() != previous->points.size())
        return next;
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i].name != previous->points[i].name)
            return next;
    next.points = previous->points;
    next.backgroundPoints.reset();
    return next;
}

// Gives a quote that came without candles those of the previous quote with the same symbol; its
// other figures stay new. Symbols not seen before are left as they are.
std::vector<StockQuote> DashboardStore::mergedStocks(const QUuid& id,
                                                     std::vector<StockQuote> next) const
{
    const auto found = m_payloads.constFind(id);
    if (found == m_payloads.constEnd())
        return next;
    const auto* previous = std::get_if<std::vector<StockQuote>>(&found->value);
    if (!previous)
        return next;
    for (auto& quote : next) {
        if (quote.candles)
            continue;
        const auto same =
            std::find_if(previous->begin(), previous->end(),
                         [&](const StockQuote& q) { return q.symbol == quote.symbol; });
        if (same != previous->end()) {
            // The session goes with its candles: they are drawn on its time axis.
            quote.candles = same->candles;
            quote.session = same->session;
        }
    }
    return next;
}

// Collects the readings that may override map points, each with the unit it is in. Weather widgets
// without a payload contribute nothing.
std::vector<DashboardStore::WeatherObservation> DashboardStore::weatherObservations() const
{
    std::vector<WeatherObservation> out;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.kind != WidgetKind::weather)
            return;
        const auto* weather = payloadAs<WeatherSnapshot>(spec.id);
        if (!weather)
            return;
        const Place place = spec.config && spec.config->place ? *spec.config->place : fallbackPlace;
        const bool celsius = spec.config && spec.config->usesCelsius
                                 ? *spec.config->usesCelsius
                                 : MeasurementSystem::usesCelsius();
        out.push_back(WeatherObservation{place, *weather, celsius});
    });
    // Added last, so on equal update times a widget's reading wins over this one in
    // applyingWeatherOverrides().
    if (m_headerWeather)
        out.push_back(*m_headerWeather);
    return out;
}

// Replaces the value of each point that has an observation nearby, taking the most recently
// updated one. Points without a match keep their value.
TemperatureMapSnapshot
DashboardStore::applyingWeatherOverrides(const TemperatureMapSnapshot& map) const
{
    const auto observations = weatherObservations();
    if (observations.empty() || map.points.empty())
        return map;
    TemperatureMapSnapshot out = map;
    bool changed = false;
    for (auto& point : out.points) {
        const WeatherObservation* best = nullptr;
        for (const auto& observation : observations) {
            // Latitude and longitude are compared separately, in degrees: 37.77 against 37.79
            // differs by 0.02 and matches, 37.77 against 37.81 does not.
            if (std::abs(observation.place.latitude - point.latitude) > 0.03 ||
                std::abs(observation.place.longitude - point.longitude) > 0.03)
                continue;
            if (!best || observation.snapshot.updated > best->snapshot.updated)
                best = &observation;
        }
        if (!best)
            continue;
        double reading = double(map.metric == TemperatureMetric::high      ? best->snapshot.high
                                : map.metric == TemperatureMetric::current ? best->snapshot.temp
                                                                           : best->snapshot.low);
        // The reading is converted to the map's unit: 20 °C becomes 20 * 9 / 5 + 32 = 68 °F, and
        // 68 °F becomes (68 - 32) * 5 / 9 = 20 °C.
        if (best->celsius && !map.celsius)
            reading = reading * 9 / 5 + 32;
        else if (!best->celsius && map.celsius)
            reading = (reading - 32) * 5 / 9;
        // Differences below the threshold, such as rounding left by the conversion, do not count
        // as a change, which spares a needless save and notification.
        if (std::abs(reading - point.value) >= 0.0001) {
            point.value = reading;
            changed = true;
        }
    }
    return changed ? out : map;
}

// Applies current weather to the active maps and returns the ids that changed. A caller passing
// false has to notify for them itself.
QSet<QUuid> DashboardStore::patchTemperatureMaps(bool notifyChanges)
{
    QSet<QUuid> changed;
    // Changes are gathered first and written afterwards, so m_payloads is not modified while the
    // loop still holds pointers to its payloads.
    std::vector<std::pair<QUuid, TemperatureMapSnapshot>> patched;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.kind != WidgetKind::temperatureMap)
            return;
        const auto* map = payloadAs<TemperatureMapSnapshot>(spec.id);
        if (!map)
            return;
        TemperatureMapSnapshot next = applyingWeatherOverrides(*map);
        if (next.points == map->points)
            return;
        patched.emplace_back(spec.id, std::move(next));
    });
    for (auto& [id, map] : patched) {
        m_payloads[id] = WidgetPayload{map};
        const QString key = json::uuidText(id);
        const PayloadCacheEntry* entry = m_cache.find(key);
        // The entry keeps its earlier save time, because patching a few points does not make the
        // rest of the map any newer. Without an entry the current time is used.
        const QDateTime savedAt = entry ? entry->savedAt : now();
        m_cache.set(key, PayloadCacheEntry{savedAt, WidgetPayload{std::move(map)}});
        changed.insert(id);
    }
    if (changed.isEmpty())
        return changed;
    saveCache();
    if (notifyChanges)
        notify(changed);
    return changed;
}
