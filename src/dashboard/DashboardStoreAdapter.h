/*
 * Declares the store that the window works with through the BoardStore interface and that owns the
 * DashboardStore doing the work. Calls go down through the overrides, while announcements come up
 * through callbacks that the constructor sets on the owned store. Besides that store it holds only
 * a QObject, which serves as the receiver for the preferences' signal. Both live exactly as long
 * as the adapter.
 */
#pragma once

#include "dashboard/BoardStore.h"
#include "store/DashboardStore.h"

#include <QObject>

#include <memory>

// The window's store backed by the real one: files, cache, scheduler and loads. Every call
// goes to the owned DashboardStore; its layout and data announcements reach whoever set this
// store's callbacks.
class DashboardStoreAdapter : public BoardStore {
public:
    // Reads the dashboard and the cache from the application-support folder.
    DashboardStoreAdapter();
    // Builds the store from the given dependencies, so files, cache or loaders can be replaced
    // without touching this class.
    explicit DashboardStoreAdapter(DashboardStore::Dependencies dependencies);
    // Takes over a store that already exists; it must not be null. Layout, data and save-problem
    // callbacks set on it beforehand are overwritten.
    explicit DashboardStoreAdapter(std::unique_ptr<DashboardStore> store);
    ~DashboardStoreAdapter() override;

    // Direct access for code that needs more than BoardStore offers. The reference is good only
    // while the adapter lives. Setting the store's own callbacks through it would cut off the
    // announcements that this adapter passes on.
    DashboardStore& dashboardStore() { return *m_store; }
    const DashboardStore& dashboardStore() const { return *m_store; }

    // ---- state
    const DashboardCollection& collection() const override;
    // Returns nullptr when no payload is held. The pointer leads into the store's data, so it is
    // for immediate reading only.
    const WidgetPayload* payload(const QUuid& id) const override;
    LoadState state(const QUuid& id) const override;
    std::optional<QDateTime> staleSince(const QUuid& id) const override;
    std::optional<QDateTime> lastUpdated(const QUuid& id) const override;
    bool isFreshInstall() const override;
    std::optional<QString> takeFileNotice() override;
    // Covers the layout and the preferences alike; the layout's problem takes precedence.
    std::optional<QString> saveProblem() const override;
    // Blocks the caller: it writes the pending layout, then waits a limited time for the
    // preferences. False means that something may still be unsaved.
    bool flushEdits() override;
    std::optional<SamplePayloads::Sample> samplePayload(WidgetKind kind) const override;
    std::optional<SamplePayloads::Sample>
    sampleTemplatePayload(const QString& definitionID) const override;

    // ---- scheduler
    void computeLocalPayloads() override;
    void startLocalPayloads() override;
    void start() override;
    void tick() override;
    bool isPaused() const override;
    void setPaused(bool paused) override;
    void setVisible(const QSet<QUuid>& ids) override;
    void refreshAll() override;
    void retry(const QUuid& id) override;
    // Uses only the id of the spec, so settings changed in the caller's copy have no effect on the
    // load.
    void loadNow(const WidgetSpec& spec) override;
    void requestCalendarAccess() override;
    void setHeaderWeather(std::optional<HeaderWeather> weather) override;
    void patchTemperatureMaps() override;

    // ---- boards and sections
    void selectBoard(const QUuid& id) override;
    // An empty result means that the board was not created; addKioskBoard, addSection and add
    // answer a failure in the same way.
    std::optional<QUuid> addBoard(const QString& name, const DashboardLayout& layout) override;
    std::optional<QUuid> addKioskBoard(const QString& name) override;
    std::optional<QUuid> duplicateBoard(const QUuid& id) override;
    void renameSection(const QUuid& id, const QString& title) override;
    void deleteSection(const QUuid& id) override;
    void renameBoard(const QUuid& id, const QString& name) override;
    void moveBoard(const QUuid& id, int offset) override;
    void deleteBoard(const QUuid& id) override;
    std::optional<QUuid> addSection(const QString& title) override;
    void moveSection(const QUuid& id, int offset) override;
    void reset() override;
    void applyStarterBoards(const std::vector<StarterBoard>& boards) override;
    void applyOnboardingLocation(const Place& place, bool celsius,
                                 const std::optional<Place>& replacing) override;

    // ---- widgets of the active board
    std::optional<QUuid> add(WidgetKind kind, std::optional<WidgetConfig> config,
                             std::optional<qint64> span) override;
    void remove(const QUuid& id) override;
    void moveWidget(const QUuid& id, const QUuid& toSection, int index) override;
    void shiftWidget(const QUuid& id, int offset) override;
    void moveWidgetInBoard(const QUuid& id, int direction) override;
    void updateSpan(const QUuid& id, qint64 span) override;
    void updateKioskDefaultDuration(qint64 seconds) override;
    void updateKioskTransition(KioskTransition transition) override;
    void updateKioskLoops(bool loops) override;
    void setKioskPanelDuration(const QUuid& id, std::optional<qint64> seconds) override;

    // ---- per-widget settings
    void updateConfig(const QUuid& id, const WidgetConfig& config) override;
    void setYearPlaxaYear(const QUuid& id, qint64 year) override;
    void updateWordOfDay(const QUuid& id, std::optional<WordLanguage> language,
                         std::optional<qint64> offset) override;
    void updateHackerNewsTab(const QUuid& id, HackerNewsTab tab) override;
    void updateNewsTicker(const QUuid& id, NewsChannel channel) override;
    void updateFortuneCookie(const QUuid& id, qint64 offset) override;
    void persistTimer(const QUuid& id, const TimerConfig& config) override;
    void persistGeoIPHistory(const QUuid& id,
                             const std::vector<GeoIPHistoryEntry>& history) override;
    void persistTasks(const QUuid& id, const std::vector<TodoItem>& tasks) override;
    void setStockRange(const QUuid& id, StockRange range) override;
    void selectCryptoSymbol(const QUuid& id, const QString& symbol) override;
    void setCryptoRange(const QUuid& id, CryptoRange range) override;
    void setCurrencyPeriod(const QUuid& id, CurrencyPeriod period) override;
    void setCurrencySpotlight(const QUuid& id, const QString& code) override;

private:
    // Declared before m_context and so destroyed after it: the preferences connection is gone
    // before the store is.
    std::unique_ptr<DashboardStore> m_store;
    // Hears the preferences' save problem on this thread while the adapter lives.
    QObject m_context;
};
