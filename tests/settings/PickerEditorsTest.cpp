/*
 * Exercises the currency, clock and temperature-map editors from the outside. Each test builds an
 * editor from a config, acts on its rows, buttons and pop-ups, and reads back the rows, the count
 * label or the config that apply writes. The helpers flatten an editor's rows into string lists,
 * so order and content are checked in one comparison. GoogleTest builds a fresh fixture for each
 * test, so the temporary home and the beep count are not shared. After a delete that goes through
 * or a region switch, settle has to run before the test goes on.
 */
#include "look/ClosureButton.h"
#include "settings/WidgetEditors.h"
#include "tiles/ClockEditor.h"
#include "tiles/CurrencyEditor.h"
#include "widgets/weathermaps/TemperatureMapEditor.h"

#include "SettingsTestSupport.h"
#include "TempHome.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Deferred deletions normally wait for the event loop, which these tests do not run. The null
// receiver flushes them for all objects at once, so a removed row is really gone before the next
// step.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList codes(const CurrencyEditor& editor)
{
    QStringList found;
    for (CurrencyRow* row : editor.rows())
        found << row->code();
    return found;
}

QStringList labels(const ClockEditor& editor)
{
    QStringList found;
    for (ClockCityRow* row : editor.rows())
        found << row->zone().label;
    return found;
}

QStringList names(const TemperatureMapEditor& editor)
{
    QStringList found;
    for (const TemperatureMapCity& city : editor.cities())
        found << city.name;
    return found;
}

// Acts as a user's choice: QComboBox does not emit activated when its index is set from code, so
// the signal is emitted by hand after the index has moved. An editor that refuses the choice
// therefore has to put the index back as well.
void pick(PopupRow* row, int index)
{
    row->popup()->setCurrentIndex(index);
    emit row->popup()->activated(index);
}

// The text may sit anywhere in the item, and the first item containing it wins. The result is -1
// when none does, which setCurrentIndex would take as no selection.
int indexOfText(QComboBox* popup, const QString& prefix)
{
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemText(i).contains(prefix))
            return i;
    }
    return -1;
}

class PickerEditorsTest : public ::testing::Test {
protected:
    TempHome home;
    AlertRecorder alerts;
};

} // namespace

TEST_F(PickerEditorsTest, CurrencyOpensOnTheNormalisedBaseAndDefaultTargets)
{
    CurrencyConfig config;
    // Lower case and the trailing blank are both normalised away, so this opens as USD.
    config.base = QStringLiteral("usd ");
    CurrencyEditor editor(config);
    EXPECT_EQ(editor.baseCode(), QStringLiteral("USD"));
    EXPECT_EQ(codes(editor), QStringList({"EUR", "GBP", "JPY", "CNY", "BRL", "CAD"}));
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("6 of 10 selected"));

    // An unknown base falls back to USD. USD is then also in the target list, and since the base
    // cannot be its own target it is dropped, leaving only EUR.
    config.base = QStringLiteral("XXX");
    config.targets = std::vector<QString>{"USD", "EUR"};
    CurrencyEditor unknown(config);
    EXPECT_EQ(unknown.baseCode(), QStringLiteral("USD"));
    EXPECT_EQ(codes(unknown), QStringList({"EUR"}));
}

TEST_F(PickerEditorsTest, ChoosingARowsCurrencyAsBaseSwapsTheTwo)
{
    CurrencyConfig config;
    config.base = QStringLiteral("USD");
    config.targets = std::vector<QString>{"EUR", "GBP"};
    config.spotlight = QStringLiteral("CHF");
    CurrencyEditor editor(config);
    // Setting the index does not emit activated, so baseChanged is called directly. EUR stands in
    // the first row and USD is the old base; the two trade places, giving USD, GBP with the order
    // of the rows intact.
    editor.basePopup()->setCurrentIndex(indexOfText(editor.basePopup(), "EUR"));
    editor.baseChanged();
    EXPECT_EQ(codes(editor), QStringList({"USD", "GBP"}));
    WidgetConfig saved;
    editor.apply(saved);
    EXPECT_EQ(saved.currency->base, QStringLiteral("EUR"));
    EXPECT_EQ(*saved.currency->targets, (std::vector<QString>{"USD", "GBP"}));
    EXPECT_EQ(saved.currency->spotlight, QStringLiteral("CHF")) << "kept though not a target";
}

TEST_F(PickerEditorsTest, CurrencyRefusesInvalidEditsAndStopsAtTen)
{
    CurrencyConfig config;
    config.base = QStringLiteral("USD");
    config.targets = std::vector<QString>{"EUR", "GBP"};
    CurrencyEditor editor(config);
    editor.addCurrency();
    EXPECT_EQ(codes(editor), QStringList({"EUR", "GBP", "JPY"}));

    CurrencyRow* first = editor.rows().front();
    // Both picks are refused with one beep each: GBP already has a row of its own and USD is the
    // base. The row must return to EUR in its code and in the pop-up, whose index pick has already
    // moved.
    pick(first, indexOfText(first->popup(), "GBP"));
    pick(first, indexOfText(first->popup(), "USD"));
    EXPECT_EQ(alerts.beeps, 2);
    EXPECT_EQ(first->code(), QStringLiteral("EUR"));
    EXPECT_TRUE(first->popup()->currentText().contains(QStringLiteral("EUR")));

    // Up on the first row and down on the last have nowhere to go, so the order stays.
    first->upButton()->click();
    editor.rows().back()->downButton()->click();
    EXPECT_EQ(codes(editor), QStringList({"EUR", "GBP", "JPY"}));

    // Ends only because each call below the limit adds a row; at ten the button is disabled.
    while (editor.rows().size() < 10)
        editor.addCurrency();
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("10 of 10 selected"));
    editor.rows().back()->deleteButton()->click();
    settle();
    EXPECT_TRUE(editor.addButton()->isEnabled());
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("9 of 10 selected"));

    // The last row is fetched anew in each round, because the one just clicked no longer exists
    // after settle.
    while (editor.rows().size() > 1) {
        editor.rows().back()->deleteButton()->click();
        settle();
    }
    // Refused picks have already beeped earlier in this test, so the last check compares against
    // the count at this point.
    const int beeps = alerts.beeps;
    editor.rows().front()->deleteButton()->click();
    EXPECT_EQ(alerts.beeps, beeps + 1);
    EXPECT_EQ(editor.rows().size(), 1u);
}

TEST_F(PickerEditorsTest, ClockOpensOnItsZonesAndAddingSkipsASharedZone)
{
    ClockEditor defaults(ClockConfig{});
    EXPECT_EQ(labels(defaults), QStringList({"New York", "London", "Tokyo"}));
    WidgetConfig saved;
    defaults.apply(saved);
    EXPECT_EQ(saved.clock->zones, ClockConfig::defaultZones()) << "the ids they were shown with";
    defaults.addCity();
    EXPECT_EQ(labels(defaults).size(), 4u);
    // Three default zones plus one make four, where adding stops.
    EXPECT_FALSE(defaults.addButton()->isEnabled());

    ClockConfig pair;
    pair.zones = {ClockConfig::defaultZones().front()};
    ClockConfig::Zone la;
    la.id = QUuid::createUuid();
    // The label differs on purpose from the one the city list has for this identifier. The editor
    // shows and saves "Los Angeles", while the zone keeps its id.
    la.label = QStringLiteral("LA");
    la.identifier = QStringLiteral("America/Los_Angeles");
    pair.zones.push_back(la);
    ClockEditor editor(pair);
    EXPECT_EQ(labels(editor), QStringList({"New York", "Los Angeles"}));
    editor.addCity();
    const QStringList added = labels(editor);
    EXPECT_NE(added.back(), QStringLiteral("San Francisco"));
    // America/Los_Angeles is already taken by the second row, so the added city must lie in
    // another zone and not merely carry another name.
    EXPECT_NE(editor.rows().back()->zone().identifier, QStringLiteral("America/Los_Angeles"));
    editor.apply(saved);
    EXPECT_EQ(saved.clock->zones[1].id, la.id);
    EXPECT_EQ(saved.clock->zones[1].label, QStringLiteral("Los Angeles"));
}

// A zone missing from the city list still gets a row that returns it unchanged: id, label and
// identifier. As the only row it cannot be deleted; the click just beeps.
TEST_F(PickerEditorsTest, ClockKeepsAZoneTheListLacksAndTheLastRow)
{
    ClockConfig config;
    ClockConfig::Zone zone;
    zone.id = QUuid::createUuid();
    zone.label = QStringLiteral("Reykjavik");
    zone.identifier = QStringLiteral("Atlantic/Reykjavik");
    config.zones = {zone};
    ClockEditor editor(config);
    ASSERT_EQ(editor.rows().size(), 1u);
    EXPECT_EQ(editor.rows().front()->zone(), zone);
    editor.rows().front()->deleteButton()->click();
    EXPECT_EQ(alerts.beeps, 1);
    EXPECT_EQ(editor.rows().size(), 1u);
}

TEST_F(PickerEditorsTest, TemperatureMapCountsAddsAndRefusesRepeats)
{
    TemperatureMapEditor usa(TemperatureMapConfig{},
                             TemperatureMapConfig::builtInCities(TemperatureRegion::usa));
    EXPECT_EQ(usa.countLabel()->text(), QStringLiteral("10 of 10 selected"));
    EXPECT_FALSE(usa.addButton()->isEnabled());

    std::vector<TemperatureMapCity> catalog;
    for (TemperatureRegion region :
         {TemperatureRegion::usa, TemperatureRegion::europe, TemperatureRegion::africa}) {
        const auto& cities = TemperatureMapConfig::builtInCities(region);
        catalog.insert(catalog.end(), cities.begin(), cities.end());
    }
    // Adding takes the first catalog city without a row, so the sort decides which one that is.
    TemperatureMapEditor::sortByName(catalog);
    TemperatureMapConfig africa;
    africa.region = TemperatureRegion::africa;
    TemperatureMapEditor editor(africa, catalog);
    EXPECT_EQ(editor.countLabel()->text(), QStringLiteral("8 of 10 selected"));
    // The catalog spans three regions, so a map set to Africa can receive a European city.
    editor.addCity();
    EXPECT_EQ(names(editor).back(), QStringLiteral("Berlin")) << "the first unlisted by name";

    TemperatureMapCityRow* first = editor.rows().front();
    // Lagos already has a row, so the pick is refused and the first row goes back to Cairo.
    pick(first, indexOfText(first->popup(), "Lagos"));
    EXPECT_EQ(alerts.beeps, 1);
    EXPECT_EQ(first->city().name, QStringLiteral("Cairo"));
    EXPECT_EQ(first->popup()->currentText(), QStringLiteral("Cairo"));

    WidgetConfig saved;
    editor.apply(saved);
    EXPECT_EQ(saved.temperatureMap->mapOnly, false);
    EXPECT_TRUE(saved.temperatureMap->celsius.has_value());
    // Eight African cities and the added Berlin make nine; the refused pick changed nothing.
    EXPECT_EQ(saved.temperatureMap->cities->size(), 9u);
}

TEST_F(PickerEditorsTest, ARegionSwitchReplacesOnlyAnUntouchedList)
{
    const auto catalog = TemperatureMapConfig::builtInCities(TemperatureRegion::europe);
    TemperatureMapEditor untouched(TemperatureMapConfig{}, catalog);
    // Index 1 is Europe. The list still equals the default one for the old region, so it is
    // replaced by the eight European cities.
    untouched.regionPopup()->setCurrentIndex(1);
    untouched.regionChanged();
    settle();
    EXPECT_EQ(names(untouched).front(), QStringLiteral("London"));
    EXPECT_EQ(untouched.countLabel()->text(), QStringLiteral("8 of 10 selected"));

    TemperatureMapEditor changed(TemperatureMapConfig{}, catalog);
    // Moving a row down changes only the order, yet that is enough to count as an edit, and the
    // region switch then leaves the list alone.
    changed.rows().front()->downButton()->click();
    const QStringList before = names(changed);
    changed.regionPopup()->setCurrentIndex(1);
    changed.regionChanged();
    settle();
    EXPECT_EQ(names(changed), before);
}

TEST_F(PickerEditorsTest, ACityOutsideTheCatalogJoinsItsPopupInNameOrder)
{
    TemperatureMapConfig config;
    TemperatureMapCity own;
    own.name = QStringLiteral("Denver Outskirts");
    own.latitude = 39.8;
    own.longitude = -105.1;
    config.cities = std::vector<TemperatureMapCity>{own};
    TemperatureMapEditor editor(config,
                                TemperatureMapConfig::builtInCities(TemperatureRegion::usa));
    ASSERT_EQ(editor.rows().size(), 1u);
    QComboBox* popup = editor.rows().front()->popup();
    EXPECT_EQ(popup->currentText(), own.name);
    // "Denver Outskirts" sorts directly after "Denver", so the item before the current one shows
    // that the foreign city was inserted by name and not appended.
    EXPECT_EQ(popup->itemText(popup->currentIndex() - 1), QStringLiteral("Denver"));
}
