/*
 * Checks the currency settings, quotes, number formats and catalog against tables of inputs and
 * expected results. The JSON cases show which keys may be absent and where decoding fails. The
 * settings tests then check how base, targets and spotlight are worked out in turn, each depending
 * on the one before. The quote tests follow one period through its baseline, the change since that
 * baseline and the series drawn from it, using fixed dates so that the results do not depend on
 * the current day.
 */
#include "model/CurrencyTypes.h"
#include "TypeCaseTable.h"
#include "model/CurrencyCatalog.h"

#include <gtest/gtest.h>

namespace {

using namespace typecases;

TEST(CurrencyTypes, JsonForm)
{
    const QJsonValue snapshot = fixture("currency_snapshot.json");
    const QJsonValue settings = parse(
        R"({"base": "eur", "targets": ["usd", "GBP"], "period": "month", "spotlight": "gbp"})");
    const QJsonValue euro =
        parse(R"({"code": "EUR", "name": "Euro", "symbol": "€", "flag": "🇪🇺"})");
    // Lists may be empty but not always absent: a quote with an empty points array round-trips,
    // while one without the key fails. In the settings, targets and spotlight may be left out, but
    // base and period may not. Period names are matched by case, so "Week" is refused.
    run({
        same<CurrencySnapshot>("snapshot", snapshot),
        same<CurrencySnapshot>("snapshot without quotes", with(snapshot, "quotes", QJsonArray{})),
        missing<CurrencySnapshot>("snapshot without base", without(snapshot, "base"), "base"),
        missing<CurrencySnapshot>("snapshot without updated", without(snapshot, "updated"),
                                  "updated"),
        missing<CurrencySnapshot>("point without rate",
                                  without(snapshot, "quotes[0].points[1].rate"),
                                  "quotes[0].points[1].rate"),
        missing<CurrencySnapshot>("quote without points", without(snapshot, "quotes[1].points"),
                                  "quotes[1].points"),
        fails<CurrencySnapshot>("quotes as object", with(snapshot, "quotes", QJsonObject{}),
                                "quotes"),
        fails<CurrencySnapshot>("rate as text", with(snapshot, "quotes[1].rate", "151.37"),
                                "quotes[1].rate"),
        same<CurrencyRatePoint>("rate point", parse(R"({"date": 789955200, "rate": 0})")),
        same<CurrencyQuote>("quote", parse(R"({"code": "XYZ", "rate": 2, "points": []})")),

        same<CurrencyConfig>("settings", settings),
        same<CurrencyConfig>("settings without targets", without(settings, "targets")),
        same<CurrencyConfig>("settings without spotlight", without(settings, "spotlight")),
        same<CurrencyConfig>("settings with no targets", with(settings, "targets", QJsonArray{})),
        missing<CurrencyConfig>("settings without period", without(settings, "period"), "period"),
        missing<CurrencyConfig>("settings without base", without(settings, "base"), "base"),
        fails<CurrencyConfig>("capitalised period", with(settings, "period", "Week"), "period"),
        fails<CurrencyConfig>("targets as text", with(settings, "targets", "EUR"), "targets"),

        same<CurrencyInfo>("info", euro),
        missing<CurrencyInfo>("info without flag", without(euro, "flag"), "flag"),
    });
}

TEST(CurrencyTypes, EffectiveTargetsAndSpotlight)
{
    // Twelve known codes, none of them the base USD, so nothing but the limit of ten can shorten
    // the list. The first ten are kept in order.
    const auto twelve =
        texts({"EUR", "GBP", "JPY", "CNY", "BRL", "CAD", "AUD", "CHF", "INR", "MXN", "CZK", "DKK"});
    // Targets are cleaned up, then unknown codes, repeats and the base are dropped. If nothing is
    // left, the defaults take over, again without the base: "xyz" and "usd" on base USD leave
    // nothing and give all six defaults, while base EUR with no targets gives the five others. The
    // spotlight counts only if it is among the resulting targets; otherwise the first target is
    // used, as with CHF against EUR and GBP, which gives EUR.
    const struct {
        const char* label;
        const char* base;
        std::optional<std::vector<QString>> targets;
        std::optional<QString> spotlight;
        const char* effectiveBase;
        std::vector<QString> effectiveTargets;
        const char* effectiveSpotlight;
    } cases[] = {
        {"repeats, unknown codes and the base dropped", "  usd ",
         texts({"eur", "EUR", "xyz", "usd", "gbp"}), std::nullopt, "USD", texts({"EUR", "GBP"}),
         "EUR"},
        {"defaults without the base", "EUR", std::nullopt, std::nullopt, "EUR",
         texts({"GBP", "JPY", "CNY", "BRL", "CAD"}), "GBP"},
        {"unknown base counts as USD", "XYZ", std::nullopt, std::nullopt, "USD",
         texts({"EUR", "GBP", "JPY", "CNY", "BRL", "CAD"}), "EUR"},
        {"nothing usable left", "USD", texts({"xyz", "usd"}), std::nullopt, "USD",
         texts({"EUR", "GBP", "JPY", "CNY", "BRL", "CAD"}), "EUR"},
        {"at most ten", "USD", twelve, std::nullopt, "USD",
         std::vector<QString>(twelve.begin(), twelve.begin() + 10), "EUR"},
        {"spotlight among the targets", "USD", texts({"EUR", "GBP"}), QStringLiteral(" gbp"), "USD",
         texts({"EUR", "GBP"}), "GBP"},
        {"spotlight not a target", "USD", texts({"EUR", "GBP"}), QStringLiteral("CHF"), "USD",
         texts({"EUR", "GBP"}), "EUR"},
        {"spotlight on the base", "GBP", texts({"EUR", "USD"}), QStringLiteral("GBP"), "GBP",
         texts({"EUR", "USD"}), "EUR"},
    };
    for (const auto& c : cases) {
        CurrencyConfig config;
        config.base = QString::fromUtf8(c.base);
        config.targets = c.targets;
        config.spotlight = c.spotlight;
        EXPECT_EQ(config.effectiveBase(), QString::fromUtf8(c.effectiveBase)) << c.label;
        EXPECT_EQ(config.effectiveTargets(), c.effectiveTargets) << c.label;
        EXPECT_EQ(config.effectiveSpotlight(), QString::fromUtf8(c.effectiveSpotlight)) << c.label;
    }

    const auto stored =
        json::decode<CurrencyConfig>(json::parseBytes(R"({"base": "GBP", "period": "day"})"));
    // Keys left out of stored settings stay unset after decoding. The defaults come in when the
    // effective values are read, here without GBP because it is the base.
    EXPECT_FALSE(stored.targets);
    EXPECT_FALSE(stored.spotlight);
    EXPECT_EQ(stored.effectiveTargets(), texts({"EUR", "JPY", "CNY", "BRL", "CAD"}));

    const auto fallback = CurrencyConfig::defaultConfig();
    EXPECT_EQ(fallback.base, QStringLiteral("USD"));
    EXPECT_EQ(fallback.targets, texts({"EUR", "GBP", "JPY", "CNY", "BRL", "CAD"}));
    EXPECT_EQ(fallback.period, CurrencyPeriod::week);
    EXPECT_FALSE(fallback.spotlight);
}

// Midnight in UTC, so that a step back of a week or a month can land exactly on another point,
// whatever the time zone or clock changes of the machine running the test.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), Qt::UTC);
}

TEST(CurrencyTypes, BaselineChangeAndSeries)
{
    using P = CurrencyRatePoint;
    const P feb27{day(2025, 2, 27), 1.0};
    const P feb28{day(2025, 2, 28), 1.6};
    const P mar1{day(2025, 3, 1), 1.7};
    const P mar20{day(2025, 3, 20), 1.0};
    const P mar23{day(2025, 3, 23), 1.25};
    const P mar24{day(2025, 3, 24), 1.0};
    const P mar25{day(2025, 3, 25), 1.4};
    const P mar28{day(2025, 3, 28), 2.0};
    const P mar29{day(2025, 3, 29), 1.0};
    const P mar30{day(2025, 3, 30), 2.0};
    const P mar30zero{day(2025, 3, 30), 0.0};
    const P mar31{day(2025, 3, 31), 1.5};
    const P mar31high{day(2025, 3, 31), 2.5};
    const P mar31rate2{day(2025, 3, 31), 2.0};

    // For a day the baseline is the point before the last. For a week or month it is the newest
    // point at or before the last date minus the period, or the oldest point if all are newer. A
    // week back from 31 March is 24 March; with no point there, 23 March at 1.25 is taken, and a
    // last rate of 1.5 gives a change of 0.25, or 20 percent. The series runs from the baseline to
    // the end. A single point has no baseline, yet still forms the series.
    const struct {
        const char* label;
        std::vector<P> points;
        CurrencyPeriod period;
        std::optional<P> baseline;
        // Unset when there is no baseline and also when the baseline rate is zero, since the
        // percentage divides by it. The zero point still serves as baseline and as start of the
        // series.
        std::optional<CurrencyChange> change;
        std::vector<P> series;
    } cases[] = {
        {"no points", {}, CurrencyPeriod::day, std::nullopt, std::nullopt, {}},
        {"one point, day", {mar31}, CurrencyPeriod::day, std::nullopt, std::nullopt, {mar31}},
        {"one point, week", {mar31}, CurrencyPeriod::week, std::nullopt, std::nullopt, {mar31}},
        {"one point, month", {mar31}, CurrencyPeriod::month, std::nullopt, std::nullopt, {mar31}},
        {"day: the point before the last",
         {mar29, mar30, mar31high},
         CurrencyPeriod::day,
         mar30,
         CurrencyChange{0.5, 25},
         {mar30, mar31high}},
        {"day with two points",
         {mar30, mar31high},
         CurrencyPeriod::day,
         mar30,
         CurrencyChange{0.5, 25},
         {mar30, mar31high}},
        {"week skipping 24 March",
         {mar20, mar23, mar25, mar31},
         CurrencyPeriod::week,
         mar23,
         CurrencyChange{0.25, 20},
         {mar23, mar25, mar31}},
        {"week target on a point",
         {mar20, mar24, mar25, mar31},
         CurrencyPeriod::week,
         mar24,
         CurrencyChange{0.5, 50},
         {mar24, mar25, mar31}},
        {"week, every point newer",
         {mar28, mar31},
         CurrencyPeriod::week,
         mar28,
         CurrencyChange{-0.5, -25},
         {mar28, mar31}},
        {"month from 31 March is 28 February",
         {feb27, feb28, mar1, mar31rate2},
         CurrencyPeriod::month,
         feb28,
         CurrencyChange{0.4, 25},
         {feb28, mar1, mar31rate2}},
        {"zero baseline",
         {mar30zero, mar31},
         CurrencyPeriod::day,
         mar30zero,
         std::nullopt,
         {mar30zero, mar31}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The quote's own rate is set to 0, so the expected changes can come only from the last
        // point and the baseline, not from that field.
        const CurrencyQuote quote{QStringLiteral("EUR"), 0, c.points};
        EXPECT_EQ(quote.baseline(c.period), c.baseline);
        const auto change = quote.change(c.period);
        // Stops the test if just one side has a change, so the reads below never touch an unset
        // value.
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (change) {
            // Compared with a tolerance because rates such as 1.6 have no exact binary form, so
            // 2.0 - 1.6 is not exactly 0.4. The percentage is a hundred times larger in scale and
            // gets a wider margin.
            EXPECT_NEAR(change->absolute, c.change->absolute, 1e-12);
            EXPECT_NEAR(change->percent, c.change->percent, 1e-9);
        }
        EXPECT_EQ(quote.series(c.period), c.series);
    }

    // Leap years too: a month back from 31 March 2024 is 29 February.
    const P feb29{day(2024, 2, 29), 1.0};
    // The point on 28 February is there to catch a month step that stops at the 28th in every
    // year.
    const CurrencyQuote leap{
        QStringLiteral("EUR"), 0, {{day(2024, 2, 28), 1.0}, feb29, {day(2024, 3, 31), 2.0}}};
    EXPECT_EQ(leap.baseline(CurrencyPeriod::month), feb29);
}

TEST(CurrencyTypes, Formats)
{
    // Values below 10 get four decimals and values from 10 on get two, with commas between
    // thousands. The test is on the signed value, so every negative number counts as below 10:
    // -12345.678 keeps four decimals while 1234567.891 gets two.
    const struct {
        double value;
        const char* text;
    } rates[] = {
        {0, "0.0000"},
        {0.5, "0.5000"},
        {9.9876, "9.9876"},
        {9.99999, "10.0000"}, // the digits follow the value, not its rounded text
        {10, "10.00"},
        {151.37, "151.37"},
        {999.999, "1,000.00"},
        {1234.5, "1,234.50"},
        {1234567.891, "1,234,567.89"},
        {-1234.5, "-1,234.5000"},
        {-12345.678, "-12,345.6780"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : rates)
        EXPECT_EQ(CurrencyFormat::rate(c.value), QString::fromUtf8(c.text)) << c.value;

    // Zero and above get a plus sign, negative zero included, since it compares equal to zero.
    // Negative values get the minus sign U+2212 instead of a hyphen. The sign follows the value
    // before rounding, so -0.004 still shows a minus in front of 0.00%. Thousands are not grouped
    // here, unlike in the rates.
    const struct {
        double value;
        const char* text;
    } percents[] = {
        {0, "+0.00%"},     {-0.0, "+0.00%"},        {0.5, "+0.50%"},       {-1.25, "\u22121.25%"},
        {12.5, "+12.50%"}, {-0.004, "\u22120.00%"}, {1234.5, "+1234.50%"},
    };
    for (const auto& c : percents)
        EXPECT_EQ(CurrencyFormat::percent(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(CurrencyTypes, Catalog)
{
    const auto& currencies = CurrencyCatalog::currencies();
    ASSERT_EQ(currencies.size(), 30u);
    EXPECT_EQ(currencies.front(), (CurrencyInfo{"USD", "US Dollar", "$", QString::fromUtf8("🇺🇸")}));
    EXPECT_EQ(currencies[1],
              (CurrencyInfo{"EUR", "Euro", QString::fromUtf8("€"), QString::fromUtf8("🇪🇺")}));
    EXPECT_EQ(currencies[17], (CurrencyInfo{"ISK", QString::fromUtf8("Icelandic Króna"), "kr",
                                            QString::fromUtf8("🇮🇸")}));
    EXPECT_EQ(currencies[23], (CurrencyInfo{"PLN", QString::fromUtf8("Polish Złoty"),
                                            QString::fromUtf8("zł"), QString::fromUtf8("🇵🇱")}));
    EXPECT_EQ(currencies.back(),
              (CurrencyInfo{"ZAR", "South African Rand", "R", QString::fromUtf8("🇿🇦")}));

    const auto& codes = CurrencyCatalog::codes();
    // The loop reads both lists by the same position, so a difference in length has to end the
    // test first.
    ASSERT_EQ(codes.size(), currencies.size());
    for (std::size_t i = 0; i < currencies.size(); ++i) {
        EXPECT_EQ(codes[i], currencies[i].code);
        EXPECT_EQ(CurrencyCatalog::info(codes[i]), currencies[i]);
        // Counted in code points, because each indicator takes two UTF-16 units and the string's
        // own size would be 4.
        EXPECT_EQ(currencies[i].flag.toUcs4().size(), 2); // two regional indicators
    }
    // Lookups in the catalog trim and uppercase the code, so " thb\n" and "chf " are found. An
    // empty code finds nothing and does not fall back to USD.
    EXPECT_EQ(CurrencyCatalog::info(QStringLiteral(" thb\n"))->symbol, QString::fromUtf8("฿"));
    EXPECT_TRUE(CurrencyCatalog::contains(QStringLiteral("chf ")));
    EXPECT_FALSE(CurrencyCatalog::contains(QStringLiteral("XYZ")));
    EXPECT_FALSE(CurrencyCatalog::info(QString()));
    // Unknown codes are dropped from the effective targets, so each default has to be in the
    // catalog to be of use.
    for (const QString& code : CurrencyCatalog::defaultTargets())
        EXPECT_TRUE(CurrencyCatalog::contains(code)) << code.toStdString();
}

} // namespace
