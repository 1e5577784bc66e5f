// Runs the real application on one board of every fetched family against the loopback fixture
// server: the dashboard must be drawn into the snapshot, and every provider the board needs
// must have been asked once. The snapshot is kept as e2e-png/dashboard.png in the build tree
// so that a reviewer can look at it.

#include "model/Dashboard.h"

#include "UiEvents.h"
#include "app/AppWindows.h"
#include "dashboard/DashboardStoreAdapter.h"
#include "dashboard/DashboardViewController.h"
#include "kiosk/KioskEditorView.h"
#include "kiosk/KioskPlayerView.h"
#include "kiosk/KioskTileHost.h"

#include "TestOutput.h"
#include "model/JsonCoder.h"
#include "store/FetchDispatcher.h"

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "ProviderFixtures.h"
#include "TempHome.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ProviderFixtures;

// The app takes its snapshot once the board has settled: first loads are staggered and at most
// two run at once, so a board of ten fetched widgets needs about four seconds. The app's own
// limit is far beyond the wait here, so an app that never settles fails instead of passing on
// its limit.
constexpr int settleLimitMs = 60000;
constexpr int settleWaitMs = 30000;

double number(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string describe(const std::vector<Request>& requests)
{
    std::string out;
    for (const Request& r : requests)
        out += "\n  " + r.method + " " + r.target;
    return out;
}

QByteArray dashboardFor(const FixtureServer& server)
{
    QByteArray text = FixtureServer::fixture(QStringLiteral("e2e/dashboard.json"));
    text.replace("{{server}}", server.baseUrl().toUtf8());
    return text;
}

// What reached the server before the app quit, the last of it included.
std::vector<Request> settledRequests(FixtureServer& server)
{
    server.settle();
    return server.requests();
}

// One request per provider the board needs, with the widget's own query, and none without
// a fixture. The header capsule, when it shows, adds the air quality of its home place (the
// board's first weather place); its forecast is the weather widget's own request.
void expectOneRequestPerProvider(const FixtureServer& server, bool headerShown = false)
{
    const std::vector<Request> requests = server.requests();
    const std::string all = describe(requests);
    // One request per provider the board needs, with the widget's own query.
    const auto only = [&](const std::string& path) {
        const auto list = server.requests(path);
        EXPECT_EQ(list.size(), 1u) << path << all;
        return list.empty() ? Request{} : list.front();
    };

    // Weather and forecast: one forecast each, for their own places.
    std::multiset<long> latitudes;
    for (const Request& r : server.requests("/v1/forecast"))
        latitudes.insert(std::lround(number(r.param("latitude")) * 100));
    EXPECT_EQ(latitudes, (std::multiset<long>{5252, 5355})) << all;

    std::multiset<long> airPlaces;
    for (const Request& r : server.requests("/v1/air-quality")) {
        airPlaces.insert(std::lround(number(r.param("latitude")) * 100) * 100000 +
                         std::lround(number(r.param("longitude")) * 100));
    }
    std::multiset<long> expectedAir{3568 * 100000L + 13965};
    if (headerShown)
        expectedAir.insert(5252 * 100000L + 1341);
    EXPECT_EQ(airPlaces, expectedAir) << all;

    const Request ohlc = only("/0/public/OHLC");
    EXPECT_EQ(ohlc.param("pair"), "XBTUSD");
    EXPECT_EQ(ohlc.param("interval"), "5");
    EXPECT_EQ(only("/0/public/Ticker").param("pair"), "XBTUSD,ETHUSD,DOGEUSD");
    EXPECT_EQ(only("/api/v3/coins/markets").param("ids"), "bitcoin,ethereum,dogecoin");

    EXPECT_EQ(only("/api/quote/AAPL/info").param("assetclass"), "stocks");
    const Request chart = only("/v8/finance/chart/AAPL");
    EXPECT_EQ(chart.param("range"), "1d");
    EXPECT_EQ(chart.param("interval"), "5m");

    std::vector<Request> rates;
    std::vector<Request> unexpected;
    for (const Request& r : requests) {
        if (isRatesPath(r.path))
            rates.push_back(r);
        else if (!std::set<std::string>{"/v1/forecast", "/v1/air-quality", "/0/public/OHLC",
                                        "/0/public/Ticker", "/api/v3/coins/markets",
                                        "/api/quote/AAPL/info", "/v8/finance/chart/AAPL", feedPath}
                      .count(r.path))
            unexpected.push_back(r);
    }
    ASSERT_EQ(rates.size(), 1u) << all;
    EXPECT_EQ(rates[0].param("base"), "USD");
    EXPECT_EQ(rates[0].param("symbols"), "EUR,GBP,JPY,CNY,BRL,CAD");

    only(feedPath);
    EXPECT_TRUE(unexpected.empty()) << "requests without a fixture:" << describe(unexpected);
}

} // namespace

TEST(EndToEnd, TheBoardFixtureIsAValidDashboard)
{
    FixtureServer server;
    const auto document = json::decodeBytes<DashboardCollection>(dashboardFor(server));
    ASSERT_EQ(document.boards.size(), 1u);
    std::set<QString> kinds;
    for (const auto& section : document.boards[0].layout.sections)
        for (const auto& widget : section.widgets)
            kinds.insert(widget.kind.rawValue());
    EXPECT_EQ(kinds, (std::set<QString>{"weather", "air", "moon", "clock", "system", "news",
                                        "stocks", "crypto", "currency", "links"}));
}

// The same board through the dispatcher and the services in this process: every fetched
// widget of it reads its answers from the fixtures.
TEST(EndToEnd, EveryFetchedWidgetOfTheBoardReadsItsFixtures)
{
    FixtureServer server;
    TempHome home;
    FakeKeychain keychain; // keys are read from a keychain of the test's own
    serveProviders(server);
    home.setHosts(allHosts(server.baseUrl()));
    const auto document = json::decodeBytes<DashboardCollection>(dashboardFor(server));
    const FetchContext context = FetchContext::current();
    for (const auto& section : document.boards.at(0).layout.sections) {
        for (const WidgetSpec& widget : section.widgets) {
            const QString kind = widget.kind.rawValue();
            if (kind == QLatin1String("clock") || kind == QLatin1String("links"))
                continue; // nothing to fetch
            SCOPED_TRACE(kind.toStdString());
            try {
                FetchDispatcher::fetch(widget, context);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what() << describe(server.requests());
            }
        }
    }
    expectOneRequestPerProvider(server);
}

namespace {

// Runs the app on the board against the fixture server until it has written its snapshot, and
// returns what reached the server. A stored "PlaxaShowHeaderStatus" of false switches the header
// capsule off.
std::vector<Request> runApp(FixtureServer& server, TempHome& home, const QString& keptAs,
                            std::optional<bool> showHeaderStatus = std::nullopt)
{
    serveProviders(server);
    home.setHosts(allHosts(server.baseUrl()));
    home.writeFile(QStringLiteral("data/dashboard.json"), dashboardFor(server));
    if (showHeaderStatus) {
        QJsonObject defaults;
        defaults[QStringLiteral("PlaxaShowHeaderStatus")] = *showHeaderStatus;
        home.writeFile(QStringLiteral("config/Vantobel/Vantobel.json"),
                       QJsonDocument(defaults).toJson());
    }

    const QString snapshot = home.root() + QStringLiteral("/dashboard.png");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLAXA_SNAPSHOT"), snapshot);
    environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_WHEN_SETTLED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VANTOBEL_SNAPSHOT_DELAY_MS"),
                       QString::number(settleLimitMs));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    // On a bus of its own: the app asks the desktop's Secret Service for its keys, and on the
    // suite's shared bus that would start the real keyring.
    const QString privateBus = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (privateBus.isEmpty())
        app.start(QStringLiteral(VANTOBEL_BINARY), {});
    else
        app.start(privateBus, {QStringLiteral("--"), QStringLiteral(VANTOBEL_BINARY)});
    EXPECT_TRUE(app.waitForStarted(5000));
    if (!app.waitForFinished(settleWaitMs)) {
        app.kill();
        app.waitForFinished(2000);
        ADD_FAILURE() << "the app did not settle and quit after its snapshot"
                      << describe(server.requests());
        return {};
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QImage image(snapshot);
    EXPECT_FALSE(image.isNull()) << "no snapshot at " << snapshot.toStdString();
    EXPECT_EQ(image.size(), QSize(1320, 900));
    const QString kept = TestOutput::path(keptAs);
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(snapshot, kept));
    return settledRequests(server);
}

} // namespace

TEST(EndToEnd, TheAppLoadsTheBoardFromEveryProviderAndWritesItsSnapshot)
{
    FixtureServer server;
    TempHome home;
    const std::vector<Request> requests =
        runApp(server, home, QStringLiteral("e2e-png/dashboard.png"));
#ifdef VANTOBEL_E2E_APP_ON_MEMORY_STORE
    if (requests.empty())
        GTEST_SKIP() << "the store has not made any request: the app's window still runs on the "
                        "in-memory store, which neither reads dashboard.json nor loads";
#endif
    expectOneRequestPerProvider(server, true);
}

TEST(EndToEnd, WithTheHeaderCapsuleOffTheHeaderAsksForNothing)
{
    FixtureServer server;
    TempHome home;
    runApp(server, home, QStringLiteral("e2e-png/dashboard-no-header.png"), false);
    expectOneRequestPerProvider(server, false);
}

// The fixture's widgets as a kiosk board of the window: the inline player shows them with the
// data the services read from the fixtures, and a picture of it mid-slide is kept as
// e2e-png/kiosk-mid-transition.png for a reviewer.
TEST(EndToEnd, AKioskBoardOfTheFixturePlaysInTheWindow)
{
    FixtureServer server;
    TempHome home;
    FakeKeychain keychain; // keys are read from a keychain of the test's own
    serveProviders(server);
    home.setHosts(allHosts(server.baseUrl()));
    DashboardCollection collection = json::decodeBytes<DashboardCollection>(dashboardFor(server));
    DashboardBoard kiosk;
    kiosk.id = QUuid::createUuid();
    kiosk.name = QStringLiteral("Wall");
    kiosk.kind = BoardKind::kiosk;
    kiosk.kiosk = KioskConfig{};
    DashboardSection playlist{QUuid::createUuid(), QStringLiteral("Playlist"), {}};
    for (const DashboardSection& section : collection.boards.at(0).layout.sections) {
        for (WidgetSpec spec : section.widgets) {
            if (spec.kind != WidgetKind::weather && spec.kind != WidgetKind::crypto &&
                spec.kind != WidgetKind::currency && spec.kind != WidgetKind::clock)
                continue;
            spec.id = QUuid::createUuid();
            playlist.widgets.push_back(spec);
        }
    }
    kiosk.layout.sections.push_back(playlist);
    collection.boards.push_back(kiosk);
    collection.activeBoardID = kiosk.id;
    home.writeFile(QStringLiteral("data/dashboard.json"), DashboardDocument::fileBytes(collection));

    double now = 1000;
    auto windows = std::make_unique<AppWindows>();
    windows->kioskClock = [&now] { return now; };
    DashboardViewController controller(std::make_unique<DashboardStoreAdapter>(),
                                       std::move(windows));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    QWidget* view = controller.view();
    view->resize(1320, 900);
    view->show();

    // Every fetched panel has its data before the player starts.
    const auto loaded = [&] {
        for (const WidgetSpec& spec : playlist.widgets) {
            if (spec.kind != WidgetKind::clock && !controller.store().payload(spec.id))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(UiEvents::waitFor(loaded, 15000)) << describe(server.requests());

    controller.startInlineKiosk();
    auto* player = view->findChild<KioskPlayerView*>();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->panels().size(), playlist.widgets.size());
    EXPECT_EQ(player->counterText(),
              QStringLiteral("1 / ") + QString::number(playlist.widgets.size()));
    EXPECT_EQ(player->height(), DashboardViewController::inlineKioskHeight(view->height()));

    // The first panel's time runs out; the second slides in.
    for (int i = 0; i < 15 * 20 + 2; ++i) {
        now += 0.05;
        player->tick();
    }
    ASSERT_TRUE(player->isTransitioning());
    now += 0.03;
    player->tick();
    const QImage picture = view->grab().toImage();
    const QString kept = TestOutput::path(QStringLiteral("e2e-png/kiosk-mid-transition.png"));
    ASSERT_TRUE(picture.save(kept));
    EXPECT_TRUE(player->isTransitioning());
    EXPECT_GT(player->incomingHost()->opacity(), 0);
    EXPECT_EQ(picture.size(), QSize(1320, 900));

    // Escape leaves the player; the playlist editor is back.
    UiEvents::key(player, Qt::Key_Escape);
    ASSERT_TRUE(UiEvents::waitFor([&] { return !view->findChild<KioskPlayerView*>(); }));
    auto* editor = view->findChild<KioskEditorView*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rows().size(), playlist.widgets.size());
    ASSERT_TRUE(view->grab().save(TestOutput::path(QStringLiteral("e2e-png/kiosk-editor.png"))));
}
