/*
 * Checks font choice, text sizes, tile heights, weather labels and flag drawing against tables of
 * expected values. The tests on LookTest write a raw setting through storeOffset or storeFont,
 * then ask Typography, Fonts, FontPreset or TileMetrics for a result, which must follow the
 * setting at once. Two pieces of state steer those results: the stored settings and the offset
 * override held by Typography. Since an override wins over the stored offset, a test that sets one
 * has to clear it before it relies on the stored value again. The weather code test uses neither,
 * so it needs no fixture.
 */
#include "look/Typography.h"
#include "look/Fonts.h"
#include "look/TileMetrics.h"
#include "model/StockTypes.h"
#include "platform/FontPreset.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "tiles/WeatherCode.h"

#include "TempHome.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QJsonValue>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Takes a QJsonValue rather than an int so that a case table can hold an undefined value beside
// numbers. No range check happens here, which lets a test store 5 or -1 and watch the reader clamp
// it.
void storeOffset(const QJsonValue& value)
{
    UserDefaults::standard().setValue(PreferenceKeys::widgetTextOffset, value);
}

void storeFont(const QString& raw)
{
    // Writes the raw string directly instead of going through FontPreset::setCurrent, so spellings
    // that no preset has can be stored too.
    UserDefaults::standard().setString(PreferenceKeys::font, raw);
}

// GoogleTest builds a new fixture object for every test, so each test gets its own TempHome. The
// override lives outside the fixture and would outlast it, hence the reset in TearDown, which also
// runs after a failed ASSERT.
class LookTest : public ::testing::Test {
protected:
    void TearDown() override { Typography::setOffsetOverride(std::nullopt); }
    TempHome home;
};

} // namespace

TEST_F(LookTest, FontPresetReadsOnlyExactRawValues)
{
    EXPECT_EQ(FontPreset::current(), FontPreset::classic); // absent
    const struct {
        QString stored;
        FontPreset expected;
    } cases[] = {
        {"editorial", FontPreset::editorial}, {"technical", FontPreset::technical},
        {"classic", FontPreset::classic},     {"Classic", FontPreset::classic},
        {"Technical", FontPreset::classic},   {"", FontPreset::classic},
    };
    // Matching is case sensitive: "Technical" and the empty string both end up as classic, just
    // like an absent key.
    for (const auto& c : cases) {
        storeFont(c.stored);
        EXPECT_EQ(FontPreset::current(), c.expected) << c.stored.toStdString();
    }
    // A value of the wrong type, here a number where a string is expected, also reads as classic.
    UserDefaults::standard().setValue(PreferenceKeys::font, 2);
    EXPECT_EQ(FontPreset::current(), FontPreset::classic);

    // The opposite direction: setCurrent has to write the same lower-case raw value that current()
    // accepts, while the menu title is a separate, capitalised text.
    FontPreset::setCurrent(FontPreset::technical);
    EXPECT_EQ(UserDefaults::standard().stringValue(PreferenceKeys::font),
              QStringLiteral("technical"));
    EXPECT_EQ(FontPreset(FontPreset::editorial).menuTitle(), QStringLiteral("Editorial"));
}

TEST_F(LookTest, FontSizesGrowWithTheOffsetAndNeverFallBelowSeven)
{
    // The expected size is the asked size plus the offset in force, with 7 as the floor. A stored
    // offset is clamped to 0 through 2, so 5 gives 10 + 2 = 12. An override is not held to that
    // range: 6 gives 10 + 6 = 16, and -8 gives 12 - 8 = 4, which the floor lifts to 7.
    const struct {
        QJsonValue stored;
        std::optional<int> override;
        qreal asked;
        qreal expected;
    } cases[] = {
        {QJsonValue::Undefined, {}, 10, 10},
        {2, {}, 10, 12},
        {2, 6, 10, 16},
        {0, {}, 3, 7},
        {5, {}, 10, 12},  // clamped to 2
        {-1, {}, 10, 10}, // clamped to 0
        {1, {}, 12.5, 13.5},
        {2, 0, 10, 10}, // the override wins over the stored offset
        {0, -8, 12, 7},
    };
    for (const auto& c : cases) {
        // Undefined stands for "no such key". The key must be removed explicitly, because a value
        // stored by an earlier case would otherwise still count.
        if (c.stored.isUndefined())
            UserDefaults::standard().remove(PreferenceKeys::widgetTextOffset);
        else
            storeOffset(c.stored);
        // Set on every pass, even when empty, so that the override of the previous case doesn't
        // leak into this one.
        Typography::setOffsetOverride(c.override);
        // The -99 only marks "no override" in a failure message; it never reaches Typography.
        SCOPED_TRACE(c.stored.toVariant().toString().toStdString() + " override " +
                     std::to_string(c.override.value_or(-99)) + " size " + std::to_string(c.asked));
        EXPECT_DOUBLE_EQ(Typography::size(c.asked), c.expected);
        for (const QFont& font : {Typography::heading(c.asked, QFont::DemiBold),
                                  Typography::display(c.asked), Typography::story(c.asked)})
            EXPECT_NEAR(Fonts::layoutSize(font), c.expected, 0.01);
    }
    // The last case leaves an override of -8, which would turn the 10 asked for below into 7.
    Typography::setOffsetOverride(std::nullopt);
    storeOffset(0);
    const QFont font = Typography::heading(10, QFont::DemiBold);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // Layout points are logical pixels: the font is drawn as tall as it was asked for.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 10);
}

TEST_F(LookTest, EachPresetPicksItsDesigns)
{
    const struct {
        QString preset;
        FontDesign heading, display, story;
    } cases[] = {
        {"classic", FontDesign::plain, FontDesign::rounded, FontDesign::plain},
        {"editorial", FontDesign::serif, FontDesign::serif, FontDesign::serif},
        {"technical", FontDesign::monospaced, FontDesign::monospaced, FontDesign::plain},
    };
    // The preset is switched between passes without any reload call, so the families have to be
    // looked up from the setting anew each time.
    for (const auto& c : cases) {
        storeFont(c.preset);
        SCOPED_TRACE(c.preset.toStdString());
        EXPECT_EQ(Typography::heading(12).family(), Fonts::family(c.heading));
        EXPECT_EQ(Typography::display(12).family(), Fonts::family(c.display));
        EXPECT_EQ(Typography::story(12).family(), Fonts::family(c.story));
    }
}

TEST_F(LookTest, DesignFamiliesAreTheInstalledTextFaces)
{
    Fonts::registerFamilies();
    const struct {
        FontDesign design;
        QString family;
    } cases[] = {
        {FontDesign::plain, "Inter"},
        {FontDesign::rounded, "Quicksand"},
        {FontDesign::serif, "Noto Serif"},
        {FontDesign::monospaced, "JetBrains Mono"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fonts::preferredFamily(c.design), c.family);
        EXPECT_EQ(Fonts::family(c.design), c.family);
        const QFont font = Fonts::font(c.design, 14);
        // QFont::family returns the name that was asked for, whereas QFontInfo reports the face Qt
        // really matched. Only this check notices a family that isn't available.
        EXPECT_EQ(QFontInfo(font).family(), c.family);
    }
    EXPECT_TRUE(QFontInfo(Fonts::font(FontDesign::monospaced, 12)).fixedPitch());
}

TEST_F(LookTest, TileHeightsOfEveryKind)
{
    const struct {
        int base;
        QStringList kinds;
    } groups[] = {
        {180, {"custom"}},
        {236, {"clock", "nowPlaying"}},
        {248, {"yearPlaxa"}},
        {250, {"brenitIntel"}},
        {256,
         {"moon", "air", "calendar", "overhead", "aurora", "network", "brenit", "brenitCounters",
          "tamsholt"}},
        {280, {"almanac"}},
        {320, {"web", "timer", "tasks", "brenitTimeline"}},
        {328, {"weather", "news", "art", "earth"}},
        {336, {"animalOfDay"}},
        {344, {"nextLaunch", "onThisDay"}},
        {360,
         {"horoscope", "tarot", "currency", "spotifySearch", "temperatureMap", "template",
          "magicEightBall"}},
        {380, {"wordOfDay", "fortuneCookie"}},
        {420, {"system", "calculator"}},
        {430, {"radar", "seismicPulse"}},
        {440, {"pulse", "newsTicker", "geoIP"}},
        {474, {"crypto"}},
        {354, {"stocks"}},
        {200, {"links"}},
    };
    int listed = 0;
    // Each step of the offset adds 8 to a tile: weather goes from 328 to 336 to 344.
    for (const int offset : {0, 1, 2}) {
        storeOffset(offset);
        for (const auto& group : groups) {
            for (const QString& key : group.kinds) {
                const std::optional<WidgetKind> kind = WidgetKind::fromRawValue(key);
                // An ASSERT, not an EXPECT, since the next line dereferences the optional.
                ASSERT_TRUE(kind) << key.toStdString();
                EXPECT_DOUBLE_EQ(TileMetrics::height(*kind), group.base + 8 * offset)
                    << key.toStdString() << " offset " << offset;
                // Counted in the first pass only; otherwise the three offsets would triple the
                // total. A new widget kind needs a row in the table, or the comparison with
                // WidgetKind::count fails.
                listed += offset == 0 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(listed, int(WidgetKind::count)); // every kind, each once
}

TEST_F(LookTest, CryptoTileGrowsFurtherWhileEnlarged)
{
    storeOffset(0);
    EXPECT_DOUBLE_EQ(TileMetrics::height(WidgetKind::crypto), 474);
    Typography::setOffsetOverride(2);
    // 474 + 2 * 8 for the offset + 32 of extra room = 522.
    EXPECT_DOUBLE_EQ(TileMetrics::height(WidgetKind::crypto), 522);
    EXPECT_DOUBLE_EQ(TileMetrics::height(WidgetKind::weather),
                     344); // only crypto gets the extra room
    // The extra 32 depends on an override being set, not on its size: with 0 the height is still
    // 474 + 32 = 506.
    Typography::setOffsetOverride(0);
    EXPECT_DOUBLE_EQ(TileMetrics::height(WidgetKind::crypto), 506);
}

TEST_F(LookTest, StocksAndLinksHeights)
{
    storeOffset(0);
    EXPECT_DOUBLE_EQ(TileMetrics::stocksHeight(0, StockChartStyle::line), 184);
    EXPECT_DOUBLE_EQ(TileMetrics::stocksHeight(5, StockChartStyle::candlestick), 418);
    // One sparkline row comes out at the same 184 as an empty line chart, because the minimum
    // applies; three rows exceed it.
    EXPECT_DOUBLE_EQ(TileMetrics::stocksHeight(1, StockChartStyle::sparkline), 184); // floor 150
    EXPECT_DOUBLE_EQ(TileMetrics::stocksHeight(3, StockChartStyle::sparkline), 248);
    EXPECT_DOUBLE_EQ(TileMetrics::linksHeight(0), 152);
    EXPECT_DOUBLE_EQ(TileMetrics::linksHeight(2), 152);
    EXPECT_DOUBLE_EQ(TileMetrics::linksHeight(6), 200);
    // Up to two links share the height 152, and the seventh link takes the tile from 200 to 244.
    EXPECT_DOUBLE_EQ(TileMetrics::linksHeight(7), 244);
    // The offset is added on top of the computed height, 2 * 8 = 16 in both cases: 418 becomes 434
    // and 244 becomes 260.
    storeOffset(2);
    EXPECT_DOUBLE_EQ(TileMetrics::stocksHeight(5, StockChartStyle::candlestick), 434);
    EXPECT_DOUBLE_EQ(TileMetrics::linksHeight(7), 260);
}

TEST(WeatherCode, LabelsAndSymbolsOfEveryRange)
{
    // The last group holds codes next to or between the known ones, such as 44, 46 and 49 around
    // fog, which must fall through to "Cloudy". Some symbols serve two labels, for example
    // cloud.fill for "Overcast" and "Cloudy", so label and symbol are checked separately.
    const struct {
        std::vector<int> codes;
        QString label, symbol;
    } groups[] = {
        {{0}, "Clear", "sun.max.fill"},
        {{1}, "Mostly clear", "sun.min.fill"},
        {{2}, "Partly cloudy", "cloud.sun.fill"},
        {{3}, "Overcast", "cloud.fill"},
        {{45, 48}, "Fog", "cloud.fog.fill"},
        {{51, 53, 55, 56, 57}, "Drizzle", "cloud.drizzle.fill"},
        {{61, 63, 65, 66, 67}, "Rain", "cloud.rain.fill"},
        {{71, 73, 75, 77}, "Snow", "cloud.snow.fill"},
        {{80, 81, 82}, "Showers", "cloud.heavyrain.fill"},
        {{85, 86}, "Snow showers", "cloud.snow.fill"},
        {{95, 96, 99}, "Thunderstorms", "cloud.bolt.rain.fill"},
        {{-1, 4, 44, 46, 47, 49, 50, 58, 60, 68, 70, 78, 79, 83, 84, 87, 94, 97, 98, 100},
         "Cloudy",
         "cloud.fill"},
    };
    for (const auto& group : groups) {
        for (const int code : group.codes) {
            EXPECT_EQ(WeatherCode::label(code), group.label) << code;
            EXPECT_EQ(WeatherCode::symbol(code), group.symbol) << code;
        }
    }
}

TEST_F(LookTest, DigitsKeepOneAdvanceWhileLettersStayPlain)
{
    // With offset 0 the size asked for, 30, is also the size laid out, which the last check in the
    // loop relies on.
    storeOffset(0);
    for (const QFont::Weight weight :
         {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        const QFont digits = Typography::digits(30, weight);
        const QFontMetricsF metrics(digits);
        SCOPED_TRACE(int(weight));
        const qreal zero = metrics.horizontalAdvance(QStringLiteral("0"));
        for (const QChar digit : QStringLiteral("123456789"))
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), zero)
                << QString(digit).toStdString();
        // A running clock keeps its width.
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("11:11")),
                         metrics.horizontalAdvance(QStringLiteral("08:00")));
        // Everything that is not a figure is the plain face's own.
        const QFontMetricsF plain(Typography::body(30, weight));
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("AM Tuesday")),
                         plain.horizontalAdvance(QStringLiteral("AM Tuesday")));
        // An equal line height lets digits and body text be swapped without moving the layout.
        EXPECT_DOUBLE_EQ(metrics.height(), plain.height());
        EXPECT_NEAR(Fonts::layoutSize(digits), 30, 0.01);
    }
}

namespace {

// The families a text is drawn from, in the order of its runs.
QStringList familiesDrawing(const QString& text, const QFont& font)
{
    // Qt splits glyph runs wherever the font changes, so a fallback face shows up as a run of its
    // own. The runs exist only after a line has been laid out; the single line gets no width limit
    // and therefore takes the whole text.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families.push_back(run.rawFont().familyName());
    return families;
}

} // namespace

TEST_F(LookTest, FlagsAreDrawnByTheFamilyQtFallsBackToAndTakeTheSameRoom)
{
    storeOffset(0);
    // The emoji family is installed with the app; a machine without one keeps its fonts.
    const QString flags = Fonts::flagFamily();
    // The checks below search for this name, so an empty one would make them meaningless.
    ASSERT_FALSE(flags.isEmpty());
    for (const QString& text :
         {QStringLiteral("\U0001F1EF\U0001F1F5"), QStringLiteral("\U0001F1EA\U0001F1FA EUR"),
          QStringLiteral("\U0001F1E9\U0001F1EA DE")}) {
        // Includes a fractional size, so that rounding in only one of the two fonts would show as
        // a different advance.
        for (const qreal size : {9.5, 13.0, 24.0}) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(size));
            const QFont plain = Typography::body(size, QFont::DemiBold);
            const QFont withFlags = Fonts::withFlags(plain);
            // The plain font must already reach the flag family by fallback. Naming that family
            // explicitly may then change neither the runs, nor the width, nor the height.
            EXPECT_TRUE(familiesDrawing(text, plain).contains(flags));
            EXPECT_EQ(familiesDrawing(text, withFlags), familiesDrawing(text, plain));
            EXPECT_DOUBLE_EQ(QFontMetricsF(withFlags).horizontalAdvance(text),
                             QFontMetricsF(plain).horizontalAdvance(text));
            EXPECT_DOUBLE_EQ(QFontMetricsF(withFlags).height(), QFontMetricsF(plain).height());
        }
    }
    // Asked again, a font keeps one entry for the family.
    const QFont twice = Fonts::withFlags(Fonts::withFlags(Typography::body(12)));
    // Adding the family without looking for it first would give 2 here.
    EXPECT_EQ(twice.families().count(flags), 1);
}
