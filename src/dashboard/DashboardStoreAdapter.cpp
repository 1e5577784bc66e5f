/*
 * Passes each call of the window's store interface on to the owned DashboardStore, adjusting the
 * results whose form differs: null ids become empty optionals, a map lookup becomes a pointer, and
 * the preferences' save state is joined with the layout's. In the other direction, the constructor
 * hangs callbacks on the store and the destructor takes them off again before the store is
 * destroyed. Nothing about the dashboard is cached here, so reads and edits meet the same store
 * state.
 */
#include "DashboardStoreAdapter.h"

#include "platform/UserDefaults.h"

namespace {

// How long quitting waits for the last preferences write (a slow disk takes seconds).
constexpr std::chrono::milliseconds preferenceFlushLimit{1500};

// The store answers a failed creation with the null id.
std::optional<QUuid> created(const QUuid& id)
{
    // Used for addBoard, addKioskBoard, addSection and add, so their callers test the optional and
    // need not know the null-id convention.
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

} // namespace

// Builds the store with its default dependencies and delegates, so the callbacks are wired in one
// place only, the constructor taking the pointer.
DashboardStoreAdapter::DashboardStoreAdapter()
    : DashboardStoreAdapter(std::make_unique<DashboardStore>())
{
}

DashboardStoreAdapter::DashboardStoreAdapter(DashboardStore::Dependencies dependencies)
    : DashboardStoreAdapter(std::make_unique<DashboardStore>(std::move(dependencies)))
{
}

// The pointer must not be null, as the body uses it at once. The callbacks capture this object's
// address, so the adapter has to stay where it was built.
DashboardStoreAdapter::DashboardStoreAdapter(std::unique_ptr<DashboardStore> store)
    : m_store(std::move(store))
{
    // The callbacks are read at the time of each announcement, so the window may set them
    // after the adapter exists.
    m_store->onLayoutChange = [this] {
        // An announcement that comes before the window has set its callback is dropped, not
        // queued; the window reads the store afresh when it first builds the board.
        if (onLayoutChange)
            onLayoutChange();
    };
    m_store->onDataChange = [this](const QSet<QUuid>& ids) {
        if (onDataChange)
            onDataChange(ids);
    };
    m_store->onSaveProblemChange = [this] {
        if (onSaveProblemChange)
            onSaveProblemChange();
    };
    // The preferences are the user's data too: a failed write of them shows like the layout's.
    QObject::connect(&UserDefaultsEvents::instance(), &UserDefaultsEvents::saveProblemChanged,
                     &m_context, [this] {
                         // The layout and the preferences share this one callback. It carries no
                         // detail, so the listener calls saveProblem() to learn what is wrong now,
                         // or that nothing is.
                         if (onSaveProblemChange)
                             onSaveProblemChange();
                     });
}

// The body runs while the members are still whole. They are destroyed after it in reverse order of
// declaration: m_context first, which ends the preferences connection, and then the store.
DashboardStoreAdapter::~DashboardStoreAdapter()
{
    // Loads still finishing while the store goes away must not reach this half-destroyed
    // object.
    m_store->onLayoutChange = nullptr;
    m_store->onDataChange = nullptr;
    m_store->onSaveProblemChange = nullptr;
}

// ---------------------------------------------------------------- state

const DashboardCollection& DashboardStoreAdapter::collection() const
{
    return m_store->collection();
}

// Gives a pointer into the store's payloads, or nullptr when there is none for this widget. Read
// it at once and do not keep it: a later change to the payloads may leave it dangling.
const WidgetPayload* DashboardStoreAdapter::payload(const QUuid& id) const
{
    const auto& payloads = m_store->payloads();
    // constFind leaves the map alone on a miss, where a lookup that creates entries would make an
    // unloaded widget look loaded.
    const auto it = payloads.constFind(id);
    return it == payloads.constEnd() ? nullptr : &*it;
}

LoadState DashboardStoreAdapter::state(const QUuid& id) const
{
    return m_store->state(id);
}

std::optional<QDateTime> DashboardStoreAdapter::staleSince(const QUuid& id) const
{
    return m_store->staleSince(id);
}

std::optional<QDateTime> DashboardStoreAdapter::lastUpdated(const QUuid& id) const
{
    return m_store->lastUpdated(id);
}

std::optional<QString> DashboardStoreAdapter::takeFileNotice()
{
    return m_store->takeFileNotice();
}

// One problem is shown at a time, and the layout's comes first. If both the layout and the
// preferences fail to save, the layout's text is returned; once that clears, the next call returns
// the preferences' text.
std::optional<QString> DashboardStoreAdapter::saveProblem() const
{
    if (auto problem = m_store->saveProblem())
        return problem;
    return UserDefaults::saveProblem();
}

// Returns true only when both kinds of edits reached their files. With the layout written but the
// preferences flush answering false, the result is false.
bool DashboardStoreAdapter::flushEdits()
{
    m_store->flushWrites();
    // Flushed into a local before the test below. Written inside the && it would be skipped
    // whenever the layout is still unsaved, and the preferences would lose their chance to be
    // written. The time limit applies to this step alone.
    const bool preferences = UserDefaults::flush(preferenceFlushLimit);
    return !m_store->hasUnsavedLayout() && preferences;
}

bool DashboardStoreAdapter::isFreshInstall() const
{
    return m_store->isFreshInstall();
}

// ---------------------------------------------------------------- scheduler

void DashboardStoreAdapter::computeLocalPayloads()
{
    m_store->computeLocalPayloads();
}

void DashboardStoreAdapter::startLocalPayloads()
{
    m_store->startLocalPayloads();
}

void DashboardStoreAdapter::start()
{
    m_store->start();
}

void DashboardStoreAdapter::tick()
{
    m_store->tick();
}

bool DashboardStoreAdapter::isPaused() const
{
    return m_store->isPaused();
}

void DashboardStoreAdapter::setPaused(bool paused)
{
    m_store->setPaused(paused);
}

// The controller hands over the whole set of visible widgets each time, not the difference from
// the last one.
void DashboardStoreAdapter::setVisible(const QSet<QUuid>& ids)
{
    m_store->setVisible(ids);
}

void DashboardStoreAdapter::refreshAll()
{
    m_store->refreshAll();
}

void DashboardStoreAdapter::retry(const QUuid& id)
{
    m_store->retry(id);
}

void DashboardStoreAdapter::loadNow(const WidgetSpec& spec)
{
    // The store's retry is exactly this: due now with no failures, then loaded at once. It
    // loads the widget as the collection holds it.
    m_store->retry(spec.id);
}

void DashboardStoreAdapter::requestCalendarAccess()
{
    m_store->requestCalendarAccess();
}

// Turns the window's weather type into the store's own observation type. The argument is taken by
// value so that its place and snapshot can be moved out instead of copied.
void DashboardStoreAdapter::setHeaderWeather(std::optional<HeaderWeather> weather)
{
    if (!weather) {
        // No weather is passed on as an empty value rather than ignored, so the store does not go
        // on using the previous observation.
        m_store->setHeaderWeather(std::nullopt);
        return;
    }
    m_store->setHeaderWeather(DashboardStore::WeatherObservation{
        std::move(weather->place), std::move(weather->snapshot), weather->celsius});
}

void DashboardStoreAdapter::patchTemperatureMaps()
{
    m_store->patchTemperatureMaps(true);
}

// ---------------------------------------------------------------- boards and sections

void DashboardStoreAdapter::selectBoard(const QUuid& id)
{
    m_store->selectBoard(id);
}

std::optional<QUuid> DashboardStoreAdapter::addBoard(const QString& name,
                                                     const DashboardLayout& layout)
{
    return created(m_store->addBoard(name, layout));
}

std::optional<QUuid> DashboardStoreAdapter::addKioskBoard(const QString& name)
{
    return created(m_store->addKioskBoard(name));
}

std::optional<QUuid> DashboardStoreAdapter::duplicateBoard(const QUuid& id)
{
    return m_store->duplicateBoard(id);
}

void DashboardStoreAdapter::renameSection(const QUuid& id, const QString& title)
{
    m_store->renameSection(id, title);
}

void DashboardStoreAdapter::deleteSection(const QUuid& id)
{
    m_store->deleteSection(id);
}

void DashboardStoreAdapter::renameBoard(const QUuid& id, const QString& name)
{
    m_store->renameBoard(id, name);
}

void DashboardStoreAdapter::moveBoard(const QUuid& id, int offset)
{
    m_store->moveBoard(id, offset);
}

void DashboardStoreAdapter::deleteBoard(const QUuid& id)
{
    m_store->deleteBoard(id);
}

std::optional<QUuid> DashboardStoreAdapter::addSection(const QString& title)
{
    return created(m_store->addSection(title));
}

void DashboardStoreAdapter::moveSection(const QUuid& id, int offset)
{
    m_store->moveSection(id, offset);
}

void DashboardStoreAdapter::reset()
{
    m_store->reset();
}

void DashboardStoreAdapter::applyStarterBoards(const std::vector<StarterBoard>& boards)
{
    m_store->applyStarterBoards(boards);
}

void DashboardStoreAdapter::applyOnboardingLocation(const Place& place, bool celsius,
                                                    const std::optional<Place>& replacing)
{
    m_store->applyOnboardingLocation(place, celsius, replacing);
}

// ---------------------------------------------------------------- widgets of the active board

std::optional<QUuid> DashboardStoreAdapter::add(WidgetKind kind, std::optional<WidgetConfig> config,
                                                std::optional<qint64> span)
{
    // config is taken by value and moved on. An empty config or span is handed over empty; no
    // default is filled in here.
    return created(m_store->add(kind, std::move(config), span));
}

void DashboardStoreAdapter::remove(const QUuid& id)
{
    m_store->remove(id);
}

void DashboardStoreAdapter::moveWidget(const QUuid& id, const QUuid& toSection, int index)
{
    m_store->moveWidget(id, toSection, index);
}

void DashboardStoreAdapter::shiftWidget(const QUuid& id, int offset)
{
    m_store->shiftWidget(id, offset);
}

void DashboardStoreAdapter::moveWidgetInBoard(const QUuid& id, int direction)
{
    m_store->moveWidgetInBoard(id, direction);
}

void DashboardStoreAdapter::updateSpan(const QUuid& id, qint64 span)
{
    m_store->updateSpan(id, span);
}

// The three kiosk setters share updateKioskConfig: each hands it an edit from DashboardEdits built
// from a single value. The seconds go through as given, without a range check here.
void DashboardStoreAdapter::updateKioskDefaultDuration(qint64 seconds)
{
    m_store->updateKioskConfig(DashboardEdits::kioskDefaultDuration(seconds));
}

void DashboardStoreAdapter::updateKioskTransition(KioskTransition transition)
{
    m_store->updateKioskConfig(DashboardEdits::kioskTransition(transition));
}

void DashboardStoreAdapter::updateKioskLoops(bool loops)
{
    m_store->updateKioskConfig(DashboardEdits::kioskLoops(loops));
}

// An empty duration reaches the store as empty, which is not the same as a duration of 0 seconds.
void DashboardStoreAdapter::setKioskPanelDuration(const QUuid& id, std::optional<qint64> seconds)
{
    m_store->setKioskPanelDuration(id, seconds);
}

// ---------------------------------------------------------------- per-widget settings

void DashboardStoreAdapter::updateConfig(const QUuid& id, const WidgetConfig& config)
{
    m_store->updateConfig(id, config);
}

void DashboardStoreAdapter::setYearPlaxaYear(const QUuid& id, qint64 year)
{
    m_store->setYearPlaxaYear(id, year);
}

// Language and offset are separate optionals, so a caller can pass either one alone. An empty one
// is handed on as empty, not replaced by a default.
void DashboardStoreAdapter::updateWordOfDay(const QUuid& id, std::optional<WordLanguage> language,
                                            std::optional<qint64> offset)
{
    m_store->updateWordOfDay(id, language, offset);
}

void DashboardStoreAdapter::updateHackerNewsTab(const QUuid& id, HackerNewsTab tab)
{
    m_store->updateHackerNewsTab(id, tab);
}

void DashboardStoreAdapter::updateNewsTicker(const QUuid& id, NewsChannel channel)
{
    m_store->updateNewsTicker(id, channel);
}

void DashboardStoreAdapter::updateFortuneCookie(const QUuid& id, qint64 offset)
{
    m_store->updateFortuneCookie(id, offset);
}

void DashboardStoreAdapter::persistTimer(const QUuid& id, const TimerConfig& config)
{
    m_store->persistTimer(id, config);
}

void DashboardStoreAdapter::persistGeoIPHistory(const QUuid& id,
                                                const std::vector<GeoIPHistoryEntry>& history)
{
    m_store->persistGeoIPHistory(id, history);
}

void DashboardStoreAdapter::persistTasks(const QUuid& id, const std::vector<TodoItem>& tasks)
{
    m_store->persistTasks(id, tasks);
}

void DashboardStoreAdapter::setStockRange(const QUuid& id, StockRange range)
{
    m_store->setStockRange(id, range);
}

void DashboardStoreAdapter::selectCryptoSymbol(const QUuid& id, const QString& symbol)
{
    m_store->selectCryptoSymbol(id, symbol);
}

void DashboardStoreAdapter::setCryptoRange(const QUuid& id, CryptoRange range)
{
    m_store->setCryptoRange(id, range);
}

void DashboardStoreAdapter::setCurrencyPeriod(const QUuid& id, CurrencyPeriod period)
{
    m_store->setCurrencyPeriod(id, period);
}

void DashboardStoreAdapter::setCurrencySpotlight(const QUuid& id, const QString& code)
{
    m_store->setCurrencySpotlight(id, code);
}

// Asks the store by kind, not by widget id, so no widget has to exist on a board for a sample to
// be requested. sampleTemplatePayload does the same with a template's definition id.
std::optional<SamplePayloads::Sample> DashboardStoreAdapter::samplePayload(WidgetKind kind) const
{
    return m_store->samplePayload(kind);
}

std::optional<SamplePayloads::Sample>
DashboardStoreAdapter::sampleTemplatePayload(const QString& definitionID) const
{
    return m_store->sampleTemplatePayload(definitionID);
}
