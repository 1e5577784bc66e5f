/*
 * Points the network lookups at local routes for as long as one object lives. The constructor
 * first writes the host addresses, then installs the clock and clears the caches; the destructor
 * clears them again and removes the hooks. A test adds its own routes to the server, usually built
 * with answer or fixture, and moves time with advance.
 */
#pragma once

#include "FixtureServer.h"
#include "TempHome.h"

#include "widgets/network/GeoIPService.h"
#include "widgets/network/IPDetailsService.h"
#include "widgets/network/PublicIPLookup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTimeZone>

#include <memory>

// Every network service pointed at one fixture server, empty caches and one clock that the
// test moves; all put back afterwards.
struct NetworkServices {
    // Declared first, so it is already listening when the constructor body asks for its address,
    // and is destroyed last.
    FixtureServer server;
    TempHome home;
    std::shared_ptr<QDateTime> clock =
        std::make_shared<QDateTime>(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc());

    NetworkServices()
    {
        const QString base = server.baseUrl();
        home.setHosts(QJsonObject{{"ipWhois", base},
                                  {"ripeStat", base},
                                  {"ripeStatSite", base},
                                  {"rdapBootstrap", base + "/bootstrap"},
                                  {"arinRdap", base + "/arin"},
                                  {"ipInfo", base + "/first"},
                                  {"ipApi", base + "/second"},
                                  {"mapsWeb", base}});
        // The closure holds its own shared pointer to the same date, so a later advance is seen by
        // all three services at their next call.
        auto now = [c = clock] { return *c; };
        GeoIPService::setClockForTesting(now);
        IPDetailsService::setClockForTesting(now);
        PublicIPLookup::setClockForTesting(now);
        reset();
    }
    ~NetworkServices()
    {
        reset();
        GeoIPService::setClockForTesting({});
        IPDetailsService::setClockForTesting({});
        PublicIPLookup::setClockForTesting({});
        // Nothing here installs a runner; this clears one that a test may have set.
        GeoIPService::setRunnerForTesting({});
    }
    NetworkServices(const NetworkServices&) = delete;
    NetworkServices& operator=(const NetworkServices&) = delete;

    static void reset()
    {
        GeoIPService::resetCacheForTesting();
        IPDetailsService::resetCacheForTesting();
        PublicIPLookup::resetCacheForTesting();
    }
    void advance(qint64 seconds) { *clock = clock->addSecs(seconds); }

    static FixtureServer::Response answer(const std::string& body, int status = 200)
    {
        FixtureServer::Response r;
        r.status = status;
        r.body = body;
        return r;
    }
    static FixtureServer::Response fixture(const char* name, int status = 200)
    {
        return answer(
            FixtureServer::fixture(QStringLiteral("network/") + QLatin1String(name)).toStdString(),
            status);
    }
};
