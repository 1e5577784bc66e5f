#pragma once

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "TempHome.h"

#include "model/BrenitTypes.h"
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/FleetRequest.h"

#include <QUuid>

#include <string>

// The ground of the fleet tests: a loopback server standing in for the self-hosted servers,
// a private home for the user defaults and an in-memory keychain.
namespace FleetTesting {

struct Servers {
    FixtureServer server;
    TempHome home;
    FakeKeychain keychain;
    QUuid widget = QUuid::createUuid();

    BrenitConfig config(const QString& host = {}) const
    {
        return BrenitConfig{host.isNull() ? server.baseUrl() : host, 300, std::nullopt};
    }
    QString origin() const { return FleetRequest::originOf(server.baseUrl()); }
    void putKey(const QString& service, const QString& account, const QString& key)
    {
        keychain.store->put(service, account, key.toUtf8());
    }
    void putBrenitKey(const QString& account, const QString& key)
    {
        putKey(BrenitSettings::keychainService, account, key);
    }
    QString widgetAccount() const { return FleetRequest::account(widget); }

    void reply(const std::string& path, const std::string& body, int status = 200)
    {
        FixtureServer::Response r;
        r.status = status;
        r.body = body;
        server.route(path, r);
    }
    // Announces the whole body but closes the connection halfway, after a wait.
    void breakOff(const std::string& path, std::size_t bodyLength, int delayMs = 0)
    {
        FixtureServer::Response r;
        r.body = std::string(bodyLength, ' ');
        r.truncate = true;
        r.delay = std::chrono::milliseconds(delayMs);
        server.route(path, r);
    }
    std::string lastHeader(const std::string& path, const std::string& lowerName) const
    {
        const auto requests = server.requests(path);
        return requests.empty() ? std::string("<no request>") : requests.back().header(lowerName);
    }
};

// A port that nothing listens on: a server's, once it has closed.
inline int closedPort()
{
    FixtureServer gone;
    return gone.port();
}

} // namespace FleetTesting
