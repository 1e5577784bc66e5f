/*
 * Keeps a dashboard collection and the data of its widgets in plain members. Board, section and
 * widget edits run through DashboardEdits and end in apply(), which announces a layout change; the
 * settings edits that take effect run through WidgetSettings and end in settle(), which announces
 * either a layout or a data change. No load ever runs: requests only leave counts and ids behind,
 * and the read methods return what was put into the public maps. Filling those maps tells nobody,
 * so new data has to be followed by announce().
 */
#pragma once

#include "dashboard/BoardStore.h"
#include "store/DashboardEdits.h"
#include "store/WidgetSettings.h"

#include <QHash>

#include <map>

// The dashboard in memory, without files or loads: the edits change the collection as the
// dashboard store's do and announce the layout change, and the scheduler's requests are only
// counted. Serves tests, and the window while no store with files and loads is part of the
// build.
class MemoryBoardStore : public BoardStore {
public:
    // Takes the collection by value and moves it in, so the store works on its own copy and later
    // edits do not reach the caller's.
    explicit MemoryBoardStore(DashboardCollection all = DashboardCollection::sample())
        : m_collection(std::move(all))
    {
    }

    // Changes made through this reference bypass apply() and settle(), so no listener hears of
    // them.
    DashboardCollection& mutableCollection() { return m_collection; }
    const DashboardCollection& collection() const override { return m_collection; }
    // The pointer leads into the map. It stays valid while other entries are added or removed, and
    // ends with the erasure of its own entry; null means that nothing was put in for the widget.
    const WidgetPayload* payload(const QUuid& id) const override
    {
        const auto it = payloads.find(id);
        return it == payloads.end() ? nullptr : &it->second;
    }
    // A widget without an entry counts as idle, not as loading or failed.
    LoadState state(const QUuid& id) const override { return states.value(id, LoadState::idle()); }
    std::optional<QDateTime> staleSince(const QUuid& id) const override
    {
        // Looked up with constFind() so that a missing entry gives no value at all, rather than
        // the invalid date that value() would make up.
        const auto it = staleDates.constFind(id);
        return it == staleDates.constEnd() ? std::nullopt : std::optional(*it);
    }
    std::optional<QDateTime> lastUpdated(const QUuid& id) const override
    {
        const auto it = updateDates.constFind(id);
        return it == updateDates.constEnd() ? std::nullopt : std::optional(*it);
    }
    bool isFreshInstall() const override { return false; }

    void start() override { ++starts; }
    void tick() override { ++ticks; }
    bool isPaused() const override { return paused; }
    // Only remembered: ticks, refreshes and load requests are recorded during a pause just as they
    // are outside one.
    void setPaused(bool value) override { paused = value; }
    void setVisible(const QSet<QUuid>& ids) override
    {
        // The new set replaces the old one instead of adding to it. The counter goes up even when
        // both are equal, so it tells the number of calls, not of changes.
        visible = ids;
        ++visibleUpdates;
    }
    void refreshAll() override { ++refreshes; }
    // Shares one list with loadNow(), in the order of the calls and with repeats kept: a retry of
    // A, a load of B and another retry of A leave A, B, A. The widget's load state stays as it
    // was.
    void retry(const QUuid& id) override { loads.push_back(id); }
    void loadNow(const WidgetSpec& spec) override { loads.push_back(spec.id); }
    // This call and the next two leave no trace, not even a count.
    void requestCalendarAccess() override {}
    void setHeaderWeather(std::optional<HeaderWeather>) override {}
    void patchTemperatureMaps() override {}

    void selectBoard(const QUuid& id) override
    {
        apply(DashboardEdits::selectBoard(m_collection, id));
    }
    std::optional<QUuid> addBoard(const QString& name, const DashboardLayout& layout) override
    {
        // The layout listener runs inside apply(), so it meets the new board before the caller has
        // received its id.
        return apply(DashboardEdits::addBoard(m_collection, name, layout)).newBoard;
    }
    std::optional<QUuid> addKioskBoard(const QString& name) override
    {
        return apply(DashboardEdits::addKioskBoard(m_collection, name, {})).newBoard;
    }
    std::optional<QUuid> duplicateBoard(const QUuid& id) override
    {
        return apply(DashboardEdits::duplicateBoard(m_collection, id)).newBoard;
    }
    void renameSection(const QUuid& id, const QString& title) override
    {
        apply(DashboardEdits::renameSection(m_collection, id, title));
    }
    void deleteSection(const QUuid& id) override
    {
        apply(DashboardEdits::deleteSection(m_collection, id));
    }
    void renameBoard(const QUuid& id, const QString& name) override
    {
        apply(DashboardEdits::renameBoard(m_collection, id, name));
    }
    void moveBoard(const QUuid& id, int offset) override
    {
        apply(DashboardEdits::moveBoard(m_collection, id, offset));
    }
    void deleteBoard(const QUuid& id) override
    {
        apply(DashboardEdits::deleteBoard(m_collection, id));
    }
    std::optional<QUuid> addSection(const QString& title) override
    {
        return apply(DashboardEdits::addSection(m_collection, title)).newSection;
    }
    void moveSection(const QUuid& id, int offset) override
    {
        apply(DashboardEdits::moveSection(m_collection, id, offset));
    }
    void reset() override { apply(DashboardEdits::reset(m_collection, {})); }
    void applyStarterBoards(const std::vector<StarterBoard>& boards) override
    {
        apply(DashboardEdits::applyStarterBoards(m_collection, boards, {}));
    }
    void applyOnboardingLocation(const Place& place, bool celsius,
                                 const std::optional<Place>& replacing) override
    {
        apply(DashboardEdits::applyOnboardingLocation(m_collection, place, celsius, replacing));
    }
    std::optional<QUuid> add(WidgetKind kind, std::optional<WidgetConfig> config,
                             std::optional<qint64> span) override
    {
        // As with new boards, the listener is called first and the caller gets the new widget's id
        // afterwards.
        return apply(DashboardEdits::add(m_collection, kind, config, span)).newWidget;
    }
    void remove(const QUuid& id) override { apply(DashboardEdits::remove(m_collection, id)); }
    void moveWidget(const QUuid& id, const QUuid& section, int index) override
    {
        apply(DashboardEdits::moveWidget(m_collection, id, section, index));
    }
    void shiftWidget(const QUuid& id, int offset) override
    {
        apply(DashboardEdits::shiftWidget(m_collection, id, offset));
    }
    void moveWidgetInBoard(const QUuid& id, int direction) override
    {
        apply(DashboardEdits::moveWidgetInBoard(m_collection, id, direction));
    }
    void updateSpan(const QUuid& id, qint64 span) override
    {
        apply(DashboardEdits::updateSpan(m_collection, id, span));
    }
    void updateKioskDefaultDuration(qint64 seconds) override
    {
        // The inner call describes a change to one setting, the outer one applies it to the kiosk
        // configuration; the transition and loop setters differ only in the change they pass.
        apply(DashboardEdits::updateKioskConfig(m_collection,
                                                DashboardEdits::kioskDefaultDuration(seconds)));
    }
    void updateKioskTransition(KioskTransition transition) override
    {
        apply(DashboardEdits::updateKioskConfig(m_collection,
                                                DashboardEdits::kioskTransition(transition)));
    }
    void updateKioskLoops(bool loops) override
    {
        apply(DashboardEdits::updateKioskConfig(m_collection, DashboardEdits::kioskLoops(loops)));
    }
    void setKioskPanelDuration(const QUuid& id, std::optional<qint64> seconds) override
    {
        // An absent duration is passed on as absent, not turned into a number here.
        apply(DashboardEdits::setKioskPanelDuration(m_collection, id, seconds));
    }
    void updateConfig(const QUuid& id, const WidgetConfig& config) override
    {
        // Settings edits end in settle() instead of apply(), because their result also says which
        // kind of announcement they need.
        settle(id, WidgetSettings::updateConfig(m_collection, id, config));
    }
    void setYearPlaxaYear(const QUuid&, qint64) override {}
    void updateWordOfDay(const QUuid&, std::optional<WordLanguage>, std::optional<qint64>) override
    {
    }
    void updateHackerNewsTab(const QUuid&, HackerNewsTab) override {}
    void updateNewsTicker(const QUuid&, NewsChannel) override {}
    void updateFortuneCookie(const QUuid&, qint64) override {}
    void persistTimer(const QUuid& id, const TimerConfig& config) override
    {
        settle(id, WidgetSettings::persistTimer(m_collection, id, config));
    }
    void persistGeoIPHistory(const QUuid& id,
                             const std::vector<GeoIPHistoryEntry>& history) override
    {
        settle(id, WidgetSettings::persistGeoIPHistory(m_collection, id, history));
    }
    void persistTasks(const QUuid& id, const std::vector<TodoItem>& tasks) override
    {
        settle(id, WidgetSettings::persistTasks(m_collection, id, tasks));
    }
    void setStockRange(const QUuid&, StockRange) override {}
    void selectCryptoSymbol(const QUuid&, const QString&) override {}
    void setCryptoRange(const QUuid&, CryptoRange) override {}
    void setCurrencyPeriod(const QUuid& id, CurrencyPeriod period) override
    {
        settle(id, WidgetSettings::setCurrencyPeriod(m_collection, id, period));
    }
    void setCurrencySpotlight(const QUuid& id, const QString& code) override
    {
        settle(id, WidgetSettings::setCurrencySpotlight(m_collection, id, code));
    }

    // Announces new data for some widgets, as a finished load does.
    void announce(const QSet<QUuid>& ids)
    {
        // Hands on the ids alone. Payloads, states and dates must be in the maps before the call,
        // since a listener that reads them back gets what is there at that moment.
        if (onDataChange)
            onDataChange(ids);
    }

    // An ordered map, whose entries keep their address when others are inserted; payload() gives
    // out pointers that rely on it.
    std::map<QUuid, WidgetPayload> payloads;
    QHash<QUuid, LoadState> states;
    QHash<QUuid, QDateTime> staleDates;  // since when a widget's data counts as stale
    QHash<QUuid, QDateTime> updateDates; // when a widget's data was fetched
    bool paused = false;
    // These only count up and are never set back here, so a check on one action has to compare
    // with the value before it.
    int starts = 0, ticks = 0, refreshes = 0, visibleUpdates = 0;
    QSet<QUuid> visible;
    std::vector<QUuid> loads;

private:
    // Sends at most one announcement for an edit. An unchanged result is silent; a changed one
    // marked dataChange for widget A calls onDataChange with A alone and leaves the layout
    // listener out. With no listener set for the kind asked for, nothing is called, and the other
    // listener does not stand in.
    void settle(const QUuid& id, const WidgetSettings::SettingResult& result)
    {
        if (!result.changed)
            return;
        if (result.notify == WidgetSettings::Notify::layoutChange && onLayoutChange)
            onLayoutChange();
        else if (result.notify == WidgetSettings::Notify::dataChange && onDataChange)
            onDataChange({id});
    }

    // The edit has already run when this is entered, as it is the argument, so the listener sees
    // the changed collection. One changed edit gives one announcement however much it touched, an
    // unchanged one gives none. The result is handed back for callers that need the id of what was
    // added.
    DashboardEdits::EditResult apply(DashboardEdits::EditResult result)
    {
        if (result.changed && onLayoutChange)
            onLayoutChange();
        return result;
    }

    DashboardCollection m_collection;
};
