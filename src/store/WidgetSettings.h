#pragma once

#include "model/CryptoTypes.h"
#include "model/CurrencyTypes.h"
#include "model/Dashboard.h"
#include "model/FortuneTypes.h"
#include "model/GeoIPTypes.h"
#include "model/HackerNewsTypes.h"
#include "model/NewsWireTypes.h"
#include "model/StockTypes.h"
#include "model/TaskListTypes.h"
#include "model/TimerTypes.h"
#include "model/WidgetConfig.h"
#include "model/WidgetPayload.h"
#include "model/WordOfDayTypes.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// The settings of one placed widget, changed by its settings window or by a control inside
// its tile. Each operation finds the widget on the active board (the board whose id is
// activeBoardID), writes one slot of its configuration, or the whole of it, and says how the
// store finishes. A widget without a configuration gets one holding at least the slot
// written, whose other fields take the family's defaults.
//
// Nothing happens (changed false) when the id names no widget of the active board, when an
// operation bound to a kind meets another kind, or when the value is already in force.
namespace WidgetSettings {

// How the store finishes a change, after writing the layout:
//  none: save "dashboard.json"; the payload, state and schedule stay.
//  reload: drop the running load; due now with no failures; save "dashboard.json"; notify;
//    then, when the scheduler runs, start the load. The old payload stays until it ends.
//  rebuildPayload: drop the running load; payload = result.payload; state loaded now; next
//    load one refresh interval away with no failures; save "dashboard.json"; notify.
//  resetPayload: drop the running load; drop the payload, last success and cache entry;
//    state idle; due now with no failures; save "dashboard.json" and "cache.json"; notify;
//    then, when the scheduler runs, start the load.
enum class FollowUp { none, reload, rebuildPayload, resetPayload };

// The window callback the follow-up fires: onDataChange with the widget's id, or
// onLayoutChange.
enum class Notify { none, dataChange, layoutChange };

struct SettingResult {
    bool changed = false; // false: nothing is saved, loaded or announced
    FollowUp followUp = FollowUp::none;
    Notify notify = Notify::none;
    std::optional<WidgetPayload> payload; // rebuildPayload: the widget's new payload
};

// One word of a word-of-the-day deck.
struct WordEntry {
    QString word;
    QString phonetic;
    QString partOfSpeech;
    QString definition;
    QString example;
    std::vector<QString> synonyms;
    std::map<WordLanguage, QString> translations;
};

// The deck of a level, from the word family.
using WordDecks = std::function<std::vector<WordEntry>(WordLevel level)>;
// The fortune of the day of `date`, moved on by `offset` (0 ... 59), from the fun family.
using FortuneSource = std::function<FortuneSnapshot(qint64 offset, const QDateTime& date)>;

// Follow-up resetPayload, notify layoutChange. Also when the configuration is the same.
SettingResult updateConfig(DashboardCollection& collection, QUuid widgetID,
                           const WidgetConfig& config);
// Year widgets only. Follow-up resetPayload, notify layoutChange, also for the same year.
// The year is kept within 1940 ... currentYear.
SettingResult setYearPlaxaYear(DashboardCollection& collection, QUuid widgetID, qint64 year,
                               qint64 currentYear);
// Word widgets only. Follow-up rebuildPayload (the day's word), notify dataChange. Sets the
// language and offset where given; nothing happens when the level's deck is empty.
SettingResult updateWordOfDay(DashboardCollection& collection, QUuid widgetID,
                              std::optional<WordLanguage> language, std::optional<qint64> offset,
                              const WordDecks& decks, const QDateTime& now);
// Follow-up reload, notify dataChange.
SettingResult updateHackerNewsTab(DashboardCollection& collection, QUuid widgetID,
                                  HackerNewsTab tab);
// Follow-up reload, notify dataChange.
SettingResult updateNewsTicker(DashboardCollection& collection, QUuid widgetID,
                               NewsChannel channel);
// Fortune widgets only. Follow-up rebuildPayload, notify dataChange. The offset is stored as
// given; the fortune is the one of the offset reduced into 0 ... 59.
SettingResult updateFortuneCookie(DashboardCollection& collection, QUuid widgetID, qint64 offset,
                                  const FortuneSource& fortune, const QDateTime& now);
// Follow-up none (save only): the running tile keeps its own state.
SettingResult persistTimer(DashboardCollection& collection, QUuid widgetID,
                           const TimerConfig& timer);
// Follow-up none (save only). Keeps the first 8 entries.
SettingResult persistGeoIPHistory(DashboardCollection& collection, QUuid widgetID,
                                  std::vector<GeoIPHistoryEntry> history);
// Follow-up none (save only).
SettingResult persistTasks(DashboardCollection& collection, QUuid widgetID,
                           std::vector<TodoItem> tasks);
// Stock widgets only. Follow-up reload, notify none.
SettingResult setStockRange(DashboardCollection& collection, QUuid widgetID, StockRange range);
// Follow-up reload, notify layoutChange, also for the coin already selected. `payload` is the
// widget's current payload (or null), whose watchlist seeds the coin list when none is stored.
SettingResult selectCryptoSymbol(DashboardCollection& collection, QUuid widgetID,
                                 const QString& symbol, const WidgetPayload* payload);
// Crypto widgets only. Follow-up reload, notify none. The coins shown (the stored watchlist,
// else the current payload's) are pinned in the configuration.
SettingResult setCryptoRange(DashboardCollection& collection, QUuid widgetID, CryptoRange range,
                             const WidgetPayload* payload);
// Currency widgets only. Follow-up none (save only).
SettingResult setCurrencyPeriod(DashboardCollection& collection, QUuid widgetID,
                                CurrencyPeriod period);
// Currency widgets only. Follow-up none (save only). Only an effective target is taken.
SettingResult setCurrencySpotlight(DashboardCollection& collection, QUuid widgetID,
                                   const QString& code);

// The effective defaults of the slots written here, used for absent slots.
CryptoConfig defaultCryptoSlot();     // BTC, no watchlist, twelve hours, five minutes
CurrencyConfig defaultCurrencySlot(); // USD, the default targets, a week, no spotlight

// The interval a chart range is drawn in when the range is chosen.
CryptoInterval pairedInterval(CryptoRange range);

// The word of the day of `now` (its date in its own time zone) from a deck, for a
// configuration; none for an empty deck.
std::optional<WordOfDaySnapshot> wordOfDaySnapshot(const std::vector<WordEntry>& deck,
                                                   const WordOfDayConfig& config,
                                                   const QDateTime& now);

} // namespace WidgetSettings
