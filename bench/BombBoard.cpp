// Peak memory of the app when its providers answer hostile sizes: starts the built app on a
// board of its own for each case, served by a loopback stand-in, samples the process from /proc
// for a while and prints its peak (VmHWM) and what it still holds at the end (VmRSS), beside a
// plain Qt window (bench/PlainWindow) measured the same way.
//
//   BombBoard <vantobel> [--plain <PlainWindow>] [--cases all,feeds,...] [--seconds N]
//
// The cases:
//   all       every feed, picture and forecast below at once: the figure to keep under 200 MB
//   feeds     twelve news feeds over three headline widgets, each a gzip bomb (a few kB that
//             unpack to 64 MiB)
//   pictures  three news-wire front pages, every story's picture a gzip bomb
//   forecast  weather and air-quality widgets for six places, every Open-Meteo answer a bomb
//   list      a data widget whose answer is a real list of 450,000 items (about 28 MB)
//   calendar  a calendar file of 100,000 events in the data folder
//
// Each run has a private home and XDG folders, Net limited to the loopback, the offscreen
// platform and a D-Bus session of its own when dbus-daemon is there. Nothing leaves the machine.

#include "FixtureServer.h"
#include "ProviderFixtures.h"

#include "model/Dashboard.h"
#include "model/JsonCoder.h"
#include "platform/AppPaths.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "services/CalendarService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr qint64 bombBytes = 64 * 1024 * 1024;

// `bytes` zero bytes, or the text, gzip-compressed.
std::string gzipped(qint64 bytes, const std::string* text = nullptr)
{
    z_stream z{};
    deflateInit2(&z, text ? 6 : Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string zeros(text ? 0 : 1024 * 1024, '\0');
    std::string out;
    char buffer[64 * 1024];
    qint64 at = 0;
    for (qint64 left = text ? qint64(text->size()) : bytes; left > 0;) {
        const qint64 piece = std::min<qint64>(left, 1024 * 1024);
        left -= piece;
        z.next_in =
            reinterpret_cast<Bytef*>(text ? const_cast<char*>(text->data() + at) : zeros.data());
        z.avail_in = uInt(piece);
        at += piece;
        const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// A gzip body, as it was sent (not a type the server compresses again).
FixtureServer::Response bomb(const std::string& compressed)
{
    FixtureServer::Response r;
    r.body = compressed;
    r.contentType = "application/octet-stream";
    r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
}

// A feed of ten stories, each with a picture on the stand-in.
std::string pictureFeed(const QString& base, const std::string& name)
{
    std::string out = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + name +
                      "</title><link>" + base.toStdString() + "/</link>";
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        // Recent: the wire shows only today's stories.
        const std::string now = QDateTime::currentDateTimeUtc()
                                    .addSecs(-600 * (i + 1))
                                    .toString(Qt::RFC2822Date)
                                    .toStdString();
        out += "<item><title>Story " + n + " of " + name + "</title><link>" + base.toStdString() +
               "/story/" + name + "/" + n + "</link><pubDate>" + now +
               "</pubDate><enclosure url=\"" + base.toStdString() + "/picture/" + name + "/" + n +
               ".jpg\" type=\"image/jpeg\" length=\"1000\"/></item>";
    }
    return out + "</channel></rss>";
}

// A list of `count` earthquakes, as the shipped data widget reads them.
std::string bigList(int count)
{
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
    out.reserve(std::size_t(count) * 64);
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += "{\"properties\":{\"mag\":" + std::to_string(2 + i % 70 / 10.0).substr(0, 3) +
               ",\"place\":\"P" + std::to_string(i) +
               "\",\"time\":" + std::to_string(1767000000LL - i) + "}}";
    }
    return out + "]}";
}

QByteArray bigCalendar(int events)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n"
                     "X-WR-CALNAME:Busy\r\n";
    out.reserve(qsizetype(events) * 120);
    for (int i = 0; i < events; ++i) {
        const int day = i % 365;
        const QDate date = QDate(2026, 1, 1).addDays(day);
        const QByteArray stamp = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray hour = QByteArray::number(10 + i % 10);
        out += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "@bench\r\nDTSTART:" + stamp +
               "T" + hour + "0000Z\r\nDTEND:" + stamp + "T" + hour + "3000Z\r\nSUMMARY:Meeting " +
               QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QJsonObject widget(const QString& kind, int span, const QJsonObject& config)
{
    QJsonObject w{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                  {"kind", kind},
                  {"span", span}};
    if (!config.isEmpty())
        w["config"] = config;
    return w;
}

QJsonObject newsWidget(const QString& base, const QString& path, const QStringList& names)
{
    QJsonArray feeds;
    for (const QString& name : names)
        feeds.append(
            QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {"name", name},
                        {"url", base + path + name + QStringLiteral(".xml")}});
    return widget(QStringLiteral("news"), 4, QJsonObject{{"feeds", feeds}});
}

// Writes the dashboard of one case, and what it reads, into the data and config folders of
// the environment (run in the app's environment, as a child of the bench).
int writeCase(const QString& name, const QString& base)
{
    const bool all = name == QLatin1String("all");
    QJsonArray widgets;
    if (all || name == QLatin1String("feeds")) {
        for (int w = 0; w < 3; ++w) {
            QStringList names;
            for (int f = 0; f < 4; ++f)
                names << QStringLiteral("bomb-%1-%2").arg(w).arg(f);
            widgets.append(newsWidget(base, QStringLiteral("/bombfeed/"), names));
        }
    }
    if (all || name == QLatin1String("pictures")) {
        // The wire's front pages show the stories' pictures; its outlets read the stand-in.
        for (int w = 0; w < 3; ++w)
            widgets.append(widget(QStringLiteral("newsTicker"), 6, {}));
    }
    if (all || name == QLatin1String("forecast")) {
        for (int p = 0; p < 6; ++p) {
            const QJsonObject place{{"latitude", 40.0 + p},
                                    {"longitude", 10.0 + p},
                                    {"name", QStringLiteral("Place %1").arg(p)}};
            widgets.append(widget(QStringLiteral("weather"), 3,
                                  QJsonObject{{"place", place}, {"usesCelsius", true}}));
            widgets.append(widget(QStringLiteral("air"), 3, QJsonObject{{"place", place}}));
        }
    }
    const QDir folder(AppPaths::applicationSupportDirectory());
    if (name == QLatin1String("list")) {
        QJsonObject definition =
            QJsonDocument::fromJson([] {
                QFile file(QStringLiteral(VANTOBEL_TEMPLATES_DIR "/earthquakes-today.json"));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }())
                .object();
        definition["request"] = QJsonObject{{"url", base + QStringLiteral("/list")}};
        definition["id"] = QStringLiteral("big-list");
        definition["title"] = QStringLiteral("Big List");
        if (!folder.mkpath(QStringLiteral("Widgets")) ||
            !writeFile(folder.filePath(QStringLiteral("Widgets/big-list.json")),
                       QJsonDocument(definition).toJson()))
            return 1;
        widgets.append(
            widget(QStringLiteral("template"), 6,
                   QJsonObject{{"template", QJsonObject{{"definitionID", "big-list"}}}}));
    }
    if (name == QLatin1String("calendar")) {
        if (!folder.mkpath(QStringLiteral("Calendars")) ||
            !writeFile(folder.filePath(QStringLiteral("Calendars/busy.ics")), bigCalendar(100'000)))
            return 1;
        UserDefaults::standard().setString(QString(CalendarService::accessKey),
                                           QStringLiteral("authorized"));
        widgets.append(widget(QStringLiteral("calendar"), 4, {}));
    }
    const QString boardId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QJsonObject section{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                              {"title", name},
                              {"widgets", widgets}};
    const QJsonObject board{{"id", boardId},
                            {"kind", "grid"},
                            {"layout", QJsonObject{{"sections", QJsonArray{section}}}},
                            {"name", name}};
    const QJsonObject document{
        {"activeBoardID", boardId}, {"boards", QJsonArray{board}}, {"version", 2}};
    const auto collection =
        json::decodeBytes<DashboardCollection>(QJsonDocument(document).toJson());
    if (!writeFile(folder.filePath(QStringLiteral("dashboard.json")),
                   DashboardDocument::fileBytes(collection)))
        return 1;
    UserDefaults::standard().setBool(QString(PreferenceKeys::hasOnboarded), true);
    // A window as large as the screen: only visible tiles load.
    UserDefaults::standard().setString(QString(PreferenceKeys::mainWindowFrame),
                                       QStringLiteral("0 0 2560 4800"));
    return 0;
}

struct Figures {
    double peakMB = 0;
    double endMB = 0;
};

qint64 statusKB(qint64 pid, const char* key)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Runs the program in the environment for `seconds` and reads its figures just before it is
// ended.
std::optional<Figures> measure(const QString& program, const QProcessEnvironment& env, int seconds)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10'000))
        return std::nullopt;
    const qint64 pid = process.processId();
    Figures f;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (process.waitForFinished(250))
            return std::nullopt; // ended on its own
        const qint64 hwm = statusKB(pid, "VmHWM:");
        const qint64 rss = statusKB(pid, "VmRSS:");
        if (hwm >= 0)
            f.peakMB = double(hwm) / 1024.0;
        if (rss >= 0)
            f.endMB = double(rss) / 1024.0;
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return f;
}

// A private home for one run, with the hosts file and the stand-in's environment.
QProcessEnvironment privateEnvironment(const QString& home, const QString& hosts)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"data", "config", "cache", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("VANTOBEL_HOSTS"), hosts);
    env.insert(QStringLiteral("VANTOBEL_LOOPBACK_ONLY"), QStringLiteral("1"));
    // A tall screen, so that every tile of a board is on it: only visible tiles load.
    const QString screen = home + QStringLiteral("/screen.json");
    writeFile(screen, R"({"screens": [{"name": "Tall", "x": 0, "y": 0, "width": 2560,
                          "height": 4800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
    env.remove(QStringLiteral("VANTOBEL_DATA_DIR"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// A session bus of its own for the run, when dbus-daemon is there; ended with the bench.
void startBus(QProcessEnvironment& env, std::vector<qint64>& buses)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    QProcess bus;
    bus.setProcessEnvironment(env);
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--fork"),
                       QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!bus.waitForFinished(5000))
        return;
    const QList<QByteArray> lines = bus.readAllStandardOutput().split('\n');
    if (lines.size() < 2)
        return;
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(lines[0].trimmed()));
    buses.push_back(lines[1].trimmed().toLongLong());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantobel"));
    QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--write"))
        return writeCase(args[2], args[3]);

    QString plain;
    QStringList cases{QStringLiteral("all"),      QStringLiteral("feeds"),
                      QStringLiteral("pictures"), QStringLiteral("forecast"),
                      QStringLiteral("list"),     QStringLiteral("calendar")};
    int seconds = 45;
    QString appPath;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--plain") && i + 1 < args.size())
            plain = args[++i];
        else if (args[i] == QLatin1String("--cases") && i + 1 < args.size())
            cases = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (appPath.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            appPath = args[i];
    }
    if (appPath.isEmpty() || seconds < 1) {
        std::fprintf(stderr, "usage: BombBoard <vantobel> [--plain <PlainWindow>] "
                             "[--cases all,feeds,pictures,forecast,list,calendar] "
                             "[--seconds N]\n");
        return 2;
    }

    const std::string compressed = gzipped(bombBytes);
    FixtureServer server;
    const QString base = server.baseUrl();
    // Compressed as a server would send it: the stand-in's own encoding of 30 MB takes minutes.
    const std::string listText = bigList(450'000);
    const std::string list = gzipped(0, &listText);
    // What answers a bomb in the current case, read by the server's threads.
    enum Bombs { feeds = 1, pictures = 2, forecasts = 4 };
    std::atomic<int> bombing{0};
    std::atomic<int> outlets{0};
    server.fallback([&](const FixtureServer::Request& request) {
        const std::string& path = request.path;
        const int now = bombing.load();
        FixtureServer::Response r;
        if (path.rfind("/bombfeed/", 0) == 0) {
            if (now & feeds)
                return bomb(compressed);
        } else if (path.ends_with("feed/") || path.ends_with(".xml") || path.ends_with("/index") ||
                   path.ends_with("/rss/feed") || path.ends_with(".atom") ||
                   path.starts_with("/rdf/")) {
            // An outlet of the news wire: stories whose pictures no other outlet shares.
            r.contentType = "application/rss+xml";
            r.body = pictureFeed(base, "outlet-" + std::to_string(++outlets));
            return r;
        }
        if (path.rfind("/picture/", 0) == 0 && (now & pictures))
            return bomb(compressed);
        if (path.rfind("/v1/", 0) == 0 && (now & forecasts))
            return bomb(compressed);
        if (path == "/list") {
            FixtureServer::Response listed = bomb(list);
            return listed;
        }
        r.status = 404;
        r.body = "{}";
        return r;
    });

    QTemporaryDir work;
    const QString hosts = work.filePath(QStringLiteral("hosts.json"));
    QJsonObject names = ProviderFixtures::everyHost(base);
    for (const char* name : {"openMeteoForecast", "openMeteoAirQuality", "openMeteoGeocoding"})
        names[QLatin1String(name)] = base;
    if (!writeFile(hosts, QJsonDocument(names).toJson()))
        return 1;

    std::vector<qint64> buses;
    std::printf("%-10s %9s %9s   (%d s each; bombs unpack to %lld MiB from %zu kB; the list "
                "is %.1f MB)\n",
                "case", "peak MB", "end MB", seconds, bombBytes / (1024 * 1024),
                compressed.size() / 1024, double(listText.size()) / 1e6);
    const auto row = [](const QString& label, const std::optional<Figures>& f) {
        if (f)
            std::printf("%-10s %9.1f %9.1f\n", qPrintable(label), f->peakMB, f->endMB);
        else
            std::printf("%-10s %9s %9s   (did not run to the end)\n", qPrintable(label), "?", "?");
        std::fflush(stdout);
    };
    if (!plain.isEmpty()) {
        QProcessEnvironment env = privateEnvironment(work.filePath(QStringLiteral("plain")), hosts);
        startBus(env, buses);
        row(QStringLiteral("plain"), measure(plain, env, std::min(seconds, 10)));
    }
    for (const QString& name : cases) {
        bombing = name == QLatin1String("all")        ? feeds | pictures | forecasts
                  : name == QLatin1String("feeds")    ? feeds
                  : name == QLatin1String("pictures") ? pictures
                  : name == QLatin1String("forecast") ? forecasts
                                                      : 0;
        QProcessEnvironment env = privateEnvironment(work.filePath(name), hosts);
        QProcess writer;
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QCoreApplication::applicationFilePath(),
                     QStringList{QStringLiteral("--write"), name, base});
        if (!writer.waitForFinished(60'000) || writer.exitCode() != 0) {
            std::fprintf(stderr, "BombBoard: cannot write the board of %s\n", qPrintable(name));
            return 1;
        }
        startBus(env, buses);
        server.clearRequests();
        row(name, measure(appPath, env, seconds));
        // What the app asked for, by the first part of the path: a case whose bombs were never
        // asked for measures nothing.
        std::map<std::string, int> asked;
        for (const FixtureServer::Request& request : server.requests())
            ++asked[request.path.substr(0, request.path.find('/', 1))];
        std::string line;
        for (const auto& [path, count] : asked)
            line += " " + path + " " + std::to_string(count);
        std::fprintf(stderr, "%s asked for:%s\n", qPrintable(name), line.c_str());
    }
    for (const qint64 bus : buses)
        ::kill(pid_t(bus), SIGTERM);
    return 0;
}
