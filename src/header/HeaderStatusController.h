#pragma once

#include "header/HeaderNetworkSource.h"
#include "header/HeaderStatus.h"
#include "model/Place.h"
#include "platform/HeaderStatusSettings.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QThreadPool;
class QTimer;

// Keeps the header capsule's record up to date: weather, air quality and moon for the home
// place on a timer of its own, and a light network reading every 30 seconds. It draws nothing;
// every new record goes to onChange. Unforced refreshes do nothing while the application is in
// the background; becoming active refreshes both parts once. Main thread only.
class HeaderStatusController : public QObject {
    Q_OBJECT
public:
    // What the controller uses of the world; tests replace it.
    struct Services {
        // Blocking, on a worker thread; a throw counts as no result.
        std::function<WeatherSnapshot(const Place&, bool celsius, double cacheTTL)> weather;
        std::function<AirQualitySnapshot(const Place&, double cacheTTL)> air;
        // Main thread.
        std::function<MoonSnapshot(const QDateTime&)> moon;
        // Called on the main thread for every network refresh; the fetch it hands back runs
        // on a worker thread.
        std::function<HeaderNetworkFetch()> network;
        std::function<QDateTime()> now;
        std::function<bool()> isApplicationActive;
        // Whether the capsule shows, and which of its segments, as stored when the controller
        // is made; setShownSegments() follows later changes.
        std::function<bool()> showsCapsule;
        std::function<HeaderStatusDisplay()> display;
        // Where the fetches run; the shared pool when null.
        QThreadPool* pool = nullptr;

        static Services standard();
    };

    static constexpr int networkIntervalSeconds = 30;

    HeaderStatusController(const Place& place, bool celsius, int refreshSeconds,
                           Services services = Services::standard(), QObject* parent = nullptr);
    ~HeaderStatusController() override;

    std::function<void(const HeaderStatus&)> onChange;

    const HeaderStatus& status() const { return m_status; }
    const Place& place() const { return m_place; }
    bool celsius() const { return m_celsius; }

    // Seconds between weather refreshes, 300...3600. A new value re-arms a running timer, so
    // the new period counts from now. Callers hand in values already clamped.
    double refreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(double seconds);
    static double clampedInterval(int refreshSeconds);
    // How old a cached answer may be: weather, then air quality.
    static double weatherCacheTTL(double interval);
    static double airCacheTTL(double interval);

    // What the header shows now; nothing is fetched for what nobody sees. The window tells it
    // on every rebuild, which every change of the header's preferences leads to.
    void setShownSegments(bool capsuleShown, const HeaderStatusDisplay& display);
    bool isCapsuleShown() const { return m_capsuleShown; }
    const HeaderStatusDisplay& shownSegments() const { return m_display; }

    // The first refreshes and both timers; once per controller.
    void start();
    // Timers off and any fetch in flight dropped; also what destruction does.
    void stop();

    // Weather, air quality and moon. A newer refresh drops the older one's result. Weather is
    // asked for while the place, clock or temperature segment shows (their previews use it),
    // air quality while the place or air-quality segment shows; nothing while the capsule is
    // hidden.
    void refresh(bool force);
    // The network line; never while the capsule or its network segment is hidden, forced or
    // not. Unforced, nothing happens while the application is in the background.
    void refreshNetwork(bool force);
    // The application came to the front.
    void appBecameActive();

    // The running timers, for inspection; null before start() and after stop().
    const QTimer* weatherTimer() const { return m_timer; }
    const QTimer* networkTimer() const { return m_networkTimer; }
    bool isWeatherRefreshInFlight() const { return m_weatherInFlight; }
    bool isNetworkRefreshInFlight() const { return m_networkInFlight; }
    // Nothing is on its way, and every part the capsule shows has had an answer (or its
    // failure) since start(): a hidden capsule, which asks for nothing, has settled at once.
    bool hasSettled() const;

signals:
    // A current refresh of either part ended, with or without a result.
    void refreshEnded();

private:
    struct PendingWeather;
    void scheduleWeatherTimer();
    void finishWeather(quint64 token, const std::shared_ptr<PendingWeather>& pending);
    void publish();

    Services m_services;
    bool m_capsuleShown = true;
    HeaderStatusDisplay m_display;
    HeaderStatus m_status;
    Place m_place;
    bool m_celsius = true;
    double m_refreshInterval = 900;
    QTimer* m_timer = nullptr;
    QTimer* m_networkTimer = nullptr;
    // A result is applied only while its token is the current one.
    quint64 m_weatherToken = 0;
    quint64 m_networkToken = 0;
    bool m_weatherInFlight = false;
    bool m_networkInFlight = false;
    bool m_weatherAnswered = false;
    bool m_networkAnswered = false;
    QMetaObject::Connection m_activation;
};
