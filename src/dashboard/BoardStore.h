#pragma once

#include "model/CryptoTypes.h"
#include "model/CurrencyTypes.h"
#include "model/Dashboard.h"
#include "model/GeoIPTypes.h"
#include "model/HackerNewsTypes.h"
#include "model/KioskConfig.h"
#include "model/NewsWireTypes.h"
#include "model/Place.h"
#include "model/StarterBoard.h"
#include "model/StockTypes.h"
#include "model/TaskListTypes.h"
#include "model/TimerTypes.h"
#include "model/WeatherTypes.h"
#include "model/WidgetConfig.h"
#include "model/WidgetPayload.h"
#include "model/WidgetSpecification.h"
#include "model/WordOfDayTypes.h"
#include "settings/BoardEditing.h"
#include "store/SamplePayloads.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The dashboard store as the window uses it: its state, its scheduler and its edits. The
// window talks to nothing else of the store, so that tests can hand it a store of their own.
// Main thread only. Every edit addresses boards, sections and widgets by id; an id that names
// nothing changes nothing. An edit that changes the structure saves and then calls
// onLayoutChange; a finished load calls onDataChange with the widgets whose data changed.
class BoardStore : public BoardEditing {
public:
    virtual ~BoardStore() = default;

    // Set once by the window.
    std::function<void()> onLayoutChange;
    std::function<void(const QSet<QUuid>&)> onDataChange;

    // ---- state
    virtual const WidgetPayload* payload(const QUuid& id) const = 0;
    virtual LoadState state(const QUuid& id) const = 0;
    virtual std::optional<QDateTime> staleSince(const QUuid& id) const = 0;
    virtual std::optional<QDateTime> lastUpdated(const QUuid& id) const = 0;
    virtual bool isFreshInstall() const = 0;
    // What to tell the user once about the dashboard file read at start; none after the
    // first call.
    virtual std::optional<QString> takeFileNotice() { return std::nullopt; }
    // Why the last write of the dashboard's files (or of the preferences) failed, while no
    // write has succeeded since; nothing while every edit is on disk or on its way there.
    virtual std::optional<QString> saveProblem() const { return std::nullopt; }
    // Set once by the window: saveProblem() changed.
    std::function<void()> onSaveProblemChange;
    // Writes every edit still waiting, now, on this thread, and waits briefly for the
    // preferences' last write; whether all of them are on disk.
    virtual bool flushEdits() { return true; }
    // The data a gallery preview may borrow: the first widget of the kind, or naming the
    // definition, with live or cached data, and its settings. Read only.
    virtual std::optional<SamplePayloads::Sample> samplePayload(WidgetKind kind) const
    {
        Q_UNUSED(kind);
        return std::nullopt;
    }
    virtual std::optional<SamplePayloads::Sample>
    sampleTemplatePayload(const QString& definitionID) const
    {
        Q_UNUSED(definitionID);
        return std::nullopt;
    }

    // ---- scheduler
    // Before the first board is built: the data of the local widgets, computed within the
    // start-up budget, so that their tiles start with content.
    virtual void computeLocalPayloads() {}
    // Begins that work without waiting for it, so that it runs while the window is made.
    virtual void startLocalPayloads() {}
    virtual void start() = 0;
    virtual void tick() = 0;
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setVisible(const QSet<QUuid>& ids) = 0;
    virtual void refreshAll() = 0;
    // Due now with no failures, and loading at once whatever the limit, pause and visibility.
    virtual void retry(const QUuid& id) = 0;
    // Makes the widget due now with no failures, then starts its load at once.
    virtual void loadNow(const WidgetSpec& spec) = 0;
    virtual void requestCalendarAccess() = 0;

    // The header's own weather, which temperature maps borrow for their cities.
    struct HeaderWeather {
        Place place;
        WeatherSnapshot snapshot;
        bool celsius = true;
    };
    virtual void setHeaderWeather(std::optional<HeaderWeather> weather) = 0;
    virtual void patchTemperatureMaps() = 0;

    // ---- boards and sections (the rest in BoardEditing)
    virtual void reset() = 0;
    virtual void applyStarterBoards(const std::vector<StarterBoard>& boards) = 0;
    virtual void applyOnboardingLocation(const Place& place, bool celsius,
                                         const std::optional<Place>& replacing) = 0;

    // ---- widgets of the active board
    virtual std::optional<QUuid> add(WidgetKind kind, std::optional<WidgetConfig> config,
                                     std::optional<qint64> span) = 0;
    virtual void remove(const QUuid& id) = 0;
    virtual void moveWidget(const QUuid& id, const QUuid& toSection, int index) = 0;
    virtual void shiftWidget(const QUuid& id, int offset) = 0;
    virtual void moveWidgetInBoard(const QUuid& id, int direction) = 0;
    virtual void updateSpan(const QUuid& id, qint64 span) = 0;
    virtual void updateKioskDefaultDuration(qint64 seconds) = 0;
    virtual void updateKioskTransition(KioskTransition transition) = 0;
    virtual void updateKioskLoops(bool loops) = 0;
    virtual void setKioskPanelDuration(const QUuid& id, std::optional<qint64> seconds) = 0;

    // ---- per-widget settings
    virtual void updateConfig(const QUuid& id, const WidgetConfig& config) = 0;
    virtual void setYearPlaxaYear(const QUuid& id, qint64 year) = 0;
    virtual void updateWordOfDay(const QUuid& id, std::optional<WordLanguage> language,
                                 std::optional<qint64> offset) = 0;
    virtual void updateHackerNewsTab(const QUuid& id, HackerNewsTab tab) = 0;
    virtual void updateNewsTicker(const QUuid& id, NewsChannel channel) = 0;
    virtual void updateFortuneCookie(const QUuid& id, qint64 offset) = 0;
    virtual void persistTimer(const QUuid& id, const TimerConfig& config) = 0;
    virtual void persistGeoIPHistory(const QUuid& id,
                                     const std::vector<GeoIPHistoryEntry>& history) = 0;
    virtual void persistTasks(const QUuid& id, const std::vector<TodoItem>& tasks) = 0;
    virtual void setStockRange(const QUuid& id, StockRange range) = 0;
    virtual void selectCryptoSymbol(const QUuid& id, const QString& symbol) = 0;
    virtual void setCryptoRange(const QUuid& id, CryptoRange range) = 0;
    virtual void setCurrencyPeriod(const QUuid& id, CurrencyPeriod period) = 0;
    virtual void setCurrencySpotlight(const QUuid& id, const QString& code) = 0;

    // ---- look-ups over the collection
    // The active layout: the active board's, else the first board's, else the sample.
    DashboardLayout layout() const override;
    // The board whose id is activeBoardID, when there is one.
    const DashboardBoard* activeBoard() const;
    bool isKioskBoardActive() const;
    // The active layout's widgets, sections in order.
    std::vector<WidgetSpec> activeWidgets() const;
    // The active layout itself, not a copy: valid until the collection next changes.
    const DashboardLayout& activeLayout() const;
    // The first widget with that id on any board.
    std::optional<WidgetSpec> widget(const QUuid& id) const;
    // The section holding the widget, on any board.
    std::optional<QUuid> sectionID(const QUuid& widgetID) const;

private:
    // The sample shown while there are no boards, made once so that its ids stay put.
    mutable std::optional<DashboardLayout> m_sample;
};
