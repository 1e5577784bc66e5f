/*
 * Tests how a list of widgets becomes one menu summary, and how fleet widgets' own host and key
 * are adopted as the shared ones. Both services reach their data through callbacks, so the tests
 * back them with maps in memory, keyed by each widget's id or its account name. The order of the
 * widget list matters in both: it settles which weather shows and which host is adopted first. The
 * last test swaps the maps for the standard storage and reads the result back through the fleet
 * settings.
 */
#include "dashboard/WindowServices.h"

#include "FakeKeychain.h"
#include "TempHome.h"
#include "widgets/fleet/BrenitSettings.h"
#include "widgets/fleet/FleetRequest.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Each call makes a new id, so a test has to keep the returned spec to file data under it.
WidgetSpec widget(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    return WidgetSpec{QUuid::createUuid(), kind, 6, std::move(config)};
}

WeatherSnapshot weather(qint64 temp, qint64 code)
{
    WeatherSnapshot snapshot;
    snapshot.temp = temp;
    snapshot.code = code;
    return snapshot;
}

// The texts arrive already formatted and up is not derived from their sign, so a caller has to
// keep the three in agreement.
StockQuote quote(const QString& symbol, const QString& change, const QString& percent, bool up)
{
    StockQuote q;
    q.symbol = symbol;
    q.change = change;
    q.percent = percent;
    q.up = up;
    return q;
}

// What the summary may ask for, by widget id: no entry in payloads means no data yet, no entry in
// stale means the data is fresh.
struct Data {
    std::map<QUuid, WidgetPayload> payloads;
    std::map<QUuid, QDateTime> stale;

    MenuSummary summary(const std::vector<WidgetSpec>& widgets) const
    {
        return buildMenuSummary(
            widgets,
            [this](const QUuid& id) -> const WidgetPayload* {
                const auto it = payloads.find(id);
                // The pointer leads into the map's own node, so the map must not lose that entry
                // while the summary is built.
                return it == payloads.end() ? nullptr : &it->second;
            },
            [this](const QUuid& id) -> std::optional<QDateTime> {
                const auto it = stale.find(id);
                return it == stale.end() ? std::nullopt : std::optional(it->second);
            });
    }
};

} // namespace

TEST(MenuSummary, TheLastWeatherAndStocksWidgetsWin)
{
    WidgetConfig oslo;
    oslo.place = Place{QStringLiteral("Oslo"), 59.9, 10.7};
    const WidgetSpec first = widget(WidgetKind::weather);
    const WidgetSpec second = widget(WidgetKind::weather, oslo);
    const WidgetSpec stocks = widget(WidgetKind::stocks);
    const WidgetSpec empty = widget(WidgetKind::weather); // no data: passed over
    Data data;
    data.payloads[first.id] = WidgetPayload{weather(21, 0)};
    data.payloads[second.id] = WidgetPayload{weather(-3, 3)};
    data.payloads[stocks.id] = WidgetPayload{std::vector<StockQuote>{
        quote("AAPL", "+1.20", "+0.6%", true), quote("TSLA", "-4.00", "-1.9%", false)}};

    // The widget without data stands last on purpose: if position alone decided, it would blank
    // the weather. The second one wins, and its -3 with code 3 reads "-3° Overcast".
    const MenuSummary summary = data.summary({first, second, stocks, empty});
    EXPECT_EQ(summary.weather, QStringLiteral("-3° Overcast"));
    EXPECT_EQ(summary.place, QStringLiteral("Oslo"));
    ASSERT_EQ(summary.markets.size(), 2u);
    // Change and percent are joined by two spaces.
    EXPECT_EQ(summary.markets[0], (MenuSummary::Market{"AAPL", "+1.20  +0.6%", true}));
    EXPECT_EQ(summary.markets[1], (MenuSummary::Market{"TSLA", "-4.00  -1.9%", false}));
    EXPECT_FALSE(summary.stale);

    // One stale weather widget makes the whole summary stale; a place-less one is in SF.
    data.stale[first.id] = QDateTime::currentDateTimeUtc();
    // Only widgets in the list count: the second one's payload is still in the map but plays no
    // part here.
    const MenuSummary stale = data.summary({first});
    EXPECT_TRUE(stale.stale);
    EXPECT_EQ(stale.place, QStringLiteral("San Francisco"));
    EXPECT_EQ(data.summary({}), MenuSummary{});
}

namespace {

// The shared and per-widget fleet values in memory.
struct FakeStorage {
    QString host;
    // Holds the widgets' own keys and, under "shared", the adopted one.
    std::map<QString, QString> keys;
    // Counts writes, so that storing an equal value again would show too.
    int keyWrites = 0;

    // The callbacks capture this object, so it has to outlive the storage it returns and stay
    // where it is.
    BrenitCredentials::Storage storage()
    {
        BrenitCredentials::Storage s;
        s.sharedHost = [this] { return host; };
        // Trims white space only. A trailing slash has to be gone before the value gets here.
        s.setSharedHost = [this](const QString& value) { host = value.trimmed(); };
        s.key = [this](const QString& account) -> std::optional<QString> {
            const auto it = keys.find(account);
            return it == keys.end() ? std::nullopt : std::optional(it->second);
        };
        s.setKey = [this](const QString& value, const QString& account) {
            keys[account] = value;
            ++keyWrites;
        };
        return s;
    }
};

WidgetSpec fleet(WidgetKind kind, const QString& host)
{
    WidgetConfig config;
    config.brenit = BrenitConfig{host, 300, std::nullopt};
    return widget(kind, config);
}

// The map compares names exactly, so this has to match the adopted account letter for letter: the
// id without braces, in capitals, where Qt writes it in small letters.
QString account(const WidgetSpec& spec)
{
    return spec.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(BrenitCredentials, HostAndKeyComeFromTheSameWidget)
{
    // A host of spaces counts as none, so this widget is passed over although it comes first and
    // has a key.
    const WidgetSpec noHost = fleet(WidgetKind::brenit, QStringLiteral("  "));
    const WidgetSpec alpha =
        fleet(WidgetKind::brenitCounters, QStringLiteral("https://a.example/ \n"));
    const WidgetSpec beta = fleet(WidgetKind::brenitIntel, QStringLiteral("https://b.example"));
    FakeStorage store;
    store.keys[account(noHost)] = QStringLiteral("key-of-nobody");
    store.keys[account(beta)] = QStringLiteral("key-of-b");

    // alpha gives the host but has no key: b's key must not go along with a's host.
    BrenitCredentials::adoptIfNeeded({noHost, alpha, beta}, store.storage());
    EXPECT_EQ(store.host, QStringLiteral("https://a.example"));
    // Looked up with count, because the map's [] would create the entry it is testing for.
    EXPECT_FALSE(store.keys.count(QStringLiteral("shared")));

    // Later a's own key appears: it is taken, since it belongs to the shared host.
    store.keys[account(alpha)] = QStringLiteral("key-of-a");
    BrenitCredentials::adoptIfNeeded({noHost, alpha, beta}, store.storage());
    EXPECT_EQ(store.keys[QStringLiteral("shared")], QStringLiteral("key-of-a"));

    // Both set: nothing is touched again.
    const int writes = store.keyWrites;
    BrenitCredentials::adoptIfNeeded({noHost, alpha, beta}, store.storage());
    EXPECT_EQ(store.keyWrites, writes);
}

TEST(BrenitCredentials, SharedValuesAlreadySetAreKept)
{
    const WidgetSpec alpha = fleet(WidgetKind::brenit, QStringLiteral("https://a.example"));
    const WidgetSpec beta = fleet(WidgetKind::brenit, QStringLiteral("https://b.example"));
    FakeStorage store;
    // The shared host matches the second widget, so the key has to be picked by host: taking the
    // first key found would give key-of-a.
    store.host = QStringLiteral("https://b.example");
    store.keys[account(alpha)] = QStringLiteral("key-of-a");
    store.keys[account(beta)] = QStringLiteral("key-of-b");
    BrenitCredentials::adoptIfNeeded({alpha, beta}, store.storage());
    EXPECT_EQ(store.host, QStringLiteral("https://b.example"));
    EXPECT_EQ(store.keys[QStringLiteral("shared")], QStringLiteral("key-of-b"));

    // The timeline and other kinds take no part.
    FakeStorage other;
    // The host is not blank, so it can only be the widget's kind that keeps it out.
    BrenitCredentials::adoptIfNeeded({fleet(WidgetKind::brenitTimeline, QStringLiteral("h"))},
                                     other.storage());
    EXPECT_TRUE(other.host.isEmpty());
}

TEST(BrenitCredentials, HostsLoseOneTrailingSlash)
{
    // White space goes first and then one slash; the other way round, the space would hide the
    // slash.
    EXPECT_EQ(BrenitCredentials::normalizedHost(QStringLiteral("https://x/ ")),
              QStringLiteral("https://x"));
    EXPECT_EQ(BrenitCredentials::normalizedHost(QStringLiteral("https://x//")),
              QStringLiteral("https://x/"));
}

// The window adopts into the fleet settings themselves: the shared key it copies is bound to
// the shared host's server like one the editor saved.
TEST(BrenitCredentials, TheStandardStorageIsTheFleetSettings)
{
    // Both are set up before the first use of the settings, because the standard storage is not
    // handed any place to write by the test.
    TempHome home;
    FakeKeychain keychain;
    const WidgetSpec alpha = fleet(WidgetKind::brenit, QStringLiteral("https://a.example/"));
    keychain.store->put(BrenitSettings::keychainService, account(alpha), "key-of-a");
    BrenitCredentials::adoptIfNeeded({alpha}, BrenitCredentials::Storage::standard());
    EXPECT_EQ(BrenitSettings::sharedHost(), QStringLiteral("https://a.example"));
    EXPECT_EQ(BrenitSettings::sharedAPIKey(), QStringLiteral("key-of-a"));
    // The origin spells out the port, 443 for an https host that names none.
    EXPECT_EQ(
        FleetRequest::keyOrigin(BrenitSettings::keychainService, BrenitSettings::sharedAccount),
        QStringLiteral("https://a.example:443"));
}
