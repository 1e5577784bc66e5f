#include "DashboardStore.h"

#include "platform/AppPaths.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/Keychain.h"
#include "services/CalendarService.h"
#include "widgets/hackernews/HackerNewsService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

const QString customHeadersService = QStringLiteral("com.korrim.vantobel.custom-headers");
const Place fallbackPlace{QStringLiteral("San Francisco"), 37.7749, -122.4194};

constexpr qint64 distantPast = std::numeric_limits<qint64>::min();

bool localeIsMetric()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

qint64 toMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

const TemperatureMapBounds& builtInBounds(TemperatureRegion region)
{
    static const TemperatureMapBounds usa{16, 56, -127, -65};
    static const TemperatureMapBounds europe{34, 64, -12, 36};
    static const TemperatureMapBounds africa{-38, 38, -35, 80};
    switch (region) {
    case TemperatureRegion::europe:
        return europe;
    case TemperatureRegion::africa:
        return africa;
    case TemperatureRegion::usa:
        break;
    }
    return usa;
}

DashboardStore::Dependencies withDefaults(DashboardStore::Dependencies deps)
{
    if (!deps.clock)
        deps.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!deps.random)
        deps.random = [](double low, double high) {
            return low + (high - low) * QRandomGenerator::global()->generateDouble();
        };
    if (!deps.dispatcher)
        deps.dispatcher = [](const WidgetSpec& spec, const FetchContext& context) {
            return FetchDispatcher::fetch(spec, context);
        };
    if (!deps.context)
        deps.context = [] { return FetchContext::current(); };
    if (!deps.isDefaultFrontPage)
        deps.isDefaultFrontPage = [](const WidgetConfig::Feed& feed) {
            return HackerNewsService::isDefaultFrontPage(feed);
        };
    if (!deps.homePlace)
        deps.homePlace = [] {
            return DashboardEdits::HomePlace{HeaderStatusSettings::place(),
                                             HeaderStatusSettings::celsius()};
        };
    if (!deps.wordDecks)
        deps.wordDecks = [](WordLevel) -> const std::vector<WidgetSettings::WordEntry>& {
            static const std::vector<WidgetSettings::WordEntry> none;
            return none;
        };
    if (!deps.requestCalendarAccess)
        deps.requestCalendarAccess = [] { return CalendarService::requestAccess(); };
    return deps;
}

} // namespace

// ==================================================================== construction

DashboardStore::DashboardStore(QObject* parent) : DashboardStore(Dependencies{}, parent) {}

DashboardStore::DashboardStore(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(withDefaults(std::move(dependencies)))
{
    m_schedulerTimer.setInterval(int(m_deps.tickInterval.count()));
    connect(&m_schedulerTimer, &QTimer::timeout, this, &DashboardStore::tick);
    construct();
}

// The pool, destroyed first, waits for running fetches; their results are never applied.
DashboardStore::~DashboardStore() = default;

void DashboardStore::construct()
{
    const QString folder = AppPaths::applicationSupportDirectory();
    m_fileURL = QDir(folder).filePath(QStringLiteral("dashboard.json"));
    m_cacheURL = QDir(folder).filePath(QStringLiteral("cache.json"));
    m_isFreshInstall = !QFileInfo::exists(m_fileURL);

    LoadedCollection loaded = loadCollection(m_fileURL);
    m_collection = std::move(loaded.collection);
    if (loaded.state == FileState::unreadable || loaded.state == FileState::undecodable) {
        // Set the user's file aside before anything can be written over it.
        m_pendingBackup = PendingBackup{loaded.state == FileState::unreadable, loaded.bytes};
        backUpBrokenFile();
    }

    if (!m_collection.boards.empty() && !activeBoard())
        m_collection.activeBoardID = m_collection.boards.front().id;

    migrateCustomSecrets();

    if (m_collection.version <= 1) {
        const bool hasKiosk =
            std::any_of(m_collection.boards.begin(), m_collection.boards.end(),
                        [](const DashboardBoard& b) { return b.kind == BoardKind::kiosk; });
        if (!hasKiosk)
            m_collection.boards.push_back(DashboardBoard::kioskSample());
        m_collection.version = DashboardCollection::currentVersion;
        saveLayout();
    }

    m_cache = PayloadCache(PayloadCacheFile::read(m_cacheURL));
    restoreState();
    if (m_isFreshInstall)
        saveLayout();
    pruneCache();
}

DashboardStore::LoadedCollection DashboardStore::loadCollection(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {DashboardCollection::sample(), FileState::missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {DashboardCollection::sample(), FileState::unreadable, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {DashboardCollection::sample(), FileState::unreadable, {}};

    QJsonValue parsed;
    try {
        parsed = json::parseBytes(bytes);
    } catch (const json::DecodeError&) {
        return {DashboardCollection::sample(), FileState::undecodable, bytes};
    }
    try {
        auto collection = json::decode<DashboardCollection>(parsed);
        if (!collection.boards.empty())
            return {std::move(collection), FileState::read, {}};
    } catch (const json::DecodeError&) {
    }
    try {
        auto layout = json::decode<DashboardLayout>(parsed);
        DashboardBoard today{QUuid::createUuid(), QStringLiteral("Today"), std::move(layout),
                             BoardKind::grid, std::nullopt};
        DashboardBoard markets{QUuid::createUuid(), QStringLiteral("Markets"),
                               DashboardLayout::marketsSample(), BoardKind::grid, std::nullopt};
        const QUuid active = today.id;
        return {DashboardCollection{{std::move(today), std::move(markets)},
                                    active,
                                    DashboardCollection::currentVersion},
                FileState::legacy,
                {}};
    } catch (const json::DecodeError&) {
    }
    return {DashboardCollection::sample(), FileState::undecodable, bytes};
}

bool DashboardStore::backUpBrokenFile()
{
    if (!m_pendingBackup)
        return true;
    const QFileInfo info(m_fileURL);
    QDir folder = info.dir();

    if (!m_pendingBackup->byRename) {
        // Started again before anything was saved: the copy is already there.
        const QStringList earlier =
            folder.entryList({QStringLiteral("dashboard-backup-*.json")}, QDir::Files, QDir::Name);
        for (const QString& name : earlier) {
            QFile existing(folder.filePath(name));
            if (existing.open(QIODevice::ReadOnly) &&
                existing.readAll() == m_pendingBackup->bytes) {
                m_pendingBackup.reset();
                return true;
            }
        }
    }

    const QString stamp = now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString target = folder.filePath(QStringLiteral("dashboard-backup-%1.json").arg(stamp));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(QStringLiteral("dashboard-backup-%1-%2.json").arg(stamp).arg(n));

    bool kept = false;
    if (m_pendingBackup->byRename) {
        kept = QFile::rename(m_fileURL, target);
    } else {
        QSaveFile copy(target);
        kept = copy.open(QIODevice::WriteOnly) &&
               copy.write(m_pendingBackup->bytes) == m_pendingBackup->bytes.size() && copy.commit();
    }
    if (kept)
        m_pendingBackup.reset();
    return kept;
}

void DashboardStore::migrateCustomSecrets()
{
    bool moved = false;
    for (auto& board : m_collection.boards) {
        for (auto& section : board.layout.sections) {
            for (auto& spec : section.widgets) {
                if (!spec.config || !spec.config->custom)
                    continue;
                for (auto& header : spec.config->custom->headers) {
                    if (header.value.isEmpty())
                        continue;
                    if (Keychain::set(header.value, json::uuidText(header.id),
                                      customHeadersService)) {
                        header.hasSecret = true;
                        header.value.clear();
                        m_unmovedHeaders.remove(header.id);
                        moved = true;
                    } else {
                        // The keychain refused: the only copy stays where it was.
                        m_unmovedHeaders.insert(header.id);
                    }
                }
            }
        }
    }
    if (moved)
        saveLayout();
}

// ==================================================================== files

QByteArray DashboardStore::dashboardFileBytes() const
{
    if (m_unmovedHeaders.isEmpty())
        return DashboardDocument::fileBytes(m_collection);

    // Header values the keychain did not take are written back as they were read.
    QJsonObject root = json::encode(m_collection).toObject();
    QJsonArray boards = root.value(QStringLiteral("boards")).toArray();
    for (qsizetype b = 0; b < boards.size(); ++b) {
        const auto& board = m_collection.boards[size_t(b)];
        QJsonObject boardJson = boards.at(b).toObject();
        QJsonObject layoutJson = boardJson.value(QStringLiteral("layout")).toObject();
        QJsonArray sections = layoutJson.value(QStringLiteral("sections")).toArray();
        for (qsizetype s = 0; s < sections.size(); ++s) {
            const auto& section = board.layout.sections[size_t(s)];
            QJsonObject sectionJson = sections.at(s).toObject();
            QJsonArray widgets = sectionJson.value(QStringLiteral("widgets")).toArray();
            for (qsizetype w = 0; w < widgets.size(); ++w) {
                const auto& spec = section.widgets[size_t(w)];
                if (!spec.config || !spec.config->custom)
                    continue;
                QJsonObject widgetJson = widgets.at(w).toObject();
                QJsonObject configJson = widgetJson.value(QStringLiteral("config")).toObject();
                QJsonObject customJson = configJson.value(QStringLiteral("custom")).toObject();
                QJsonArray headers = customJson.value(QStringLiteral("headers")).toArray();
                bool changed = false;
                for (qsizetype h = 0; h < headers.size(); ++h) {
                    const auto& header = spec.config->custom->headers[size_t(h)];
                    if (header.value.isEmpty() || !m_unmovedHeaders.contains(header.id))
                        continue;
                    QJsonObject headerJson = headers.at(h).toObject();
                    headerJson.insert(QStringLiteral("value"), header.value);
                    headers.replace(h, headerJson);
                    changed = true;
                }
                if (!changed)
                    continue;
                customJson.insert(QStringLiteral("headers"), headers);
                configJson.insert(QStringLiteral("custom"), customJson);
                widgetJson.insert(QStringLiteral("config"), configJson);
                widgets.replace(w, widgetJson);
            }
            sectionJson.insert(QStringLiteral("widgets"), widgets);
            sections.replace(s, sectionJson);
        }
        layoutJson.insert(QStringLiteral("sections"), sections);
        boardJson.insert(QStringLiteral("layout"), layoutJson);
        boards.replace(b, boardJson);
    }
    root.insert(QStringLiteral("boards"), boards);
    QByteArray bytes = json::toBytes(root, true);
    bytes.replace("/", "\\/");
    return bytes;
}

void DashboardStore::saveLayout()
{
    // Every change of the boards ends here: the scheduler looks at them afresh.
    m_quietUntilMs = distantPast;
    if (!backUpBrokenFile())
        return;
    QByteArray bytes;
    try {
        bytes = dashboardFileBytes();
    } catch (const json::EncodeError&) {
        return;
    }
    QSaveFile file(m_fileURL);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

void DashboardStore::saveCache()
{
    m_cache.write(m_cacheURL);
}

bool DashboardStore::isCachedKind(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::weather:
    case WidgetKind::horoscope:
    case WidgetKind::air:
    case WidgetKind::news:
    case WidgetKind::stocks:
    case WidgetKind::crypto:
    case WidgetKind::currency:
    case WidgetKind::pulse:
    case WidgetKind::custom:
    case WidgetKind::yearPlaxa:
    case WidgetKind::nextLaunch:
    case WidgetKind::art:
    case WidgetKind::animalOfDay:
    case WidgetKind::overhead:
    case WidgetKind::earth:
    case WidgetKind::aurora:
    case WidgetKind::network:
    case WidgetKind::almanac:
    case WidgetKind::onThisDay:
    case WidgetKind::temperatureMap:
    case WidgetKind::newsTicker:
    case WidgetKind::template_:
    case WidgetKind::seismicPulse:
    case WidgetKind::brenit:
    case WidgetKind::brenitCounters:
    case WidgetKind::brenitIntel:
    case WidgetKind::brenitTimeline:
    case WidgetKind::tamsholt:
        return true;
    default:
        return false;
    }
}

void DashboardStore::restoreState()
{
    for (const auto& board : m_collection.boards) {
        for (const auto& section : board.layout.sections) {
            for (const auto& spec : section.widgets) {
                const PayloadCacheEntry* found = m_cache.find(json::uuidText(spec.id));
                if (!found || found->payload.kind() != spec.kind) {
                    m_states[spec.id] = LoadState::idle();
                    continue;
                }
                WidgetPayload payload = found->payload;
                const QDateTime savedAt = found->savedAt;

                if (const auto* stories = std::get_if<HackerNewsStories>(&payload.value)) {
                    const WidgetConfig config = spec.config.value_or(WidgetConfig{});
                    // Front-page stories saved without points came from the plain feed.
                    if (spec.kind == WidgetKind::pulse &&
                        m_deps.isDefaultFrontPage(config.effectivePulseFeed()) &&
                        (stories->items.empty() || !stories->items.front().points)) {
                        m_payloads.remove(spec.id);
                        m_states[spec.id] = LoadState::idle();
                        continue;
                    }
                }
                if (auto* map = std::get_if<TemperatureMapSnapshot>(&payload.value);
                    map && !map->imageData) {
                    // Without its image only the region's own cities can be placed.
                    TemperatureMapSnapshot reduced;
                    reduced.region = map->region;
                    reduced.metric = map->metric;
                    reduced.celsius = map->celsius;
                    reduced.updated = map->updated;
                    const auto& cities = TemperatureMapConfig::builtInCities(map->region);
                    for (const auto& point : map->points) {
                        if (std::any_of(cities.begin(), cities.end(),
                                        [&](const auto& c) { return c.name == point.name; }))
                            reduced.points.push_back(point);
                    }
                    reduced.bounds = builtInBounds(map->region);
                    *map = std::move(reduced);
                }
                m_payloads[spec.id] = std::move(payload);
                m_lastSuccess[spec.id] = savedAt;
                m_states[spec.id] = LoadState::loaded(savedAt);
            }
        }
    }
    patchTemperatureMaps(false);
}

void DashboardStore::pruneCache()
{
    QSet<QString> keys;
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            for (const auto& spec : section.widgets)
                keys.insert(json::uuidText(spec.id));
    if (m_cache.retain([&](const QString& key) { return keys.contains(key); }) > 0)
        saveCache();
}

// ==================================================================== state

LoadState DashboardStore::state(const QUuid& id) const
{
    return m_states.value(id, LoadState::idle());
}

std::optional<WidgetPayload> DashboardStore::payload(const QUuid& id) const
{
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.constEnd())
        return std::nullopt;
    return *it;
}

void DashboardStore::setHeaderWeather(std::optional<WeatherObservation> observation)
{
    m_headerWeather = std::move(observation);
}

const DashboardBoard* DashboardStore::activeBoard() const
{
    for (const auto& board : m_collection.boards)
        if (board.id == m_collection.activeBoardID)
            return &board;
    return nullptr;
}

DashboardBoard* DashboardStore::activeBoard()
{
    for (auto& board : m_collection.boards)
        if (board.id == m_collection.activeBoardID)
            return &board;
    return nullptr;
}

const DashboardLayout* DashboardStore::activeLayout() const
{
    if (const auto* board = activeBoard())
        return &board->layout;
    if (!m_collection.boards.empty())
        return &m_collection.boards.front().layout;
    return nullptr;
}

template <class F> void DashboardStore::forEachActiveWidget(F&& f) const
{
    if (const auto* layout = activeLayout())
        for (const auto& section : layout->sections)
            for (const auto& spec : section.widgets)
                f(spec);
}

DashboardLayout DashboardStore::layout() const
{
    if (const auto* active = activeLayout())
        return *active;
    return DashboardLayout::sample();
}

void DashboardStore::setLayout(const DashboardLayout& layout)
{
    if (auto* board = activeBoard())
        board->layout = layout;
    m_quietUntilMs = distantPast;
}

std::vector<WidgetSpec> DashboardStore::activeWidgets() const
{
    std::vector<WidgetSpec> out;
    if (!activeLayout()) {
        for (const auto& section : DashboardLayout::sample().sections)
            out.insert(out.end(), section.widgets.begin(), section.widgets.end());
        return out;
    }
    forEachActiveWidget([&](const WidgetSpec& spec) { out.push_back(spec); });
    return out;
}

std::vector<WidgetSpec> DashboardStore::allWidgets() const
{
    std::vector<WidgetSpec> out;
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            out.insert(out.end(), section.widgets.begin(), section.widgets.end());
    return out;
}

std::optional<WidgetSpec> DashboardStore::widget(const QUuid& id) const
{
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            for (const auto& spec : section.widgets)
                if (spec.id == id)
                    return spec;
    return std::nullopt;
}

// ==================================================================== scheduler

QDateTime DashboardStore::now() const
{
    return m_deps.clock();
}

qint64 DashboardStore::nowMs() const
{
    return m_deps.clock().toMSecsSinceEpoch();
}

double DashboardStore::random(double low, double high) const
{
    return m_deps.random(low, high);
}

std::optional<DashboardStore::Schedule> DashboardStore::schedule(const QUuid& id) const
{
    const auto it = m_schedule.constFind(id);
    if (it == m_schedule.constEnd())
        return std::nullopt;
    return Schedule{QDateTime::fromMSecsSinceEpoch(it->nextMs, QTimeZone::utc()), it->failures};
}

void DashboardStore::setSchedule(const QUuid& id, qint64 nextMs, qint64 failures)
{
    m_schedule.insert(id, ScheduleEntry{nextMs, failures});
    m_quietUntilMs = std::min(m_quietUntilMs, nextMs);
}

qint64 DashboardStore::failuresOf(const QUuid& id) const
{
    const auto it = m_schedule.constFind(id);
    return it == m_schedule.constEnd() ? 0 : it->failures;
}

void DashboardStore::notify(const QSet<QUuid>& ids)
{
    if (onDataChange && !ids.isEmpty())
        onDataChange(ids);
}

void DashboardStore::start()
{
    if (m_started)
        return;
    m_started = true;
    primeSchedules();
    // The first tick comes at once, the others once a second.
    QTimer::singleShot(0, this, &DashboardStore::tick);
    m_schedulerTimer.start();
}

void DashboardStore::primeSchedules()
{
    const qint64 start = nowMs();
    qint64 offset = 0;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.refreshInterval() <= 0)
            return;
        setSchedule(spec.id, start + offset, failuresOf(spec.id));
        offset += m_payloads.contains(spec.id) ? 1200 : 450;
    });
}

void DashboardStore::tick()
{
    if (!m_started || (m_isPaused && !m_forceAll))
        return;
    const qint64 current = nowMs();
    // The usual second: nothing can have come due since the last full pass.
    if (!m_forceAll && current < m_quietUntilMs)
        return;
    const qsizetype openSlots = std::max<qsizetype>(0, maxScheduledLoads - m_inFlight.size());

    // The earliest due candidates, board order among equals; only as many as can start.
    struct Pick {
        const WidgetSpec* spec;
        qint64 due;
    };
    Pick picks[maxScheduledLoads];
    qsizetype picked = 0;
    bool anyDue = false;
    qint64 earliestLater = std::numeric_limits<qint64>::max();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        const auto it = m_schedule.constFind(spec.id);
        const qint64 due = it == m_schedule.constEnd() ? distantPast : it->nextMs;
        if (due > current) {
            // A lower bound is enough, so the other tests can wait for the widget's turn.
            earliestLater = std::min(earliestLater, due);
            return;
        }
        if (spec.refreshInterval() <= 0)
            return;
        if (!m_forceAll && !m_visibleWidgets.contains(spec.id))
            return;
        if (m_inFlight.contains(spec.id))
            return;
        anyDue = true;
        qsizetype at = picked;
        while (at > 0 && picks[at - 1].due > due)
            --at;
        if (at >= openSlots)
            return;
        if (picked < openSlots)
            ++picked;
        for (qsizetype i = picked - 1; i > at; --i)
            picks[i] = picks[i - 1];
        picks[at] = Pick{&spec, due};
    });

    // Checked before the limit: a pass of "refresh all" ends even while two loads run.
    if (!anyDue) {
        m_forceAll = false;
        m_quietUntilMs = earliestLater;
        return;
    }
    m_quietUntilMs = distantPast;
    std::vector<WidgetSpec> chosen;
    for (qsizetype i = 0; i < picked; ++i)
        chosen.push_back(*picks[i].spec);
    for (const auto& spec : chosen) {
        // A callback of an earlier start may have started loads of its own.
        if (m_inFlight.size() >= maxScheduledLoads)
            break;
        startLoad(spec);
    }
}

void DashboardStore::startLoad(const WidgetSpec& spec)
{
    if (spec.refreshInterval() <= 0 || m_inFlight.contains(spec.id))
        return;
    const QUuid id = spec.id;
    m_inFlight.insert(id);
    const quint64 token = ++m_nextToken;
    m_loadTasks.insert(id, token);

    if (!m_payloads.contains(id) && !state(id).isLoading()) {
        m_states[id] = LoadState::loading();
        notify({id});
        // The window may have dropped the load from within the notification.
        if (m_loadTasks.value(id) != token)
            return;
    }

    const FetchContext context = m_deps.context();
    const Dispatcher dispatcher = m_deps.dispatcher;
    QtConcurrent::run(&m_pool, [dispatcher, spec, context]() -> Outcome {
        // Nothing thrown may leave the worker thread.
        try {
            return Outcome{dispatcher(spec, context), {}};
        } catch (const std::exception& error) {
            return Outcome{std::nullopt, QString::fromUtf8(error.what())};
        } catch (...) {
            return Outcome{std::nullopt, QStringLiteral("No data available right now.")};
        }
    }).then(QtFuture::Launch::Sync, [this, spec, token](const Outcome& outcome) {
        // Still inside the pool's task, which the destructor waits for; the result always
        // arrives on a later turn of the main thread's loop, never inside startLoad().
        QMetaObject::invokeMethod(
            this, [this, spec, token, outcome] { finishLoad(spec, token, outcome); },
            Qt::QueuedConnection);
    });
}

void DashboardStore::cancelLoad(const QUuid& id)
{
    m_loadTasks.remove(id);
    m_inFlight.remove(id);
    m_quietUntilMs = distantPast;
}

void DashboardStore::forget(const QUuid& id)
{
    cancelLoad(id);
    m_payloads.remove(id);
    m_states.remove(id);
    m_lastSuccess.remove(id);
    m_schedule.remove(id);
    m_cache.erase(json::uuidText(id));
}

void DashboardStore::scheduleSuccess(const WidgetSpec& spec)
{
    const qint64 current = nowMs();
    double interval = spec.refreshInterval();
    const auto found = m_payloads.constFind(spec.id);
    const WidgetPayload* held = found == m_payloads.constEnd() ? nullptr : &*found;

    if (const auto* launch = held ? std::get_if<LaunchSnapshot>(&held->value) : nullptr;
        launch && launch->net) {
        const double untilLaunch = double(launch->net->toMSecsSinceEpoch() - current) / 1000.0;
        if (untilLaunch <= 0)
            interval = std::min(60.0, interval);
        else if (untilLaunch < interval)
            interval = std::max(60.0, untilLaunch + 120);
    }
    if (const auto* playing = held ? std::get_if<NowPlayingSnapshot>(&held->value) : nullptr) {
        const double seconds = !playing->hasTrack ? 10 : playing->isPlaying ? 2 : 8;
        setSchedule(spec.id, current + toMs(seconds), 0);
        return;
    }
    if (interval <= 0)
        return;
    const double spread = isCachedKind(spec.kind) ? random(-0.08 * interval, 0.08 * interval) : 0;
    setSchedule(spec.id, current + toMs(interval + spread), 0);
}

void DashboardStore::scheduleFailure(const WidgetSpec& spec)
{
    const qint64 n = failuresOf(spec.id) + 1;
    const double base = std::max(10.0, spec.refreshInterval());
    const double delay = n == 1 ? std::min(60.0, base)
                                : std::min(1800.0, base * double(1 << std::min<qint64>(n - 2, 5)));
    const double jitter = random(0, 0.1 * delay);
    setSchedule(spec.id, nowMs() + toMs(delay + jitter), n);
}

void DashboardStore::setVisible(const QSet<QUuid>& ids)
{
    QSet<QUuid> appeared;
    for (const QUuid& id : ids)
        if (!m_visibleWidgets.contains(id))
            appeared.insert(id);
    m_visibleWidgets = ids;
    m_quietUntilMs = distantPast;
    if (!m_started)
        return;
    const qint64 current = nowMs();
    for (const QUuid& id : appeared) {
        const auto spec = widget(id);
        if (!spec || spec->refreshInterval() <= 0 || m_payloads.contains(id) ||
            m_inFlight.contains(id))
            continue;
        setSchedule(id, current, failuresOf(id));
    }
}

void DashboardStore::refreshAll()
{
    m_forceAll = true;
    const qint64 current = nowMs();
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.refreshInterval() > 0)
            setSchedule(spec.id, current, failuresOf(spec.id));
    });
    tick();
}

void DashboardStore::retry(const QUuid& id)
{
    const auto spec = widget(id);
    if (!spec || spec->refreshInterval() <= 0)
        return;
    setSchedule(id, nowMs(), 0);
    startLoad(*spec);
}

void DashboardStore::requestCalendarAccess()
{
    const auto request = m_deps.requestCalendarAccess;
    QtConcurrent::run(&m_pool, [request] {
        try {
            request();
        } catch (...) {
        }
    }).then(QtFuture::Launch::Sync, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const auto& spec : allWidgets())
                    if (spec.kind == WidgetKind::calendar)
                        startLoad(spec);
            },
            Qt::QueuedConnection);
    });
}

std::optional<QDateTime> DashboardStore::staleSince(const QUuid& id) const
{
    const auto success = m_lastSuccess.constFind(id);
    if (!m_payloads.contains(id) || success == m_lastSuccess.constEnd())
        return std::nullopt;
    if (state(id).failedState())
        return *success;
    const auto spec = widget(id);
    if (!spec || spec->refreshInterval() <= 0 || !isCachedKind(spec->kind))
        return std::nullopt;
    const qint64 age = nowMs() - success->toMSecsSinceEpoch();
    if (double(age) > 2.5 * spec->refreshInterval() * 1000.0)
        return *success;
    return std::nullopt;
}

std::optional<QDateTime> DashboardStore::lastUpdated(const QUuid& id) const
{
    const auto it = m_lastSuccess.constFind(id);
    if (it == m_lastSuccess.constEnd())
        return std::nullopt;
    return *it;
}

// ==================================================================== load outcome

void DashboardStore::finishLoad(const WidgetSpec& spec, quint64 token, Outcome outcome)
{
    const QUuid id = spec.id;
    const auto current = m_loadTasks.constFind(id);
    // Cancelled or superseded: whatever it brought, and the bookkeeping belongs to the newer
    // load (or to nobody).
    if (current == m_loadTasks.constEnd() || *current != token)
        return;
    m_loadTasks.remove(id);
    m_inFlight.remove(id);
    m_quietUntilMs = distantPast;

    if (!outcome.payload) {
        m_states[id] = LoadState::failed(outcome.error);
        scheduleFailure(spec);
        notify({id});
        return;
    }

    WidgetPayload payload = std::move(*outcome.payload);
    if (auto* map = std::get_if<TemperatureMapSnapshot>(&payload.value))
        *map = applyingWeatherOverrides(mergedTemperatureMap(spec, std::move(*map)));
    if (auto* quotes = std::get_if<std::vector<StockQuote>>(&payload.value))
        *quotes = mergedStocks(id, std::move(*quotes));

    const QDateTime finished = now();
    m_payloads[id] = payload;
    m_lastSuccess[id] = finished;
    m_states[id] = LoadState::loaded(finished);
    scheduleSuccess(spec);
    if (isCachedKind(spec.kind)) {
        m_cache.set(json::uuidText(id), PayloadCacheEntry{finished, std::move(payload)});
        saveCache();
    }
    QSet<QUuid> changed{id};
    if (spec.kind == WidgetKind::weather)
        changed.unite(patchTemperatureMaps(false));
    notify(changed);
}

TemperatureMapSnapshot DashboardStore::mergedTemperatureMap(const WidgetSpec& spec,
                                                            TemperatureMapSnapshot next) const
{
    if (!next.points.empty())
        return next;
    const auto found = m_payloads.constFind(spec.id);
    if (found == m_payloads.constEnd())
        return next;
    const auto* previous = std::get_if<TemperatureMapSnapshot>(&found->value);
    if (!previous || previous->points.empty() || previous->region != next.region ||
        previous->metric != next.metric || previous->celsius != next.celsius ||
        previous->bounds != next.bounds)
        return next;
    const TemperatureMapConfig settings = spec.config && spec.config->temperatureMap
                                              ? *spec.config->temperatureMap
                                              : TemperatureMapConfig{};
    const auto cities = settings.effectiveCities(settings.region);
    if (cities.size() != previous->points.size())
        return next;
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i].name != previous->points[i].name)
            return next;
    next.points = previous->points;
    next.backgroundPoints.reset();
    return next;
}

std::vector<StockQuote> DashboardStore::mergedStocks(const QUuid& id,
                                                     std::vector<StockQuote> next) const
{
    const auto found = m_payloads.constFind(id);
    if (found == m_payloads.constEnd())
        return next;
    const auto* previous = std::get_if<std::vector<StockQuote>>(&found->value);
    if (!previous)
        return next;
    for (auto& quote : next) {
        if (quote.candles)
            continue;
        const auto same =
            std::find_if(previous->begin(), previous->end(),
                         [&](const StockQuote& q) { return q.symbol == quote.symbol; });
        if (same != previous->end())
            quote.candles = same->candles;
    }
    return next;
}

std::vector<DashboardStore::WeatherObservation> DashboardStore::weatherObservations() const
{
    std::vector<WeatherObservation> out;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.kind != WidgetKind::weather)
            return;
        const auto* weather = payloadAs<WeatherSnapshot>(spec.id);
        if (!weather)
            return;
        const Place place = spec.config && spec.config->place ? *spec.config->place : fallbackPlace;
        const bool celsius =
            spec.config && spec.config->usesCelsius ? *spec.config->usesCelsius : localeIsMetric();
        out.push_back(WeatherObservation{place, *weather, celsius});
    });
    if (m_headerWeather)
        out.push_back(*m_headerWeather);
    return out;
}

TemperatureMapSnapshot
DashboardStore::applyingWeatherOverrides(const TemperatureMapSnapshot& map) const
{
    const auto observations = weatherObservations();
    if (observations.empty() || map.points.empty())
        return map;
    TemperatureMapSnapshot out = map;
    bool changed = false;
    for (auto& point : out.points) {
        const WeatherObservation* best = nullptr;
        for (const auto& observation : observations) {
            if (std::abs(observation.place.latitude - point.latitude) > 0.03 ||
                std::abs(observation.place.longitude - point.longitude) > 0.03)
                continue;
            if (!best || observation.snapshot.updated > best->snapshot.updated)
                best = &observation;
        }
        if (!best)
            continue;
        double reading = double(map.metric == TemperatureMetric::high      ? best->snapshot.high
                                : map.metric == TemperatureMetric::current ? best->snapshot.temp
                                                                           : best->snapshot.low);
        if (best->celsius && !map.celsius)
            reading = reading * 9 / 5 + 32;
        else if (!best->celsius && map.celsius)
            reading = (reading - 32) * 5 / 9;
        if (std::abs(reading - point.value) >= 0.0001) {
            point.value = reading;
            changed = true;
        }
    }
    return changed ? out : map;
}

QSet<QUuid> DashboardStore::patchTemperatureMaps(bool notifyChanges)
{
    QSet<QUuid> changed;
    std::vector<std::pair<QUuid, TemperatureMapSnapshot>> patched;
    forEachActiveWidget([&](const WidgetSpec& spec) {
        if (spec.kind != WidgetKind::temperatureMap)
            return;
        const auto* map = payloadAs<TemperatureMapSnapshot>(spec.id);
        if (!map)
            return;
        TemperatureMapSnapshot next = applyingWeatherOverrides(*map);
        if (next.points == map->points)
            return;
        patched.emplace_back(spec.id, std::move(next));
    });
    for (auto& [id, map] : patched) {
        m_payloads[id] = WidgetPayload{map};
        const QString key = json::uuidText(id);
        const PayloadCacheEntry* entry = m_cache.find(key);
        const QDateTime savedAt = entry ? entry->savedAt : now();
        m_cache.set(key, PayloadCacheEntry{savedAt, WidgetPayload{std::move(map)}});
        changed.insert(id);
    }
    if (changed.isEmpty())
        return changed;
    saveCache();
    if (notifyChanges)
        notify(changed);
    return changed;
}

// ==================================================================== edits

void DashboardStore::apply(const DashboardEdits::EditResult& result)
{
    if (!result.changed)
        return;
    for (const QUuid& id : result.removedWidgets)
        forget(id);
    const qint64 current = nowMs();
    for (const QUuid& id : result.freshWidgets) {
        cancelLoad(id);
        m_payloads.remove(id);
        m_lastSuccess.remove(id);
        m_cache.erase(json::uuidText(id));
        m_states[id] = LoadState::idle();
        setSchedule(id, current, 0);
    }
    if (result.endForcedRefresh)
        m_forceAll = false;
    saveLayout();
    if (result.saveCache)
        saveCache();
    if (result.primeSchedules)
        primeSchedules();
    if (onLayoutChange)
        onLayoutChange();
    if (!m_started)
        return;
    for (const QUuid& id : result.loadNow)
        if (const auto spec = widget(id))
            startLoad(*spec);
}

void DashboardStore::apply(QUuid id, const WidgetSettings::SettingResult& result)
{
    using WidgetSettings::FollowUp;
    if (!result.changed)
        return;
    const qint64 current = nowMs();
    switch (result.followUp) {
    case FollowUp::none:
        saveLayout();
        return;
    case FollowUp::reload:
        cancelLoad(id);
        setSchedule(id, current, 0);
        saveLayout();
        break;
    case FollowUp::rebuildPayload: {
        cancelLoad(id);
        if (result.payload)
            m_payloads[id] = *result.payload;
        m_states[id] = LoadState::loaded(now());
        const auto spec = widget(id);
        setSchedule(id, current + toMs(spec ? spec->refreshInterval() : 0), 0);
        saveLayout();
        break;
    }
    case FollowUp::resetPayload:
        cancelLoad(id);
        m_payloads.remove(id);
        m_states[id] = LoadState::idle();
        m_lastSuccess.remove(id);
        m_cache.erase(json::uuidText(id));
        setSchedule(id, current, 0);
        saveLayout();
        saveCache();
        break;
    }

    switch (result.notify) {
    case WidgetSettings::Notify::none:
        break;
    case WidgetSettings::Notify::dataChange:
        notify({id});
        break;
    case WidgetSettings::Notify::layoutChange:
        if (onLayoutChange)
            onLayoutChange();
        break;
    }
    if (m_started &&
        (result.followUp == FollowUp::reload || result.followUp == FollowUp::resetPayload))
        if (const auto spec = widget(id))
            startLoad(*spec);
}

void DashboardStore::selectBoard(const QUuid& boardID)
{
    apply(DashboardEdits::selectBoard(m_collection, boardID));
}

QUuid DashboardStore::addBoard(const QString& name, const DashboardLayout& layout)
{
    const auto result = DashboardEdits::addBoard(m_collection, name, layout);
    apply(result);
    return result.newBoard.value_or(QUuid());
}

QUuid DashboardStore::addKioskBoard(const QString& name)
{
    const auto result = DashboardEdits::addKioskBoard(m_collection, name, m_deps.homePlace());
    apply(result);
    return result.newBoard.value_or(QUuid());
}

std::optional<QUuid> DashboardStore::duplicateBoard(const QUuid& boardID)
{
    const auto result = DashboardEdits::duplicateBoard(m_collection, boardID);
    apply(result);
    return result.newBoard;
}

void DashboardStore::deleteBoard(const QUuid& boardID)
{
    apply(DashboardEdits::deleteBoard(m_collection, boardID));
}

void DashboardStore::renameBoard(const QUuid& boardID, const QString& name)
{
    apply(DashboardEdits::renameBoard(m_collection, boardID, name));
}

void DashboardStore::moveBoard(const QUuid& boardID, int offset)
{
    apply(DashboardEdits::moveBoard(m_collection, boardID, offset));
}

std::optional<DashboardBoard> DashboardStore::board(const QUuid& boardID) const
{
    return DashboardEdits::board(m_collection, boardID);
}

std::optional<DashboardSection> DashboardStore::section(const QUuid& sectionID) const
{
    return DashboardEdits::section(m_collection, sectionID);
}

QUuid DashboardStore::addSection(const QString& title)
{
    const auto result = DashboardEdits::addSection(m_collection, title);
    apply(result);
    return result.newSection.value_or(QUuid());
}

void DashboardStore::renameSection(const QUuid& sectionID, const QString& title)
{
    apply(DashboardEdits::renameSection(m_collection, sectionID, title));
}

void DashboardStore::deleteSection(const QUuid& sectionID)
{
    apply(DashboardEdits::deleteSection(m_collection, sectionID));
}

void DashboardStore::moveSection(const QUuid& sectionID, int offset)
{
    apply(DashboardEdits::moveSection(m_collection, sectionID, offset));
}

void DashboardStore::reset()
{
    apply(DashboardEdits::reset(m_collection, m_deps.homePlace()));
}

std::vector<StarterBoard>
DashboardStore::applyStarterBoards(const std::vector<StarterBoard>& chosen)
{
    const auto result =
        DashboardEdits::applyStarterBoards(m_collection, chosen, m_deps.homePlace());
    apply(result);
    return result.addedStarters;
}

QSet<QUuid> DashboardStore::applyOnboardingLocation(const Place& place, bool celsius,
                                                    const std::optional<Place>& replacing)
{
    const auto result =
        DashboardEdits::applyOnboardingLocation(m_collection, place, celsius, replacing);
    apply(result);
    return QSet<QUuid>(result.freshWidgets.begin(), result.freshWidgets.end());
}

QUuid DashboardStore::add(WidgetKind kind, std::optional<WidgetConfig> config,
                          std::optional<qint64> span)
{
    const auto result = DashboardEdits::add(m_collection, kind, std::move(config), span);
    apply(result);
    return result.newWidget.value_or(QUuid());
}

void DashboardStore::remove(const QUuid& widgetID)
{
    apply(DashboardEdits::remove(m_collection, widgetID));
}

void DashboardStore::moveWidget(const QUuid& widgetID, const QUuid& toSection, int index)
{
    apply(DashboardEdits::moveWidget(m_collection, widgetID, toSection, index));
}

void DashboardStore::shiftWidget(const QUuid& widgetID, int offset)
{
    apply(DashboardEdits::shiftWidget(m_collection, widgetID, offset));
}

void DashboardStore::moveWidgetInBoard(const QUuid& widgetID, int direction)
{
    apply(DashboardEdits::moveWidgetInBoard(m_collection, widgetID, direction));
}

void DashboardStore::updateSpan(const QUuid& widgetID, qint64 span)
{
    apply(DashboardEdits::updateSpan(m_collection, widgetID, span));
}

std::optional<QUuid> DashboardStore::sectionID(const QUuid& widgetID) const
{
    return DashboardEdits::sectionID(m_collection, widgetID);
}

void DashboardStore::updateKioskConfig(const DashboardEdits::KioskMutation& mutation)
{
    apply(DashboardEdits::updateKioskConfig(m_collection, mutation));
}

void DashboardStore::setKioskPanelDuration(const QUuid& widgetID, std::optional<qint64> seconds)
{
    apply(DashboardEdits::setKioskPanelDuration(m_collection, widgetID, seconds));
}

// ==================================================================== per-widget settings

void DashboardStore::updateConfig(const QUuid& widgetID, const WidgetConfig& config)
{
    apply(widgetID, WidgetSettings::updateConfig(m_collection, widgetID, config));
}

void DashboardStore::setYearPlaxaYear(const QUuid& widgetID, qint64 year)
{
    const qint64 currentYear = now().toLocalTime().date().year();
    apply(widgetID, WidgetSettings::setYearPlaxaYear(m_collection, widgetID, year, currentYear));
}

void DashboardStore::updateWordOfDay(const QUuid& widgetID, std::optional<WordLanguage> language,
                                     std::optional<qint64> offset)
{
    apply(widgetID, WidgetSettings::updateWordOfDay(m_collection, widgetID, language, offset,
                                                    m_deps.wordDecks, now().toLocalTime()));
}

void DashboardStore::updateHackerNewsTab(const QUuid& widgetID, HackerNewsTab tab)
{
    apply(widgetID, WidgetSettings::updateHackerNewsTab(m_collection, widgetID, tab));
}

void DashboardStore::updateNewsTicker(const QUuid& widgetID, NewsChannel channel)
{
    apply(widgetID, WidgetSettings::updateNewsTicker(m_collection, widgetID, channel));
}

void DashboardStore::updateFortuneCookie(const QUuid& widgetID, qint64 offset)
{
    apply(widgetID, WidgetSettings::updateFortuneCookie(m_collection, widgetID, offset,
                                                        m_deps.fortune, now().toLocalTime()));
}

void DashboardStore::persistTimer(const QUuid& widgetID, const TimerConfig& timer)
{
    apply(widgetID, WidgetSettings::persistTimer(m_collection, widgetID, timer));
}

void DashboardStore::persistGeoIPHistory(const QUuid& widgetID,
                                         std::vector<GeoIPHistoryEntry> history)
{
    apply(widgetID,
          WidgetSettings::persistGeoIPHistory(m_collection, widgetID, std::move(history)));
}

void DashboardStore::persistTasks(const QUuid& widgetID, std::vector<TodoItem> tasks)
{
    apply(widgetID, WidgetSettings::persistTasks(m_collection, widgetID, std::move(tasks)));
}

void DashboardStore::setStockRange(const QUuid& widgetID, StockRange range)
{
    apply(widgetID, WidgetSettings::setStockRange(m_collection, widgetID, range));
}

void DashboardStore::selectCryptoSymbol(const QUuid& widgetID, const QString& symbol)
{
    const auto held = m_payloads.constFind(widgetID);
    const WidgetPayload* current = held == m_payloads.constEnd() ? nullptr : &*held;
    apply(widgetID, WidgetSettings::selectCryptoSymbol(m_collection, widgetID, symbol, current));
}

void DashboardStore::setCryptoRange(const QUuid& widgetID, CryptoRange range)
{
    const auto held = m_payloads.constFind(widgetID);
    const WidgetPayload* current = held == m_payloads.constEnd() ? nullptr : &*held;
    apply(widgetID, WidgetSettings::setCryptoRange(m_collection, widgetID, range, current));
}

void DashboardStore::setCurrencyPeriod(const QUuid& widgetID, CurrencyPeriod period)
{
    apply(widgetID, WidgetSettings::setCurrencyPeriod(m_collection, widgetID, period));
}

void DashboardStore::setCurrencySpotlight(const QUuid& widgetID, const QString& code)
{
    apply(widgetID, WidgetSettings::setCurrencySpotlight(m_collection, widgetID, code));
}

// ==================================================================== previews

std::optional<SamplePayloads::Sample> DashboardStore::samplePayload(WidgetKind kind) const
{
    return SamplePayloads::payload(
        kind, allWidgets(),
        [this](const QUuid& id) -> const WidgetPayload* {
            const auto it = m_payloads.constFind(id);
            return it == m_payloads.constEnd() ? nullptr : &*it;
        },
        [this](const QUuid& id) -> const WidgetPayload* {
            const PayloadCacheEntry* entry = m_cache.find(json::uuidText(id));
            return entry ? &entry->payload : nullptr;
        });
}

std::optional<SamplePayloads::Sample>
DashboardStore::sampleTemplatePayload(const QString& definitionID) const
{
    return SamplePayloads::templatePayload(
        definitionID, allWidgets(),
        [this](const QUuid& id) -> const WidgetPayload* {
            const auto it = m_payloads.constFind(id);
            return it == m_payloads.constEnd() ? nullptr : &*it;
        },
        [this](const QUuid& id) -> const WidgetPayload* {
            const PayloadCacheEntry* entry = m_cache.find(json::uuidText(id));
            return entry ? &entry->payload : nullptr;
        });
}
