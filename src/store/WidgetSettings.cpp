/*
 * Changes the settings of a placed widget inside a DashboardCollection the caller owns, and
 * reports what must follow. The operations look the widget up through activeWidget, and most then
 * copy a slot with slotOf, change the copy and store it through configOf. Checks that can refuse a
 * change come before that write, so a refusal returns a default SettingResult and leaves the
 * collection as it was. Saving, loading and notifying are left to the caller, which reads them
 * from the result built by finished. The functions keep no state between calls: time, word decks,
 * fortunes and the current payload are passed in.
 */
#include "WidgetSettings.h"

#include "model/CurrencyCatalog.h"
#include "store/DashboardEdits.h"

#include <algorithm>

namespace WidgetSettings {

namespace {

// The widget of the active board with that id; null when there is none.
WidgetSpec* activeWidget(DashboardCollection& collection, QUuid widgetID)
{
    // The index is optional: without an active board the lookup ends here, before boards is
    // indexed.
    const auto index = DashboardEdits::activeBoardIndex(collection);
    if (!index)
        return nullptr;
    for (auto& section : collection.boards[*index].layout.sections) {
        for (auto& widget : section.widgets) {
            if (widget.id == widgetID)
                return &widget;
        }
    }
    return nullptr;
}

// A widget of another kind counts as absent, so callers bound to a kind need one null check for
// both cases. The pointer leads into the collection itself: use it at once and don't keep it
// across changes to the boards, sections or widgets.
WidgetSpec* activeWidget(DashboardCollection& collection, QUuid widgetID, WidgetKind kind)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    return widget && widget->kind == kind ? widget : nullptr;
}

// Creates the configuration when it is absent, so calling this is already a change to the widget.
// Call it after the last check that may refuse; for reading, slotOf leaves the widget alone.
WidgetConfig& configOf(WidgetSpec& widget)
{
    if (!widget.config)
        widget.config = WidgetConfig{};
    return *widget.config;
}

// The slot as stored, or the family's defaults when absent.
template <class Slot>
Slot slotOf(const WidgetSpec& widget, std::optional<Slot> WidgetConfig::*member,
            const Slot& fallback = Slot{})
{
    // Unary * binds tighter than .*, so this picks the optional slot out of the configuration, and
    // the outer * on the next line takes its value. The result is a copy: changes to it don't
    // reach the widget until they are assigned through configOf.
    if (widget.config && (*widget.config.*member))
        return *(*widget.config.*member);
    return fallback;
}

// Marks the change as made. The payload stays empty except for the rebuildPayload operations,
// which pass the new one in.
SettingResult finished(FollowUp followUp, Notify notify,
                       std::optional<WidgetPayload> payload = std::nullopt)
{
    return SettingResult{true, followUp, notify, std::move(payload)};
}

// Null covers a missing payload, a payload of another type, and a missing or empty watchlist, so a
// result that isn't null has at least one row. It points into the payload and is valid no longer
// than that is.
const std::vector<CryptoWatchQuote>* payloadWatchlist(const WidgetPayload* payload)
{
    if (!payload)
        return nullptr;
    const auto* snapshot = std::get_if<CryptoSnapshot>(&payload->value);
    if (!snapshot || !snapshot->watchlist || snapshot->watchlist->empty())
        return nullptr;
    return &*snapshot->watchlist;
}

} // namespace

// ---------------------------------------------------------------- defaults

CryptoConfig defaultCryptoSlot()
{
    CryptoConfig slot;
    slot.symbol = QStringLiteral("BTC");
    // Absent rather than empty by default; selectCryptoSymbol and setCryptoRange treat both alike
    // and turn to the payload's coins.
    slot.watchlist = std::nullopt;
    slot.range = CryptoRange::twelveHours;
    slot.interval = CryptoInterval::fiveMinutes;
    return slot;
}

// An unconfigured currency widget is compared against these values and, on its first change,
// stores them along with the changed field.
CurrencyConfig defaultCurrencySlot()
{
    CurrencyConfig slot;
    slot.base = QStringLiteral("USD");
    slot.targets = CurrencyCatalog::defaultTargets();
    slot.period = CurrencyPeriod::week;
    slot.spotlight = std::nullopt;
    return slot;
}

CryptoInterval pairedInterval(CryptoRange range)
{
    return defaultInterval(range);
}

std::optional<WordOfDaySnapshot> wordOfDaySnapshot(const std::vector<WordEntry>& deck,
                                                   const WordOfDayConfig& config,
                                                   const QDateTime& now)
{
    // Signed, so that the index arithmetic below can handle a negative sum; an unsigned size would
    // turn it into a huge number. The zero check must come first because n is the divisor.
    const qint64 n = qint64(deck.size());
    if (n == 0)
        return std::nullopt;
    const QDate today = now.date();
    // An invalid date counts as day 1 of year 0, which leaves the offset alone to choose the word.
    const qint64 day = today.isValid() ? today.dayOfYear() : 1;
    const qint64 year = today.isValid() ? today.year() : 0;
    // The word moves on by one each day, and adding the year shifts the same day of the year by
    // one word the next year. With 100 words and offset 0, 1 March 2025 is day 60: 59 + 2025 =
    // 2084, which gives index 84. The second modulo is for negative sums: -3 % 100 is -3 in C++,
    // and adding 100 brings it to 97.
    const qint64 index = ((day - 1 + year + config.effectiveWordOffset(n)) % n + n) % n;
    const WordEntry& entry = deck[std::size_t(index)];

    WordOfDaySnapshot snapshot;
    snapshot.word = entry.word;
    snapshot.phonetic = entry.phonetic;
    snapshot.partOfSpeech = entry.partOfSpeech;
    snapshot.definition = entry.definition;
    snapshot.example = entry.example;
    snapshot.synonyms = entry.synonyms;
    // A word without a translation in the chosen language still gives a snapshot, with a dash in
    // the translation's place.
    const auto translation = entry.translations.find(config.language);
    snapshot.translation =
        translation != entry.translations.end() ? translation->second : QStringLiteral("\u2014");
    snapshot.language = config.language;
    // Counted from one, so it runs from 1 to n: index 84 of 100 words is shown as day 85.
    snapshot.dayNumber = index + 1;
    snapshot.totalWords = n;
    snapshot.date = now;
    snapshot.updated = now;
    snapshot.level = config.level;
    return snapshot;
}

// ---------------------------------------------------------------- whole configuration

SettingResult updateConfig(DashboardCollection& collection, QUuid widgetID,
                           const WidgetConfig& config)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    widget->config = config;
    return finished(FollowUp::resetPayload, Notify::layoutChange);
}

SettingResult setYearPlaxaYear(DashboardCollection& collection, QUuid widgetID, qint64 year,
                               qint64 currentYear)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::yearPlaxa);
    if (!widget)
        return {};
    // A copy of the whole configuration, because updateConfig replaces everything and the other
    // slots would be lost otherwise.
    WidgetConfig config = widget->config.value_or(WidgetConfig{});
    // With a current year of 2025, 1900 becomes 1940 and 2030 becomes 2025. The upper limit is
    // applied last, so it wins if currentYear itself is below 1940.
    config.yearPlaxaYear = std::min(currentYear, std::max<qint64>(year, 1940));
    return updateConfig(collection, widgetID, config);
}

// ---------------------------------------------------------------- rebuilt locally

SettingResult updateWordOfDay(DashboardCollection& collection, QUuid widgetID,
                              std::optional<WordLanguage> language, std::optional<qint64> offset,
                              const WordDecks& decks, const QDateTime& now)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::wordOfDay);
    // An empty std::function throws when called, so a missing deck source is refused like a
    // missing widget.
    if (!widget || !decks)
        return {};
    WordOfDayConfig slot = slotOf(*widget, &WidgetConfig::wordOfDay);
    if (language)
        slot.language = *language;
    if (offset)
        slot.wordOffset = *offset;
    // Built before the slot is stored: if the deck is empty, the new language and offset are not
    // kept either. The level is the stored one; this operation doesn't change it.
    auto snapshot = wordOfDaySnapshot(decks(slot.level), slot, now);
    if (!snapshot)
        return {};
    configOf(*widget).wordOfDay = slot;
    return finished(FollowUp::rebuildPayload, Notify::dataChange,
                    WidgetPayload{std::move(*snapshot)});
}

SettingResult updateFortuneCookie(DashboardCollection& collection, QUuid widgetID, qint64 offset,
                                  const FortuneSource& fortune, const QDateTime& now)
{
    // There is no comparison with the stored offset, so choosing the same one again still rebuilds
    // the payload.
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::fortuneCookie);
    if (!widget || !fortune)
        return {};
    FortuneCookieConfig slot = slotOf(*widget, &WidgetConfig::fortune);
    slot.offset = offset;
    configOf(*widget).fortune = slot;
    return finished(FollowUp::rebuildPayload, Notify::dataChange,
                    WidgetPayload{fortune(slot.reducedOffset(), now)});
}

// ---------------------------------------------------------------- reloaded

SettingResult updateHackerNewsTab(DashboardCollection& collection, QUuid widgetID,
                                  HackerNewsTab tab)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    HackerNewsConfig slot = slotOf(*widget, &WidgetConfig::hackerNews);
    // The comparison is with the effective value: choosing the default tab on an unconfigured
    // widget changes nothing and creates no configuration.
    if (slot.tab == tab)
        return {};
    slot.tab = tab;
    configOf(*widget).hackerNews = slot;
    return finished(FollowUp::reload, Notify::dataChange);
}

SettingResult updateNewsTicker(DashboardCollection& collection, QUuid widgetID, NewsChannel channel)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    NewsTickerConfig slot = slotOf(*widget, &WidgetConfig::newsTicker);
    if (slot.channel == channel)
        return {};
    slot.channel = channel;
    configOf(*widget).newsTicker = slot;
    return finished(FollowUp::reload, Notify::dataChange);
}

SettingResult setStockRange(DashboardCollection& collection, QUuid widgetID, StockRange range)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::stocks);
    if (!widget)
        return {};
    // The fallback is defaultConfig(), not a plain StockChartConfig, and the range comparison
    // below relies on it when no slot is stored.
    StockChartConfig slot =
        slotOf(*widget, &WidgetConfig::stockChart, StockChartConfig::defaultConfig());
    if (slot.range == range)
        return {};
    slot.range = range;
    configOf(*widget).stockChart = slot;
    return finished(FollowUp::reload, Notify::none);
}

SettingResult selectCryptoSymbol(DashboardCollection& collection, QUuid widgetID,
                                 const QString& symbol, const WidgetPayload* payload)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    CryptoConfig slot = slotOf(*widget, &WidgetConfig::crypto, defaultCryptoSlot());
    const QString chosen = CryptoConfig::normalize(symbol);

    // A stored list wins over the payload's rows. With neither, the source stays empty and the
    // list ends up holding just the chosen coin.
    std::vector<QString> source;
    if (slot.watchlist && !slot.watchlist->empty()) {
        source = *slot.watchlist;
    } else if (const auto* rows = payloadWatchlist(payload)) {
        for (const auto& row : *rows)
            source.push_back(row.symbol);
    }
    // Normalizes the entries and drops repeats, keeping the first of each in order: BTC, ETH, BTC
    // becomes BTC, ETH.
    std::vector<QString> list;
    for (const QString& entry : source) {
        const QString normalized = CryptoConfig::normalize(entry);
        if (std::find(list.begin(), list.end(), normalized) == list.end())
            list.push_back(normalized);
    }
    // A new coin goes to the front, so the cut to ten below can't remove it: added to ten stored
    // coins, it pushes out the last of them.
    if (std::find(list.begin(), list.end(), chosen) == list.end())
        list.insert(list.begin(), chosen);
    if (list.size() > 10)
        list.resize(10);

    slot.symbol = chosen;
    slot.watchlist = std::move(list);
    configOf(*widget).crypto = slot;
    return finished(FollowUp::reload, Notify::layoutChange);
}

SettingResult setCryptoRange(DashboardCollection& collection, QUuid widgetID, CryptoRange range,
                             const WidgetPayload* payload)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::crypto);
    if (!widget)
        return {};
    CryptoConfig slot = slotOf(*widget, &WidgetConfig::crypto, defaultCryptoSlot());
    if (slot.range == range)
        return {};
    slot.range = range;
    // The interval always follows the range; one stored earlier is overwritten.
    slot.interval = pairedInterval(range);
    // Pin the coins on show, so that the new range charts the same ones.
    if (!slot.watchlist || slot.watchlist->empty()) {
        // Without payload rows to copy, the watchlist stays as it was and the range is still
        // changed.
        if (const auto* rows = payloadWatchlist(payload)) {
            std::vector<QString> symbols;
            for (const auto& row : *rows)
                symbols.push_back(row.symbol);
            slot.watchlist = std::move(symbols);
        }
    }
    configOf(*widget).crypto = slot;
    return finished(FollowUp::reload, Notify::none);
}

// ---------------------------------------------------------------- saved only

SettingResult persistTimer(DashboardCollection& collection, QUuid widgetID,
                           const TimerConfig& timer)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    configOf(*widget).timer = timer;
    return finished(FollowUp::none, Notify::none);
}

SettingResult persistGeoIPHistory(DashboardCollection& collection, QUuid widgetID,
                                  std::vector<GeoIPHistoryEntry> history)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    GeoIPConfig slot = slotOf(*widget, &WidgetConfig::geoIP, GeoIPConfig::defaults());
    // The cut drops the tail, so the caller must put the entries worth keeping first. The check
    // also keeps resize from padding a shorter history with blank entries.
    if (history.size() > 8)
        history.resize(8);
    slot.history = std::move(history);
    configOf(*widget).geoIP = std::move(slot);
    return finished(FollowUp::none, Notify::none);
}

SettingResult persistTasks(DashboardCollection& collection, QUuid widgetID,
                           std::vector<TodoItem> tasks)
{
    WidgetSpec* widget = activeWidget(collection, widgetID);
    if (!widget)
        return {};
    // Replaces the stored list as a whole; tasks missing from the argument are gone.
    configOf(*widget).taskList = TaskListConfig{std::move(tasks)};
    return finished(FollowUp::none, Notify::none);
}

SettingResult setCurrencyPeriod(DashboardCollection& collection, QUuid widgetID,
                                CurrencyPeriod period)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::currency);
    if (!widget)
        return {};
    CurrencyConfig slot = slotOf(*widget, &WidgetConfig::currency, defaultCurrencySlot());
    if (slot.period == period)
        return {};
    slot.period = period;
    configOf(*widget).currency = std::move(slot);
    return finished(FollowUp::none, Notify::none);
}

SettingResult setCurrencySpotlight(DashboardCollection& collection, QUuid widgetID,
                                   const QString& code)
{
    WidgetSpec* widget = activeWidget(collection, widgetID, WidgetKind::currency);
    if (!widget)
        return {};
    CurrencyConfig slot = slotOf(*widget, &WidgetConfig::currency, defaultCurrencySlot());
    // Brings the input to the form it is compared in: " eur " becomes "EUR".
    const QString wanted = code.trimmed().toUpper();
    const auto targets = slot.effectiveTargets();
    // An absent spotlight equals no code, so a first choice from the targets passes. A code
    // outside the effective targets is refused, and the earlier spotlight stays.
    if (std::find(targets.begin(), targets.end(), wanted) == targets.end() ||
        slot.spotlight == wanted)
        return {};
    slot.spotlight = wanted;
    configOf(*widget).currency = std::move(slot);
    return finished(FollowUp::none, Notify::none);
}

} // namespace WidgetSettings
