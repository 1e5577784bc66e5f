/*
 * Fetches weather, air quality and network readings on a worker pool and merges them into one
 * status on the main thread. Timers, activation and direct calls all lead to refresh() or
 * refreshNetwork(), which take a new token, start the work and return at once. The worker's result
 * comes back through handBack() and counts only if its token is still the latest. Weather and air
 * quality are published together once both have answered, while the network reading is published
 * by itself. Workers get copies of what they need and never touch the controller, so its members
 * need no lock.
 */
#include "HeaderStatusController.h"

#include "platform/AppPreferences.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/SystemTimeZone.h"
#include "services/AirQualityService.h"
#include "services/MoonService.h"
#include "services/WeatherService.h"
#include "services/WorkerPools.h"
#include "widgets/network/NetworkService.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <chrono>
#include <optional>

// Gathers the two halves of one refresh. Both callbacks hold it through a shared pointer and run
// on the main thread, so whichever comes last sees what the other stored.
struct HeaderStatusController::PendingWeather {
    bool weatherDone = true;
    bool airDone = true;
    std::optional<WeatherSnapshot> weather;
    std::optional<AirQualitySnapshot> air;
    bool failed = false; // a part that was asked for gave no result
};

namespace {

// Wraps the result in an optional, so that a throw reaches the caller as an empty value. The work
// is copied into the task and must own all it uses, since it may outlive the call that queued it.
template <class Work> auto runGuarded(QThreadPool* pool, Work work)
{
    using Result = decltype(work());
    return QtConcurrent::run(pool, [work]() -> std::optional<Result> {
        // Nothing thrown may leave the worker thread; a failed part simply has no result.
        try {
            return work();
        } catch (...) {
            return std::nullopt;
        }
    });
}

// Hands the worker's result to the main thread, always on a later turn of the loop (the
// watcher learns of a future that is already finished through a posted event). The watcher is
// the controller's child: once the controller is gone, the result reaches nothing. A
// continuation with the controller as its context would post to the deleted object.
template <class T, class Done>
void handBack(QObject* context, QFuture<std::optional<T>> future, Done done)
{
    auto* watcher = new QFutureWatcher<std::optional<T>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        // The watcher is still emitting its own signal here, so it can't be deleted on the spot.
        watcher->deleteLater();
        const QFuture<std::optional<T>> ended = watcher->future();
        // A future can finish without holding a result, for example when cancelled; that counts as
        // a failed part.
        done(ended.resultCount() > 0 ? ended.result() : std::nullopt);
    });
    // Set only after the connection is made, so that the finished signal can't be missed.
    watcher->setFuture(std::move(future));
}

} // namespace

HeaderStatusController::Services HeaderStatusController::Services::standard()
{
    Services services;
    services.weather = [](const Place& place, bool celsius, double ttl) {
        return WeatherService::fetch(place, celsius, std::chrono::duration<double>(ttl));
    };
    services.air = [](const Place& place, double ttl) {
        // The cast drops any fraction of a second.
        return AirQualityService::fetch(
            place, std::chrono::seconds(static_cast<std::chrono::seconds::rep>(ttl)));
    };
    services.moon = [](const QDateTime& at) { return MoonService::snapshot(at); };
    // The network tools' own reading: latency and loss from pings, the public address.
    services.network = [] {
        return HeaderNetworkFetch(
            [](const NetworkConfig& config) { return NetworkService::fetch(config); });
    };
    services.now = [] { return SystemTimeZone::now(); };
    services.isApplicationActive = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    services.showsCapsule = [] { return AppPreferences::showHeaderStatus(); };
    services.display = [] { return HeaderStatusSettings::display(); };
    return services;
}

HeaderStatusController::HeaderStatusController(const Place& place, bool celsius, int refreshSeconds,
                                               Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_place(place), m_celsius(celsius),
      m_refreshInterval(clampedInterval(refreshSeconds))
{
    if (!m_services.pool)
        m_services.pool = &WorkerPools::blocking();
    m_capsuleShown = m_services.showsCapsule();
    m_display = m_services.display();
    m_status.placeName = place.name;
    m_status.latitude = place.latitude;
    m_status.longitude = place.longitude;
    // The moon is worked out right here, so status() has one before any fetch has answered.
    m_status.moon = m_services.moon(m_services.now());
    // Listening begins with construction, not with start(). The connection is kept so that stop()
    // can end it.
    m_activation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                           [this](Qt::ApplicationState state) {
                               if (state == Qt::ApplicationActive)
                                   appBecameActive();
                           });
}

HeaderStatusController::~HeaderStatusController()
{
    stop();
}

double HeaderStatusController::clampedInterval(int refreshSeconds)
{
    return double(std::clamp(refreshSeconds, HeaderStatusSettings::minimumRefreshSeconds,
                             HeaderStatusSettings::maximumRefreshSeconds));
}

double HeaderStatusController::weatherCacheTTL(double interval)
{
    // Staying below the interval lets an answer expire before the next tick: 900 seconds gives
    // 720. The floor of 30 matters only for intervals under 37.5 seconds.
    return std::max(interval * 0.8, 30.0);
}

double HeaderStatusController::airCacheTTL(double interval)
{
    // Air quality may be reused across ticks: an interval of 900 gives 720, raised to 1500, so an
    // answer from the previous tick still serves. Above 1875 seconds the weather's value is the
    // larger one, as with 3600, which gives 2880.
    return std::max(weatherCacheTTL(interval), 1500.0);
}

// Only stores the choice. A segment that has just become visible gets its data from the next
// refresh.
void HeaderStatusController::setShownSegments(bool capsuleShown, const HeaderStatusDisplay& display)
{
    m_capsuleShown = capsuleShown;
    m_display = display;
}

void HeaderStatusController::setRefreshInterval(double seconds)
{
    // An unchanged value must not re-arm the timer, or repeated calls would keep pushing the next
    // tick back.
    if (seconds == m_refreshInterval)
        return;
    m_refreshInterval = seconds;
    // Before start() there is no timer; start() will arm it with the value stored here.
    if (m_timer)
        scheduleWeatherTimer();
}

void HeaderStatusController::start()
{
    refresh(false);
    refreshNetwork(false);
    scheduleWeatherTimer();
    delete m_networkTimer;
    m_networkTimer = new QTimer(this);
    m_networkTimer->setInterval(networkIntervalSeconds * 1000);
    connect(m_networkTimer, &QTimer::timeout, this, [this] { refreshNetwork(false); });
    m_networkTimer->start();
}

void HeaderStatusController::stop()
{
    delete m_timer;
    m_timer = nullptr;
    delete m_networkTimer;
    m_networkTimer = nullptr;
    // start() doesn't connect this again, so activation no longer refreshes anything after a stop.
    disconnect(m_activation);
    // Results still on their way are dropped by their stale token.
    ++m_weatherToken;
    ++m_networkToken;
    // Cleared here because a dropped result returns before it reaches the code that clears these
    // flags.
    m_weatherInFlight = false;
    m_networkInFlight = false;
}

void HeaderStatusController::scheduleWeatherTimer()
{
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(int(m_refreshInterval * 1000));
    connect(m_timer, &QTimer::timeout, this, [this] { refresh(false); });
    m_timer->start();
}

// Ends exactly once per refresh that is still current: both parts answer (or fail) and the
// record is published; a newer refresh or stop() makes it end without effect.
void HeaderStatusController::refresh(bool force)
{
    // Force lifts only this check; a hidden capsule or a lack of interested segments still ends
    // the call.
    if (!force && !m_services.isApplicationActive())
        return;
    if (!m_capsuleShown)
        return;
    const HeaderStatusDisplay& display = m_display;
    const bool wantsWeather = display.showsCity || display.showsTime || display.showsTemp;
    const bool wantsAir = display.showsCity || display.showsAir;
    if (!wantsWeather && !wantsAir)
        return;
    // Taken after the early returns, so a call that asks for nothing leaves a refresh already on
    // its way current.
    const quint64 token = ++m_weatherToken;
    m_weatherInFlight = true;
    const double ttl = weatherCacheTTL(m_refreshInterval);
    const double airTTL = airCacheTTL(m_refreshInterval);
    const Place place = m_place;
    const bool celsius = m_celsius;
    auto pending = std::make_shared<PendingWeather>();
    // A part that isn't asked for counts as done from the start; otherwise finishWeather() would
    // wait for it forever.
    pending->weatherDone = !wantsWeather;
    pending->airDone = !wantsAir;

    const auto weather = m_services.weather;
    if (wantsWeather) {
        auto work = [weather, place, celsius, ttl] { return weather(place, celsius, ttl); };
        auto done = [this, token, pending](const std::optional<WeatherSnapshot>& result) {
            pending->weather = result;
            pending->weatherDone = true;
            // Failure sticks: if weather fails and air quality then succeeds, the refresh still
            // counts as failed.
            pending->failed = pending->failed || !result;
            finishWeather(token, pending);
        };
        handBack(this, runGuarded(m_services.pool, work), done);
    }
    const auto air = m_services.air;
    if (wantsAir) {
        auto work = [air, place, airTTL] { return air(place, airTTL); };
        auto done = [this, token, pending](const std::optional<AirQualitySnapshot>& result) {
            pending->air = result;
            pending->airDone = true;
            pending->failed = pending->failed || !result;
            finishWeather(token, pending);
        };
        handBack(this, runGuarded(m_services.pool, work), done);
    }
}

void HeaderStatusController::finishWeather(quint64 token,
                                           const std::shared_ptr<PendingWeather>& pending)
{
    // The first of two parts to answer stops here, and the second goes on to publish.
    if (token != m_weatherToken || !pending->weatherDone || !pending->airDone)
        return;
    m_weatherInFlight = false;
    // Starting from the current status keeps the network reading, and the last good value of a
    // part that failed.
    HeaderStatus next = m_status;
    if (pending->weather)
        next.weather = pending->weather;
    if (pending->air)
        next.air = pending->air;
    next.moon = m_services.moon(m_services.now());
    next.stale = pending->failed;
    m_status = std::move(next);
    // Set after a failure too, so that hasSettled() doesn't wait for a success that may not come.
    m_weatherAnswered = true;
    // Published before the signal, so that listeners to refreshEnded() find the new status in
    // place.
    publish();
    emit refreshEnded();
}

// Ends exactly once while current: the source always answers with a reading, which is
// published; a newer network refresh or stop() drops it.
void HeaderStatusController::refreshNetwork(bool force)
{
    // Timer ticks wait for the window to be seen; an asked-for refresh (the tray's Refresh,
    // the menu's) goes ahead in the background too.
    if (!force && !m_services.isApplicationActive())
        return;
    if (!m_capsuleShown || !m_display.showsNetwork)
        return;
    const quint64 token = ++m_networkToken;
    m_networkInFlight = true;
    const HeaderNetworkFetch fetch = m_services.network();
    const NetworkConfig config = HeaderNetworkSource::headerConfig();
    handBack(this, runGuarded(m_services.pool, [fetch, config] { return fetch(config); }),
             [this, token](const std::optional<NetworkSnapshot>& result) {
                 if (token != m_networkToken)
                     return;
                 m_networkInFlight = false;
                 m_networkAnswered = true;
                 // Without a result the previous reading stays and onChange isn't called, but the
                 // refresh still ends.
                 if (result) {
                     m_status.network = *result;
                     publish();
                 }
                 emit refreshEnded();
             });
}

bool HeaderStatusController::hasSettled() const
{
    // Checked before the capsule's visibility: a fetch begun before it was hidden still has to
    // end.
    if (m_weatherInFlight || m_networkInFlight)
        return false;
    if (!m_capsuleShown)
        return true;
    const bool wantsWeatherOrAir =
        m_display.showsCity || m_display.showsTime || m_display.showsTemp || m_display.showsAir;
    return (!wantsWeatherOrAir || m_weatherAnswered) &&
           (!m_display.showsNetwork || m_networkAnswered);
}

void HeaderStatusController::appBecameActive()
{
    refresh(false);
    refreshNetwork(false);
}

void HeaderStatusController::publish()
{
    // Calling an empty std::function would throw, and onChange is optional.
    if (onChange)
        onChange(m_status);
}
