// Runs the application shell in this process, as the binary starts it, on one board per widget
// family against the loopback fixture server, switching boards from here so that one run draws
// them all: every tile of a board must leave the loading state, every scheduled kind must load,
// and nothing may be asked for without a fixture. Each board is kept, at the height of all its
// tiles, as e2e-png/board-<name>.png in the build tree so that a reviewer can look at it.

#include "model/Dashboard.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/DashboardViewController.h"
#include "model/JsonCoder.h"

#include "FixtureServer.h"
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

using Request = FixtureServer::Request;
using Response = FixtureServer::Response;

// Every first load of a board is staggered, two at a time.
constexpr int boardLoadTimeoutMs = 20000;

Response answer(const QByteArray& body, const std::string& contentType = "application/json")
{
    Response r;
    r.body = body.toStdString();
    r.contentType = contentType;
    return r;
}

QByteArray withBase(QByteArray text, const std::string& base)
{
    text.replace("{{server}}", QByteArray::fromStdString(base));
    return text;
}

// Every host the families reach, pointed at the fixture server.
QJsonObject familyHosts(const QString& base)
{
    QJsonObject hosts;
    for (const char* name : {"openMeteoForecast",
                             "openMeteoAirQuality",
                             "openMeteoGeocoding",
                             "openMeteoArchive",
                             "frankfurter",
                             "kraken",
                             "coinGecko",
                             "nasdaq",
                             "yahooFinance",
                             "yahooFinanceSecondary",
                             "ambee",
                             "pollenCom",
                             "hackerNewsSearch",
                             "hackerNewsSite",
                             "nasaEpic",
                             "clevelandArt",
                             "swpcProducts",
                             "launchLibrary",
                             "adsbPoint",
                             "horoscopeApp",
                             "dogCeo",
                             "theCatApi",
                             "rdapBootstrap",
                             "arinRdap",
                             "mapsWeb",
                             "ipWhois",
                             "ripeStat",
                             "ipInfo",
                             "ipApi",
                             "spotifyWebApi",
                             "spotifyAccounts",
                             "wikimediaFeed",
                             "rainViewer",
                             "rainViewerSite",
                             "geoMetWms",
                             "usgsEarthquakes",
                             "newsTheVerge",
                             "newsArsTechnica",
                             "newsEngadget",
                             "newsScienceDaily",
                             "newsPhysOrg",
                             "newsNASA",
                             "newsDezeen",
                             "newsCreativeBoom",
                             "newsColossal",
                             "newsBBCWorld",
                             "newsNPR",
                             "newsAlJazeera",
                             "newsVariety",
                             "newsStereogum",
                             "news9to5Mac",
                             "newsTheRegister",
                             "newsMITNews",
                             "newsNASAScience",
                             "newsDesignMilk",
                             "newsDW"})
        hosts[QLatin1String(name)] = base;
    return hosts;
}

// The year so far at the grid's place: the fixture's days, repeated over the asked window.
QByteArray archiveFor(const Request& request)
{
    const QJsonObject original =
        QJsonDocument::fromJson(
            FixtureServer::fixture(QStringLiteral("weathermaps/archive-2022-2023.json")))
            .object();
    const QJsonObject days = original.value(QStringLiteral("daily")).toObject();
    const QDate start =
        QDate::fromString(QString::fromStdString(request.param("start_date")), Qt::ISODate);
    const QDate end =
        QDate::fromString(QString::fromStdString(request.param("end_date")), Qt::ISODate);
    const qsizetype length = days.value(QStringLiteral("time")).toArray().size();
    QJsonObject daily;
    QJsonArray times;
    for (QDate day = start; day.isValid() && day <= end; day = day.addDays(1))
        times.append(day.toString(Qt::ISODate));
    daily[QStringLiteral("time")] = times;
    for (auto it = days.begin(); it != days.end(); ++it) {
        if (it.key() == QLatin1String("time"))
            continue;
        const QJsonArray values = it.value().toArray();
        QJsonArray moved;
        for (qsizetype i = 0; i < times.size() && length > 0; ++i)
            moved.append(values.at(i % length));
        daily[it.key()] = moved;
    }
    QJsonObject root = original;
    root[QStringLiteral("daily")] = daily;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// One sample of the fixture per asked city, in the order asked, dated today.
QByteArray citySamplesFor(const Request& request)
{
    const QJsonArray samples =
        QJsonDocument::fromJson(
            FixtureServer::fixture(QStringLiteral("weathermaps/samples-two.json")))
            .array();
    const QStringList latitudes = QString::fromStdString(request.param("latitude")).split(',');
    const QStringList longitudes = QString::fromStdString(request.param("longitude")).split(',');
    QJsonArray out;
    for (qsizetype i = 0; i < latitudes.size() && i < longitudes.size(); ++i) {
        QJsonObject sample = samples.at(i % samples.size()).toObject();
        sample[QStringLiteral("latitude")] = latitudes[i].toDouble();
        sample[QStringLiteral("longitude")] = longitudes[i].toDouble();
        QJsonObject daily = sample.value(QStringLiteral("daily")).toObject();
        daily[QStringLiteral("time")] = QJsonArray{QDate::currentDate().toString(Qt::ISODate)};
        for (const char* key : {"temperature_2m_max", "temperature_2m_min"}) {
            const double first = daily.value(QLatin1String(key)).toArray().at(0).toDouble();
            daily[QLatin1String(key)] = QJsonArray{first + 2.5 * double(i)};
        }
        sample[QStringLiteral("daily")] = daily;
        QJsonObject current = sample.value(QStringLiteral("current")).toObject();
        current[QStringLiteral("temperature_2m")] =
            current.value(QStringLiteral("temperature_2m")).toDouble() + double(i);
        sample[QStringLiteral("current")] = current;
        out.append(sample);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// The value moved by `shift` at every "time" and "generated" key of the document: the
// fixtures' feeds were recorded long ago, and the tiles show only what is recent.
QJsonValue shiftedTimes(const QJsonValue& value, qint64 shift)
{
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = shiftedTimes(*it, shift);
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool stamp =
            it.key() == QLatin1String("time") || it.key() == QLatin1String("generated");
        it.value() = stamp && it.value().isDouble() ? QJsonValue(it.value().toInteger() + shift)
                                                    : shiftedTimes(it.value(), shift);
    }
    return object;
}

// The feed moved so that it was generated `agoSeconds` before now; `perSecond` is 1000 for
// feeds in milliseconds.
QByteArray recentFeed(const char* name, qint64 perSecond, qint64 agoSeconds)
{
    const QJsonObject root =
        QJsonDocument::fromJson(FixtureServer::fixture(QString::fromLatin1(name))).object();
    const qint64 now = QDateTime::currentSecsSinceEpoch() - agoSeconds;
    // The moment of the feed: at its top, or in its metadata (GeoJSON).
    const QJsonValue generated =
        root.contains(QStringLiteral("generated"))
            ? root.value(QStringLiteral("generated"))
            : root.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("generated"));
    const qint64 shift = (now - now % 600) * perSecond - generated.toInteger();
    return QJsonDocument(shiftedTimes(root, shift).toObject()).toJson(QJsonDocument::Compact);
}

// The board's own gazette as the `number`th outlet asking: its stories under links of their
// own, with a picture each, the first of them published `number` minutes ago and the rest an
// hour apart, so that every outlet of the wire (several share a path) has stories from today.
QByteArray wireFeed(int number, const std::string& base)
{
    QString feed =
        QString::fromUtf8(FixtureServer::fixture(QStringLiteral("e2e/harbour-gazette.xml")));
    feed.replace(QStringLiteral("https://gazette.example/"),
                 QStringLiteral("https://gazette.example/outlet-%1/").arg(number));
    const QRegularExpression stamp(QStringLiteral("<pubDate>[^<]*</pubDate>"));
    QDateTime published = QDateTime::currentDateTimeUtc().addSecs(-60 * qint64(number));
    qsizetype from = 0;
    for (int story = 1;; ++story) {
        const QRegularExpressionMatch match = stamp.match(feed, from);
        if (!match.hasMatch())
            break;
        const QString replaced = QStringLiteral("<pubDate>") + published.toString(Qt::RFC2822Date) +
                                 QStringLiteral("</pubDate><enclosure url=\"") +
                                 QString::fromStdString(base) + QStringLiteral("/thumbs/story-") +
                                 QString::number(story) +
                                 QStringLiteral(".png\" type=\"image/png\" length=\"1000\"/>");
        feed.replace(match.capturedStart(), match.capturedLength(), replaced);
        from = match.capturedStart() + replaced.size();
        published = published.addSecs(-3600);
    }
    return feed.toUtf8();
}

// A flat map image for the map layers.
Response pictureAnswer()
{
    QImage image(600, 387, QImage::Format_ARGB32);
    image.fill(QColor(230, 120, 60, 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return answer(bytes, "image/png");
}

Response fixtureAnswer(const char* name, const std::string& contentType = "application/json")
{
    return answer(FixtureServer::fixture(QString::fromLatin1(name)), contentType);
}

// The forecast path serves the header's weather, the sky and the temperature map: the query
// tells them apart.
Response forecastFor(const Request& request)
{
    if (request.param("latitude").find(',') != std::string::npos)
        return answer(citySamplesFor(request));
    if (request.param("current") == "cloud_cover")
        return fixtureAnswer("sky/cloud-cover.json");
    if (request.param("daily") == "sunrise,sunset,daylight_duration")
        return fixtureAnswer("sky/almanac-forecast.json");
    return fixtureAnswer("e2e/open-meteo-forecast.json");
}

// What reached the server without a fixture; the server answers on its own thread.
struct Misses {
    std::mutex mutex;
    std::vector<Request> requests;
};

void serveFamilies(FixtureServer& server, const std::shared_ptr<Misses>& misses)
{
    const std::map<std::string, std::pair<const char*, const char*>> exact{
        // network
        {"/json", {"network/ipinfo.json", "application/json"}},
        {"/json/", {"network/ipapi.json", "application/json"}},
        // news and Hacker News
        {"/api/v1/search", {"hackernews/search.json", "application/json"}},
        // fun
        {"/api/v1/get-horoscope/daily", {"fun/horoscope-aries.json", "application/json"}},
        // sky
        {"/api/natural", {"sky/epic-natural.json", "application/json"}},
        {"/json/planetary_k_index_1m.json", {"sky/planetary-k-index.json", "application/json"}},
        {"/json/ovation_aurora_latest.json", {"sky/ovation-grid.json", "application/json"}},
        {"/json/rtsw/rtsw_wind_1m.json", {"sky/rtsw-wind.json", "application/json"}},
        {"/v1/air-quality", {"e2e/open-meteo-air-quality.json", "application/json"}},
        // weather maps and data widgets
        {"/data", {"datawidgets/custom-answer.json", "application/json"}},
        // fleet
        {"/api/v1/fleet/blocks/active", {"fleet/blocks.json", "application/json"}},
        {"/counters/data", {"fleet/counters.json", "application/json"}},
        {"/intel/analytics/ip-versions", {"fleet/intel-versions.json", "application/json"}},
        {"/intel/analytics/stats", {"fleet/intel-stats.json", "application/json"}},
        {"/intel/analytics/event-breakdown", {"fleet/intel-breakdown.json", "application/json"}},
        {"/intel/analytics/data", {"fleet/timeline.json", "application/json"}},
        {"/intel/analytics/hourly-distribution", {"fleet/hourly.json", "application/json"}},
        {"/metrics", {"fleet/metrics.prom", "text/plain"}},
    };
    for (const auto& [path, file] : exact)
        server.route(path, fixtureAnswer(file.first, file.second));
    server.route("/v1/forecast", &forecastFor);
    server.route("/v1/archive", [](const Request& r) { return answer(archiveFor(r)); });
    server.route("/geomet", [](const Request&) { return pictureAnswer(); });
    server.route("/earthquakes/feed/v1.0/summary/2.5_day.geojson", [](const Request&) {
        return answer(recentFeed("weathermaps/seismic-feed.json", 1000, 3600));
    });
    server.route("/usgs", [](const Request&) {
        return answer(recentFeed("datawidgets/usgs-2.5-day.json", 1000, 600));
    });
    const std::string base = server.baseUrl().toStdString();
    server.route("/public/weather-maps.json", [base](const Request&) {
        QByteArray manifest = recentFeed("weathermaps/radar-manifest.json", 1, 0);
        manifest.replace("HOST_PLACEHOLDER", QByteArray::fromStdString(base));
        return answer(manifest);
    });
    // The launch's and the painting's pictures come from the server, too.
    for (const auto& [path, name] : std::map<std::string, QString>{
             {"/2.2.0/launch/upcoming/", QStringLiteral("sky/launches-upcoming.json")},
             {"/api/artworks/", QStringLiteral("sky/artworks.json")}}) {
        server.route(path, [base, name](const Request&) {
            QByteArray body = FixtureServer::fixture(name);
            body.replace("IMAGE_URL", QByteArray::fromStdString(base + "/thumbs/sky.png"));
            return answer(body);
        });
    }
    server.route("/v1/images/search", [base](const Request&) {
        QByteArray cats = FixtureServer::fixture(QStringLiteral("fun/cat-bengal.json"));
        cats.replace("PICTURE", QByteArray::fromStdString(base + "/cats/1.jpg"));
        return answer(cats);
    });
    // The day's selection in the path; the events list stays empty, the selection is enough.
    server.route("/api/breeds/image/random", [base](const Request&) {
        return answer(
            QJsonDocument(QJsonObject{{"message",
                                       QString::fromStdString(base + "/breeds/hound-afghan/1.jpg")},
                                      {"status", "success"}})
                .toJson());
    });
    const auto outlets = std::make_shared<std::atomic<int>>(0);
    server.fallback([misses, base, outlets](const Request& r) {
        // Every outlet of the news wire reads the same feed.
        if (r.path.ends_with("feed/") || r.path.ends_with(".xml") || r.path.ends_with("/index") ||
            r.path.ends_with("/rss/feed") || r.path.ends_with(".atom") ||
            r.path.starts_with("/rdf/"))
            return answer(wireFeed(++*outlets, base), "application/rss+xml");
        if (r.path.starts_with("/feed/v1/wikipedia/en/onthisday/selected/"))
            return answer(withBase(
                FixtureServer::fixture(QStringLiteral("e2e/onthisday-selected.json")), base));
        if (r.path.starts_with("/feed/v1/wikipedia/en/onthisday/events/"))
            return answer(R"({"events":[]})");
        if (r.path.starts_with("/v2/point/"))
            return fixtureAnswer("sky/overhead-point.json");
        // Radar frames, the camera's picture of the Earth and the dog of the day.
        if (r.path.starts_with("/v2/radar/") || r.path.starts_with("/archive/") ||
            r.path.starts_with("/breeds/") || r.path.starts_with("/cats/") ||
            r.path.starts_with("/thumbs/"))
            return pictureAnswer();
        {
            std::lock_guard lock(misses->mutex);
            misses->requests.push_back(r);
        }
        Response missing;
        missing.status = 404;
        missing.body = R"({"error":"no fixture"})";
        return missing;
    });
}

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
