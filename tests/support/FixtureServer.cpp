/*
 * Runs a real HTTP server on a loopback port in its own thread, so that tests can script answers
 * and look at what clients sent. Each request is logged, waits while its path is held, then gets
 * its route's handler, the fallback or a 404. The resulting Response decides whether the body goes
 * out whole, in paced chunks or cut off halfway. Test threads and server threads share the routes,
 * log and held paths under one mutex, and a single condition variable announces new requests,
 * releases and shutdown.
 */
#include "FixtureServer.h"

#include <httplib.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#ifndef VANTOBEL_FIXTURES_DIR
#error "VANTOBEL_FIXTURES_DIR must name tests/fixtures"
#endif

// `port` is written before the thread starts and not changed after, so it is read without the
// mutex.
struct FixtureServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    Handler fallback;
    std::vector<Request> log;

    std::set<std::string> held;
    // Serves waits with different conditions, so it is signalled with notify_all: notify_one could
    // wake a thread whose condition still fails and leave the right one asleep.
    mutable std::condition_variable changed;

    // Waits out a stall, cut short by the server's shutdown so that it never holds that up.
    bool pause(std::chrono::milliseconds total) const
    {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, so this is true after the full time and false on
        // shutdown. The mutex is free during the wait, and other requests go on.
        return !changed.wait_for(lock, total, [&] { return stopping.load(); });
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
            // HTTP header names ignore case; storing them in lower case lets header() find them
            // with a plain lookup. The cast is needed because tolower() is undefined for negative
            // char values.
            std::string lower = k;
            for (auto& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            r.headers.emplace(lower, v);
        }
        Handler handler;
        {
            std::unique_lock lock(mutex);
            // Logged before the hold, so waitForRequests() can see a request that is still waiting
            // for its answer. That lets a test act while the client is in mid-request.
            log.push_back(r);
            changed.notify_all();
            changed.wait(lock, [&] { return stopping || !held.count(req.path); });
            if (stopping)
                return;
            // Looked up only after the hold, so a route set while the request waited is the one
            // that answers it.
            auto it = routes.find(req.path);
            if (it != routes.end())
                handler = it->second;
            else
                handler = fallback;
        }
        Response answer;
        if (handler) {
            // Runs on the copy, without the mutex, so a handler may itself call route() or
            // requests(). Several requests can be in the same handler at once, so state it shares
            // needs its own guard.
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
            // The provider runs after handle() has returned, so the body must be kept alive by the
            // lambda. The full size is announced, which is how the client can tell that the body
            // was cut.
            auto body = std::make_shared<std::string>(answer.body);
            res.set_content_provider(body->size(), answer.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         // With 10 bytes the first call sends 5, and the second,
                                         // at offset 5, breaks off. With a single byte, half is 0,
                                         // so it breaks off before sending anything.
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
                    // The pause comes before each chunk but the first. 10 bytes in chunks of 4 go
                    // out as 4, 4 and 2, with two pauses; shutdown during one breaks the
                    // connection.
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

// The name must be given in lower case, as the keys are stored. A missing header and an empty one
// both give an empty string.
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
    // The pattern matches any path, so httplib only sorts by method and handle() does the real
    // routing.
    d->server.Get(".*", dispatch);
    d->server.Post(".*", dispatch);
    d->server.Put(".*", dispatch);
    d->server.Delete(".*", dispatch);
    d->server.Patch(".*", dispatch);
    d->server.Options(".*", dispatch);
    d->server.set_keep_alive_max_count(100);
    // Binding happens before the thread starts, so the port is known when the constructor returns.
    // The system picks a free one, which lets test programs run side by side.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // stop() does nothing until the accept loop runs; the socket already takes connections.
    while (!d->server.is_running())
        std::this_thread::yield();
}

FixtureServer::~FixtureServer()
{
    {
        std::lock_guard lock(d->mutex);
        // Set under the mutex so that a thread between checking its condition and falling asleep
        // can't miss the wake-up. Held and pausing requests must be woken before the join, which
        // waits for them to finish.
        d->stopping = true;
    }
    d->changed.notify_all();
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
    // The explicit Handler picks the other overload. Each request gets its own copy of the
    // response, and routing a path again replaces what it had.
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
    // The file is read now, not per request, so a missing fixture ends the test program here and
    // later changes to the file aren't served.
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
    // Returns a copy, since server threads may add to the log as soon as the mutex is free.
    return d->log;
}

std::vector<FixtureServer::Request> FixtureServer::requests(const std::string& path) const
{
    std::lock_guard lock(d->mutex);
    std::vector<Request> out;
    // Compares the path without its query, so "/a?x=1" and "/a?x=2" both count for "/a".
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

// Counts what is in the log, so requests from before the call count too, unless clearRequests()
// dropped them. It waits for at least `count` arrivals, not for their answers, and returns false
// on timeout.
bool FixtureServer::waitForRequests(const std::string& path, std::size_t count,
                                    std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(d->mutex);
    return d->changed.wait_for(lock, timeout, [&] {
        return std::size_t(std::count_if(d->log.begin(), d->log.end(), [&](const Request& r) {
                   return r.path == path;
               })) >= count;
    });
}

void FixtureServer::settle()
{
    static const std::string path = "/.fixture-server-settle";
    // Blocks until the server has answered this request or the client gives up; the result is
    // ignored. A fallback handler gets to see it too, but it is taken out of the log below so that
    // tests don't count it.
    httplib::Client(std::string("127.0.0.1"), d->port).Get(path.c_str());
    std::lock_guard lock(d->mutex);
    d->log.erase(std::remove_if(d->log.begin(), d->log.end(),
                                [](const Request& r) { return r.path == path; }),
                 d->log.end());
}

void FixtureServer::hold(const std::string& path)
{
    std::lock_guard lock(d->mutex);
    // A set, so holding a path twice still takes one release. Requests already past the check in
    // handle() aren't affected.
    d->held.insert(path);
}

void FixtureServer::release(const std::string& path)
{
    {
        std::lock_guard lock(d->mutex);
        d->held.erase(path);
    }
    d->changed.notify_all();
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
