/*
 * Fills a FixtureServer with routes that answer like the outside services, and builds the host
 * maps that point service names at that server. Three entry points install routes: serveProviders,
 * serveFamilies and serveEveryKind, the last joining the other two. Fixtures whose dates matter
 * are moved towards the present inside handlers, so the shift is worked out anew for each request,
 * while the rest are sent as recorded. Exact paths are routed first; what they don't cover reaches
 * a fallback, which tries patterns on the path and ends in a 404. serveFamilies and serveEveryKind
 * also record such a request in the shared Misses, under its mutex.
 */
#include "ProviderFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace ProviderFixtures {

namespace {

// Leaves the status at 200 and the delay, chunking and truncation at their defaults. The body is
// copied by length, so binary data with zero bytes, such as the PNG of pictureAnswer, arrives
// whole.
Response answer(const QByteArray& body, const std::string& contentType = "application/json")
{
    Response r;
    r.body = body.toStdString();
    r.contentType = contentType;
    return r;
}

// Reads from the e2e folder only. Fixtures of other folders are fetched through
// FixtureServer::fixture with their folder in the name.
QByteArray fixture(const QString& name)
{
    return FixtureServer::fixture(QStringLiteral("e2e/") + name);
}

// The moment the time series of the fixtures end: 12:00 UTC on 20 March 2024. The server
// moves them to the present, so that the charts' windows hold them.
const QDateTime fixtureMoment = QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc());

// Seconds from the fixtures' moment to the last whole five minutes before now: candles stay
// on their interval's grid.
qint64 shiftSeconds()
{
    // The fixtures' moment is itself on the five-minute grid, so the result is a multiple of 300.
    // If now is 1000 seconds after that moment, now % 300 is 100 and the shift is 900: a candle
    // stamped at the moment lands 100 seconds before now. The clock is read in seconds since the
    // epoch, so the local time zone plays no part.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return now - now % 300 - fixtureMoment.toSecsSinceEpoch();
}

// Walks the members of "result", where a number is the cursor and anything else is taken as a list
// of candles. The pair's name is never looked up, so a fixture with another pair, or several,
// works the same way.
QByteArray shiftedKrakenCandles()
{
    QJsonObject root =
        QJsonDocument::fromJson(fixture(QStringLiteral("kraken-ohlc.json"))).object();
    QJsonObject result = root.value(QStringLiteral("result")).toObject();
    // Taken once for the whole answer: if it were read again for each candle, a five-minute
    // boundary passing in between would tear the series apart.
    const qint64 shift = shiftSeconds();
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.value().isDouble()) { // the "last" cursor
            it.value() = it.value().toInteger() + shift;
            continue;
        }
        QJsonArray candles = it.value().toArray();
        for (auto candle = candles.begin(); candle != candles.end(); ++candle) {
            // Qt's JSON containers are values, so row is a copy. The change counts only once it is
            // written back, from the row to the candles, then to the result and the root.
            QJsonArray row = candle->toArray();
            // The first entry of a row is its time in seconds; the other entries stay as recorded.
            row[0] = row[0].toInteger() + shift;
            *candle = row;
        }
        it.value() = candles;
    }
    root[QStringLiteral("result")] = result;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The value with every number under one of `keys`, at any depth, moved by `shift`.
QJsonValue shiftedNumbers(const QJsonValue& value, qint64 shift,
                          std::initializer_list<QLatin1String> keys)
{
    // An array's elements have no key of their own, so a plain number in a list stays as it is
    // even when the list sits under one of the keys: {"time": [5]} is unchanged, {"time": 5} with
    // a shift of 10 becomes 15. That is why shiftedYahooChart moves its timestamp list by hand.
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = shiftedNumbers(*it, shift, keys);
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool moved = std::find(keys.begin(), keys.end(), it.key()) != keys.end();
        // Only a number is moved; an object or array under a matching key is searched further
        // instead. The numbers have to be whole, since toInteger gives 0 for one with a fraction,
        // and the result would then be the bare shift.
        it.value() = moved && it.value().isDouble() ? QJsonValue(it.value().toInteger() + shift)
                                                    : shiftedNumbers(it.value(), shift, keys);
    }
    return object;
}

// Changes the first result only and relies on the fixture having one. Timestamps and session
// bounds get the same shift, so a point that lay inside its session when recorded still does.
QByteArray shiftedYahooChart()
{
    QJsonObject root =
        QJsonDocument::fromJson(fixture(QStringLiteral("yahoo-aapl-chart.json"))).object();
    QJsonObject chart = root.value(QStringLiteral("chart")).toObject();
    QJsonArray results = chart.value(QStringLiteral("result")).toArray();
    QJsonObject first = results.at(0).toObject();
    QJsonArray stamps = first.value(QStringLiteral("timestamp")).toArray();
    const qint64 shift = shiftSeconds();
    for (auto it = stamps.begin(); it != stamps.end(); ++it)
        *it = it->toInteger() + shift;
    first[QStringLiteral("timestamp")] = stamps;
    // The sessions' bounds move with the points, so that the day's chart spans its session.
    first[QStringLiteral("meta")] = shiftedNumbers(first.value(QStringLiteral("meta")), shift,
                                                   {QLatin1String("start"), QLatin1String("end")});
    // The edited copies go back from the inside out: result into the list, list into the chart,
    // chart into the root. Leaving out one step would send the recorded times.
    results[0] = first;
    chart[QStringLiteral("result")] = results;
    root[QStringLiteral("chart")] = chart;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The time series with its days moved so that the last one is today (UTC).
QByteArray shiftedRates()
{
    QJsonObject root =
        QJsonDocument::fromJson(fixture(QStringLiteral("frankfurter-timeseries.json"))).object();
    // Counts whole calendar days between two UTC dates. On 30 March 2024 it is 10, and the rates
    // of 2024-03-18 appear under 2024-03-28. Weekdays are not kept: a gap for a weekend in the
    // fixture can fall on any days of the week.
    const qint64 days = fixtureMoment.date().daysTo(QDateTime::currentDateTimeUtc().date());
    const auto moved = [days](const QString& text) {
        return QDate::fromString(text, Qt::ISODate).addDays(days).toString(Qt::ISODate);
    };
    // The days are the keys of the object, so they can't be changed in place; a new object is
    // filled and takes the old one's place. The distance between days is kept, so two readable
    // days never fall on the same key.
    QJsonObject rates;
    const QJsonObject original = root.value(QStringLiteral("rates")).toObject();
    for (auto it = original.begin(); it != original.end(); ++it)
        rates[moved(it.key())] = it.value();
    root[QStringLiteral("rates")] = rates;
    // The announced range has to move by the same number of days as the keys, or the rates would
    // lie outside it.
    for (const char* key : {"start_date", "end_date"})
        root[QLatin1String(key)] = moved(root.value(QLatin1String(key)).toString());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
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
    // The number of recorded days, used below as the period for every column.
    const qsizetype length = days.value(QStringLiteral("time")).toArray().size();
    QJsonObject daily;
    QJsonArray times;
    // Both ends are included. A missing or unreadable start is an invalid date and stops the loop
    // at once; an invalid end sorts before every valid day. Either way the answer has an empty
    // time list and empty columns, not an error.
    for (QDate day = start; day.isValid() && day <= end; day = day.addDays(1))
        times.append(day.toString(Qt::ISODate));
    daily[QStringLiteral("time")] = times;
    for (auto it = days.begin(); it != days.end(); ++it) {
        if (it.key() == QLatin1String("time"))
            continue;
        const QJsonArray values = it.value().toArray();
        QJsonArray moved;
        // Every column gets as many values as there are days asked, which keeps them parallel to
        // the time list. With 3 recorded days and 5 asked, the indexes are 0, 1, 2, 0, 1. The
        // first asked day gets the first recorded value whatever its date. Testing length in the
        // condition keeps the remainder below from dividing by zero.
        for (qsizetype i = 0; i < times.size() && length > 0; ++i)
            moved.append(values.at(i % length));
        daily[it.key()] = moved;
    }
    // Starting from the fixture's root keeps its other members, so only "daily" differs from the
    // recording.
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
    // Latitudes and longitudes are paired by position, and the shorter list sets the number of
    // cities. The samples are reused in turn, so the fixture needs at least one.
    for (qsizetype i = 0; i < latitudes.size() && i < longitudes.size(); ++i) {
        QJsonObject sample = samples.at(i % samples.size()).toObject();
        sample[QStringLiteral("latitude")] = latitudes[i].toDouble();
        sample[QStringLiteral("longitude")] = longitudes[i].toDouble();
        QJsonObject daily = sample.value(QStringLiteral("daily")).toObject();
        // The day is the machine's local one, whereas shiftedRates counts in UTC. The list is cut
        // to a single day, and the two temperature lists below are cut to one value to match.
        daily[QStringLiteral("time")] = QJsonArray{QDate::currentDate().toString(Qt::ISODate)};
        for (const char* key : {"temperature_2m_max", "temperature_2m_min"}) {
            // Raises each city's highs and lows by its place in the request, so cities that share
            // a sample can be told apart. With two samples, the third city (i = 2) takes sample 0
            // again with 5.0 added here and 2 added to its current temperature.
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

// The feed moved so that it was generated `agoSeconds` before now; `perSecond` is 1000 for
// feeds in milliseconds.
QByteArray recentFeed(const char* name, qint64 perSecond, qint64 agoSeconds)
{
    const QJsonObject root =
        QJsonDocument::fromJson(FixtureServer::fixture(QString::fromLatin1(name))).object();
    // From here on "now" is the wanted moment of the feed, already agoSeconds in the past.
    const qint64 now = QDateTime::currentSecsSinceEpoch() - agoSeconds;
    // The moment of the feed: at its top, or in its metadata (GeoJSON).
    const QJsonValue generated =
        root.contains(QStringLiteral("generated"))
            ? root.value(QStringLiteral("generated"))
            : root.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("generated"));
    // The moment is rounded down to ten minutes, so the feed ends up between agoSeconds and almost
    // 600 seconds more in the past, and requests within one such slot get the same shift. For a
    // feed in milliseconds, a moment of 2000500 seconds becomes 2000400, then 2000400000; with a
    // recorded "generated" of 1000000000 the shift is 1000400000. "time" and "generated" must be
    // in the unit that perSecond states, as one shift serves both.
    const qint64 shift = (now - now % 600) * perSecond - generated.toInteger();
    // The fixtures' feeds were recorded long ago, and the tiles show only what is recent.
    return QJsonDocument(
               shiftedNumbers(root, shift, {QLatin1String("time"), QLatin1String("generated")})
                   .toObject())
        .toJson(QJsonDocument::Compact);
}

// The board's own gazette as the `number`th outlet asking: its stories under links of their
// own, with a picture each, the first of them published `number` minutes ago and the rest an
// hour apart, so that every outlet of the wire (several share a path) has stories from today.
QByteArray wireFeed(int number, const std::string& base)
{
    // The number comes from a counter of requests, not from the outlet's identity: fetching one
    // feed twice gives two numbers, and so two sets of links and times.
    QString feed =
        QString::fromUtf8(FixtureServer::fixture(QStringLiteral("e2e/harbour-gazette.xml")));
    // Puts the outlet's number at the front of each link's path: /quay becomes /outlet-3/quay for
    // number 3. Without it, all outlets would offer the same links.
    feed.replace(QStringLiteral("https://gazette.example/"),
                 QStringLiteral("https://gazette.example/outlet-%1/").arg(number));
    const QRegularExpression stamp(QStringLiteral("<pubDate>[^<]*</pubDate>"));
    // For number 3 the stories are dated 3, 63, 123 minutes ago and so on, in the order in which
    // the feed lists them.
    QDateTime published = QDateTime::currentDateTimeUtc().addSecs(-60 * qint64(number));
    qsizetype from = 0;
    for (int story = 1;; ++story) {
        const QRegularExpressionMatch match = stamp.match(feed, from);
        if (!match.hasMatch())
            break;
        // The picture is added right after the date, which places it in the same element as the
        // date it follows. Its path begins with /thumbs/, which familyAnswer serves as a picture.
        const QString replaced = QStringLiteral("<pubDate>") + published.toString(Qt::RFC2822Date) +
                                 QStringLiteral("</pubDate><enclosure url=\"") +
                                 QString::fromStdString(base) + QStringLiteral("/thumbs/story-") +
                                 QString::number(story) +
                                 QStringLiteral(".png\" type=\"image/png\" length=\"1000\"/>");
        feed.replace(match.capturedStart(), match.capturedLength(), replaced);
        // Goes on behind the inserted text. The replacement contains a pubDate itself, so
        // searching from the old place would find it again and the loop would never end.
        from = match.capturedStart() + replaced.size();
        published = published.addSecs(-3600);
    }
    return feed.toUtf8();
}

// A flat map image for the map layers.

Response fixtureAnswer(const char* name, const std::string& contentType = "application/json")
{
    return answer(FixtureServer::fixture(QString::fromLatin1(name)), contentType);
}

// The forecast path serves the header's weather, the sky and the temperature map: the query
// tells them apart.
Response forecastFor(const Request& request)
{
    // A comma in the latitude means several cities, and this is tested first, whatever else the
    // query asks for. The tests after it compare the whole parameter, so another order of the
    // daily fields, or one field more, falls through to the general forecast.
    if (request.param("latitude").find(',') != std::string::npos)
        return answer(citySamplesFor(request));
    if (request.param("current") == "cloud_cover")
        return fixtureAnswer("sky/cloud-cover.json");
    if (request.param("daily") == "sunrise,sunset,daylight_duration")
        return fixtureAnswer("sky/almanac-forecast.json");
    return fixtureAnswer("e2e/open-meteo-forecast.json");
}

// The families' exact routes.
void routeFamilies(FixtureServer& server)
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
    // These files are read now, once, and the same answer is sent for each request. An answer that
    // depends on the clock or the query needs a handler instead, like the routes below.
    for (const auto& [path, file] : exact)
        server.route(path, fixtureAnswer(file.first, file.second));
    // In serveEveryKind this takes the place of the plain forecast route from serveProviders, as
    // the later route for a path wins.
    server.route("/v1/forecast", &forecastFor);
    server.route("/v1/archive", [](const Request& r) { return answer(archiveFor(r)); });
    server.route("/geomet", [](const Request&) { return pictureAnswer(); });
    server.route("/earthquakes/feed/v1.0/summary/2.5_day.geojson", [](const Request&) {
        return answer(recentFeed("weathermaps/seismic-feed.json", 1000, 3600));
    });
    server.route("/usgs", [](const Request&) {
        return answer(recentFeed("datawidgets/usgs-2.5-day.json", 1000, 600));
    });
    // Copied into each handler that needs it, because the handlers run after this function has
    // returned.
    const std::string base = server.baseUrl().toStdString();
    server.route("/public/weather-maps.json", [base](const Request&) {
        // Times in this manifest are in seconds, hence the factor of 1. The host is filled in
        // after the shift, on the finished text, so the frames are fetched from this server as
        // well.
        QByteArray manifest = recentFeed("weathermaps/radar-manifest.json", 1, 0);
        manifest.replace("HOST_PLACEHOLDER", QByteArray::fromStdString(base));
        return answer(manifest);
    });
    // The launch's and the painting's pictures come from the server, too.
    for (const auto& [path, name] : std::map<std::string, QString>{
             {"/2.2.0/launch/upcoming/", QStringLiteral("sky/launches-upcoming.json")},
             {"/api/artworks/", QStringLiteral("sky/artworks.json")}}) {
        // Captures name by copy: the map it comes from is a temporary that is gone when the loop
        // ends, long before a request arrives.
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
}

// The answers of the families' paths that have no exact route; none for any other path.
std::optional<Response> familyAnswer(const Request& r, const std::string& base,
                                     std::atomic<int>& outlets)
{
    // Every outlet of the news wire reads the same feed.
    if (r.path.ends_with("feed/") || r.path.ends_with(".xml") || r.path.ends_with("/index") ||
        r.path.ends_with("/rss/feed") || r.path.ends_with(".atom") || r.path.starts_with("/rdf/"))
        return answer(wireFeed(++outlets, base), "application/rss+xml");
    // The day is part of the path, so an exact route can't match it; a prefix answers for every
    // date with the same selection.
    if (r.path.starts_with("/feed/v1/wikipedia/en/onthisday/selected/"))
        return answer(
            withBase(FixtureServer::fixture(QStringLiteral("e2e/onthisday-selected.json")), base));
    if (r.path.starts_with("/feed/v1/wikipedia/en/onthisday/events/"))
        return answer(R"({"events":[]})");
    if (r.path.starts_with("/v2/point/"))
        return fixtureAnswer("sky/overhead-point.json");
    // Radar frames, the camera's picture of the Earth and the dog of the day.
    if (r.path.starts_with("/v2/radar/") || r.path.starts_with("/archive/") ||
        r.path.starts_with("/breeds/") || r.path.starts_with("/cats/") ||
        r.path.starts_with("/thumbs/"))
        return pictureAnswer();
    return std::nullopt;
}

// Notes the whole request, so a test can see which path and query had no answer, then replies with
// a 404. The lock covers only the list; code that reads it while the server is running has to hold
// the same mutex.
Response missingFixture(const Request& r, Misses& misses)
{
    {
        std::lock_guard lock(misses.mutex);
        misses.requests.push_back(r);
    }
    Response missing;
    missing.status = 404;
    missing.body = R"({"error":"no fixture"})";
    return missing;
}

} // namespace

// Draws a single-colour image of 600 by 387 pixels with an alpha of 150 out of 255, so what lies
// under it shows through; PNG keeps that alpha. It is sent as image/png for each path it serves,
// even one that ends in .jpg.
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

// serveProviders gives this path an exact route and sends the file with its recorded dates. Under
// serveFamilies alone there is no such route, and the .xml ending makes familyAnswer treat it as
// one more outlet of the wire.
const char* const feedPath = "/feeds/harbour-gazette.xml";

// Replaces every mark in the text, and returns a text without one unchanged. The argument is taken
// by value, so the caller's array is not altered. The base has no slash at its end, so the fixture
// supplies the one after the mark.
QByteArray withBase(QByteArray text, const std::string& base)
{
    text.replace("{{server}}", QByteArray::fromStdString(base));
    return text;
}

// Recognises a window of dates, as in /v1/2024-01-01..2024-03-20. The two dots set it apart from
// the other paths under /v1/, such as /v1/forecast.
bool isRatesPath(const std::string& path)
{
    return path.starts_with("/v1/") && path.find("..") != std::string::npos;
}

// Every host the families reach, pointed at the fixture server.
QJsonObject familyHosts(const QString& base)
{
    // All names get one and the same base, so the server can't tell from the host which service
    // was meant. Paths have to be distinct across services, or the query has to decide, as in
    // forecastFor.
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

// Every service name of the code, so that nothing the app asks for leaves the machine.
QJsonObject allHosts(const QString& base)
{
    QJsonObject hosts;
    for (const char* name :
         {"openMeteoForecast", "openMeteoAirQuality", "openMeteoGeocoding", "frankfurter", "kraken",
          "coinGecko", "nasdaq", "yahooFinance", "yahooFinanceSecondary", "ambee", "pollenCom"})
        hosts[QLatin1String(name)] = base;
    return hosts;
}

// Every provider of the board, with the answers its service reads.
void serveProviders(FixtureServer& server)
{
    server.routeFixture("/v1/forecast", QStringLiteral("e2e/open-meteo-forecast.json"));
    server.routeFixture("/v1/air-quality", QStringLiteral("e2e/open-meteo-air-quality.json"));
    // A handler rather than routeFixture, so that a server that has been running for a while still
    // sends candles that end near the present.
    server.route("/0/public/OHLC", [](const Request&) { return answer(shiftedKrakenCandles()); });
    server.routeFixture("/0/public/Ticker", QStringLiteral("e2e/kraken-ticker.json"));
    server.routeFixture("/api/v3/coins/markets", QStringLiteral("e2e/coingecko-markets.json"));
    server.routeFixture("/api/quote/AAPL/info", QStringLiteral("e2e/nasdaq-aapl-info.json"));
    server.route("/v8/finance/chart/AAPL",
                 [](const Request&) { return answer(shiftedYahooChart()); });
    server.routeFixture(feedPath, QStringLiteral("e2e/harbour-gazette.xml"), 200,
                        "application/rss+xml");
    // The currency window is in the path.
    server.fallback([](const Request& r) {
        if (isRatesPath(r.path))
            return answer(shiftedRates());
        // This 404 is not recorded anywhere, in contrast to the one from missingFixture:
        // serveProviders takes no Misses.
        Response missing;
        missing.status = 404;
        missing.body = R"({"error":"no fixture"})";
        return missing;
    });
}

// Has no branch for the rates paths, so a window of dates ends up among the misses here. The
// handler holds its own share of misses, which therefore lives at least as long as the handler
// does.
void serveFamilies(FixtureServer& server, const std::shared_ptr<Misses>& misses)
{
    routeFamilies(server);
    // Held through a shared pointer because the fallback is stored in a std::function, which needs
    // a copyable callable, and an atomic can't be copied. Copies of the handler also go on
    // counting together.
    const auto outlets = std::make_shared<std::atomic<int>>(0);
    server.fallback([misses, base = server.baseUrl().toStdString(), outlets](const Request& r) {
        if (auto known = familyAnswer(r, base, *outlets))
            return *known;
        return missingFixture(r, *misses);
    });
}

void serveEveryKind(FixtureServer& server, const std::shared_ptr<Misses>& misses)
{
    // Has to come before routeFamilies: both set /v1/forecast, and the later one must win, since
    // it also answers the sky and the temperature map.
    serveProviders(server);
    // The families' forecast route answers the board's own weather as the providers' does.
    routeFamilies(server);
    // Starts at 0 and is raised before use, so the first feed asked of this server is outlet 1.
    const auto outlets = std::make_shared<std::atomic<int>>(0);
    server.fallback([misses, base = server.baseUrl().toStdString(), outlets](const Request& r) {
        // The rates branch is repeated here because this function sets a fallback of its own;
        // familyAnswer doesn't know those paths.
        if (isRatesPath(r.path))
            return answer(shiftedRates());
        if (auto known = familyAnswer(r, base, *outlets))
            return *known;
        return missingFixture(r, *misses);
    });
}

QJsonObject everyHost(const QString& base)
{
    QJsonObject hosts = familyHosts(base);
    const QJsonObject today = allHosts(base);
    // A name in both maps keeps a single entry, and as both were built from the same base, the
    // order of merging doesn't change the result.
    for (auto it = today.begin(); it != today.end(); ++it)
        hosts[it.key()] = it.value();
    return hosts;
}

} // namespace ProviderFixtures
