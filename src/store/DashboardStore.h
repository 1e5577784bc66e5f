#pragma once

#include "model/Dashboard.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"
#include "store/DashboardEdits.h"
#include "store/FetchDispatcher.h"
#include "store/HeaderSecretMoves.h"
#include "store/PayloadCache.h"
#include "store/SamplePayloads.h"
#include "store/WidgetSettings.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <QTimer>
#include <QUuid>
#include <memory>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// The one owner of the dashboard while the application runs: the boards ("dashboard.json"),
// every widget's last good payload ("cache.json" for the cached kinds), load state, time of
// the last good load and refresh schedule, and the one-second scheduler that loads the
// visible widgets of the active board.
//
// Main thread only. Only the fetch itself runs on the store's own thread pool; its result
// comes back to the main thread once, and is dropped when the load is no longer current.
class DashboardStore : public QObject {
    Q_OBJECT

public:
    // When a widget is next due, on the monotonic clock, and how many loads in a row have
    // failed.
    struct Schedule {
        std::chrono::milliseconds next{0};
        qint64 failures = 0;
        bool operator==(const Schedule&) const = default;
    };

    // A weather reading that temperature maps take for their cities.
    struct WeatherObservation {
        Place place;
        WeatherSnapshot snapshot;
        bool celsius = true; // unit of the snapshot's temperatures
    };

    using Clock = std::function<QDateTime()>;
    // Time from a fixed start that is never set back or forward.
    using MonotonicClock = std::function<std::chrono::milliseconds()>;
    // A number drawn uniformly from [low, high].
    using Random = std::function<double(double low, double high)>;
    // Blocking; called on a worker thread; throws the service's error.
    using Dispatcher = std::function<WidgetPayload(const WidgetSpec&, const FetchContext&)>;

    // What the store uses of the world, replaceable for tests. Empty members take the
    // defaults: the system clocks, a uniform generator, the fetch dispatcher, the main
    // thread's header settings and the calendar service's consent prompt. What comes from
    // the families (the front-page check, the word decks, the fortune) has no default here:
    // the app fills it in, and without it the store does without.
    struct Dependencies {
        // The dates kept and shown: when data arrived, how old it is, a launch's time.
        Clock clock;
        // What due times, retries and back-off are measured on, so that setting the wall
        // clock back or forward never stops or rushes the refreshes. It counts time the
        // machine is suspended (CLOCK_BOOTTIME): a widget whose turn came during the sleep
        // is due when the machine wakes.
        MonotonicClock monotonic;
        Random random;
        Dispatcher dispatcher;
        std::function<FetchContext()> context;
        std::function<bool(const WidgetConfig::Feed&)> isDefaultFrontPage;
        // Blocking; runs on the pool (the prompt waits for the main thread). Whether access
        // was granted does not matter.
        std::function<bool()> requestCalendarAccess;
        // The header's home place and unit, for the ready-made kiosk playlist.
        std::function<DashboardEdits::HomePlace()> homePlace;
        // The word-of-the-day decks and the fortune of a day.
        WidgetSettings::WordDecks wordDecks;
        WidgetSettings::FortuneSource fortune;
        std::chrono::milliseconds tickInterval{1000};
        // How long the first board waits for the local widgets' data: well inside the time
        // to the first painted board.
        std::chrono::milliseconds localStartBudget{120};
        // How long after an edit "dashboard.json" is written: the edits of that moment go
        // into one write.
        std::chrono::milliseconds saveDelay{300};
        // How long after a failed write of either file it is tried again; the wait doubles
        // with every failure in a row, up to longestSaveRetry (or this, when longer).
        std::chrono::milliseconds saveRetryDelay{2000};
    };

    // Reads, repairs and migrates "dashboard.json" and restores "cache.json" from the
    // application-support folder. Nothing is announced, nothing loads and the keyring is not
    // touched yet.
    explicit DashboardStore(QObject* parent = nullptr);
    explicit DashboardStore(Dependencies dependencies, QObject* parent = nullptr);
    ~DashboardStore() override;

    // Set once by the window: the board must be rebuilt / these tiles must be replaced.
    std::function<void()> onLayoutChange;
    std::function<void(const QSet<QUuid>&)> onDataChange;

    // ---------------------------------------------------------------- state

    const DashboardCollection& collection() const { return m_collection; }
    // The widget's payload when it holds a T, else nothing.
    template <class T> const T* payloadAs(const QUuid& id) const
    {
        const auto found = m_payloads.constFind(id);
        return found == m_payloads.constEnd() ? nullptr : std::get_if<T>(&found->value);
    }
    const QHash<QUuid, WidgetPayload>& payloads() const { return m_payloads; }
    const QHash<QUuid, LoadState>& states() const { return m_states; }
    const QHash<QUuid, QDateTime>& lastSuccess() const { return m_lastSuccess; }
    const PayloadCacheFile::Entries& cache() const { return m_cache.entries(); }
    // A widget without a state is idle.
    LoadState state(const QUuid& id) const;
    std::optional<WidgetPayload> payload(const QUuid& id) const;
    // "dashboard.json" did not exist when the store was created.
    bool isFreshInstall() const { return m_isFreshInstall; }
    // What the window tells the user once about the file read at start: widgets that could
    // not be read, or a file of a newer version, and where the backup that keeps it is.
    // Empty when all was read, and after the first call.
    std::optional<QString> takeFileNotice() { return std::exchange(m_fileNotice, std::nullopt); }

    const std::optional<WeatherObservation>& headerWeather() const { return m_headerWeather; }
    void setHeaderWeather(std::optional<WeatherObservation> observation);

    QString fileURL() const { return m_fileURL; }
    QString cacheURL() const { return m_cacheURL; }

    // The active board's layout: the board named by activeBoardID, else the first board's,
    // else a fresh sample. Assigning replaces the active board's layout (nothing when no
    // board has that id) and neither saves nor announces.
    DashboardLayout layout() const;
    void setLayout(const DashboardLayout& layout);
    // Widgets of the active layout / of every board, in order.
    std::vector<WidgetSpec> activeWidgets() const;
    std::vector<WidgetSpec> allWidgets() const;
    // The first widget with this id on any board.
    std::optional<WidgetSpec> widget(const QUuid& id) const;

    // Moves custom-header values that older files hold in the clear into the keychain, and
    // values that earlier versions kept under the header's id alone to the item of the origin
    // the file records for them, on the pool; start() does so once the window is up. Until a
    // value has moved it stays where it was. Returns at once.
    void moveSecretsToKeychain();
    bool isMovingSecrets() const { return m_movingSecrets; }

    // Asks for "dashboard.json" to be written: the boards as they are saveDelay after the
    // first of a burst of edits are encoded and written on the writer thread, in one write
    // (a request made while a write runs is folded into one more write after it). The file
    // is replaced whole or not at all. A write that fails leaves the boards as they are in
    // memory and is tried again at the next edit or after a while, whichever comes first.
    void saveLayout();
    // Encodes and writes "cache.json" on the writer thread; a request made while a write
    // runs is folded into one more write after it. A failed write is tried again like the
    // boards'.
    void saveCache();
    // Waits for the cache writer and writes what is still wanted, on this thread.
    void flushCacheWrites();
    // Waits for the writer and writes both files as far as they are still wanted, on this
    // thread: afterwards every edit made so far is on disk, unless the write failed (and
    // hasUnsavedLayout() still holds).
    void flushWrites();
    // Whether an edit is not yet on disk (a write is wanted or running).
    bool hasUnsavedLayout() const { return m_layoutWriteWanted || m_runningLayoutWrite; }
    // Why the last write of "dashboard.json" (or else of "cache.json") failed, for as long as
    // no write of that file has succeeded since: "Layout couldn't be saved: " and the reason.
    // Nothing while every write so far has reached the disk.
    std::optional<QString> saveProblem() const;
    // Called on this thread whenever saveProblem() changes.
    std::function<void()> onSaveProblemChange;
    // How many times this store has written "dashboard.json".
    quint64 layoutWrites() const { return m_layoutWrites->load(); }
    // How long a failed write of "dashboard.json" waits for its next try; zero while none
    // has failed. The wait grows no longer than this, so that an edit reaches the disk a few
    // seconds after space comes back: trying a write is cheap, and only while one fails.
    std::chrono::milliseconds layoutRetryDelay() const { return m_layoutRetryDelay; }
    static constexpr std::chrono::milliseconds longestSaveRetry{5000};

    static bool isCachedKind(WidgetKind kind);

    // ---------------------------------------------------------------- scheduler

    // Starts the once-a-second loop (first tick at once) after staggering the first loads.
    void start();
    bool isStarted() const { return m_started; }
    // One scheduling step: starts the due visible widgets of the active board, earliest
    // first, while fewer than two loads run.
    void tick();
    // Loads one widget now, whatever the limit, the pause and visibility.
    void startLoad(const WidgetSpec& spec);
    // Staggers the active board's loads: 1.2 s after a widget with data, 0.45 s after one
    // without.
    void primeSchedules();
    // Computes the data of the active board's local widgets that have none yet (this
    // computer, the moon, the calendar, the player, the day's card, word and fortune: kinds
    // that are not kept in "cache.json") all at once on the pool, and takes in on this thread
    // those that are back within `budget`, so that the first painted board shows them and no
    // placeholders. Each such load ends once: here, or later as a scheduled load does.
    // The budget is counted from this call; work begun earlier by startLocalPayloads() is
    // waited for here rather than started again.
    void computeLocalPayloads(std::chrono::milliseconds budget);
    void computeLocalPayloads() { computeLocalPayloads(m_deps.localStartBudget); }
    // Begins that work on the pool without waiting, so that it runs while the window is
    // made; computeLocalPayloads() then takes in what is back.
    void startLocalPayloads();

    // Widgets that come into sight without data are due at once, and so are those read only
    // in sight (this computer), whose last reading is old by then.
    void setVisible(const QSet<QUuid>& ids);
    const QSet<QUuid>& visibleWidgets() const { return m_visibleWidgets; }
    // While paused, ticks start nothing (unless everything is being refreshed). The window
    // ticks when the pause ends.
    bool isPaused() const { return m_isPaused; }
    // The end of a pause makes the visible widgets that are read only in sight due at once.
    void setPaused(bool paused);
    // Loads every widget of the active board, visible or not, two at a time.
    void refreshAll();
    bool isRefreshingAll() const { return m_forceAll; }
    void retry(const QUuid& id);
    void requestCalendarAccess();

    std::optional<Schedule> schedule(const QUuid& id) const;
    bool isInFlight(const QUuid& id) const { return m_inFlight.contains(id); }
    qsizetype inFlightCount() const { return m_inFlight.size(); }
    // How many fetch results have come back to this thread so far, taken or dropped: lets a
    // caller tell "dropped" from "not back yet".
    quint64 returnedFetches() const { return m_returnedFetches; }

    // Since when the widget's data counts as stale, if it does. Neither this nor the time of
    // the last update is ever later than now.
    std::optional<QDateTime> staleSince(const QUuid& id) const;
    std::optional<QDateTime> lastUpdated(const QUuid& id) const;

    // ---------------------------------------------------------------- payloads

    // Writes the weather readings of the active board (and the header's) into its
    // temperature maps; the identifiers whose payload changed.
    QSet<QUuid> patchTemperatureMaps(bool notify);

    // ---------------------------------------------------------------- for the editors

    // Takes a widget's live data away: its load is dropped and its payload, state, last
    // success, schedule and cache entry are gone. The caller saves.
    void forget(const QUuid& id);
    // Drops the running load of a widget; its completion then changes nothing.
    void cancelLoad(const QUuid& id);

    static constexpr int maxScheduledLoads = 2;
    // Loads that read this machine only or compute in place (calendar files, processes, the
    // music players, the moon).
    static constexpr int maxLocalLoads = 2;
    static bool isLocalKind(WidgetKind kind);

    // ---------------------------------------------------------------- boards and sections
    //
    // Each edit saves "dashboard.json" (and "cache.json" when widgets go away), forgets the
    // live data of removed widgets and calls onLayoutChange; an id that names nothing
    // changes nothing.

    void selectBoard(const QUuid& boardID);
    QUuid addBoard(const QString& name, const DashboardLayout& layout = {});
    QUuid addKioskBoard(const QString& name);
    std::optional<QUuid> duplicateBoard(const QUuid& boardID);
    void deleteBoard(const QUuid& boardID);
    void renameBoard(const QUuid& boardID, const QString& name);
    void moveBoard(const QUuid& boardID, int offset);
    std::optional<DashboardBoard> board(const QUuid& boardID) const;
    // A section of the active layout.
    std::optional<DashboardSection> section(const QUuid& sectionID) const;
    QUuid addSection(const QString& title);
    void renameSection(const QUuid& sectionID, const QString& title);
    void deleteSection(const QUuid& sectionID);
    void moveSection(const QUuid& sectionID, int offset);
    // The active board's ready-made layout again; its widgets start over without loading.
    void reset();
    // The starters added, in starter order.
    std::vector<StarterBoard> applyStarterBoards(const std::vector<StarterBoard>& chosen);
    // The widgets that took the place or unit; they load at once when the scheduler runs.
    QSet<QUuid> applyOnboardingLocation(const Place& place, bool celsius,
                                        const std::optional<Place>& replacing);

    // ---------------------------------------------------------------- widgets

    QUuid add(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt,
              std::optional<qint64> span = std::nullopt);
    // Only a widget of the active board.
    void remove(const QUuid& widgetID);
    void moveWidget(const QUuid& widgetID, const QUuid& toSection, int index);
    void shiftWidget(const QUuid& widgetID, int offset);
    void moveWidgetInBoard(const QUuid& widgetID, int direction);
    void updateSpan(const QUuid& widgetID, qint64 span);
    // The section holding the widget, on any board.
    std::optional<QUuid> sectionID(const QUuid& widgetID) const;
    void updateKioskConfig(const DashboardEdits::KioskMutation& mutation);
    void setKioskPanelDuration(const QUuid& widgetID, std::optional<qint64> seconds);

    // ---------------------------------------------------------------- per-widget settings
    //
    // Widgets of the active board only. Each saves, then stops, reloads the widget, builds
    // its payload anew in place or starts it over, as its setting asks.

    void updateConfig(const QUuid& widgetID, const WidgetConfig& config);
    void setYearPlaxaYear(const QUuid& widgetID, qint64 year);
    void updateWordOfDay(const QUuid& widgetID, std::optional<WordLanguage> language,
                         std::optional<qint64> offset);
    void updateHackerNewsTab(const QUuid& widgetID, HackerNewsTab tab);
    void updateNewsTicker(const QUuid& widgetID, NewsChannel channel);
    void updateFortuneCookie(const QUuid& widgetID, qint64 offset);
    void persistTimer(const QUuid& widgetID, const TimerConfig& timer);
    void persistGeoIPHistory(const QUuid& widgetID, std::vector<GeoIPHistoryEntry> history);
    void persistTasks(const QUuid& widgetID, std::vector<TodoItem> tasks);
    void setStockRange(const QUuid& widgetID, StockRange range);
    void selectCryptoSymbol(const QUuid& widgetID, const QString& symbol);
    void setCryptoRange(const QUuid& widgetID, CryptoRange range);
    void setCurrencyPeriod(const QUuid& widgetID, CurrencyPeriod period);
    void setCurrencySpotlight(const QUuid& widgetID, const QString& code);

    // ---------------------------------------------------------------- previews

    // Data for a preview of the kind from a widget the user already has, live before cached.
    std::optional<SamplePayloads::Sample> samplePayload(WidgetKind kind) const;
    std::optional<SamplePayloads::Sample> sampleTemplatePayload(const QString& definitionID) const;

    // What reading "dashboard.json" found.
    enum class FileState { missing, read, legacy, unreadable, undecodable };
    struct LoadedCollection {
        DashboardCollection collection;
        FileState state = FileState::missing;
        QByteArray bytes; // what an undecodable file, or one with widgets left out, held
        // Widgets whose own settings could not be read, left out of a file read otherwise.
        int droppedWidgets = 0;
        // Names, titles and labels cut to the length a view can show.
        int shortenedTexts = 0;
        // Written by a newer version and holding what this one would not write back (fields
        // it does not know): the next save would lose them.
        bool fromNewerVersion = false;
    };
    // Reads "dashboard.json" in the current or the earliest form; the sample otherwise.
    static LoadedCollection loadCollection(const QString& path);
    // The earliest form of the file, a bare layout; throws json::DecodeError.
    static LoadedCollection legacyCollection(const QJsonValue& parsed);

private:
    struct Outcome {
        std::optional<WidgetPayload> payload;
        QString error;
        // The oldest provider answer the payload was built from, when some of it was read
        // back from a response cache; none: it is as new as the load.
        std::optional<QDateTime> answeredAt;
        // The load failed without reaching any server.
        bool offline = false;
    };
    // Due times are on the monotonic clock.
    struct ScheduleEntry {
        qint64 nextMs = 0;
        qint64 failures = 0;
    };
    struct PendingBackup {
        bool byRename = false; // the file could not be read: move it aside instead
        QByteArray bytes;
        // Written by a newer version: read whole, but holding what this one does not keep.
        bool newerVersion = false;
    };

    void construct();
    void apply(const DashboardEdits::EditResult& result);
    void apply(QUuid widgetID, const WidgetSettings::SettingResult& result);
    void holdPlaintextSecrets();
    bool bindSecretsToOrigins();
    // Takes the boards read at start: sets aside what the file held when anything of it was
    // left out or cut, says so where the user must know, and keeps ids apart.
    void takeInFile(LoadedCollection loaded);
    void finishMovingSecrets(const HeaderSecretMoves::Result& moved);
    void restoreState();
    void pruneCache();
    // Keeps a copy of the file read at start when it must be kept before anything is written
    // over it; whether there is none to make now, else why it could not be made in `error`.
    bool backUpBrokenFile(QString* error = nullptr);
    // The same for a write of the boards: nothing when the file may be written over, else
    // why not, as the save problem says it.
    std::optional<QString> setAsideReadFile();
    // The file's text for the boards; header values not yet in the keychain are kept.
    static QByteArray dashboardFileBytes(const DashboardCollection& collection,
                                         const QSet<QUuid>& unmovedHeaders);
    // Starts the wanted write of "dashboard.json" on the writer thread unless one runs.
    void writeLayout();
    // Writes the wanted "dashboard.json" on this thread (the writer is idle).
    void writeLayoutHere();
    // The outcome of a write, filled in on the writer thread: empty when the file is on
    // disk, else why not. Read here once the write has ended.
    struct WriteOutcome {
        QString error;
    };
    struct CacheWrite {
        PayloadCache::WriteJob job;
        QString error;
    };
    // Takes in the outcome of the write that ran on the writer thread, once it has ended.
    void takeLayoutWrite();
    void takeCacheWrite();
    // A failed write stays wanted and is tried again after a growing wait.
    void finishLayoutWrite(const QString& error);
    void finishCacheWrite(const QString& error);
    // Takes a write's outcome: a failure stays wanted and is tried again after a growing wait.
    void finishWrite(bool& wanted, std::chrono::milliseconds& retryDelay, QTimer& retry,
                     QString& errorSlot, const QString& error);
    std::chrono::milliseconds nextRetryDelay(std::chrono::milliseconds last) const;
    void setSaveError(QString& slot, const QString& error);

    const DashboardBoard* activeBoard() const;
    DashboardBoard* activeBoard();
    const DashboardLayout* activeLayout() const;
    template <class F> void forEachActiveWidget(F&& f) const;

    static constexpr qint64 distantPast = std::numeric_limits<qint64>::min();
    static qint64 toMs(double seconds);

    // Runs a fetch on the calling worker thread; what it throws becomes the outcome's error.
    static Outcome runFetch(const Dispatcher& dispatcher, const WidgetSpec& spec,
                            const FetchContext& context);
    void finishLoad(const WidgetSpec& spec, quint64 token, Outcome outcome);
    void scheduleSuccess(const WidgetSpec& spec);
    void scheduleFailure(const WidgetSpec& spec);
    void setSchedule(const QUuid& id, qint64 nextMs, qint64 failures);
    // Due now, unless it loads already or waits after a failure.
    void readAgainNow(const WidgetSpec& spec, qint64 current);
    qint64 failuresOf(const QUuid& id) const;
    void notify(const QSet<QUuid>& ids);

    TemperatureMapSnapshot mergedTemperatureMap(const WidgetSpec& spec,
                                                TemperatureMapSnapshot next) const;
    std::vector<StockQuote> mergedStocks(const QUuid& id, std::vector<StockQuote> next) const;
    std::vector<WeatherObservation> weatherObservations() const;
    TemperatureMapSnapshot applyingWeatherOverrides(const TemperatureMapSnapshot& map) const;

    // The wall clock, and milliseconds on the monotonic one.
    QDateTime now() const;
    qint64 elapsedMs() const;
    // After the wall clock was set back, the times of data that arrived before it read as
    // later than now: they are held at `wall` and the widgets announced.
    void holdTimesAt(const QDateTime& wall);
    double random(double low, double high) const;

    Dependencies m_deps;

    DashboardCollection m_collection;
    QHash<QUuid, WidgetPayload> m_payloads;
    QHash<QUuid, LoadState> m_states;
    QHash<QUuid, QDateTime> m_lastSuccess;
    std::optional<WeatherObservation> m_headerWeather;
    QSet<QUuid> m_inFlight;
    QSet<QUuid> m_inFlightLocal; // the local kinds among them
    // The token of each widget's current load; a completion with another token is stale.
    QHash<QUuid, quint64> m_loadTasks;
    quint64 m_nextToken = 0;
    QHash<QUuid, ScheduleEntry> m_schedule;
    // Before this time no widget of the active board is due (a lower bound; the minimum of
    // qint64 when unknown). Spares the once-a-second pass over a large board that is at rest.
    qint64 m_quietUntilMs = std::numeric_limits<qint64>::min();
    QSet<QUuid> m_visibleWidgets;
    bool m_isPaused = false;
    bool m_forceAll = false;
    bool m_started = false;
    // The wall time the last tick read: a later tick that reads less finds the clock set back.
    qint64 m_latestWallMs = std::numeric_limits<qint64>::min();
    QTimer m_schedulerTimer;
    QString m_fileURL;
    QString m_cacheURL;
    PayloadCache m_cache;
    bool m_isFreshInstall = false;

    // An unusable "dashboard.json" not yet set aside: nothing is written over it until it is.
    std::optional<PendingBackup> m_pendingBackup;
    QString m_backupPath; // the backup made or found for the file read at start
    std::optional<QString> m_fileNotice;
    // Custom headers whose value could not be moved into the keychain: the value stays in
    // the file until a later start moves it.
    QSet<QUuid> m_unmovedHeaders;
    bool m_movingSecrets = false;

    // Takes results from workers to the store while it lives: after the store is gone a
    // late result goes nowhere, so the store never has to wait for a load to end.
    class Relay;
    std::shared_ptr<Relay> m_relay;
    // The local widgets' work begun by startLocalPayloads(), until it is taken in.
    struct LocalStart;
    std::shared_ptr<LocalStart> m_localStart;
    // Loads and the cache writer (one thread, so that writes keep their order). Deleted with
    // the store when they finish within a moment, else left to end on their own.
    QThreadPool* m_pool = nullptr;
    quint64 m_returnedFetches = 0;
    QThreadPool* m_writer = nullptr;
    std::shared_ptr<CacheWrite> m_runningCacheWrite;
    bool m_cacheWriteWanted = false;
    QTimer m_cacheRetryTimer;
    std::chrono::milliseconds m_cacheRetryDelay{0};
    QString m_cacheError;
    // The write of "dashboard.json": wanted since an edit, running on the writer thread.
    QTimer m_layoutSaveTimer;
    bool m_layoutWriteWanted = false;
    std::shared_ptr<WriteOutcome> m_runningLayoutWrite;
    std::chrono::milliseconds m_layoutRetryDelay{0};
    QString m_layoutError;
    std::shared_ptr<std::atomic<quint64>> m_layoutWrites =
        std::make_shared<std::atomic<quint64>>(0);
};

template <class F> void DashboardStore::forEachActiveWidget(F&& f) const
{
    if (const auto* layout = activeLayout())
        for (const auto& section : layout->sections)
            for (const auto& spec : section.widgets)
                f(spec);
}
