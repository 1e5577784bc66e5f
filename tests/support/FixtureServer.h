#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A loopback HTTP server for service tests: routes answer from fixture files or handlers,
// every request is recorded, and a response can fail, stall or break off on purpose.
class FixtureServer {
public:
    struct Request {
        std::string method;
        std::string path;   // without the query
        std::string target; // path and query as sent
        std::multimap<std::string, std::string> params;
        std::multimap<std::string, std::string> headers; // names in lower case
        std::string body;

        std::string header(const std::string& lowerName) const;
        std::string param(const std::string& name) const;
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        // Waits this long before any byte of the answer (an idle server).
        std::chrono::milliseconds delay{0};
        // Sends the body in pieces of this many bytes with this pause between them.
        std::size_t chunkSize = 0;
        std::chrono::milliseconds chunkPause{0};
        // Announces the full length but closes the connection after half the body.
        bool truncate = false;
    };
    using Handler = std::function<Response(const Request&)>;

    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString url(const QString& pathAndQuery) const;

    // Exact path match (query ignored); a later route for the same path replaces the earlier.
    void route(const std::string& path, Response response);
    void route(const std::string& path, Handler handler);
    void routeFixture(const std::string& path, const QString& fixture, int status = 200,
                      const std::string& contentType = "application/json");
    // Answers every path that has no route of its own.
    void fallback(Handler handler);

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& path) const;
    void clearRequests();
    // Blocks until at least `count` requests for `path` have arrived since the last
    // clearRequests(); false when fewer have at the deadline.
    bool waitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // Returns once the server has taken in the connections that reached it before this call:
    // it sends a request of its own, accepted after them, and leaves it out of the record.
    void settle();

    // Requests for a held path are recorded at once and answered only once it is released
    // (or the server stops): a test knows a request is in flight, and for how long.
    void hold(const std::string& path);
    void release(const std::string& path);

    // tests/fixtures/<relative>
    static QString fixturePath(const QString& relative);
    static QByteArray fixture(const QString& relative);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
