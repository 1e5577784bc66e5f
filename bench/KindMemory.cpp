// What a tile of each kind costs in memory, in the app's own shell, offscreen, with warm data
// from the providers' stand-in (the end-to-end answers on a loopback port of this process).
//
//   KindMemory [--tiles N] [--kinds weather,tarot,...] [--jobs J]
//
// With KINDMEMORY_HOLD_S=S each child waits S seconds once it has printed its figures, so that
// bench/memory-map can be pointed at it.
//
// For each kind, in processes of their own: one run of a board with one tile of it fetches its
// data live and leaves it in the cache; then a board of 1 and a board of N tiles of it start
// from that cache (every tile with the same answer), scrolled to show every tile, and measured
// once nothing is loading: the heap in use (mallinfo2) and the resident size after giving free
// pages back. Every board, the empty one too, first draws a line in each of the app's faces
// and a bare tile on a grid, and sends one request: the font files, the tile machinery and the
// transfer engine that every kind shares. The boards of 1 and N also start with what the fetch
// run kept for later runs (the clock's zone names), as the app does on a warm start. It prints
// per kind what the first tile adds to an empty board (the kind's shared state included) and what
// each further tile adds, in kB, beside the kind's budget for both, and flags the kinds over it.

#include "EveryKind.h"
#include "FixtureServer.h"
#include "ProviderFixtures.h"

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileView.h"
#include "model/JsonCoder.h"
#include "platform/MallocTuning.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "services/Net.h"
#include "store/PayloadCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A child's figures, in kB.
struct Figures {
    long heap = -1;
    long rss = -1;
    int settled = 0;
};

long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Runs the event loop until `done` or `ms` have passed.
template <class F> bool pumpUntil(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return done();
}

bool isSettled(const LoadState& state)
{
    return std::holds_alternative<LoadState::Loaded>(state.value) ||
           std::holds_alternative<LoadState::Failed>(state.value);
}

// ---- in a child: one board, one app

// The private home of a run, in `dir`.
void useHome(const QString& dir, const QString& base)
{
    QDir(dir).mkpath(QStringLiteral("data"));
    QDir(dir).mkpath(QStringLiteral("config"));
    QDir(dir).mkpath(QStringLiteral("cache"));
    qputenv("HOME", dir.toUtf8());
    qputenv("VANTOBEL_DATA_DIR", (dir + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (dir + QStringLiteral("/cache")).toUtf8());
    const QString hosts = dir + QStringLiteral("/hosts.json");
    writeFile(hosts, QJsonDocument(ProviderFixtures::everyHost(base)).toJson());
    qputenv("VANTOBEL_HOSTS", hosts.toUtf8());
}

// Writes a board of `tiles` copies of the kind's widget, each with `cached` in the cache when
// there is one.
std::vector<QUuid> writeBoard(const QString& dir, const WidgetSpec& model, int tiles,
                              const std::optional<PayloadCacheEntry>& cached, const QString& base)
{
    DashboardBoard board{QUuid::createUuid(), QStringLiteral("Kind"), {}, BoardKind::grid, {}};
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Tiles"), {}};
    PayloadCacheFile::Entries cache;
    std::vector<QUuid> ids;
    ids.reserve(std::size_t(tiles));
    section.widgets.reserve(std::size_t(tiles));
    for (int i = 0; i < tiles; ++i) {
        WidgetSpec spec = model;
        spec.id = QUuid::createUuid();
        ids.push_back(spec.id);
        if (cached)
            cache.emplace(json::uuidText(spec.id),
                          PayloadCacheEntry{QDateTime::currentDateTimeUtc(), cached->payload});
        section.widgets.push_back(std::move(spec));
    }
    board.layout.sections.push_back(std::move(section));
    const DashboardCollection collection{{board}, board.id, DashboardCollection::currentVersion};
    const QDir data(dir + QStringLiteral("/data"));
    EveryKind::writeTemplate(data, base);
    writeFile(data.filePath(QStringLiteral("dashboard.json")),
              DashboardDocument::fileBytes(collection));
    PayloadCacheFile::write(data.filePath(QStringLiteral("cache.json")), cache);
    UserDefaults::standard().setBool(QString(PreferenceKeys::hasOnboarded), true);
    return ids;
}

// The app's faces are files that every kind shares: the first kind to draw from one reads its
// tables in for all. Drawn once in every board, the empty one too, so that a first tile counts
// what its kind keeps beyond them: its sizes of a face, its pictures, its code and data.
void drawEveryFace()
{
    Fonts::registerFamilies();
    QImage image(96, 24, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QString sample = QStringLiteral("Ag 0123 \u00e9\u2014");
    for (const FontDesign design :
         {FontDesign::plain, FontDesign::rounded, FontDesign::serif, FontDesign::monospaced})
        for (const QFont::Weight weight :
             {QFont::Light, QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
            for (const bool italic : {false, true}) {
                // A size no view asks for, so that no view's own font is made here.
                QFont font = Fonts::font(design, 10.25, weight);
                font.setItalic(italic);
                painter.setFont(font);
                painter.drawText(0, 16, sample);
            }
    painter.setFont(Fonts::digitsFont(10.25));
    painter.drawText(0, 16, sample);
    painter.setFont(Fonts::withFlags(Fonts::font(FontDesign::plain, 10.25)));
    painter.drawText(0, 16, QStringLiteral("\U0001F1EA\U0001F1FA"));
}

// Every tile stands on the same machinery: the grid that places it and paints its shadow, its
// frame, title and buttons. The first tile of any kind pages that code in, and starts the shadow
// cache, for all. One bare tile on a grid is drawn in every board, the empty one too, so that a
// first tile counts what its kind adds beyond it.
void drawABareTile()
{
    BoardView grid(16, 16);
    grid.resize(1076, 1);
    constexpr qreal height = 180;
    grid.setItems(
        {{QUuid::createUuid(),
          new TileView(WidgetKind::custom, QStringLiteral("Bare tile"), QStringLiteral("sun.max"),
                       QStringLiteral("now"), Palette::token(PaletteToken::weather), height),
          4, height}});
    grid.resize(1076, int(height) + 32);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    grid.render(&image);
}

// The transfer engine is opened by the first request of any kind and kept for all: one
// request in every board, the empty one too, leaves it out of what a first tile counts.
void openTransfers(const QString& base)
{
    try {
        Net::data(QUrl(base + QStringLiteral("/")));
    } catch (const std::exception&) {
        // Any answer opens it; the host has nothing at its root.
    }
}

// Starts the shell on the board, shows every tile and waits until none of `ids` is loading and
// the pictures that come with the data are in. `local`: the kind has no schedule, so its tiles
// are never loading, nor loaded. Prints the figures before the shell goes down, so that they
// are kept whatever the teardown does.
void runBoard(const std::vector<QUuid>& ids, bool local)
{
    auto delegate = std::make_unique<AppDelegate>();
    delegate->applicationDidFinishLaunching();
    DashboardViewController* dashboard = delegate->dashboard();
    pumpUntil([] { return false; }, 300);
    // Every tile is brought into sight by scrolling the window of its usual size down the
    // board, so that what is measured is the tiles' own and not a window grown to hold them.
    QScrollBar* bar = dashboard->scrollArea()->verticalScrollBar();
    const auto scrollDown = [&] {
        for (int at = 0;; at += bar->pageStep()) {
            bar->setValue(std::min(at, bar->maximum()));
            dashboard->updateVisibility();
            pumpUntil([] { return false; }, 100);
            if (at >= bar->maximum())
                break;
        }
    };
    scrollDown();
    Figures figures;
    pumpUntil(
        [&] {
            for (const QUuid& id : ids)
                if (!isSettled(dashboard->store().state(id)))
                    return false;
            return true;
        },
        40000);
    // Once more with the data in, for the pictures that come with it.
    scrollDown();
    pumpUntil([] { return false; }, 1500);
    for (const QUuid& id : ids)
        figures.settled += isSettled(dashboard->store().state(id)) ? 1 : 0;
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    figures.heap = long((heap.uordblks + heap.hblkhd) / 1024);
    figures.rss = statusKilobytes("VmRSS");
    if (local)
        figures.settled = -1;
    std::printf("%ld %ld %d\n", figures.heap, figures.rss, figures.settled);
    std::fflush(stdout);
    // For a look at where the memory is (bench/memory-map PID) while the board stands.
    if (const int hold = qEnvironmentVariableIntValue("KINDMEMORY_HOLD_S"); hold > 0)
        std::this_thread::sleep_for(std::chrono::seconds(hold));
    // The store writes its cache as it goes down.
    delegate.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int child(const QStringList& args)
{
    const auto value = [&](const char* name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    const QString dir = value("--dir");
    const QString base = value("--base");
    const QString kindKey = value("--kind");
    const int tiles = value("--tiles").toInt();
    const QString from = value("--from");
    useHome(dir, base);

    std::optional<WidgetSpec> model;
    for (const WidgetSpec& spec : EveryKind::widgets(base))
        if (spec.kind.rawValue() == kindKey)
            model = spec;
    if (!model) {
        std::fprintf(stderr, "KindMemory: no kind %s\n", qPrintable(kindKey));
        return 2;
    }
    std::optional<PayloadCacheEntry> cached;
    if (!from.isEmpty()) {
        const auto entries = PayloadCacheFile::read(from);
        if (!entries.empty())
            cached = entries.begin()->second;
        // A warm start also has what the fetch run kept beside the payloads for later runs.
        const QDir fetched = QFileInfo(from).dir();
        const QString zoneNames = QStringLiteral("zone-names.json");
        QFile::copy(fetched.filePath(zoneNames), dir + QStringLiteral("/data/") + zoneNames);
    }
    std::vector<QUuid> ids = writeBoard(dir, *model, tiles, cached, base);
    // A kind without a schedule is never loading, nor loaded.
    const bool local = model->refreshInterval() <= 0;
    if (local)
        ids.clear();
    drawEveryFace();
    drawABareTile();
    openTransfers(base);
    runBoard(ids, local);
    return 0;
}

// ---- in the parent: the table

std::string self;

// Runs this program as a child with `args` and reads its figures.
Figures spawn(const std::vector<std::string>& args, const std::string& out)
{
    std::vector<std::string> all{self, "--child"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Figures figures;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream in(out);
        in >> figures.heap >> figures.rss >> figures.settled;
    }
    posix_spawn_file_actions_destroy(&actions);
    return figures;
}

struct Row {
    QString kind;
    Figures one;
    Figures many;
};

// What a kind may cost in resident kB: its first tile with what the kind keeps once for all its
// tiles (decks, word lists, catalogues, its code and its sizes of a face), and each further
// tile. The empty window, with the faces, the bare tile and the transfer engine that every kind
// shares, takes about 70 MB; most kinds measure 0.4 to 1.5 MB beyond it for their first tile and
// less than 150 kB for each further tile. Whether a board of 40 tiles of every kind fits its
// 80 MB is measured on that board itself, by bench/measure-idle --all-kinds.
struct Budget {
    long first = 2048;
    long tile = 256;
};

Budget budget(const QString& kind)
{
    // Kinds that show a picture keep it at display size: about a tile-sized image each. The
    // maps keep their land and frames once and a map image per tile.
    static const std::map<QString, Budget> own = {
        {QStringLiteral("art"), {3072, 768}},
        {QStringLiteral("animalOfDay"), {3072, 768}},
        {QStringLiteral("onThisDay"), {3072, 768}},
        {QStringLiteral("nextLaunch"), {3072, 768}},
        {QStringLiteral("earth"), {3072, 768}},
        {QStringLiteral("radar"), {6144, 1024}},
        {QStringLiteral("temperatureMap"), {6144, 1024}},
        {QStringLiteral("seismicPulse"), {6144, 1024}},
        // The web engine, mapped with the first page in sight, and a page of its own per tile.
        {QStringLiteral("web"), {100 * 1024, 4096}},
    };
    const auto found = own.find(kind);
    return found == own.end() ? Budget{} : found->second;
}

int parent(const QStringList& args)
{
    int tiles = 12;
    int jobs = 3;
    QStringList only;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--tiles"))
            tiles = std::max(2, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--kinds"))
            only = args[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--jobs"))
            jobs = std::max(1, args[i + 1].toInt());
    }
    FixtureServer server;
    const auto misses = std::make_shared<ProviderFixtures::Misses>();
    ProviderFixtures::serveEveryKind(server, misses);
    FixtureServer::Response page;
    page.contentType = "text/html";
    page.body = "<!doctype html><title>A loopback page</title><p>Served here.</p>";
    server.route("/", page);
    FixtureServer::Response icon; // what the web engine asks of every site
    icon.contentType = "image/x-icon";
    server.route("/favicon.ico", icon);
    const QString base = server.baseUrl();
    std::vector<QString> kinds;
    for (const WidgetSpec& spec : EveryKind::widgets(base))
        if (only.isEmpty() || only.contains(spec.kind.rawValue()))
            kinds.push_back(spec.kind.rawValue());

    QTemporaryDir work;
    const std::string root = work.path().toStdString();
    const std::string b = base.toStdString();
    const std::string n = std::to_string(tiles);
    const Figures empty =
        spawn({"--dir", root + "/empty", "--base", b, "--kind", "clock", "--tiles", "0"},
              root + "/empty.out");

    std::vector<Row> rows(kinds.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < kinds.size(); i = next++) {
                const std::string kind = kinds[i].toStdString();
                const std::string dir = root + "/" + kind;
                spawn({"--dir", dir + "-fetch", "--base", b, "--kind", kind, "--tiles", "1"},
                      dir + "-fetch.out");
                const std::string cache = dir + "-fetch/data/cache.json";
                rows[i].kind = kinds[i];
                rows[i].one = spawn({"--dir", dir + "-1", "--base", b, "--kind", kind, "--tiles",
                                     "1", "--from", cache},
                                    dir + "-1.out");
                rows[i].many = spawn({"--dir", dir + "-n", "--base", b, "--kind", kind, "--tiles",
                                      n, "--from", cache},
                                     dir + "-n.out");
            }
        });
    for (std::thread& worker : workers)
        worker.join();

    std::printf("empty board: heap %ld kB, resident %ld kB; boards of 1 and %d tiles\n", empty.heap,
                empty.rss, tiles);
    std::printf("%-16s %12s %12s %12s %12s %8s %12s  %s\n", "kind", "first heap", "first rss",
                "tile heap", "tile rss", "settled", "budget", "over");
    int over = 0;
    for (const Row& row : rows) {
        const auto perTile = [&](long one, long many) {
            return one < 0 || many < 0 ? -1.0 : double(many - one) / double(tiles - 1);
        };
        const std::string settled = row.many.settled < 0
                                        ? std::string("local")
                                        : std::to_string(row.many.settled) + "/" + n;
        const Budget allowed = budget(row.kind);
        const long firstRss = row.one.rss - empty.rss;
        const double tileRss = perTile(row.one.rss, row.many.rss);
        std::string flags;
        if (row.one.rss < 0 || row.many.rss < 0)
            flags = "no figures";
        if (row.one.rss >= 0 && firstRss > allowed.first)
            flags += "first";
        if (row.many.rss >= 0 && tileRss > double(allowed.tile))
            flags += flags.empty() ? "tile" : ", tile";
        over += flags.empty() ? 0 : 1;
        const std::string limits =
            std::to_string(allowed.first) + "/" + std::to_string(allowed.tile);
        std::printf("%-16s %12ld %12ld %12.0f %12.0f %8s %12s  %s\n", qPrintable(row.kind),
                    row.one.heap - empty.heap, firstRss, perTile(row.one.heap, row.many.heap),
                    tileRss, settled.c_str(), limits.c_str(), flags.c_str());
    }
    std::printf("%d of %zu kinds over their budget (first tile / each further tile, resident kB)\n",
                over, rows.size());
    std::lock_guard lock(misses->mutex);
    if (!misses->requests.empty()) {
        std::printf("asked for without a fixture:\n");
        for (const auto& r : misses->requests)
            std::printf("  %s %s\n", r.method.c_str(), r.target.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    MallocTuning::apply(); // as the app does
    // The web engine's sandbox will not start as root; the app runs without it then, too.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTOBEL_LOOPBACK_ONLY", "1");
    self = "/proc/self/exe";
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0)
        self.assign(path, std::size_t(length));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantobel"));
    QCoreApplication::setApplicationName(QStringLiteral("Vantobel"));
    const QStringList args = QCoreApplication::arguments();
    return args.contains(QStringLiteral("--child")) ? child(args) : parent(args);
}
