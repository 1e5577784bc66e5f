#pragma once

#include "FixtureServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The answers the end-to-end runs serve in place of every provider, shaped like the real ones
// and moved to the present where the tiles show only what is recent. The fixture boards
// (tests/fixtures/e2e/) name the server as "{{server}}".
namespace ProviderFixtures {

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

// What reached the server without a fixture; the server answers on its own thread.
struct Misses {
    std::mutex mutex;
    std::vector<Request> requests;
};

// A picture file (PNG) in the shape of the providers' frames and photos.
Response pictureAnswer();

// The path the "Today" board's headlines are read from.
extern const char* const feedPath;

QByteArray withBase(QByteArray text, const std::string& base);
// The currency window is in the path.
bool isRatesPath(const std::string& path);

// The providers of the "Today" board (e2e/dashboard.json) and the hosts it reaches.
void serveProviders(FixtureServer& server);
QJsonObject allHosts(const QString& base);

// The providers of the family boards (e2e/families.json) and the hosts they reach; what has no
// fixture is answered 404 and kept in `misses`.
void serveFamilies(FixtureServer& server, const std::shared_ptr<Misses>& misses);
QJsonObject familyHosts(const QString& base);

// Both at once, for a board that mixes the kinds of all of them.
void serveEveryKind(FixtureServer& server, const std::shared_ptr<Misses>& misses);
QJsonObject everyHost(const QString& base);

} // namespace ProviderFixtures
