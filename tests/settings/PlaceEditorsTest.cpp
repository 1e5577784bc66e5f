/*
 * Covers the city search and the weather, air-quality and radar editors that save a place. The
 * fixture points the geocoding host at a local server, so each search test decides what is
 * answered and when. Answers arrive asynchronously, and the tests wait for the status label to
 * leave its searching text before they read the controls. The editor tests open on a config, apply
 * to a second one or to the same one, and compare the result.
 */
#include "look/ClosureButton.h"
#include "look/PaddedTextField.h"
#include "look/PlaceSearch.h"
#include "settings/WidgetEditors.h"
#include "tiles/WeatherEditor.h"
#include "widgets/weathermaps/RadarEditor.h"

#include "FixtureServer.h"
#include "TempHome.h"
#include "UiEvents.h"
#include "Waiting.h"
#include "services/WorkerPools.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>

#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

FixtureServer::Response answer(std::string body, std::chrono::milliseconds delay = {})
{
    FixtureServer::Response r;
    r.body = std::move(body);
    r.delay = delay;
    return r;
}

class PlaceEditorsTest : public ::testing::Test {
protected:
    // The body runs once both members exist, so the server's address is available here although
    // home is declared first.
    PlaceEditorsTest() { home.setHosts({{"openMeteoGeocoding", server.baseUrl()}}); }

    // Also true before any search has begun, so it means "finished" only after a search has put
    // its message in the label.
    static bool settled(PlaceSearch* search)
    {
        return !search->statusLabel()->text().startsWith(QStringLiteral("Searching"));
    }

    TempHome home;
    FixtureServer server;
};

} // namespace

TEST_F(PlaceEditorsTest, TheSearchListsItsMatchesAndTakesTheFirst)
{
    server.routeFixture("/v1/search", "geocoding/paris.json");
    PlaceSearch search(QStringLiteral("City"), WeatherEditor::defaultPlace());
    EXPECT_EQ(search.statusLabel()->text(), QStringLiteral("Using San Francisco · 37.77, -122.42"));
    EXPECT_TRUE(search.resultPopup()->isHidden());

    search.cityField()->setText(QStringLiteral("  Paris "));
    search.findButton()->click();
    // Read straight after the click, with no events processed in between: the message must appear
    // at once, and the query is shown without its surrounding blanks.
    EXPECT_EQ(search.statusLabel()->text(), QStringLiteral("Searching for “Paris”…"));
    ASSERT_TRUE(UiEvents::waitFor([&] { return settled(&search); }, 5000));
    // Stops the test here if there are fewer than two matches, since the lines below read items 0
    // and 1.
    ASSERT_GE(search.resultPopup()->count(), 2);
    EXPECT_FALSE(search.resultPopup()->isHidden());
    EXPECT_EQ(search.resultPopup()->itemText(0), QStringLiteral("Paris — Île-de-France, France"));
    EXPECT_EQ(search.resultPopup()->itemText(1), QStringLiteral("Paris — United States"));
    // The first match is applied without being picked. The label rounds to two decimals, but the
    // place keeps the full 48.85341.
    EXPECT_EQ(search.statusLabel()->text(), QStringLiteral("Using Paris · 48.85, 2.35"));
    EXPECT_NEAR(search.appliedPlace().latitude, 48.85341, 1e-9);

    search.resultPopup()->setCurrentIndex(1);
    search.pickResult();
    EXPECT_NEAR(search.currentPlace().longitude, -95.55551, 1e-9);
}

TEST_F(PlaceEditorsTest, FailuresKeepThePlaceAndBlankQueriesDoNothing)
{
    server.route("/v1/search", answer(R"({"results": []})"));
    PlaceSearch search(QStringLiteral("City"), WeatherEditor::defaultPlace());
    // Blanks alone count as no query, so no search starts and the label keeps the place in use.
    search.cityField()->setText(QStringLiteral("   "));
    search.search();
    EXPECT_EQ(search.statusLabel()->text(), QStringLiteral("Using San Francisco · 37.77, -122.42"));

    search.cityField()->setText(QStringLiteral("x"));
    search.search();
    ASSERT_TRUE(UiEvents::waitFor([&] { return settled(&search); }, 5000));
    EXPECT_EQ(search.statusLabel()->text(),
              QStringLiteral("No matches for “x”. Check the spelling and try again."));
    EXPECT_TRUE(search.resultPopup()->isHidden());

    search.cityField()->setText(QStringLiteral("Atlantis"));
    search.search();
    ASSERT_TRUE(UiEvents::waitFor([&] { return settled(&search); }, 5000));
    // The typed name, the old coordinates.
    EXPECT_EQ(search.appliedPlace(), (Place{QStringLiteral("Atlantis"), 37.7749, -122.4194}));
    // With the field empty there is no typed name to use, so the name of the place in force comes
    // back.
    search.cityField()->clear();
    EXPECT_EQ(search.appliedPlace().name, QStringLiteral("San Francisco"));
}

TEST_F(PlaceEditorsTest, OnlyTheNewestSearchReachesTheControls)
{
    // Paris is held back for 300 ms while Berlin is answered at once, so the older search finishes
    // last and would overwrite the newer result if it were not dropped.
    server.route("/v1/search", [](const FixtureServer::Request& request) {
        const bool slow = request.param("name") == "Paris";
        const std::string name = slow ? "Paris" : "Berlin";
        return answer(R"({"results":[{"name":")" + name + R"(","latitude":1,"longitude":2}]})",
                      std::chrono::milliseconds(slow ? 300 : 0));
    });
    PlaceSearch search(QStringLiteral("City"), WeatherEditor::defaultPlace());
    search.cityField()->setText(QStringLiteral("Paris"));
    search.search();
    search.cityField()->setText(QStringLiteral("Berlin"));
    search.search();
    ASSERT_TRUE(UiEvents::waitFor([&] { return settled(&search); }, 5000));
    // Without this wait the checks could run before the Paris request had even reached the server,
    // and would then prove nothing about its answer.
    ASSERT_TRUE(UiEvents::waitFor([&] { return server.requests().size() == 2; }, 5000));
    // Both searches have ended and handed their answers over: the slow one has been dropped.
    ASSERT_TRUE(WorkerPools::blocking().waitForDone(5000));
    // Waiting for the pool does not process this thread's events, so answers posted by the workers
    // are delivered here; a late Paris has to show up before the checks, not after them.
    Waiting::deliverPosted();
    EXPECT_EQ(search.resultPopup()->count(), 1);
    EXPECT_EQ(search.resultPopup()->itemText(0), QStringLiteral("Berlin"));
    EXPECT_EQ(search.cityField()->text(), QStringLiteral("Berlin"));
}

TEST_F(PlaceEditorsTest, WeatherEditorOpensOnItsDefaultsAndSavesWhatItShows)
{
    // The default unit follows the locale: index 1 is Celsius, and both the US and the UK system
    // count as not metric.
    const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
    WeatherEditor plain({}, true, true, true);
    EXPECT_EQ(plain.unitPopup()->currentIndex(), metric ? 1 : 0);
    EXPECT_EQ(plain.layoutPopup()->currentText(), QStringLiteral("Forecast bands"));
    EXPECT_EQ(plain.refreshPopup()->currentText(), QStringLiteral("15 minutes"));

    // The nearest preset is chosen. 7200 and 100 lie beyond the ends and take the last and the
    // first; 600 is 300 away from both 300 and 900, and the tie goes to the shorter; 1000 is 100
    // from 900 but 800 from 1800.
    const std::pair<qint64, const char*> intervals[] = {
        {7200, "1 hour"}, {100, "5 minutes"}, {600, "5 minutes"}, {1000, "15 minutes"}};
    for (const auto& [seconds, title] : intervals) {
        WidgetConfig config;
        config.weatherRefreshSeconds = seconds;
        WeatherEditor editor(config, true, true, true);
        EXPECT_EQ(editor.refreshPopup()->currentText(), QString::fromUtf8(title)) << seconds;
    }

    WidgetConfig saved;
    plain.apply(saved);
    EXPECT_EQ(saved.usesCelsius, metric);
    EXPECT_EQ(saved.weatherLayout, WeatherLayout::forecast);
    EXPECT_EQ(saved.weatherRefreshSeconds, 900);
    // The config held no place, so the default one that the editor shows is written.
    EXPECT_EQ(saved.place, WeatherEditor::defaultPlace());
}

TEST_F(PlaceEditorsTest, AirQualityWritesOnlyThePlaceAndTheUnit)
{
    WidgetConfig config;
    config.usesCelsius = false;
    config.weatherLayout = WeatherLayout::classic;
    WidgetSpec spec;
    spec.kind = WidgetKind::air;
    std::unique_ptr<SettingsEditor> editor(WidgetEditors::make(spec, config));
    auto* weather = dynamic_cast<WeatherEditor*>(editor.get());
    ASSERT_NE(weather, nullptr);
    // There is no refresh pop-up at all for this kind, hence a null pointer, whereas the unit
    // pop-up exists but is hidden.
    EXPECT_EQ(weather->refreshPopup(), nullptr);
    EXPECT_TRUE(weather->unitPopup()->isHidden());
    WidgetConfig saved = config;
    editor->apply(saved);
    // Comparing whole configs catches a change to any field besides the place, such as a refresh
    // interval written by mistake.
    WidgetConfig expected = config;
    expected.place = WeatherEditor::defaultPlace();
    EXPECT_EQ(saved, expected);
}

TEST_F(PlaceEditorsTest, RadarSavesAWholeConfigurationWithThePlaceInForce)
{
    WidgetConfig config;
    // Only the widget's own place is set and there is no radar config, so the editor has to take
    // Oslo from here and fill the remaining radar fields with defaults.
    config.place = Place{QStringLiteral("Oslo"), 59.91, 10.75};
    WidgetSpec spec;
    spec.kind = WidgetKind::radar;
    std::unique_ptr<SettingsEditor> editor(WidgetEditors::make(spec, config));
    auto* radar = dynamic_cast<RadarEditor*>(editor.get());
    ASSERT_NE(radar, nullptr);
    radar->rangePopup()->setCurrentIndex(2);
    WidgetConfig saved = config;
    editor->apply(saved);
    ASSERT_TRUE(saved.radar);
    EXPECT_EQ(saved.radar->place, config.place) << "the widget's place stands in";
    EXPECT_EQ(saved.radar->range, RadarRange::wide);
    EXPECT_EQ(saved.radar->mapBrightness, RadarConfig{}.mapBrightness);

    // With neither a radar config nor a place, the editor falls back to San Francisco. The same
    // object serves as source and target, so apply must create the radar part itself.
    WidgetConfig empty;
    std::unique_ptr<SettingsEditor> fallback(WidgetEditors::make(spec, empty));
    fallback->apply(empty);
    EXPECT_EQ(empty.radar->place->name, QStringLiteral("San Francisco"));
}
