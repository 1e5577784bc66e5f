/*
 * Checks the operations that change one widget's settings inside a dashboard collection, using a
 * collection built in memory and a fixed clock. A test builds a fixture, passes its collection and
 * a widget id to an operation, then inspects both the returned result and the collection, which is
 * modified in place. The result says whether anything changed, what the caller has to do next,
 * whom to notify and, for words and fortunes, carries a rebuilt payload. Refused calls are checked
 * by copying the whole collection beforehand and comparing it afterwards, so a stray write on
 * either board shows up. Word decks and the fortune source are passed in as callables, which lets
 * the tests see what was asked of them.
 */
#include "store/WidgetSettings.h"

#include "model/CurrencyCatalog.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

using namespace WidgetSettings;

namespace {

// An active board holding one widget of each kind asked for, and an inactive board holding
// another widget of the first kind.
struct Fixture {
    DashboardCollection collection;
    // Ids of the active board's widgets in the order they were asked for, so ids[n] and widget(n)
    // refer to the same widget.
    std::vector<QUuid> ids;
    // Id of the widget on the second board. It exists in the collection, yet operations must treat
    // it like an unknown id because its board is not the active one.
    QUuid inactive;

    // The list must hold at least one entry, because the inactive widget takes its kind from
    // widgets.front().
    explicit Fixture(std::vector<std::pair<WidgetKind, std::optional<WidgetConfig>>> widgets)
    {
        // The section is filled completely before the board is built from it. The board receives a
        // copy, so widgets added to the section later would not appear in the collection.
        DashboardSection section{QUuid::createUuid(), QStringLiteral("S"), {}};
        for (auto& [kind, config] : widgets) {
            section.widgets.push_back(WidgetSpec{QUuid::createUuid(), kind, 6, config});
            ids.push_back(section.widgets.back().id);
        }
        DashboardBoard active{QUuid::createUuid(),
                              QStringLiteral("Today"),
                              {{section}},
                              BoardKind::grid,
                              std::nullopt};
        // Shares its kind with the first active widget, so when an operation refuses this id the
        // kind cannot be the reason. That leaves the board it sits on.
        WidgetSpec other{QUuid::createUuid(), widgets.front().first, 6, std::nullopt};
        inactive = other.id;
        DashboardBoard elsewhere{QUuid::createUuid(),
                                 QStringLiteral("Other"),
                                 {{{QUuid::createUuid(), QStringLiteral("S"), {other}}}},
                                 BoardKind::grid,
                                 std::nullopt};
        // The order matters: widget() reads boards[0] as the active board, and the follow-up test
        // reads boards[1] as the untouched one.
        collection.boards = {active, elsewhere};
        collection.activeBoardID = active.id;
    }
    // Shorthand for the common case of a single widget. It delegates with a one-element list, so
    // the precondition of the main constructor is met.
    Fixture(WidgetKind kind, std::optional<WidgetConfig> config = {})
        : Fixture(std::vector<std::pair<WidgetKind, std::optional<WidgetConfig>>>{{kind, config}})
    {
    }

    QUuid id() const { return ids.front(); }
    // Looks the widget up in the collection on every call, so it shows the state after the latest
    // operation. The index is not checked and must be below ids.size().
    const WidgetSpec& widget(std::size_t index = 0) const
    {
        return collection.boards[0].layout.sections[0].widgets[index];
    }
    // Dereferences the optional without a check, so call it only for a widget that was given a
    // configuration or has since been written to.
    const WidgetConfig& config(std::size_t index = 0) const { return *widget(index).config; }
};

// Keeps order, case, spaces and duplicates exactly as written. The watchlist and currency tests
// depend on that to feed in raw text such as " btc" and to see whether it was normalised.
std::vector<QString> qs(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* text : texts)
        out.push_back(QString::fromUtf8(text));
    return out;
}

// Builds a crypto payload with one row per symbol, spelled as given. An empty list still yields a
// payload of the crypto family, just without rows, which differs from passing no payload at all.
WidgetPayload cryptoPayload(std::initializer_list<const char*> symbols)
{
    CryptoSnapshot snapshot;
    std::vector<CryptoWatchQuote> rows;
    for (const char* symbol : symbols)
        rows.push_back(CryptoWatchQuote{QString::fromUtf8(symbol), {}, 1, {}});
    snapshot.watchlist = rows;
    return WidgetPayload{snapshot};
}

// A fixed moment in UTC keeps date-based results repeatable. The word tests count on it being day
// 63 of 2025: 31 + 28 + 4.
const QDateTime now(QDate(2025, 3, 4), QTime(9, 30), QTimeZone::utc());

using Operation = std::function<SettingResult(DashboardCollection&, const QUuid&)>;

} // namespace

// ---------------------------------------------------------------- follow-ups

TEST(WidgetSettings, EachOperationFinishesItsOwnWay)
{
    const std::vector<WordEntry> deck{{QStringLiteral("hello"), {}, {}, {}, {}, {}, {}}};
    // The explicit reference return type is needed: without it the lambda would return a copy of
    // the deck, not the deck itself. The deck must therefore outlive every call made through this
    // callable.
    const WordDecks decks = [&](WordLevel) -> const std::vector<WordEntry>& { return deck; };
    const FortuneSource fortune = [](qint64, const QDateTime&) { return FortuneSnapshot{}; };
    const WidgetPayload payload = cryptoPayload({"BTC"});

    // One operation with the outcome expected from it. hasPayload is true just for the two rows
    // whose follow-up is rebuildPayload, since those operations hand back the new content
    // themselves.
    struct Row {
        const char* what;
        WidgetKind kind;
        Operation operation;
        FollowUp followUp;
        Notify notify;
        bool hasPayload;
    };
    // Each argument differs from the value in force on an unset widget, or belongs to an operation
    // that counts any call as a change. The empty history and empty task list are of the second
    // sort: storing nothing is still a write. Some lambdas capture locals by reference, so the
    // table must not leave this test.
    const Row rows[] = {
        {"updateConfig", WidgetKind::clock,
         [](auto& c, auto& id) { return updateConfig(c, id, WidgetConfig{}); },
         FollowUp::resetPayload, Notify::layoutChange, false},
        {"setYearPlaxaYear", WidgetKind::yearPlaxa,
         [](auto& c, auto& id) { return setYearPlaxaYear(c, id, 2000, 2025); },
         FollowUp::resetPayload, Notify::layoutChange, false},
        {"updateWordOfDay", WidgetKind::wordOfDay,
         [&](auto& c, auto& id) { return updateWordOfDay(c, id, {}, {}, decks, now); },
         FollowUp::rebuildPayload, Notify::dataChange, true},
        {"updateHackerNewsTab", WidgetKind::pulse,
         [](auto& c, auto& id) { return updateHackerNewsTab(c, id, HackerNewsTab::ask); },
         FollowUp::reload, Notify::dataChange, false},
        {"updateNewsTicker", WidgetKind::newsTicker,
         [](auto& c, auto& id) { return updateNewsTicker(c, id, NewsChannel::tech); },
         FollowUp::reload, Notify::dataChange, false},
        {"updateFortuneCookie", WidgetKind::fortuneCookie,
         [&](auto& c, auto& id) { return updateFortuneCookie(c, id, 3, fortune, now); },
         FollowUp::rebuildPayload, Notify::dataChange, true},
        {"persistTimer", WidgetKind::timer,
         [](auto& c, auto& id) { return persistTimer(c, id, TimerConfig{}); }, FollowUp::none,
         Notify::none, false},
        {"persistGeoIPHistory", WidgetKind::geoIP,
         [](auto& c, auto& id) { return persistGeoIPHistory(c, id, {}); }, FollowUp::none,
         Notify::none, false},
        {"persistTasks", WidgetKind::tasks,
         [](auto& c, auto& id) { return persistTasks(c, id, {}); }, FollowUp::none, Notify::none,
         false},
        {"setStockRange", WidgetKind::stocks,
         [](auto& c, auto& id) { return setStockRange(c, id, StockRange::week); }, FollowUp::reload,
         Notify::none, false},
        {"selectCryptoSymbol", WidgetKind::crypto,
         [&](auto& c, auto& id) { return selectCryptoSymbol(c, id, "BTC", &payload); },
         FollowUp::reload, Notify::layoutChange, false},
        {"setCryptoRange", WidgetKind::crypto,
         [&](auto& c, auto& id) { return setCryptoRange(c, id, CryptoRange::day, &payload); },
         FollowUp::reload, Notify::none, false},
        {"setCurrencyPeriod", WidgetKind::currency,
         [](auto& c, auto& id) { return setCurrencyPeriod(c, id, CurrencyPeriod::month); },
         FollowUp::none, Notify::none, false},
        {"setCurrencySpotlight", WidgetKind::currency,
         [](auto& c, auto& id) { return setCurrencySpotlight(c, id, "JPY"); }, FollowUp::none,
         Notify::none, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture per row keeps one operation's writes from turning the next one into a
        // no-op.
        Fixture fixture(row.kind);
        const DashboardBoard otherBefore = fixture.collection.boards[1];

        const SettingResult result = row.operation(fixture.collection, fixture.id());
        EXPECT_TRUE(result.changed);
        EXPECT_EQ(result.followUp, row.followUp);
        EXPECT_EQ(result.notify, row.notify);
        EXPECT_EQ(result.payload.has_value(), row.hasPayload);
        // A widget without settings now holds at least the slot written.
        EXPECT_TRUE(fixture.widget().config);

        // The same widget kind on an inactive board, and an id that names nothing.
        for (const QUuid& id : {fixture.inactive, QUuid::createUuid()}) {
            // Copied afresh for each id, after the valid write above, so the comparison isolates
            // the refused call.
            const DashboardCollection before = fixture.collection;
            EXPECT_FALSE(row.operation(fixture.collection, id).changed);
            EXPECT_EQ(fixture.collection, before);
        }
        // Compared with the copy made before the first call, so this covers the accepted write as
        // well as the two refused ones.
        EXPECT_EQ(fixture.collection.boards[1], otherBefore);
    }
}

// These operations check the widget's kind as well as its id. The id used here is valid and on the
// active board, so the mismatch with the weather widget is the sole reason to refuse.
TEST(WidgetSettings, KindBoundOperationsIgnoreOtherKinds)
{
    const std::vector<WordEntry> deck{{QStringLiteral("hello"), {}, {}, {}, {}, {}, {}}};
    const WordDecks decks = [&](WordLevel) -> const std::vector<WordEntry>& { return deck; };
    const FortuneSource fortune = [](qint64, const QDateTime&) { return FortuneSnapshot{}; };
    // The arguments would be accepted on a matching widget. The Hacker News, news ticker, timer,
    // history and task operations are absent because they write their slot whatever the kind, as
    // later tests rely on.
    const std::pair<const char*, Operation> operations[] = {
        {"setYearPlaxaYear", [](auto& c, auto& id) { return setYearPlaxaYear(c, id, 2000, 2025); }},
        {"setStockRange", [](auto& c, auto& id) { return setStockRange(c, id, StockRange::week); }},
        {"setCryptoRange",
         [](auto& c, auto& id) { return setCryptoRange(c, id, CryptoRange::day, nullptr); }},
        {"setCurrencyPeriod",
         [](auto& c, auto& id) { return setCurrencyPeriod(c, id, CurrencyPeriod::month); }},
        {"setCurrencySpotlight",
         [](auto& c, auto& id) { return setCurrencySpotlight(c, id, "JPY"); }},
        // A payload of another family would take the place of the widget's own.
        {"updateWordOfDay",
         [&](auto& c, auto& id) { return updateWordOfDay(c, id, {}, {}, decks, now); }},
        {"updateFortuneCookie",
         [&](auto& c, auto& id) { return updateFortuneCookie(c, id, 1, fortune, now); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        Fixture fixture(WidgetKind::weather);
        const DashboardCollection before = fixture.collection;
        EXPECT_FALSE(operation(fixture.collection, fixture.id()).changed);
        // Equality of the whole collection also proves that no empty configuration was created on
        // the weather widget before the call was refused.
        EXPECT_EQ(fixture.collection, before);
    }
}

// Setting what is already in effect must report no change, whether the value is stored or comes
// from a default. The refused spotlight currencies are checked here too, as they also leave the
// collection alone.
TEST(WidgetSettings, AValueAlreadyInForceChangesNothing)
{
    // One configuration serves all the "stored" rows, since each operation compares against its
    // own slot and ignores the others.
    WidgetConfig stored;
    stored.hackerNews = HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::show};
    stored.newsTicker = NewsTickerConfig{NewsChannel::world, 30, false};
    stored.stockChart = StockChartConfig{StockChartStyle::line, StockRange::month};
    // A week is normally paired with hourly candles, but this slot holds fourHours. The row that
    // sets the week again expects no change, so the range alone decides and the interval is not
    // paired anew.
    stored.crypto =
        CryptoConfig{QStringLiteral("ETH"), {}, CryptoRange::week, CryptoInterval::fourHours};
    stored.currency =
        CurrencyConfig{QStringLiteral("USD"), {}, CurrencyPeriod::day, QStringLiteral("GBP")};

    struct Row {
        const char* what;
        WidgetKind kind;
        std::optional<WidgetConfig> config;
        Operation operation;
    };
    // The spotlight rows cover three cases: " gbp" is trimmed and upper-cased to the stored GBP,
    // CHF is not among the default targets, and USD is the default base, which cannot be its own
    // spotlight.
    const Row rows[] = {
        // The effective defaults count as current for absent slots.
        {"tab front by default",
         WidgetKind::pulse,
         {},
         [](auto& c, auto& id) { return updateHackerNewsTab(c, id, HackerNewsTab::front); }},
        {"channel all by default",
         WidgetKind::newsTicker,
         {},
         [](auto& c, auto& id) { return updateNewsTicker(c, id, NewsChannel::all); }},
        {"stock range day by default",
         WidgetKind::stocks,
         {},
         [](auto& c, auto& id) { return setStockRange(c, id, StockRange::day); }},
        {"crypto range twelve hours by default",
         WidgetKind::crypto,
         {},
         [](auto& c, auto& id) {
             return setCryptoRange(c, id, CryptoRange::twelveHours, nullptr);
         }},
        {"currency period week by default",
         WidgetKind::currency,
         {},
         [](auto& c, auto& id) { return setCurrencyPeriod(c, id, CurrencyPeriod::week); }},
        {"stored tab", WidgetKind::pulse, stored,
         [](auto& c, auto& id) { return updateHackerNewsTab(c, id, HackerNewsTab::show); }},
        {"stored channel", WidgetKind::newsTicker, stored,
         [](auto& c, auto& id) { return updateNewsTicker(c, id, NewsChannel::world); }},
        {"stored stock range", WidgetKind::stocks, stored,
         [](auto& c, auto& id) { return setStockRange(c, id, StockRange::month); }},
        {"stored crypto range", WidgetKind::crypto, stored,
         [](auto& c, auto& id) { return setCryptoRange(c, id, CryptoRange::week, nullptr); }},
        {"stored currency period", WidgetKind::currency, stored,
         [](auto& c, auto& id) { return setCurrencyPeriod(c, id, CurrencyPeriod::day); }},
        {"stored spotlight", WidgetKind::currency, stored,
         [](auto& c, auto& id) { return setCurrencySpotlight(c, id, " gbp"); }},
        {"spotlight outside the targets",
         WidgetKind::currency,
         {},
         [](auto& c, auto& id) { return setCurrencySpotlight(c, id, "CHF"); }},
        {"spotlight on the base",
         WidgetKind::currency,
         {},
         [](auto& c, auto& id) { return setCurrencySpotlight(c, id, "USD"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture fixture(row.kind, row.config);
        const DashboardCollection before = fixture.collection;
        EXPECT_FALSE(row.operation(fixture.collection, fixture.id()).changed);
        // For rows without a configuration this also demands that the slot stays absent. Writing
        // the default into it would look harmless to a reader but would make the collections
        // differ.
        EXPECT_EQ(fixture.collection, before);
    }
}

// ---------------------------------------------------------------- slots and their defaults

TEST(WidgetSettings, WrittenSlotsTakeTheFamilyDefaults)
{
    // All widgets share one board, so each write must also find the right one by id. There are two
    // currency widgets because period and spotlight each need an untouched slot to show the
    // other's default.
    Fixture fixture({{WidgetKind::pulse, {}},
                     {WidgetKind::newsTicker, {}},
                     {WidgetKind::stocks, {}},
                     {WidgetKind::crypto, {}},
                     {WidgetKind::currency, {}},
                     {WidgetKind::currency, {}},
                     {WidgetKind::geoIP, {}}});
    auto& c = fixture.collection;
    const auto& id = fixture.ids;

    updateHackerNewsTab(c, id[0], HackerNewsTab::best);
    EXPECT_EQ(fixture.config(0).hackerNews,
              (HackerNewsConfig{HackerNewsStyle::phosphor, HackerNewsTab::best}));

    updateNewsTicker(c, id[1], NewsChannel::science);
    EXPECT_EQ(fixture.config(1).newsTicker, (NewsTickerConfig{NewsChannel::science, 120, true}));

    setStockRange(c, id[2], StockRange::year);
    EXPECT_EQ(fixture.config(2).stockChart,
              (StockChartConfig{StockChartStyle::candlestick, StockRange::year}));

    // Choosing the month also sets its paired interval, fourHours. With no payload to take coins
    // from, the watchlist stays absent instead of becoming an empty list.
    setCryptoRange(c, id[3], CryptoRange::month, nullptr);
    EXPECT_EQ(fixture.config(3).crypto,
              (CryptoConfig{QStringLiteral("BTC"), std::nullopt, CryptoRange::month,
                            CryptoInterval::fourHours}));

    setCurrencyPeriod(c, id[4], CurrencyPeriod::day);
    EXPECT_EQ(fixture.config(4).currency,
              (CurrencyConfig{QStringLiteral("USD"), CurrencyCatalog::defaultTargets(),
                              CurrencyPeriod::day, std::nullopt}));

    // The space and the line break are trimmed and the code is upper-cased before it is looked up
    // among the targets, so " gbp\n" is stored as GBP.
    setCurrencySpotlight(c, id[5], QStringLiteral(" gbp\n"));
    EXPECT_EQ(fixture.config(5).currency,
              (CurrencyConfig{QStringLiteral("USD"), CurrencyCatalog::defaultTargets(),
                              CurrencyPeriod::week, QStringLiteral("GBP")}));

    // Twelve entries named 0 to 11 exceed the limit of eight. Entries 0 to 7 are kept and 8 to 11
    // dropped, so callers must put the entries they want to keep at the front.
    std::vector<GeoIPHistoryEntry> history;
    for (int i = 0; i < 12; ++i)
        history.push_back({QString::number(i), {}, now});
    persistGeoIPHistory(c, id[6], history);
    const GeoIPConfig& geo = *fixture.config(6).geoIP;
    EXPECT_TRUE(geo.showsMap);
    EXPECT_TRUE(geo.remembersHistory);
    EXPECT_EQ(geo.history, std::vector<GeoIPHistoryEntry>(history.begin(), history.begin() + 8));
}

// The counterpart of the defaults test: when a slot already exists, an operation changes its own
// field and leaves the rest of the slot, and the other slots, as they were.
TEST(WidgetSettings, WrittenSlotsKeepTheirOtherFields)
{
    // The values differ from the defaults wherever that matters, such as 30 and false for the
    // ticker instead of 120 and true. A slot rebuilt from defaults would therefore be noticed.
    WidgetConfig stored;
    stored.place = Place{QStringLiteral("Oslo"), 59.9, 10.7};
    stored.hackerNews = HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::show};
    stored.newsTicker = NewsTickerConfig{NewsChannel::world, 30, false};
    stored.stockChart = StockChartConfig{StockChartStyle::line, StockRange::month};
    stored.currency = CurrencyConfig{QStringLiteral("EUR"), qs({"usd", "GBP"}), CurrencyPeriod::day,
                                     std::nullopt};
    stored.geoIP = GeoIPConfig{false, false, {}};
    stored.fortune = FortuneCookieConfig{false, 7};

    Fixture fixture(WidgetKind::pulse, stored);
    auto& c = fixture.collection;
    const QUuid id = fixture.id();
    // The slots are written whatever the kind, except where an operation is bound to one.
    updateHackerNewsTab(c, id, HackerNewsTab::new_);
    updateNewsTicker(c, id, NewsChannel::design);
    // The stored slot has remembersHistory set to false, yet the entry is expected to be saved.
    // The operation does not consult that switch, so a caller that wants to honour it must do so
    // before calling.
    persistGeoIPHistory(c, id, {{QStringLiteral("1.1.1.1"), {}, now}});
    persistTasks(c, id, {{QUuid::createUuid(), QStringLiteral("Milk"), true}});

    const WidgetConfig& config = fixture.config();
    EXPECT_EQ(config.place, stored.place);
    EXPECT_EQ(config.hackerNews, (HackerNewsConfig{HackerNewsStyle::bbs, HackerNewsTab::new_}));
    EXPECT_EQ(config.newsTicker, (NewsTickerConfig{NewsChannel::design, 30, false}));
    EXPECT_FALSE(config.geoIP->showsMap);
    EXPECT_FALSE(config.geoIP->remembersHistory);
    EXPECT_EQ(config.geoIP->history.size(), 1u);
    ASSERT_TRUE(config.taskList);
    EXPECT_EQ(config.taskList->tasks.size(), 1u);
    EXPECT_EQ(config.fortune, stored.fortune);

    // A separate widget is needed because the spotlight and period operations are bound to the
    // currency kind. The input "usd" matches the stored target "usd" and is saved as USD, while
    // the target list keeps its own spelling. USD is allowed here because the base is EUR.
    Fixture currency(WidgetKind::currency, stored);
    EXPECT_TRUE(setCurrencySpotlight(currency.collection, currency.id(), "usd").changed);
    EXPECT_EQ(currency.config().currency,
              (CurrencyConfig{QStringLiteral("EUR"), qs({"usd", "GBP"}), CurrencyPeriod::day,
                              QStringLiteral("USD")}));
    // Run on the same fixture as the spotlight call, so it shows that a later period change keeps
    // the spotlight just chosen.
    EXPECT_TRUE(
        setCurrencyPeriod(currency.collection, currency.id(), CurrencyPeriod::month).changed);
    EXPECT_EQ(currency.config().currency->spotlight, QStringLiteral("USD"));
    EXPECT_EQ(currency.config().currency->targets, qs({"usd", "GBP"}));

    Fixture stocks(WidgetKind::stocks, stored);
    setStockRange(stocks.collection, stocks.id(), StockRange::hour);
    EXPECT_EQ(stocks.config().stockChart,
              (StockChartConfig{StockChartStyle::line, StockRange::hour}));
}

TEST(WidgetSettings, UpdateConfigReplacesTheWholeConfiguration)
{
    // The stored symbols are missing from the new configuration, so equality with it afterwards
    // proves replacement. A merge would have kept AAPL.
    WidgetConfig stored;
    stored.symbols = qs({"AAPL"});
    Fixture fixture(WidgetKind::stocks, stored);
    WidgetConfig next;
    next.stockChart = StockChartConfig::defaultConfig();

    EXPECT_TRUE(updateConfig(fixture.collection, fixture.id(), next).changed);
    EXPECT_EQ(fixture.config(), next);
    // The same configuration again still resets the widget.
    const SettingResult again = updateConfig(fixture.collection, fixture.id(), next);
    EXPECT_TRUE(again.changed);
    EXPECT_EQ(again.followUp, FollowUp::resetPayload);
}

// Neither operation adjusts its input. The tasks are written to a timer widget, which works
// because persistTasks is not bound to a kind.
TEST(WidgetSettings, TimerAndTasksAreStoredAsGiven)
{
    Fixture fixture(WidgetKind::timer);
    const TimerConfig timer{600, now.addSecs(600), std::nullopt, false};
    persistTimer(fixture.collection, fixture.id(), timer);
    EXPECT_EQ(fixture.config().timer, timer);

    const std::vector<TodoItem> tasks{{QUuid::createUuid(), QStringLiteral("A"), false},
                                      {QUuid::createUuid(), QStringLiteral("B"), true}};
    persistTasks(fixture.collection, fixture.id(), tasks);
    EXPECT_EQ(fixture.config().taskList, TaskListConfig{tasks});
    // Clearing the list leaves a task slot that is present and empty. An absent slot would not
    // compare equal to TaskListConfig{}.
    persistTasks(fixture.collection, fixture.id(), {});
    EXPECT_EQ(fixture.config().taskList, TaskListConfig{});
}

// ---------------------------------------------------------------- year

TEST(WidgetSettings, YearIsKeptWithin1940AndTheCurrentYear)
{
    struct Row {
        qint64 year;
        qint64 stored;
    };
    // Years are clamped to the nearest bound, not rejected: 1900 and 1939 become 1940, 2026 and
    // 9999 become 2025. Both bounds themselves pass unchanged.
    const Row rows[] = {{1900, 1940}, {1939, 1940}, {1940, 1940}, {1999, 1999},
                        {2025, 2025}, {2026, 2025}, {9999, 2025}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.year);
        WidgetConfig stored;
        // A neighbouring setting that must survive the write of the year.
        stored.compareWithPreviousYear = true;
        Fixture fixture(WidgetKind::yearPlaxa, stored);
        // The current year is an argument, not read from the system clock, so the upper bound of
        // 2025 holds whenever the test runs.
        const SettingResult result =
            setYearPlaxaYear(fixture.collection, fixture.id(), row.year, 2025);
        EXPECT_TRUE(result.changed);
        EXPECT_EQ(fixture.config().yearPlaxaYear, row.stored);
        EXPECT_EQ(fixture.config().compareWithPreviousYear, true);
    }
    // The year already stored still resets the widget.
    WidgetConfig stored;
    stored.yearPlaxaYear = 2001;
    Fixture fixture(WidgetKind::yearPlaxa, stored);
    EXPECT_EQ(setYearPlaxaYear(fixture.collection, fixture.id(), 2001, 2025).followUp,
              FollowUp::resetPayload);
}

// ---------------------------------------------------------------- crypto

TEST(WidgetSettings, CryptoSymbolIsNormalisedAndLeadsTheWatchlist)
{
    // Ten coins is the longest list kept. Adding PEPE in front pushes out the last one, AVAX,
    // while choosing "sol" leaves all ten in their order.
    const auto ten = qs({"BTC", "ETH", "SOL", "XRP", "DOGE", "ADA", "DOT", "LTC", "LINK", "AVAX"});
    struct Row {
        const char* what;
        std::optional<std::vector<QString>> watchlist;
        std::optional<WidgetPayload> payload;
        const char* symbol;
        const char* expectedSymbol;
        std::vector<QString> expectedList;
    };
    // Text is trimmed, upper-cased and stripped of its quote currency: "eth-usd" becomes ETH, and
    // a blank becomes BTC. The stored list gets the same treatment and loses duplicates, so
    // "eth/usd", "ETH", " btc" ends as ETH, BTC. If the list is absent or empty the payload's rows
    // are used, provided the payload is of the crypto family.
    const Row rows[] = {
        {"typed pair", qs({"BTC"}), {}, "eth-usd", "ETH", qs({"ETH", "BTC"})},
        {"blank", qs({"ETH"}), {}, "  ", "BTC", qs({"BTC", "ETH"})},
        {"new coin among ten",
         ten,
         {},
         "PEPE",
         "PEPE",
         qs({"PEPE", "BTC", "ETH", "SOL", "XRP", "DOGE", "ADA", "DOT", "LTC", "LINK"})},
        {"coin on the list", ten, {}, "sol", "SOL", ten},
        {"the same coin", qs({"BTC", "ETH"}), {}, "BTC", "BTC", qs({"BTC", "ETH"})},
        {"stored list normalised",
         qs({"eth/usd", "ETH", " btc"}),
         {},
         "ETH",
         "ETH",
         qs({"ETH", "BTC"})},
        {"no list, payload rows",
         {},
         cryptoPayload({"BTC", "eth", "SOL"}),
         "XRP",
         "XRP",
         qs({"XRP", "BTC", "ETH", "SOL"})},
        {"empty list, payload rows", std::vector<QString>{}, cryptoPayload({"SOL"}), "SOL", "SOL",
         qs({"SOL"})},
        {"stored list wins over the payload", qs({"ADA"}), cryptoPayload({"SOL"}), "ADA", "ADA",
         qs({"ADA"})},
        {"payload of another family",
         {},
         WidgetPayload{CurrencySnapshot{}},
         "ETH",
         "ETH",
         qs({"ETH"})},
        {"nothing to start from", {}, {}, "ETH", "ETH", qs({"ETH"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WidgetConfig stored;
        // The week with fourHours is deliberately not the usual pair, which would be hourly. Since
        // both values are expected back unchanged, this also shows that choosing a coin does not
        // touch range or interval.
        stored.crypto = CryptoConfig{QStringLiteral("BTC"), row.watchlist, CryptoRange::week,
                                     CryptoInterval::fourHours};
        Fixture fixture(WidgetKind::crypto, stored);
        const SettingResult result =
            selectCryptoSymbol(fixture.collection, fixture.id(), QString::fromUtf8(row.symbol),
                               row.payload ? &*row.payload : nullptr);
        // Holds even for the row that picks BTC while BTC is stored: unlike the range, choosing
        // the same coin still counts as a change.
        EXPECT_TRUE(result.changed);
        EXPECT_EQ(fixture.config().crypto,
                  (CryptoConfig{QString::fromUtf8(row.expectedSymbol), row.expectedList,
                                CryptoRange::week, CryptoInterval::fourHours}));
    }
}

// With neither a slot nor a payload there is no earlier list to extend, so the watchlist consists
// of the chosen coin alone.
TEST(WidgetSettings, CryptoSymbolWithoutSlotTakesTheDefaultRange)
{
    Fixture fixture(WidgetKind::crypto);
    selectCryptoSymbol(fixture.collection, fixture.id(), QStringLiteral("eth"), nullptr);
    EXPECT_EQ(fixture.config().crypto,
              (CryptoConfig{QStringLiteral("ETH"), qs({"ETH"}), CryptoRange::twelveHours,
                            CryptoInterval::fiveMinutes}));
}

TEST(WidgetSettings, CryptoRangePairsTheIntervalAndPinsTheCoinsShown)
{
    // The interval that goes with each range. Longer ranges use coarser steps, and setCryptoRange
    // is expected to store the matching one along with the range.
    const std::pair<CryptoRange, CryptoInterval> pairs[] = {
        {CryptoRange::hour, CryptoInterval::minute},
        {CryptoRange::twelveHours, CryptoInterval::fiveMinutes},
        {CryptoRange::day, CryptoInterval::fifteenMinutes},
        {CryptoRange::week, CryptoInterval::hour},
        {CryptoRange::month, CryptoInterval::fourHours},
        {CryptoRange::year, CryptoInterval::day},
    };
    for (const auto& [range, interval] : pairs)
        EXPECT_EQ(pairedInterval(range), interval);

    struct Row {
        const char* what;
        std::optional<std::vector<QString>> watchlist;
        std::optional<WidgetPayload> payload;
        std::optional<std::vector<QString>> expected;
    };
    // A stored list wins over the payload and keeps its spelling, so "ltc" stays in lower case,
    // unlike when a coin is chosen. An empty stored list stays empty and an absent one stays
    // absent when there are no rows, so the two states must not be merged.
    const Row rows[] = {
        // Taken from the payload as they are: not normalised, not cut.
        {"five coins in the payload",
         {},
         cryptoPayload({"BTC", "eth", "SOL", "XRP", "ADA"}),
         qs({"BTC", "eth", "SOL", "XRP", "ADA"})},
        {"stored list", qs({"ltc"}), cryptoPayload({"BTC"}), qs({"ltc"})},
        {"empty list, no payload", std::vector<QString>{}, {}, std::vector<QString>{}},
        {"no list, no rows", {}, cryptoPayload({}), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WidgetConfig stored;
        // The stored day with an hourly interval is not a standard pair. After the change to a
        // month the interval must be fourHours, so it is derived from the new range and the old
        // one is not carried over.
        stored.crypto = CryptoConfig{QStringLiteral("SOL"), row.watchlist, CryptoRange::day,
                                     CryptoInterval::hour};
        Fixture fixture(WidgetKind::crypto, stored);
        EXPECT_TRUE(setCryptoRange(fixture.collection, fixture.id(), CryptoRange::month,
                                   row.payload ? &*row.payload : nullptr)
                        .changed);
        EXPECT_EQ(fixture.config().crypto,
                  (CryptoConfig{QStringLiteral("SOL"), row.expected, CryptoRange::month,
                                CryptoInterval::fourHours}));
    }
}

// ---------------------------------------------------------------- rebuilt payloads

namespace {

// Builds a complete dictionary entry in which just the word and its translations vary. The single
// synonym "term" is what the snapshot check below looks for.
WordEntry entry(const char* word, std::map<WordLanguage, QString> translations = {})
{
    return WordEntry{QString::fromUtf8(word),          QStringLiteral("/w/"),
                     QStringLiteral("noun"),           QStringLiteral("A word."),
                     QStringLiteral("A word in use."), qs({"term"}),
                     std::move(translations)};
}

} // namespace

TEST(WidgetSettings, WordOfDayPicksTheDaysWordOfTheConfiguredDeck)
{
    // 4 March 2025 is day 63; (63 - 1 + 2025 + offset) mod 7 = (2087 + offset) mod 7 = 1 + offset.
    std::vector<WordEntry> advanced;
    // Each word is named after its position in the deck, so a wrong index can be read straight
    // from a failure message. The French text is derived from the word to show that both come from
    // the same entry.
    for (const char* word : {"zero", "one", "two", "three", "four", "five", "six"})
        advanced.push_back(entry(word, {{WordLanguage::french, QStringLiteral("fr-") + word}}));
    const std::vector<WordEntry> beginner{entry("only")};
    // Records the level of every deck requested. This shows that the deck follows the configured
    // level, and not merely that the right word came out.
    std::vector<WordLevel> asked;
    const WordDecks decks = [&](WordLevel level) -> const std::vector<WordEntry>& {
        asked.push_back(level);
        return level == WordLevel::advanced ? advanced : beginner;
    };

    // A missing language or offset means the stored one is kept. storedOffset is what the slot
    // must hold afterwards, and dayNumber is the word's position counted from one.
    struct Row {
        const char* what;
        std::optional<WordLanguage> language;
        std::optional<qint64> offset;
        qint64 storedOffset;
        const char* word;
        qint64 dayNumber;
        const char* translation;
    };
    // With the stored offset 2 the index is 1 + 2 = 3, giving "three" as number 4. Offset 12 gives
    // 13 mod 7 = 6, and offset -2 gives 2085 mod 7 = 6, so both show "six". The slot keeps 12 and
    // -2 as given. A language without a translation shows a dash.
    const Row rows[] = {
        {"stored settings", {}, {}, 2, "three", 4, "fr-three"},
        {"another word", {}, 3, 3, "four", 5, "fr-four"},
        {"offset past the deck", {}, 12, 12, "six", 7, "fr-six"},
        {"negative offset", {}, -2, -2, "six", 7, "fr-six"},
        {"language without translation", WordLanguage::spanish, {}, 2, "three", 4, "\u2014"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WidgetConfig stored;
        // The three flags differ from the defaults as a group, so the comparison at the end of the
        // loop shows that they are carried over when language or offset changes.
        stored.wordOfDay =
            WordOfDayConfig{WordLanguage::french, WordLevel::advanced, true, false, true, 2};
        Fixture fixture(WidgetKind::wordOfDay, stored);
        const SettingResult result =
            updateWordOfDay(fixture.collection, fixture.id(), row.language, row.offset, decks, now);
        ASSERT_TRUE(result.changed);
        ASSERT_TRUE(result.payload);
        const auto* snapshot = std::get_if<WordOfDaySnapshot>(&result.payload->value);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->word, QString::fromUtf8(row.word));
        EXPECT_EQ(snapshot->dayNumber, row.dayNumber);
        EXPECT_EQ(snapshot->totalWords, 7);
        EXPECT_EQ(snapshot->translation, QString::fromUtf8(row.translation));
        EXPECT_EQ(snapshot->language, row.language.value_or(WordLanguage::french));
        EXPECT_EQ(snapshot->level, WordLevel::advanced);
        EXPECT_EQ(snapshot->date, now);
        EXPECT_EQ(snapshot->updated, now);
        EXPECT_EQ(snapshot->synonyms, qs({"term"}));
        EXPECT_EQ(fixture.config().wordOfDay,
                  (WordOfDayConfig{row.language.value_or(WordLanguage::french), WordLevel::advanced,
                                   true, false, true, row.storedOffset}));
    }
    // Must come before the next update, which appends the beginner level to the same record.
    EXPECT_EQ(asked.back(), WordLevel::advanced);

    // Without a slot: the defaults, the beginner deck, German.
    Fixture plain(WidgetKind::wordOfDay);
    // The deck has one word, so the remainder is 0 for any offset and "only" is chosen. The offset
    // 5 is still stored unreduced.
    const SettingResult result =
        updateWordOfDay(plain.collection, plain.id(), std::nullopt, 5, decks, now);
    EXPECT_EQ(asked.back(), WordLevel::beginner);
    EXPECT_EQ(plain.config().wordOfDay,
              (WordOfDayConfig{WordLanguage::german, WordLevel::beginner, false, true, true, 5}));
    EXPECT_EQ(std::get<WordOfDaySnapshot>(result.payload->value).word, QStringLiteral("only"));
}

// The day is taken from the date as written in the QDateTime's own time zone. Converting to UTC
// first would give both calls the same word.
TEST(WidgetSettings, WordOfDayFollowsTheDateOfItsOwnTimeZone)
{
    std::vector<WordEntry> deck;
    for (const char* word : {"a", "b", "c", "d"})
        deck.push_back(entry(word));
    const WordOfDayConfig config;
    // 23:30 UTC on 31 December is already 1 January in Tokyo: day 1 of 2026 against day 365
    // of 2025.
    const QDateTime utc(QDate(2025, 12, 31), QTime(23, 30), QTimeZone::utc());
    const auto late = wordOfDaySnapshot(deck, config, utc);
    // The same instant, expressed nine hours ahead. The late call gives (364 + 2025) mod 4 + 1 = 2
    // and this one (0 + 2026) mod 4 + 1 = 3, so mixing up the zones cannot go unnoticed.
    const auto early = wordOfDaySnapshot(deck, config, utc.toTimeZone(QTimeZone("Asia/Tokyo")));
    ASSERT_TRUE(late && early);
    EXPECT_EQ(late->dayNumber, (364 + 2025) % 4 + 1);
    EXPECT_EQ(early->dayNumber, (0 + 2026) % 4 + 1);
    // An empty deck has no word to offer, and a remainder by its size would be a division by zero,
    // so the result is empty.
    EXPECT_FALSE(wordOfDaySnapshot({}, config, utc));
}

// Without a word there is no payload to show, so the new language and offset must not be stored
// either. The update is all or nothing.
TEST(WidgetSettings, AnEmptyWordDeckChangesNothing)
{
    const std::vector<WordEntry> none;
    Fixture fixture(WidgetKind::wordOfDay);
    const DashboardCollection before = fixture.collection;
    EXPECT_FALSE(updateWordOfDay(
                     fixture.collection, fixture.id(), WordLanguage::french, 1,
                     [&](WordLevel) -> const std::vector<WordEntry>& { return none; }, now)
                     .changed);
    EXPECT_EQ(fixture.collection, before);
}

// The slot keeps the offset as given, while the fortune source is asked for its remainder within 0
// to 59.
TEST(WidgetSettings, FortuneStoresTheOffsetAndShowsItReduced)
{
    struct Row {
        qint64 offset;
        qint64 shown;
    };
    // Negative offsets wrap upwards. In C++ both -1 % 60 and -121 % 60 are -1, so the remainder
    // has to be lifted by 60 to reach the expected 59.
    const Row rows[] = {{-1, 59}, {0, 0}, {59, 59}, {60, 0}, {61, 1}, {-121, 59}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        std::vector<std::pair<qint64, QDateTime>> calls;
        // Notes every call and returns the offset plus one as the number, so the payload can be
        // traced to the argument: offset 61 is asked for as 1 and comes back as number 2.
        const FortuneSource fortune = [&](qint64 offset, const QDateTime& date) {
            calls.emplace_back(offset, date);
            FortuneSnapshot snapshot;
            snapshot.number = offset + 1;
            return snapshot;
        };
        Fixture fixture(WidgetKind::fortuneCookie);
        const SettingResult result =
            updateFortuneCookie(fixture.collection, fixture.id(), row.offset, fortune, now);
        ASSERT_TRUE(result.changed);
        EXPECT_EQ(fixture.config().fortune, (FortuneCookieConfig{true, row.offset}));
        // The source must be asked exactly once. A fatal check is used because the lines below
        // index the first call.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, row.shown);
        EXPECT_EQ(calls[0].second, now);
        ASSERT_TRUE(result.payload);
        EXPECT_EQ(std::get<FortuneSnapshot>(result.payload->value).number, row.shown + 1);
    }
    // Lucky numbers switched off stay off.
    WidgetConfig stored;
    // Starts from false because true is the default, so the final check would fail if the slot
    // were rebuilt from defaults when the offset moves from 4 to 5.
    stored.fortune = FortuneCookieConfig{false, 4};
    Fixture fixture(WidgetKind::fortuneCookie, stored);
    updateFortuneCookie(
        fixture.collection, fixture.id(), 5,
        [](qint64, const QDateTime&) { return FortuneSnapshot{}; }, now);
    EXPECT_EQ(fixture.config().fortune, (FortuneCookieConfig{false, 5}));
}
