/*
 * Shows a settings form of four popups above a list of city rows, filled from a saved
 * configuration. Edits stay in the widgets until apply copies them into the widget configuration.
 * A row only reports a pick through its callback; the editor checks it for duplicates and calls
 * setCity, which is what changes the row. Code that adds or removes rows calls updateControls
 * afterwards, so that the Add button and the count match the list. The editor remembers the
 * previous region to tell an untouched built-in list from one the user changed.
 */
#include "TemperatureMapEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/SettingsAlerts.h"

#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSet>

using namespace EditorKit;

namespace {

// The position in this list is the popup index, so the order must match the labels "USA",
// "Europe", "Africa" in the constructor.
const std::vector<TemperatureRegion> regions{TemperatureRegion::usa, TemperatureRegion::europe,
                                             TemperatureRegion::africa};

// Paired by position with the labels "Highs", "Now", "Lows".
const std::vector<TemperatureMetric> metrics{TemperatureMetric::high, TemperatureMetric::current,
                                             TemperatureMetric::low};

bool sameCity(const TemperatureMapCity& a, const TemperatureMapCity& b)
{
    return a.id() == b.id();
}

} // namespace

TemperatureMapCityRow::TemperatureMapCityRow(
    const TemperatureMapCity& city, const std::vector<TemperatureMapCity>& catalog,
    std::function<void(TemperatureMapCityRow*, TemperatureMapCity)> onChange,
    std::function<void()> onUp, std::function<void()> onDown, std::function<void()> onDelete)
    : PopupRow(EditorKit::popup({}, 220), std::move(onUp), std::move(onDown), std::move(onDelete)),
      m_city(city), m_options(catalog)
{
    const bool listed = std::any_of(m_options.begin(), m_options.end(),
                                    [&](const TemperatureMapCity& c) { return sameCity(c, city); });
    // A saved city that the catalog lacks joins this row's own copy of the options, sorted into
    // place, so that the popup can show it. Other rows do not offer it.
    if (!listed) {
        m_options.push_back(city);
        TemperatureMapEditor::sortByName(m_options);
    }
    // Items go in with the same order as m_options, so popup index i stands for m_options[i]. The
    // handler below and setCity both depend on that.
    for (const TemperatureMapCity& option : m_options)
        popup()->addItem(option.name);
    setCity(city);
    QPointer<TemperatureMapCityRow> self = this;
    // Qt emits activated only when the user chooses an entry, not for setCurrentIndex, so setCity
    // can move the popup without reporting a pick.
    connect(popup(), &QComboBox::activated, this, [self, onChange](int index) {
        if (self && index >= 0 && index < int(self->m_options.size()) && onChange)
            onChange(self, self->m_options[std::size_t(index)]);
    });
}

void TemperatureMapCityRow::setCity(const TemperatureMapCity& city)
{
    m_city = city;
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (sameCity(m_options[i], city)) {
            popup()->setCurrentIndex(int(i));
            return;
        }
    }
}

void TemperatureMapEditor::sortByName(std::vector<TemperatureMapCity>& cities)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(cities.begin(), cities.end(),
                     [&](const TemperatureMapCity& a, const TemperatureMapCity& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

TemperatureMapEditor::TemperatureMapEditor(const TemperatureMapConfig& config,
                                           std::vector<TemperatureMapCity> catalog)
    : m_catalog(std::move(catalog)), m_rows(new RowStack), m_previousRegion(config.region)
{
    m_region = popup({"USA", "Europe", "Africa"}, 180);
    select(m_region, regions, config.region);
    m_metric = popup({"Highs", "Now", "Lows"}, 180);
    select(m_metric, metrics, config.metric);
    m_units = unitPopup(config.celsius);
    m_units->setFixedWidth(180);
    m_display = popup({"Map + hottest and coldest", "Map only (dots + temps)"}, 230);
    // An absent mapOnly counts as false and selects the map with the list.
    m_display->setCurrentIndex(config.mapOnly.value_or(false) ? 1 : 0);
    QPointer<TemperatureMapEditor> self = this;
    connect(m_region, &QComboBox::activated, this, [self] {
        if (self)
            self->regionChanged();
    });
    m_add = new ClosureButton(QStringLiteral("Add city"), [self] {
        if (self)
            self->addCity();
    });
    m_count = FormKit::hint(QString());

    QVBoxLayout* stack = formStack(this);
    const std::pair<const char*, QComboBox*> sections[] = {{"Region", m_region},
                                                           {"Temperature", m_metric},
                                                           {"Units", m_units},
                                                           {"Display", m_display}};
    for (const auto& [caption, popup] : sections) {
        addCaption(stack, QString::fromUtf8(caption));
        add(stack, popup);
        gap(stack, 18);
    }
    addCaption(stack, QStringLiteral("Cities"));
    addFull(stack, m_rows);
    add(stack, row({m_add, m_count}, 10));
    addHint(stack, QStringLiteral("Choose up to 10 cities. Each one gets a dot, a temperature "
                                  "label, and a place in the hottest/coldest list. Defaults to the "
                                  "built-in list for the selected region; cities outside that "
                                  "region expand the map to frame them."));
    // append neither checks the limit nor refreshes the controls, so one updateControls call
    // follows the loop.
    for (const TemperatureMapCity& city : config.effectiveCities(config.region))
        append(city);
    updateControls();
}

std::vector<TemperatureMapCity> TemperatureMapEditor::cities() const
{
    std::vector<TemperatureMapCity> all;
    for (TemperatureMapCityRow* row : rows())
        all.push_back(row->city());
    return all;
}

void TemperatureMapEditor::append(const TemperatureMapCity& city)
{
    // The move and delete callbacks are built before the row exists. They reach it through
    // handle.row, which is filled in once the row has been constructed.
    RowHandle<TemperatureMapEditor, TemperatureMapCityRow> handle{this};
    QPointer<TemperatureMapEditor> self = this;
    auto* row = new TemperatureMapCityRow(
        city, m_catalog,
        [self](TemperatureMapCityRow* row, const TemperatureMapCity& picked) {
            if (self)
                self->accept(row, picked);
        },
        handle.call(
            [](TemperatureMapEditor* e, TemperatureMapCityRow* r) { e->m_rows->move(r, -1); }),
        handle.call(
            [](TemperatureMapEditor* e, TemperatureMapCityRow* r) { e->m_rows->move(r, 1); }),
        handle.call([](TemperatureMapEditor* e, TemperatureMapCityRow* r) { e->remove(r); }));
    *handle.row = row;
    m_rows->append(row);
}

void TemperatureMapEditor::updateControls()
{
    m_add->setEnabled(m_rows->count() < maxCities);
    m_count->setText(RowStack::countText(m_rows->count(), maxCities));
}

void TemperatureMapEditor::addCity()
{
    if (m_rows->count() >= maxCities)
        return;
    const std::vector<TemperatureMapCity> listed = cities();
    // Takes the first catalog city whose id no row holds: with Abidjan and Abu Dhabi listed and a
    // catalog starting Abidjan, Abu Dhabi, Accra, it adds Accra. Nothing happens when all are
    // taken.
    for (const TemperatureMapCity& city : m_catalog) {
        const bool taken =
            std::any_of(listed.begin(), listed.end(),
                        [&](const TemperatureMapCity& c) { return sameCity(c, city); });
        if (!taken) {
            append(city);
            updateControls();
            return;
        }
    }
}

void TemperatureMapEditor::accept(TemperatureMapCityRow* row, const TemperatureMapCity& city)
{
    for (TemperatureMapCityRow* other : rows()) {
        // The row itself is skipped, so picking its current city again is not a duplicate.
        if (other != row && sameCity(other->city(), city)) {
            SettingsAlerts::beep();
            // The popup already shows the refused city by now; setting the stored city again moves
            // it back.
            row->setCity(row->city());
            return;
        }
    }
    row->setCity(city);
}

void TemperatureMapEditor::remove(TemperatureMapCityRow* row)
{
    // The last row cannot be deleted, and neither can a row that is no longer in the stack.
    if (m_rows->count() < 2 || m_rows->indexOf(row) < 0) {
        SettingsAlerts::beep();
        return;
    }
    m_rows->remove(row);
    updateControls();
}

void TemperatureMapEditor::regionChanged()
{
    const TemperatureRegion region = selected(m_region, regions);
    const std::vector<TemperatureMapCity> shown = cities();
    // The popup already holds the new region here, so the old list has to come from
    // m_previousRegion.
    const std::vector<TemperatureMapCity>& untouched =
        TemperatureMapConfig::builtInCities(m_previousRegion);
    // Order counts too: a built-in list with two rows swapped is treated as the user's own.
    const bool isDefault = shown.size() == untouched.size() &&
                           std::equal(shown.begin(), shown.end(), untouched.begin(), sameCity);
    // A list the user changed survives a change of region.
    if (isDefault) {
        // Goes straight to the row stack, because the editor's own remove refuses to delete the
        // last row.
        for (QWidget* row : m_rows->rows())
            m_rows->remove(row);
        const std::vector<TemperatureMapCity>& fresh = TemperatureMapConfig::builtInCities(region);
        for (std::size_t i = 0; i < fresh.size() && i < std::size_t(maxCities); ++i)
            append(fresh[i]);
    }
    // Updated even when the list was kept, so the next change compares against the region now
    // shown.
    m_previousRegion = region;
    updateControls();
}

void TemperatureMapEditor::apply(WidgetConfig& config)
{
    TemperatureMapConfig value;
    value.region = selected(m_region, regions);
    value.metric = selected(m_metric, metrics);
    value.celsius = FormKit::selectedIndex(m_units) == 1;
    value.mapOnly = FormKit::selectedIndex(m_display) == 1;
    std::vector<TemperatureMapCity> list = cities();
    // The constructor shows a longer saved list in full, so the limit is enforced here: of 12 rows
    // the first 10 are stored.
    if (list.size() > std::size_t(maxCities))
        list.resize(maxCities);
    value.cities = list;
    config.temperatureMap = value;
}
