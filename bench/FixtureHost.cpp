// Stands in for every provider on a loopback port, with the answers the end-to-end runs serve,
// for bench/measure-idle's boards of every kind: writes a hosts file that points each named
// service at it, prints its base URL and serves until it is ended (SIGTERM or SIGINT), then
// lists on stderr what was asked for without a fixture.
//
//   FixtureHost <hosts.json to write> [<file of service names, one a line>]
//
// The service names of the file join the ones the fixtures know, so that no host the app may
// ask for is left at its real address.

#include "FixtureServer.h"
#include "ProviderFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <memory>

namespace {

// A page for the web tile: small, and nothing on it reaches further.
FixtureServer::Response page()
{
    FixtureServer::Response r;
    r.contentType = "text/html";
    r.body = "<!doctype html><html><head><title>Loopback page</title></head>"
             "<body><h1>Loopback page</h1><p>Served by the bench's fixture host.</p></body></html>";
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Ended by a signal it waits for, on this thread, before any other thread starts.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: FixtureHost <hosts.json> [<service names>]\n");
        return 2;
    }
    FixtureServer server;
    const auto misses = std::make_shared<ProviderFixtures::Misses>();
    ProviderFixtures::serveEveryKind(server, misses);
    server.route("/", page());
    FixtureServer::Response noIcon;
    noIcon.status = 204;
    server.route("/favicon.ico", noIcon);

    QJsonObject hosts = ProviderFixtures::everyHost(server.baseUrl());
    if (argc > 2) {
        QFile names(QString::fromLocal8Bit(argv[2]));
        if (!names.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "FixtureHost: cannot read %s\n", argv[2]);
            return 1;
        }
        for (const QByteArray& line : names.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                hosts[QString::fromUtf8(line.trimmed())] = server.baseUrl();
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = QJsonDocument(hosts).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "FixtureHost: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    std::lock_guard lock(misses->mutex);
    std::fprintf(stderr, "FixtureHost: %zu requests, %zu without a fixture\n",
                 server.requests().size(), misses->requests.size());
    for (const auto& r : misses->requests)
        std::fprintf(stderr, "  %s %s\n", r.method.c_str(), r.target.c_str());
    return 0;
}
