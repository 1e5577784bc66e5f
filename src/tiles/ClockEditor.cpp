/*
 * Edits the cities behind the world clock, one row per zone, each a popup over the fixed city list
 * with callbacks to move and delete it. The rows themselves hold the edited state, so apply
 * rebuilds the zones from them in their present order. Appending does not touch the add button;
 * updateControls has to follow when the number of rows changes.
 */
#include "ClockEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/SettingsAlerts.h"
#include "services/ClockCities.h"

#include <QComboBox>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

using namespace EditorKit;

ClockCityRow::ClockCityRow(const ClockConfig::Zone& zone, std::function<void()> onUp,
                           std::function<void()> onDown, std::function<void()> onDelete)
    : PopupRow(EditorKit::popup({}, 220), std::move(onUp), std::move(onDown), std::move(onDelete)),
      m_rowID(zone.id)
{
    const std::vector<ClockCity>& cities = ClockCities::all();
    // A match of name and identifier wins over the identifier alone: several cities can share a
    // zone, and the identifier alone would bring a saved city back under the name of the first one
    // listed for it.
    int byName = -1;
    int byZone = -1;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        popup()->addItem(cities[i].name, cities[i].identifier);
        if (byName < 0 && cities[i].name == zone.label && cities[i].identifier == zone.identifier)
            byName = int(i);
        if (byZone < 0 && cities[i].identifier == zone.identifier)
            byZone = int(i);
    }
    if (byName >= 0) {
        popup()->setCurrentIndex(byName);
    } else if (byZone >= 0) {
        popup()->setCurrentIndex(byZone);
    } else {
        // A zone the list lacks keeps its own label as an extra item.
        popup()->addItem(zone.label, zone.identifier);
        popup()->setCurrentIndex(popup()->count() - 1);
    }
}

ClockConfig::Zone ClockCityRow::zone() const
{
    ClockConfig::Zone zone;
    zone.id = m_rowID;
    const int index = popup()->currentIndex();
    // With nothing selected the row still yields a zone, UTC labelled City, under its own id.
    if (index < 0) {
        zone.label = QStringLiteral("City");
        zone.identifier = QStringLiteral("UTC");
        return zone;
    }
    zone.label = popup()->itemText(index);
    const QString identifier = popup()->itemData(index).toString();
    // An item without an identifier has its text tried as a zone name, with UTC when that is not
    // valid.
    if (!identifier.isEmpty())
        zone.identifier = identifier;
    else
        zone.identifier =
            QTimeZone(zone.label.toUtf8()).isValid() ? zone.label : QStringLiteral("UTC");
    return zone;
}

ClockEditor::ClockEditor(const ClockConfig& config) : m_rows(new RowStack)
{
    QPointer<ClockEditor> self = this;
    m_add = new ClosureButton(QStringLiteral("Add city"), [self] {
        if (self)
            self->addCity();
    });
    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("World clocks"));
    addFull(stack, m_rows);
    add(stack, m_add);
    addHint(stack, QStringLiteral("Shows up to four cities under the local time. The local clock "
                                  "is always shown."));
    for (const ClockConfig::Zone& zone : config.effectiveZones())
        append(zone);
    updateControls();
}

void ClockEditor::append(const ClockConfig::Zone& zone)
{
    // The callbacks need the row, which does not exist until they are passed to it, so the handle
    // gets the pointer right after construction.
    RowHandle<ClockEditor, ClockCityRow> handle{this};
    auto* row = new ClockCityRow(
        zone, handle.call([](ClockEditor* e, ClockCityRow* r) { e->m_rows->move(r, -1); }),
        handle.call([](ClockEditor* e, ClockCityRow* r) { e->m_rows->move(r, 1); }),
        handle.call([](ClockEditor* e, ClockCityRow* r) { e->remove(r); }));
    *handle.row = row;
    m_rows->append(row);
}

void ClockEditor::updateControls()
{
    m_add->setEnabled(m_rows->count() < maxCities);
}

void ClockEditor::addCity()
{
    // Needed besides the disabled button, since addCity is public and can be called directly.
    if (m_rows->count() >= maxCities)
        return;
    QSet<QString> shown;
    for (ClockCityRow* row : rows())
        shown.insert(row->zone().identifier);
    // A city sharing a time zone with one already shown adds nothing new.
    ClockCity pick{QStringLiteral("New York"), QStringLiteral("America/New_York")};
    for (const ClockCity& city : ClockCities::all()) {
        if (!shown.contains(city.identifier)) {
            pick = city;
            break;
        }
    }
    ClockConfig::Zone zone;
    zone.id = QUuid::createUuid();
    zone.label = pick.name;
    zone.identifier = pick.identifier;
    append(zone);
    updateControls();
}

void ClockEditor::remove(ClockCityRow* row)
{
    // The last row cannot be deleted, and a row that is not in the stack is refused too.
    if (m_rows->count() < 2 || m_rows->indexOf(row) < 0) {
        SettingsAlerts::beep();
        return;
    }
    m_rows->remove(row);
    updateControls();
}

void ClockEditor::apply(WidgetConfig& config)
{
    ClockConfig value;
    // Starts from no zones, so the result holds the rows and nothing a default config may bring.
    value.zones.clear();
    for (ClockCityRow* row : rows())
        value.zones.push_back(row->zone());
    config.clock = value;
}
