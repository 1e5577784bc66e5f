#include "FixtureServer.h"

#include <httplib.h>

#include <QFile>

#include <atomic>
#include <mutex>
#include <thread>

#ifndef VANTOBEL_FIXTURES_DIR
#error "VANTOBEL_FIXTURES_DIR must name tests/fixtures"
#endif

struct FixtureServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    Handler fallback;
    std::vector<Request> log;

    // Sleeps in short steps so that a stalled response never holds up the server's shutdown.
    bool pause(std::chrono::milliseconds total) const
    {
        auto end = std::chrono::steady_clock::now() + total;
        while (std::chrono::steady_clock::now() < end) {
            if (stopping)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping;
    }

    void handle(const httplib::Request& req, httplib::Response& res)
    {
        Request r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        r.body = req.body;
        for (const auto& [k, v] : req.params)
            r.params.emplace(k, v);
        for (const auto& [k, v] : req.headers) {
            std::string lower = k;
            for (auto& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            r.headers.emplace(lower, v);
        }
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.push_back(r);
            auto it = routes.find(req.path);
            if (it != routes.end())
                handler = it->second;
            else
                handler = fallback;
        }
        Response answer;
        if (handler) {
            answer = handler(r);
        } else {
            answer.status = 404;
            answer.body = "no route for " + req.path;
            answer.contentType = "text/plain";
        }
        if (answer.delay.count() > 0 && !pause(answer.delay))
            return;
        res.status = answer.status;
        // httplib's wait for a kept-alive connection's next request ignores stop(): a client
        // that pools connections would hold up the destructor for seconds. Closing after each
        // answer lets the client hang up at once.
        res.set_header("Connection", "close");
        for (const auto& [k, v] : answer.headers)
            res.set_header(k, v);

        if (answer.truncate) {
            auto body = std::make_shared<std::string>(answer.body);
            res.set_content_provider(body->size(), answer.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= body->size() / 2)
                                             return false; // break the connection
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
        } else if (answer.chunkSize > 0) {
            auto body = std::make_shared<std::string>(answer.body);
            auto size = answer.chunkSize;
            auto gap = answer.chunkPause;
            res.set_content_provider(
                body->size(), answer.contentType,
                [this, body, size, gap](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0 && !pause(gap))
                        return false;
                    auto n = std::min(size, body->size() - offset);
                    sink.write(body->data() + offset, n);
                    return true;
                });
        } else {
            res.set_content(answer.body, answer.contentType);
        }
    }
};

std::string FixtureServer::Request::header(const std::string& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::string FixtureServer::Request::param(const std::string& name) const
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

FixtureServer::FixtureServer() : d(std::make_unique<Impl>())
{
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        d->handle(req, res);
    };
    d->server.Get(".*", dispatch);
    d->server.Post(".*", dispatch);
    d->server.Put(".*", dispatch);
    d->server.Delete(".*", dispatch);
    d->server.Patch(".*", dispatch);
    d->server.Options(".*", dispatch);
    d->server.set_keep_alive_max_count(100);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FixtureServer::~FixtureServer()
{
    d->stopping = true;
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int FixtureServer::port() const
{
    return d->port;
}

QString FixtureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

QString FixtureServer::url(const QString& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void FixtureServer::route(const std::string& path, Response response)
{
    route(path, Handler([response](const Request&) { return response; }));
}

void FixtureServer::route(const std::string& path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->routes[path] = std::move(handler);
}

void FixtureServer::routeFixture(const std::string& path, const QString& fixtureName, int status,
                                 const std::string& contentType)
{
    Response r;
    r.status = status;
    r.body = fixture(fixtureName).toStdString();
    r.contentType = contentType;
    route(path, r);
}

void FixtureServer::fallback(Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->fallback = std::move(handler);
}

std::vector<FixtureServer::Request> FixtureServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

std::vector<FixtureServer::Request> FixtureServer::requests(const std::string& path) const
{
    std::lock_guard lock(d->mutex);
    std::vector<Request> out;
    for (const auto& r : d->log)
        if (r.path == path)
            out.push_back(r);
    return out;
}

void FixtureServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

QString FixtureServer::fixturePath(const QString& relative)
{
    return QStringLiteral(VANTOBEL_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

QByteArray FixtureServer::fixture(const QString& relative)
{
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return f.readAll();
}
