// Runs the application shell in this process, as the binary starts it, on one board per widget
// family against the loopback fixture server, switching boards from here so that one run draws
// them all: every tile of a board must leave the loading state, every scheduled kind must load,
// and nothing may be asked for without a fixture. Each board is kept, at the height of all its
// tiles, as e2e-png/board-<name>.png in the build tree so that a reviewer can look at it.

#include "model/Dashboard.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/DashboardViewController.h"
#include "datawidgets/TemplateStore.h"
#include "model/JsonCoder.h"
#include "platform/AppPaths.h"

#include "FakeKeychain.h"
#include "FixtureServer.h"
#include "ProviderFixtures.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "UiEvents.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

using namespace ProviderFixtures;

// Every first load of a board is staggered, two at a time.
constexpr int boardLoadTimeoutMs = 20000;

std::string describe(const std::vector<Request>& requests)
{
    std::string out;
    for (const Request& r : requests)
        out += "\n  " + r.method + " " + r.target;
    return out;
}

QString stateText(const LoadState& state)
{
    if (std::holds_alternative<LoadState::Loading>(state.value))
        return QStringLiteral("loading");
    if (std::holds_alternative<LoadState::Idle>(state.value))
        return QStringLiteral("idle");
    if (const auto* failed = std::get_if<LoadState::Failed>(&state.value))
        return QStringLiteral("failed: ") + failed->message;
    return QStringLiteral("loaded");
}

bool isSettled(const LoadState& state)
{
    return std::holds_alternative<LoadState::Loaded>(state.value) ||
           std::holds_alternative<LoadState::Failed>(state.value);
}

// "Fun and words" is kept as board-fun-and-words.png.
QString pictureName(const QString& boardName)
{
    QString slug = boardName.toLower();
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    return QStringLiteral("e2e-png/board-") + slug + QStringLiteral(".png");
}

// The family boards' home: the board file and the shipped earthquake data widget, reading the
// fixture server's copy of its feed. Returns the boards written.
DashboardCollection writeFamilyHome(FixtureServer& server, TempHome& home,
                                    const std::shared_ptr<Misses>& misses)
{
    serveFamilies(server, misses);
    home.setHosts(familyHosts(server.baseUrl()));
    const QByteArray boardFile =
        withBase(FixtureServer::fixture(QStringLiteral("e2e/families.json")),
                 server.baseUrl().toStdString());
    home.writeFile(QStringLiteral("data/dashboard.json"), boardFile);
    QFile sample(QStringLiteral(":/Templates/earthquakes-today.json"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    QJsonObject definition = QJsonDocument::fromJson(sample.readAll()).object();
    QJsonObject request = definition.value(QStringLiteral("request")).toObject();
    request[QStringLiteral("url")] = server.url(QStringLiteral("/usgs"));
    definition[QStringLiteral("request")] = request;
    home.writeFile(QStringLiteral("data/Widgets/earthquakes-today.json"),
                   QJsonDocument(definition).toJson());
    return json::decodeBytes<DashboardCollection>(boardFile);
}

const char* const familyBoards[] = {"Tools and news", "Fun and words", "Sky", "Maps and data",
                                    "Fleet and music"};

} // namespace

TEST(EndToEnd, TheFamilyBoardsHoldEveryFamilyKind)
{
    FixtureServer server;
    TempHome home;
    const DashboardCollection collection =
        writeFamilyHome(server, home, std::make_shared<Misses>());
    std::vector<QString> names;
    std::set<QString> kinds;
    for (const DashboardBoard& board : collection.boards) {
        names.push_back(board.name);
        for (const DashboardSection& section : board.layout.sections)
            for (const WidgetSpec& spec : section.widgets)
                kinds.insert(spec.kind.rawValue());
    }
    EXPECT_EQ(names, std::vector<QString>(std::begin(familyBoards), std::end(familyBoards)));
    EXPECT_EQ(kinds,
              (std::set<QString>{
                  "network",  "geoIP",        "calculator",     "timer",         "tasks",
                  "pulse",    "newsTicker",   "onThisDay",      "fortuneCookie", "magicEightBall",
                  "tarot",    "horoscope",    "animalOfDay",    "wordOfDay",     "nextLaunch",
                  "art",      "overhead",     "earth",          "aurora",        "almanac",
                  "radar",    "seismicPulse", "temperatureMap", "yearPlaxa",     "custom",
                  "template", "brenit",       "brenitCounters", "brenitIntel",   "brenitTimeline",
                  "tamsholt", "nowPlaying",   "spotifySearch"}));
}

// One app run per board, so the boards load side by side: the app switches to the board, every
// tile of it loads from the fixtures, and a picture of it is kept.
class FamilyBoard : public ::testing::TestWithParam<const char*> {};

TEST_P(FamilyBoard, LoadsFromTheFixtures)
{
    FixtureServer server;
    TempHome home;
    const auto misses = std::make_shared<Misses>();
    const DashboardCollection collection = writeFamilyHome(server, home, misses);
    // The app's store of definitions lives as long as the process: each run reads its own
    // home's folder.
    TemplateStore::setSharedForTesting(std::make_shared<TemplateStore>(
        AppPaths::applicationSupportDirectory() + QStringLiteral("/Widgets")));
    const auto sharedBack = qScopeGuard([] { TemplateStore::setSharedForTesting(nullptr); });
    FakeKeychain keychain; // keys are read from a keychain of the test's own
    const auto found =
        std::find_if(collection.boards.begin(), collection.boards.end(),
                     [](const DashboardBoard& b) { return b.name == QLatin1String(GetParam()); });
    ASSERT_NE(found, collection.boards.end());
    const DashboardBoard& board = *found;

    auto delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    DashboardViewController* dashboard = delegate->dashboard();
    ASSERT_NE(dashboard, nullptr);

    MainWindow* window = delegate->window();
    ASSERT_NE(window, nullptr);
    const QSize windowSize = window->size();
    dashboard->switchBoard(board.id);
    // The window grows to the whole board, so that every tile is on screen and loads.
    UiEvents::waitFor([] { return false; }, 50);
    QScrollArea* scroll = dashboard->scrollArea();
    const int hidden = scroll->widget()->height() - scroll->viewport()->height();
    if (hidden > 0)
        window->resize(windowSize + QSize(0, hidden));
    UiEvents::waitFor([] { return false; }, 50);
    dashboard->updateVisibility();

    std::vector<WidgetSpec> widgets;
    for (const DashboardSection& section : board.layout.sections)
        for (const WidgetSpec& spec : section.widgets)
            if (spec.refreshInterval() > 0)
                widgets.push_back(spec);
    const auto settled = [&] {
        for (const WidgetSpec& spec : widgets)
            if (!isSettled(dashboard->store().state(spec.id)))
                return false;
        return true;
    };
    EXPECT_TRUE(UiEvents::waitFor(settled, boardLoadTimeoutMs));
    // Pictures that come with the data decode on the next turns of the loop.
    UiEvents::waitFor([] { return false; }, 500);
    const QPixmap picture = window->contentView()->grab();
    EXPECT_EQ(picture.width(), 1320);
    EXPECT_TRUE(picture.save(TestOutput::path(pictureName(board.name))));

    // Every kind is served here; what a kind reads from this machine (the network, the
    // music player) loads whatever the machine has.
    for (const WidgetSpec& spec : widgets) {
        const LoadState state = dashboard->store().state(spec.id);
        EXPECT_TRUE(std::holds_alternative<LoadState::Loaded>(state.value))
            << spec.kind.rawValue().toStdString() << " " << stateText(state).toStdString();
        EXPECT_NE(dashboard->store().payload(spec.id), nullptr)
            << spec.kind.rawValue().toStdString();
    }
    // Nothing the board asked for went without a fixture.
    std::lock_guard lock(misses->mutex);
    EXPECT_TRUE(misses->requests.empty()) << describe(misses->requests);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, FamilyBoard, ::testing::ValuesIn(familyBoards),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
