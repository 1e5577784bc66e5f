/*
 * Builds the store from its two files, ends it with the last writes, answers lookups and carries
 * out edits. An edit has two halves: a function of DashboardEdits or WidgetSettings works on
 * m_collection and returns a result, then one of the two apply() overloads brings payloads,
 * states, schedules and cache in line with it, asks for the save, announces the change and starts
 * loads. Payload, state, last success and schedule are separate hashes keyed by widget id, so code
 * that drops or restarts a widget has to treat them together. Loads are cancelled before their
 * widget's data is touched, and loads begin from an edit only once the scheduler has started.
 */
#include "DashboardStore.h"
#include "DashboardStoreRelay.h"

#include "platform/ShutdownFlag.h"

#include "model/KindRegistry.h"
#include "platform/AppPaths.h"
#include "platform/HeaderStatusSettings.h"
#include "platform/Keychain.h"
#include "services/CalendarService.h"
#include "services/WorkerPools.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <ctime>

namespace {

// CLOCK_BOOTTIME: monotonic, and going on while the machine is suspended.
std::chrono::milliseconds sinceBoot()
{
    // Whole seconds and the nanosecond remainder are added as milliseconds, the remainder cut
    // rather than rounded: 12 s and 345,678,901 ns give 12,345 ms.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
}

// Works on its own copy and fills only the members left empty, so a test can replace one of them
// and keep the rest. After this the store calls these members without testing them first.
DashboardStore::Dependencies withDefaults(DashboardStore::Dependencies deps)
{
    if (!deps.clock)
        deps.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!deps.monotonic)
        deps.monotonic = sinceBoot;
    if (!deps.random)
        deps.random = [](double low, double high) {
            // generateDouble() draws from 0 up to but not including 1, and the draw is stretched
            // over the range: for 2 to 6, a draw of 0.25 gives 2 + 4 * 0.25 = 3.
            return low + (high - low) * QRandomGenerator::global()->generateDouble();
        };
    if (!deps.dispatcher)
        deps.dispatcher = [](const WidgetSpec& spec, const FetchContext& context) {
            return FetchDispatcher::fetch(spec, context);
        };
    if (!deps.context)
        deps.context = [] { return FetchContext::current(); };
    if (!deps.homePlace)
        deps.homePlace = [] {
            return DashboardEdits::HomePlace{HeaderStatusSettings::place(),
                                             HeaderStatusSettings::celsius()};
        };
    if (!deps.requestCalendarAccess)
        deps.requestCalendarAccess = [] { return CalendarService::requestAccess(); };
    return deps;
}

} // namespace

// ==================================================================== construction

DashboardStore::DashboardStore(QObject* parent) : DashboardStore(Dependencies{}, parent) {}

// Both pools are made without a QObject parent on purpose. A QThreadPool's destructor blocks until
// its work is done, so a parent deleting them would hang on a stuck load; the destructor below
// decides for each pool whether it may be deleted.
DashboardStore::DashboardStore(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(withDefaults(std::move(dependencies))),
      m_relay(std::make_shared<Relay>(this)), m_pool(new QThreadPool), m_writer(new QThreadPool)
{
    m_writer->setMaxThreadCount(1);
    WorkerPools::expireIdleThreads(*m_pool);
    WorkerPools::expireIdleThreads(*m_writer);
    m_schedulerTimer.setInterval(int(m_deps.tickInterval.count()));
    connect(&m_schedulerTimer, &QTimer::timeout, this, &DashboardStore::tick);
    m_layoutSaveTimer.setSingleShot(true);
    connect(&m_layoutSaveTimer, &QTimer::timeout, this, &DashboardStore::writeLayout);
    m_cacheRetryTimer.setSingleShot(true);
    connect(&m_cacheRetryTimer, &QTimer::timeout, this, [this] {
        // The wanted write may have been made by other means, such as flushCacheWrites(), since
        // the timer was set; then there is nothing left to retry.
        if (m_cacheWriteWanted)
            saveCache();
    });
    // A tile that waited for the keyring (an unlock prompt left open) tries again as soon as
    // the keyring answers, rather than after its back-off.
    // While the keyring asks, the window is usually inactive and loads wait: a widget that
    // needs the keyring and has nothing to show says that it waits for the keyring, as one
    // whose load reached the keyring does, and loads with the others when it answers.
    connect(&Keychain::Events::instance(), &Keychain::Events::waiting, this, [this] {
        // Ids are gathered so that one announcement covers all the tiles changed here.
        QSet<QUuid> told;
        forEachActiveWidget([&](const WidgetSpec& spec) {
            const auto& reads = KindRegistry::descriptor(spec.kind).readsKeyring;
            // Left alone are widgets that show data, those whose running load will report its own
            // outcome, and those that already failed, whose message stays. A kind may have no
            // readsKeyring at all, so it is tested before it is called with the spec.
            if (!reads || m_payloads.contains(spec.id) || m_inFlight.contains(spec.id) ||
                state(spec.id).failedState() || !reads(spec))
                return;
            // Only the state changes: due time and failure count stay, as no load was tried. The
            // text matters beyond display, because the answeredAgain handler finds the waiting
            // widgets by comparing it; both places must take it from Keychain::waitingText().
            m_states[spec.id] = LoadState::failed(Keychain::waitingText());
            told.insert(spec.id);
        });
        if (!told.isEmpty())
            notify(told);
    });
    connect(&Keychain::Events::instance(), &Keychain::Events::answeredAgain, this, [this] {
        const QString waiting = Keychain::waitingText();
        // The ids are collected before any retry, so that retry() is free to write to m_states
        // without upsetting a running iteration over it.
        QList<QUuid> waited;
        for (auto it = m_states.constBegin(); it != m_states.constEnd(); ++it) {
            if (const LoadState::Failed* failed = it->failedState();
                failed && failed->message == waiting)
                waited.push_back(it.key());
        }
        for (const QUuid& id : waited) {
            // A widget that is loading already will bring its own result, so a second load is not
            // asked for.
            if (!m_inFlight.contains(id))
                retry(id);
        }
    });
    // Comes last because it uses the members and pools set up above.
    construct();
}

// Quitting waits at most a moment: a load still running then ends on its own, its result
// going nowhere, and the last writes get the rest of the moment. The last edit is always
// written: a write of the boards still running is waited for a little longer.
DashboardStore::~DashboardStore()
{
    // The writes below can still change the save problem, and nobody may be called back from a
    // store that is being destroyed.
    onSaveProblemChange = nullptr;
    // Detached before the waiting starts, so that a load ending during the wait finds no store to
    // report to.
    m_relay->detach();
    // Drops loads that are queued but not begun; only those already running are waited for.
    m_pool->clear();
    // The pool is deleted only when idle, since deleting it otherwise would block for as long as
    // the slowest load. After 500 ms it is left undeleted and the abandoned work is noted.
    if (m_pool->waitForDone(500))
        delete m_pool;
    else
        ShutdownFlag::noteAbandonedWork();
    // With an unsaved edit the two waits add up to at most 500 + 1500 = 2000 ms, without one to
    // 1000 ms; the writes made here on this thread come on top.
    if (m_writer->waitForDone(hasUnsavedLayout() ? 1500 : 500)) {
        // Allowed only in this branch: the writer is idle, so no write on its thread can overlap
        // these two on the same files.
        writeLayoutHere();
        flushCacheWrites();
        delete m_writer;
    } else {
        ShutdownFlag::noteAbandonedWork();
    }
}

// The order carries meaning: the boards are read and repaired first, then secrets are held and
// bound, then the version is migrated, and only then are cached payloads restored and pruned
// against the final set of widgets. The write comes at the end, so that it holds all of these
// changes.
void DashboardStore::construct()
{
    // Done before this store begins a write, so that none of its own temporary files can be among
    // those removed.
    AppPaths::removeLeftoverSaveFiles();
    const QString folder = AppPaths::applicationSupportDirectory();
    m_fileURL = QDir(folder).filePath(QStringLiteral("dashboard.json"));
    m_cacheURL = QDir(folder).filePath(QStringLiteral("cache.json"));
    // Has to be asked before the first write, which creates the file and would make every install
    // look like an old one.
    m_isFreshInstall = !QFileInfo::exists(m_fileURL);

    LoadedCollection loaded = loadCollection(m_fileURL);
    // Both values are copied out here because `loaded` is moved from two lines further on, while
    // the pruning decision at the end still needs them.
    const FileState fileState = loaded.state;
    const int droppedWidgets = loaded.droppedWidgets;
    takeInFile(std::move(loaded));

    // An active id that names no board is pointed at the first one. Without boards it is left as
    // it is, since front() of an empty vector is undefined.
    if (!m_collection.boards.empty() && !activeBoard())
        m_collection.activeBoardID = m_collection.boards.front().id;

    // The keyring may be slow or never answer: the values move once the window is up.
    holdPlaintextSecrets();
    // Remembered for later: a binding made here changes the collection in memory, so the file has
    // to be written again even when nothing else changed.
    const bool boundSecrets = bindSecretsToOrigins();

    // Adds a kiosk board to collections of version 1 or below that have none. A file with two
    // ordinary boards leaves with three. Raising the version afterwards makes this a one-time
    // step, so a user who later deletes the kiosk board does not get it back at the next start.
    if (m_collection.version <= 1) {
        const bool hasKiosk =
            std::any_of(m_collection.boards.begin(), m_collection.boards.end(),
                        [](const DashboardBoard& b) { return b.kind == BoardKind::kiosk; });
        if (!hasKiosk) {
            // Asked for only when a kiosk board is really made, as the place and unit are needed
            // for nothing else here.
            const DashboardEdits::HomePlace home = m_deps.homePlace();
            m_collection.boards.push_back(DashboardBoard::kioskSample(home.place, home.celsius));
        }
        m_collection.version = DashboardCollection::currentVersion;
        saveLayout();
    }

    // The cache has to be filled before restoreState() and pruneCache(), which work from it.
    m_cache = PayloadCache(PayloadCacheFile::read(m_cacheURL));
    restoreState();
    // Data kept while the clock ran ahead (a machine whose clock was put right after it
    // started) is as new as now, never newer.
    holdTimesAt(now());
    // A fresh install saves its starting boards at once, so that the file exists from the first
    // run on.
    if (m_isFreshInstall || boundSecrets)
        saveLayout();
    // Against a sample standing in for a file that could not be read, everything would go:
    // restoring the user's backup must bring the data back with the boards.
    if ((fileState == FileState::read || fileState == FileState::legacy) && droppedWidgets == 0)
        pruneCache();
    // What reading the file changed (a migration, a first sample, bound secrets) goes to the
    // disk at once, off this thread: a slow disk must not hold up the first window.
    m_layoutSaveTimer.stop();
    // Starts a write only if one is wanted; after reading a file that needed no change, the disk
    // is left alone. The timer is stopped first because its delayed call would be a second trigger
    // for the same write.
    writeLayout();
}

// ==================================================================== state

LoadState DashboardStore::state(const QUuid& id) const
{
    return m_states.value(id, LoadState::idle());
}

// Returns a copy, which stays good when the payload is replaced. payloadAs() instead points into
// m_payloads and must not be kept across a change of that hash.
std::optional<WidgetPayload> DashboardStore::payload(const QUuid& id) const
{
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.constEnd())
        return std::nullopt;
    return *it;
}

// Only stores the reading. The temperature maps take it in when patchTemperatureMaps() runs.
void DashboardStore::setHeaderWeather(std::optional<WeatherObservation> observation)
{
    m_headerWeather = std::move(observation);
}

// The pointer leads into the boards vector, so it must not be held across an edit that adds,
// removes or moves boards.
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

// Falls back to the first board, unlike activeBoard(). Reading therefore works while the active id
// names nothing, whereas setLayout(), which goes through activeBoard(), then changes no board.
const DashboardLayout* DashboardStore::activeLayout() const
{
    if (const auto* board = activeBoard())
        return &board->layout;
    if (!m_collection.boards.empty())
        return &m_collection.boards.front().layout;
    return nullptr;
}

DashboardLayout DashboardStore::layout() const
{
    if (const auto* active = activeLayout())
        return *active;
    return DashboardLayout::sample();
}

// Widgets that the new layout leaves out keep their payloads, states and schedules here; clearing
// them is up to the caller.
void DashboardStore::setLayout(const DashboardLayout& layout)
{
    if (auto* board = activeBoard())
        board->layout = layout;
    // The new layout may hold a widget due before the remembered bound. With a bound of 60,000 ms
    // and a widget due at 5,000 ms, the scheduler would pass over it until the bound was reached;
    // the minimum value forces a fresh look.
    m_quietUntilMs = distantPast;
}

// Gives the same widgets as layout() would, including the sample when there are no boards, a case
// in which forEachActiveWidget() visits nothing.
std::vector<WidgetSpec> DashboardStore::activeWidgets() const
{
    std::vector<WidgetSpec> out;
    if (!activeLayout()) {
        // The temporary sample lives through the loop because `sections` is a data member of it.
        // Were it a function returning a reference, the sample could be gone before the first
        // pass.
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

// Walks all boards and returns a copy, so the spec stays usable while a load or a callback changes
// the collection. Nothing comes back for a removed widget, which the apply() overloads rely on to
// skip it.
std::optional<WidgetSpec> DashboardStore::widget(const QUuid& id) const
{
    for (const auto& board : m_collection.boards)
        for (const auto& section : board.layout.sections)
            for (const auto& spec : section.widgets)
                if (spec.id == id)
                    return spec;
    return std::nullopt;
}

QDateTime DashboardStore::now() const
{
    return m_deps.clock();
}

qint64 DashboardStore::elapsedMs() const
{
    return m_deps.monotonic().count();
}

double DashboardStore::random(double low, double high) const
{
    return m_deps.random(low, high);
}

// The callback is optional and an empty set is swallowed here, so callers need not test for
// either.
void DashboardStore::notify(const QSet<QUuid>& ids)
{
    if (onDataChange && !ids.isEmpty())
        onDataChange(ids);
}

// The load is cancelled first, so that its completion cannot put back the data removed after it.
// The cache is keyed by the id's text form, not by the QUuid itself, and the same conversion must
// be used wherever an entry is looked up or erased.
void DashboardStore::forget(const QUuid& id)
{
    cancelLoad(id);
    m_payloads.remove(id);
    m_states.remove(id);
    m_lastSuccess.remove(id);
    m_schedule.remove(id);
    m_cache.erase(json::uuidText(id));
}

// ==================================================================== edits

void DashboardStore::apply(const DashboardEdits::EditResult& result)
{
    if (!result.changed)
        return;
    for (const QUuid& id : result.removedWidgets)
        forget(id);
    const qint64 current = elapsedMs();
    // Fresh widgets stay on their board but start over. Unlike forgotten ones they get an idle
    // state and a schedule entry, due now with no failures, so the scheduler picks them up even if
    // no load is started below.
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
    // Runs after the loop above, so the staggered times have the last word over the "due now" set
    // there for widgets of the active board.
    if (result.primeSchedules)
        primeSchedules();
    // Called once the data and schedules are settled and before loads begin, so the window
    // rebuilds its tiles from a consistent store.
    if (onLayoutChange)
        onLayoutChange();
    // Before start() nothing may load; the schedule entries made above wait for the scheduler.
    if (!m_started)
        return;
    // Each id is looked up again, as the callback just made may have edited the boards.
    // startLoad() ignores the limit of two, so five ids here mean five loads at once.
    for (const QUuid& id : result.loadNow)
        if (const auto spec = widget(id))
            startLoad(*spec);
}

// The id is taken by value: a caller may pass a reference into the collection or a spec, and the
// callbacks made from here can change what that refers to.
void DashboardStore::apply(QUuid id, const WidgetSettings::SettingResult& result)
{
    using WidgetSettings::FollowUp;
    if (!result.changed)
        return;
    const qint64 current = elapsedMs();
    switch (result.followUp) {
    // The setting is only saved. This returns before the announcement, so result.notify has no
    // effect with this follow-up.
    case FollowUp::none:
        saveLayout();
        return;
    // The old payload stays on show until the new load ends. The load running for the old setting
    // is cancelled, since its result would answer the wrong question.
    case FollowUp::reload:
        cancelLoad(id);
        setSchedule(id, current, 0);
        saveLayout();
        break;
    case FollowUp::rebuildPayload: {
        cancelLoad(id);
        // The payload was built from data at hand, so no load follows. Without one in the result,
        // the payload held so far stays.
        if (result.payload)
            m_payloads[id] = *result.payload;
        m_states[id] = LoadState::loaded(now());
        const auto spec = widget(id);
        // The next load comes a full interval from now: at 10,000 ms with an interval of 900 s it
        // is due at 910,000 ms. A widget that can no longer be found counts as interval 0, due at
        // once.
        setSchedule(id, current + toMs(spec ? spec->refreshInterval() : 0), 0);
        saveLayout();
        break;
    }
    // The data held belongs to the former setting and must not be shown for the new one. It is
    // erased from the cache too, and the cache saved, as otherwise the next start would bring it
    // back.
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

    // Follows the switch above so that whoever is told reads the new payload, state and schedule.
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
    // Only these two follow-ups need new data. Before start() the "due now" entry set above stands
    // in for the immediate load.
    if (m_started &&
        (result.followUp == FollowUp::reload || result.followUp == FollowUp::resetPayload))
        if (const auto spec = widget(id))
            startLoad(*spec);
}

// This and the edits below must hand their result to apply(): without it the change would stay in
// memory, unsaved and unannounced, with data of removed widgets left behind.
void DashboardStore::selectBoard(const QUuid& boardID)
{
    apply(DashboardEdits::selectBoard(m_collection, boardID));
}

// A null id means that no board was added, so callers can test isNull(). duplicateBoard() tells
// the same with an empty optional.
QUuid DashboardStore::addBoard(const QString& name, const DashboardLayout& layout)
{
    const auto result = DashboardEdits::addBoard(m_collection, name, layout);
    apply(result);
    return result.newBoard.value_or(QUuid());
}

// The home place is asked for at each call, so a new playlist follows the header settings of that
// moment.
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

// A read only: it goes through no apply() and hands back a copy, so changing the result does not
// change the board.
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

// All chosen starters go through one edit and one apply(), so there is a single save request and a
// single rebuild however many were picked.
std::vector<StarterBoard>
DashboardStore::applyStarterBoards(const std::vector<StarterBoard>& chosen)
{
    const auto result =
        DashboardEdits::applyStarterBoards(m_collection, chosen, m_deps.homePlace());
    apply(result);
    return result.addedStarters;
}

// The returned ids are the widgets that apply() has just restarted, as a set for quick lookup.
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

// The year is taken in local time: at 23:30 UTC on 31 December it is already the next year for a
// user at UTC+1, and the clock itself gives UTC.
void DashboardStore::setYearPlaxaYear(const QUuid& widgetID, qint64 year)
{
    const qint64 currentYear = now().toLocalTime().date().year();
    apply(widgetID, WidgetSettings::setYearPlaxaYear(m_collection, widgetID, year, currentYear));
}

// The decks come from the dependencies and the time is passed as local time, so that the day meant
// is the user's and not the UTC one.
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

// The history is taken by value and moved on, which spares a copy when the caller moves it in;
// persistTasks() does the same.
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

// The held payload is passed along as a pointer into m_payloads, null when there is none. It is
// good only while the result is computed, since apply() may then replace or remove that very
// payload. constFind() is used because operator[] would insert an empty entry.
void DashboardStore::selectCryptoSymbol(const QUuid& widgetID, const QString& symbol)
{
    const auto held = m_payloads.constFind(widgetID);
    const WidgetPayload* current = held == m_payloads.constEnd() ? nullptr : &*held;
    apply(widgetID, WidgetSettings::selectCryptoSymbol(m_collection, widgetID, symbol, current));
}

// Passes the held payload under the same terms as selectCryptoSymbol().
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
    // Offers widgets of all boards as sources, with one lookup for live payloads and one for
    // cached ones. Both return null for a widget without data, and nothing is loaded for a
    // preview.
    return SamplePayloads::payload(
        kind, allWidgets(),
        [this](const QUuid& id) -> const WidgetPayload* {
            const auto it = m_payloads.constFind(id);
            return it == m_payloads.constEnd() ? nullptr : &*it;
        },
        [this](const QUuid& id) -> const WidgetPayload* {
            // Points into the cache entry, which the cache keeps owning; the pointer is meant for
            // the duration of this call.
            const PayloadCacheEntry* entry = m_cache.find(json::uuidText(id));
            return entry ? &entry->payload : nullptr;
        });
}

std::optional<SamplePayloads::Sample>
DashboardStore::sampleTemplatePayload(const QString& definitionID) const
{
    // The same two lookups as in samplePayload(), with the definition's id in place of the kind to
    // choose by.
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
