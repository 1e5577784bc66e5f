// Quits the real application while its radar tiles fetch their frames and draw their base maps:
// the workers are still busy when the window goes, and the quit must neither crash nor touch
// what the exit handlers free (the sanitizer build reports that as a failure of this test).

#include "FixtureServer.h"
#include "ProviderFixtures.h"
#include "TempHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// Radar tiles of several places and ranges: each draws a base map of its own, and fetches the
// loop's frames.
QByteArray radarBoard()
{
    const struct {
        const char* name;
        double latitude, longitude;
        const char* range;
        int span;
    } tiles[] = {
        {"Oslo", 59.91, 10.75, "local", 3},      {"Lisbon", 38.72, -9.14, "regional", 4},
        {"Denver", 39.74, -104.99, "wide", 6},   {"Osaka", 34.69, 135.50, "regional", 6},
        {"Hobart", -42.88, 147.33, "local", 4},  {"Quito", -0.18, -78.47, "wide", 3},
    };
    QJsonArray widgets;
    for (const auto& t : tiles) {
        const QJsonObject place{{"name", t.name}, {"latitude", t.latitude},
                                {"longitude", t.longitude}};
        widgets.append(QJsonObject{
            {"config", QJsonObject{{"place", place}, {"range", t.range}}},
            {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"kind", "radar"},
            {"span", t.span}});
    }
    const QString board = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QJsonObject section{
        {"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {"title", "Radar"},
        {"widgets", widgets}};
    const QJsonObject dashboard{
        {"activeBoardID", board},
        {"boards", QJsonArray{QJsonObject{{"id", board},
                                          {"kind", "grid"},
                                          {"layout", QJsonObject{{"sections", QJsonArray{section}}}},
                                          {"name", "Radar"}}}},
        {"version", 2}};
    return QJsonDocument(dashboard).toJson();
}

struct Quit {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray errors;
};

// Starts the app on the board and lets it quit `afterMs` after its window is up, on a bus of its
// own (it asks the desktop's keyring for nothing here, but would start the real one on the
// suite's bus).
Quit quitAfter(const TempHome& home, int afterMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLAXA_SNAPSHOT"), home.root() + QStringLiteral("/at-quit.png"));
    environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_DELAY_MS"), QString::number(afterMs));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("vantobel.startup.info=true"));
    QProcess app;
    app.setProcessEnvironment(environment);
    const QString privateBus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (privateBus.isEmpty())
        app.start(QStringLiteral(VANTOBEL_BINARY), {});
    else
        app.start(privateBus, {QStringLiteral("--"), QStringLiteral(VANTOBEL_BINARY)});
    Quit quit;
    if (!app.waitForStarted(5000) || !app.waitForFinished(30'000)) {
        app.kill();
        app.waitForFinished(2000);
        quit.errors = "the app did not quit\n" + app.readAllStandardError();
        return quit;
    }
    quit.exitCode = app.exitCode();
    quit.status = app.exitStatus();
    quit.errors = app.readAllStandardError();
    return quit;
}

} // namespace

// The frames come slowly, piece by piece, so that quits at every moment of the first second and
// a half find downloads in flight, frames being decoded and drawn, and base maps being drawn.
// Every quit ends normally, and says how: every pool idle before the exit handlers ran, or the
// work still running abandoned without them.
TEST(QuitDuringLoads, AQuitWhileRadarFramesAndMapsAreMadeEndsCleanly)
{
    TempHome home;
    FixtureServer server;
    const auto misses = std::make_shared<ProviderFixtures::Misses>();
    ProviderFixtures::serveFamilies(server, misses);
    // The fixtures' frame, sent in pieces.
    server.fallback([](const FixtureServer::Request& r) {
        if (!r.path.starts_with("/v2/radar/")) {
            Response missing;
            missing.status = 404;
            return missing;
        }
        Response frame = ProviderFixtures::pictureAnswer();
        frame.chunkSize = 256;
        frame.chunkPause = std::chrono::milliseconds(20);
        return frame;
    });
    home.setHosts(ProviderFixtures::familyHosts(server.baseUrl()));
    home.writeFile(QStringLiteral("data/dashboard.json"), radarBoard());

    for (const int afterMs : {0, 150, 300, 450, 600, 800, 1000, 1500}) {
        SCOPED_TRACE(afterMs);
        const Quit quit = quitAfter(home, afterMs);
        EXPECT_EQ(quit.status, QProcess::NormalExit) << quit.errors.toStdString();
        EXPECT_EQ(quit.exitCode, 0) << quit.errors.toStdString();
        EXPECT_FALSE(quit.errors.contains("Sanitizer")) << quit.errors.toStdString();
        EXPECT_FALSE(quit.errors.contains("runtime error")) << quit.errors.toStdString();
        EXPECT_TRUE(quit.errors.contains("quit: every worker idle") ||
                    quit.errors.contains("quit: work abandoned"))
            << quit.errors.toStdString();
    }
    // The quits did meet radar work: frames were asked for.
    EXPECT_FALSE(server.requests().empty());
    bool frames = false;
    for (const FixtureServer::Request& r : server.requests())
        frames = frames || r.path.starts_with("/v2/radar/");
    EXPECT_TRUE(frames);
}
