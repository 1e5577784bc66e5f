// The kiosk player's cost at rest: a five-panel kiosk board (weather, stocks, news, clock,
// moon, with warm data) played in the full-screen player window for one whole cycle, and a
// plain Qt window (one label, one clock) measured the same way in the same run. Prints CPU
// time over wall time (the share of one core, every thread counted) and how often the
// player's widgets and its tiles were painted. Target: the player at most 5 % of a core over a
// cycle. Run: build/<preset>/bench/KioskCycle [seconds per panel, 3-600, default 15]
// It sets up its own offscreen screen of 1920 × 1080; the machine's other load counts in.
// With KIOSK_CYCLE_DETAIL=1 in the environment it lists the paints by class of widget.

#include "BenchSamples.h"

#include "app/KindLookRegistration.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/MemoryBoardStore.h"
#include "kiosk/KioskPlayerView.h"
#include "kiosk/KioskPlayerWindowController.h"
#include "look/TileView.h"
#include "platform/DisplaySleepInhibitor.h"
#include "services/MoonService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>

namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

// Every thread of the process: the pool threads' image work shows here too.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Counts the paint events of the widgets under one root, and apart from them those of tiles.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root) : m_root(root) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int paints = 0;
    int tilePaints = 0;
    qint64 paintedPixels = 0;
    QMap<QString, std::pair<int, qint64>> detail;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (qobject_cast<TileView*>(widget) || ancestorTile(widget)) {
            ++tilePaints;
            if (qEnvironmentVariableIsSet("KIOSK_CYCLE_DETAIL")) {
                const QRect r = static_cast<QPaintEvent*>(event)->rect();
                auto& entry = detail[QStringLiteral("tile ") +
                                     QString::fromLatin1(widget->metaObject()->className())];
                ++entry.first;
                entry.second += qint64(r.width()) * r.height();
            }
        } else if (widget == m_root || m_root->isAncestorOf(widget)) {
            ++paints;
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            paintedPixels += qint64(r.width()) * r.height();
            if (qEnvironmentVariableIsSet("KIOSK_CYCLE_DETAIL")) {
                auto& entry = detail[QString::fromLatin1(widget->metaObject()->className())];
                ++entry.first;
                entry.second += qint64(r.width()) * r.height();
            }
        }
        return false;
    }

private:
    static bool ancestorTile(QWidget* widget)
    {
        for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<TileView*>(w))
                return true;
        return false;
    }

    QWidget* m_root;
};

struct Figure {
    double cpu = 0;
    double wall = 0;
    int paints = 0;
    int tilePaints = 0;
    qint64 paintedPixels = 0;
};

// Runs the event loop from begin() until done() holds (looked at four times a second, in both
// measurements alike) or the time is up.
Figure measure(QWidget* root, double limitSeconds, const std::function<void()>& begin,
               const std::function<bool()>& done)
{
    PaintCounter counter(root);
    QEventLoop loop;
    QTimer::singleShot(int(limitSeconds * 1000), &loop, &QEventLoop::quit);
    QTimer look;
    look.setInterval(250);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done && done())
            loop.quit();
    });
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = processCpuSeconds();
    if (begin)
        begin();
    look.start();
    loop.exec();
    Figure figure;
    figure.cpu = processCpuSeconds() - cpu0;
    figure.wall = double(wall.nsecsElapsed()) / 1e9;
    figure.paints = counter.paints;
    figure.tilePaints = counter.tilePaints;
    figure.paintedPixels = counter.paintedPixels;
    for (auto it = counter.detail.cbegin(); it != counter.detail.cend(); ++it)
        std::printf("  %-28s %6d paints %10.1f Mpx\n", qPrintable(it.key()), it.value().first,
                    double(it.value().second) / 1e6);
    return figure;
}

void print(const char* name, const Figure& f)
{
    std::printf("%-22s cpu %7.3f s  wall %7.3f s  %6.2f %% of a core  paints %6d  "
                "painted %8.1f Mpx  tile paints %5d\n",
                name, f.cpu, f.wall, 100.0 * f.cpu / f.wall, f.paints,
                double(f.paintedPixels) / 1e6, f.tilePaints);
}

// One label and a clock that changes it every second, covering the same screen.
Figure plainWindow(double seconds)
{
    QWidget window;
    auto* label = new QLabel(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(label, 0, Qt::AlignCenter);
    QTimer clock;
    clock.setInterval(1000);
    QObject::connect(&clock, &QTimer::timeout, label, [label] {
        label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    label->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    window.setGeometry(0, 0, screenWidth, screenHeight);
    window.showFullScreen();
    QCoreApplication::processEvents();
    return measure(
        &window, seconds, [&clock] { clock.start(); }, nullptr);
}

DashboardCollection kioskBoard(int seconds, std::map<QUuid, WidgetPayload>& payloads)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DashboardSection section{QUuid::createUuid(), QStringLiteral("Playlist"), {}};
    for (WidgetKind kind : {WidgetKind::weather, WidgetKind::stocks, WidgetKind::news,
                            WidgetKind::clock, WidgetKind::moon})
        section.widgets.push_back({QUuid::createUuid(), kind, 12, {}});
    payloads[section.widgets[0].id] = BenchSamples::weather(now);
    payloads[section.widgets[1].id] = BenchSamples::stocks(now.addSecs(-86400));
    payloads[section.widgets[2].id] = BenchSamples::news(now);
    payloads[section.widgets[4].id] = WidgetPayload{MoonService::snapshot(now)};

    KioskConfig config;
    config.defaultDurationSeconds = seconds;
    DashboardBoard board{
        QUuid::createUuid(), QStringLiteral("Kiosk"), {}, BoardKind::kiosk, config};
    board.layout.sections.push_back(std::move(section));
    DashboardCollection collection;
    collection.boards.push_back(board);
    collection.activeBoardID = board.id;
    return collection;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    const QString screens = home.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(screenWidth)
                       .arg(screenHeight)
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("VANTOBEL_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("VANTOBEL_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);
    registerKindLooks();

    int seconds = 15;
    if (argc > 1)
        seconds = std::clamp(QByteArray(argv[1]).toInt(), 3, 600);
    constexpr int panelCount = 5;
    std::printf("kiosk cycle: %d panels of %d s at %d x %d\n", panelCount, seconds, screenWidth,
                screenHeight);

    std::map<QUuid, WidgetPayload> payloads;
    auto owned = std::make_unique<MemoryBoardStore>(kioskBoard(seconds, payloads));
    owned->payloads = std::move(payloads);
    const std::vector<WidgetSpec> panels = owned->activeWidgets();
    const KioskConfig config = owned->activeBoard()->kiosk.value_or(KioskConfig{});
    DashboardViewController dashboard(std::move(owned));
    dashboard.view();

    auto* controller = new KioskPlayerWindowController(
        panels, config, dashboard.makeKioskTileProvider(), nullptr, nullptr);
    KioskWindow* window = controller->window();
    KioskPlayerView* player = controller->playerView();
    // One cycle: every panel, and the transition from the last back to the first.
    bool reachedLast = false;
    const auto cycled = [&] {
        reachedLast = reachedLast || player->currentIndex() == panelCount - 1;
        return reachedLast && player->currentIndex() == 0 && !player->isTransitioning();
    };
    const double limit = panelCount * (seconds + 2.0) + 10;
    const Figure kiosk = measure(
        window, limit, [&] { controller->show(); }, cycled);
    if (!cycled())
        std::printf("the player did not finish its cycle within %.0f s\n", limit);
    print("kiosk player", kiosk);
    controller->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same time with nothing but a label and its clock.
    print("plain Qt window", plainWindow(kiosk.wall));
    return 0;
}
