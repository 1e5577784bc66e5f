/*
 * Builds the forms for widgets whose settings are an ordered list of rows: currencies, clock
 * cities and temperature map cities. A constructor lays out the form and feeds the stored list to
 * append, which wires each row's buttons back to the editor. In the currency and map forms a popup
 * pick also goes to the editor, which accepts it or puts the old choice back. Edits stay in the
 * controls until apply copies them into a fresh config that replaces the stored slot, so a newly
 * added setting must be copied there too.
 */
#include "PickerEditors.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/SettingsAlerts.h"
#include "model/CurrencyCatalog.h"
#include "services/ClockCities.h"

#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <memory>

using namespace EditorKit;

namespace {

// A row's three buttons call back into the editor with the row itself, once it exists; both
// are held weakly.
template <class Editor, class Row> struct RowHandle {
    QPointer<Editor> editor;
    // The button callbacks are arguments of the row's constructor, so they are made before the row
    // exists. They share this box, and append fills it once the row is built; a plain QPointer
    // copied into each callback would stay null.
    std::shared_ptr<QPointer<Row>> row = std::make_shared<QPointer<Row>>();

    // Wraps f so that it runs with live pointers, or does nothing when the editor or the row is
    // gone or the box is still empty.
    template <class F> std::function<void()> call(F f) const
    {
        // Captures copies of the members instead of this, because the handle is a local of append
        // and is gone by the time a button is clicked.
        return [editor = editor, row = row, f] {
            if (editor && *row)
                f(editor.data(), row->data());
        };
    }
};

// One title per catalog entry in catalog order, so an item's index is also the entry's position.
QStringList currencyTitles()
{
    QStringList titles;
    for (const CurrencyInfo& info : CurrencyCatalog::currencies())
        titles << info.flag + QStringLiteral("  ") + info.code + QStringLiteral(" · ") + info.name;
    return titles;
}

// Returns -1 for a code the catalog lacks; the match is exact, so case and spaces count. The
// result serves as an index into popups filled from currencies(), which requires codes() to keep
// the same order as currencies().
int currencyIndex(const QString& code)
{
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : int(it - codes.begin());
}

// Popup items map to these values by position, here and in the two lists below. Item 2 of the
// period popup, for example, is the month entry, so reordering a list means reordering its popup
// texts as well.
const std::vector<CurrencyPeriod> periods{CurrencyPeriod::day, CurrencyPeriod::week,
                                          CurrencyPeriod::month};
const std::vector<TemperatureRegion> regions{TemperatureRegion::usa, TemperatureRegion::europe,
                                             TemperatureRegion::africa};
const std::vector<TemperatureMetric> metrics{TemperatureMetric::high, TemperatureMetric::current,
                                             TemperatureMetric::low};

FormKit::Label* makeCountLabel()
{
    return FormKit::hint(QString());
}

// For 3 rows and a limit of 10 this gives "3 of 10 selected".
QString countText(int rows, int limit)
{
    return QString::number(rows) + QStringLiteral(" of ") + QString::number(limit) +
           QStringLiteral(" selected");
}

// Identity rests on the id alone; two entries whose other fields differ still count as one city if
// their ids match.
bool sameCity(const TemperatureMapCity& a, const TemperatureMapCity& b)
{
    return a.id() == b.id();
}

} // namespace

// ---------------------------------------------------------------- currency

CurrencyRow::CurrencyRow(const QString& code, std::function<void(CurrencyRow*, QString)> onChange,
                         std::function<void()> onUp, std::function<void()> onDown,
                         std::function<void()> onDelete)
    : PopupRow(EditorKit::popup(currencyTitles(), 250), std::move(onUp), std::move(onDown),
               std::move(onDelete)),
      m_code(code)
{
    // m_code already holds the code; this call is what moves the popup to it. For an unknown code
    // it changes nothing, and the popup stays where it was.
    setCode(code);
    QPointer<CurrencyRow> self = this;
    // activated fires for a user's pick and not for setCurrentIndex, so setCode does not call back
    // into the editor. The handler leaves m_code alone: the editor still needs the old code in
    // case it refuses the pick.
    connect(popup(), &QComboBox::activated, this, [self, onChange](int index) {
        const std::vector<QString>& codes = CurrencyCatalog::codes();
        if (self && index >= 0 && index < int(codes.size()) && onChange)
            onChange(self, codes[std::size_t(index)]);
    });
}

// Keeps the code and the popup in step by changing both or, for a code outside the catalog,
// neither.
void CurrencyRow::setCode(const QString& code)
{
    const int index = currencyIndex(code);
    if (index < 0)
        return;
    m_code = code;
    popup()->setCurrentIndex(index);
}

CurrencyEditor::CurrencyEditor(const CurrencyConfig& config)
    : m_rows(new RowStack), m_spotlight(config.spotlight)
{
    m_base = popup(currencyTitles(), 250);
    m_period =
        popup({"Day · vs previous close", "Week · 7-day change", "Month · 1-month change"}, 240);
    const QString base = config.base.trimmed().toUpper();
    // A stored " eur " becomes "EUR" before the check, and a code the catalog does not know falls
    // back to "USD".
    m_baseCode = CurrencyCatalog::contains(base) ? base : QStringLiteral("USD");
    QPointer<CurrencyEditor> self = this;
    m_add = new ClosureButton(QStringLiteral("Add currency"), [self] {
        if (self)
            self->addCurrency();
    });
    m_count = makeCountLabel();
    // The clamp turns a failed lookup of -1 into the first item, since -1 would leave the popup
    // with no selection.
    m_base->setCurrentIndex(std::max(0, currencyIndex(m_baseCode)));
    connect(m_base, &QComboBox::activated, this, [self] {
        if (self)
            self->baseChanged();
    });
    const auto period = std::find(periods.begin(), periods.end(), config.period);
    // A period outside the list opens on item 1, the week.
    m_period->setCurrentIndex(period == periods.end() ? 1 : int(period - periods.begin()));

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Base currency"));
    add(stack, m_base);
    gap(stack, 18);
    addHint(stack,
            QStringLiteral("One unit of the base currency is converted into each currency below."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Compare against"));
    addFull(stack, m_rows);
    add(stack, row({m_add, m_count}, 10));
    gap(stack, 6);
    // The limit is spelled out in this text, apart from maxTargets, so the two have to be changed
    // together.
    addHint(stack, QStringLiteral("Choose up to 10 currencies. Click 1D, 1W, or 1M on the tile to "
                                  "switch the comparison period."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Default period"));
    add(stack, m_period);
    gap(stack, 18);
    addHint(stack, QStringLiteral("Frankfurter publishes ECB reference rates once each business "
                                  "day. Day compares with the previous close; week and month "
                                  "compare with the rate 7 days or 1 month ago."));

    // The targets are asked of a copy that carries the corrected base, so they are worked out
    // against the base the form shows and not the raw stored one.
    CurrencyConfig effective = config;
    effective.base = m_baseCode;
    for (const QString& code : effective.effectiveTargets())
        append(code);
    updateControls();
}

// Adds a row at the end without checking the limit or refreshing the button and count; callers do
// both where needed.
void CurrencyEditor::append(const QString& code)
{
    RowHandle<CurrencyEditor, CurrencyRow> handle{this};
    QPointer<CurrencyEditor> self = this;
    // The pick callback receives the row as an argument and so needs just the weak editor pointer.
    // The button callbacks take no arguments and go through the handle.
    auto* row = new CurrencyRow(
        code,
        [self](CurrencyRow* row, const QString& picked) {
            if (self)
                self->currencyChanged(row, picked);
        },
        handle.call([](CurrencyEditor* e, CurrencyRow* r) { e->m_rows->move(r, -1); }),
        handle.call([](CurrencyEditor* e, CurrencyRow* r) { e->m_rows->move(r, 1); }),
        handle.call([](CurrencyEditor* e, CurrencyRow* r) { e->remove(r); }));
    *handle.row = row;
    m_rows->append(row);
}

// Walks the catalog in its own order and returns the first code that is neither the base nor in a
// row. With base USD and rows EUR and GBP, those three are passed over. Empty when no code is
// left.
std::optional<QString> CurrencyEditor::firstUnusedCode() const
{
    QSet<QString> used;
    for (CurrencyRow* row : rows())
        used.insert(row->code());
    for (const QString& code : CurrencyCatalog::codes()) {
        if (code != m_baseCode && !used.contains(code))
            return code;
    }
    return std::nullopt;
}

// Call after the number of rows changes: it disables adding at the limit and rewrites the count.
void CurrencyEditor::updateControls()
{
    const int count = m_rows->count();
    m_add->setEnabled(count < maxTargets);
    m_count->setText(countText(count, maxTargets));
}

void CurrencyEditor::addCurrency()
{
    // The limit is tested here as well, so the method holds it without relying on the button being
    // disabled.
    if (m_rows->count() >= maxTargets)
        return;
    if (const std::optional<QString> code = firstUnusedCode()) {
        append(*code);
        updateControls();
    }
}

// Decides on a pick the popup already shows while the row still holds its old code. With base USD
// and rows EUR and GBP, choosing GBP in the EUR row beeps and returns that popup to EUR.
void CurrencyEditor::currencyChanged(CurrencyRow* row, const QString& code)
{
    bool held = false;
    // The row itself is left out of the search, so picking its current currency again is not taken
    // for a duplicate.
    for (CurrencyRow* other : rows())
        held = held || (other != row && other->code() == code);
    if (code == m_baseCode || held) {
        SettingsAlerts::beep();
        row->setCode(row->code());
        return;
    }
    row->setCode(code);
}

// The last row cannot be removed, so the list never becomes empty this way. A row that is no
// longer in the stack is refused too.
void CurrencyEditor::remove(CurrencyRow* row)
{
    if (m_rows->count() < 2 || m_rows->indexOf(row) < 0) {
        SettingsAlerts::beep();
        return;
    }
    m_rows->remove(row);
    updateControls();
}

// Keeps the new base out of the compared currencies. With base USD and rows EUR and GBP, choosing
// EUR finds the clash in the first row and turns that row into USD, leaving the number of rows
// unchanged.
void CurrencyEditor::baseChanged()
{
    const int index = m_base->currentIndex();
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const QString base =
        index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : m_baseCode;
    if (base == m_baseCode)
        return;
    // The popup has already moved to the new base, so m_baseCode is the one place that still knows
    // the old one. It must be saved before it is overwritten.
    const QString oldBase = m_baseCode;
    m_baseCode = base;
    const std::vector<CurrencyRow*> all = rows();
    const auto clash =
        std::find_if(all.begin(), all.end(), [&](CurrencyRow* row) { return row->code() == base; });
    if (clash != all.end()) {
        QSet<QString> held;
        for (CurrencyRow* row : all)
            held.insert(row->code());
        // The two currencies swap places when the old base is free.
        QString replacement = oldBase;
        // If another row already holds the old base, swapping would list it twice, so the first
        // catalog code that is neither base nor in a row is used instead.
        if (held.contains(oldBase)) {
            for (const QString& code : codes) {
                if (code != base && code != oldBase && !held.contains(code)) {
                    replacement = code;
                    break;
                }
            }
        }
        (*clash)->setCode(replacement);
    }
    updateControls();
}

void CurrencyEditor::apply(WidgetConfig& config)
{
    // Reads the popup and not m_baseCode, because baseChanged runs on a user's pick and not when
    // the index is set from code. The loop below then drops a row equal to whatever base is shown.
    const int index = m_base->currentIndex();
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const QString base =
        index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : m_baseCode;
    std::vector<QString> targets;
    QSet<QString> taken;
    for (CurrencyRow* row : rows()) {
        const QString code = row->code().trimmed().toUpper();
        // Skips the base, codes the catalog lacks and repeats, keeping the first of equal codes
        // and the order of the rows.
        if (code == base || !CurrencyCatalog::contains(code) || taken.contains(code))
            continue;
        taken.insert(code);
        targets.push_back(code);
    }
    // If nothing survived the filter, the catalog's defaults are stored in its place, again
    // without the base.
    if (targets.empty()) {
        for (const QString& code : CurrencyCatalog::defaultTargets()) {
            if (code != base)
                targets.push_back(code);
        }
    }
    // Applied after the fallback so that the limit covers the defaults as well; the surplus is cut
    // from the end.
    if (targets.size() > std::size_t(maxTargets))
        targets.resize(maxTargets);
    CurrencyConfig value;
    value.base = base;
    value.targets = targets;
    value.period = selected(m_period, periods);
    // The spotlight is the tile's choice: the one stored now, which it may have changed while
    // the window was open.
    value.spotlight = config.currency ? config.currency->spotlight : m_spotlight;
    config.currency = value;
}

// ---------------------------------------------------------------- clock

ClockCityRow::ClockCityRow(const ClockConfig::Zone& zone, std::function<void()> onUp,
                           std::function<void()> onDown, std::function<void()> onDelete)
    : PopupRow(EditorKit::popup({}, 220), std::move(onUp), std::move(onDown), std::move(onDelete)),
      m_rowID(zone.id)
{
    // Two searches run in one pass because cities can share a time zone. A match on both name and
    // identifier finds the exact city; the first match on the identifier alone is the second
    // choice, and the row then shows the list's name for that zone.
    const std::vector<ClockCity>& cities = ClockCities::all();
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
        // The extra item was just added at the end, so its index is the count less one.
        popup()->setCurrentIndex(popup()->count() - 1);
    }
}

// Builds the zone from what the popup shows now. The id stays that of the zone the row was made
// from, even after another city is picked.
ClockConfig::Zone ClockCityRow::zone() const
{
    ClockConfig::Zone zone;
    zone.id = m_rowID;
    const int index = popup()->currentIndex();
    // With no item selected there is no text or data to read, so a fixed label and UTC stand in.
    if (index < 0) {
        zone.label = QStringLiteral("City");
        zone.identifier = QStringLiteral("UTC");
        return zone;
    }
    zone.label = popup()->itemText(index);
    const QString identifier = popup()->itemData(index).toString();
    // An item without an identifier may still have a label that names a time zone: "Europe/Paris"
    // is then used as the identifier, while "Home" is not a valid zone and gives UTC.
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
    // append comes after the layout is set up and before updateControls, which needs the final
    // number of rows.
    for (const ClockConfig::Zone& zone : config.effectiveZones())
        append(zone);
    updateControls();
}

// Unlike the other two editors, this one passes no pick callback, so a city chosen in the popup
// stands without a check for duplicates.
void ClockEditor::append(const ClockConfig::Zone& zone)
{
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
    if (m_rows->count() >= maxCities)
        return;
    // Collects identifiers and not names, since the search below compares time zones.
    QSet<QString> shown;
    for (ClockCityRow* row : rows())
        shown.insert(row->zone().identifier);
    // A city sharing a time zone with one already shown adds nothing new.
    ClockCity pick{QStringLiteral("New York"), QStringLiteral("America/New_York")};
    // Takes the first listed city whose zone is not shown yet. If there is none, the preset New
    // York is added even though its zone may be in a row already.
    for (const ClockCity& city : ClockCities::all()) {
        if (!shown.contains(city.identifier)) {
            pick = city;
            break;
        }
    }
    ClockConfig::Zone zone;
    // A new row needs an id of its own, which the row then keeps through later changes of city.
    zone.id = QUuid::createUuid();
    zone.label = pick.name;
    zone.identifier = pick.identifier;
    append(zone);
    updateControls();
}

// At least one city stays in the form; the attempt to delete the last one just beeps.
void ClockEditor::remove(ClockCityRow* row)
{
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
    // Clearing makes the stored list exactly the rows in their current order, whatever a
    // default-constructed config starts with.
    value.zones.clear();
    for (ClockCityRow* row : rows())
        value.zones.push_back(row->zone());
    config.clock = value;
}

// ---------------------------------------------------------------- temperature map

void TemperatureMapEditor::sortByName(std::vector<TemperatureMapCity>& cities)
{
    // Compares by the collator's language rules and not by character codes, ignoring case. The
    // stable sort leaves cities whose names compare equal in the order they came in.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(cities.begin(), cities.end(),
                     [&](const TemperatureMapCity& a, const TemperatureMapCity& b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
}

TemperatureMapCityRow::TemperatureMapCityRow(
    const TemperatureMapCity& city, const std::vector<TemperatureMapCity>& catalog,
    std::function<void(TemperatureMapCityRow*, TemperatureMapCity)> onChange,
    std::function<void()> onUp, std::function<void()> onDown, std::function<void()> onDelete)
    : PopupRow(EditorKit::popup({}, 220), std::move(onUp), std::move(onDown), std::move(onDelete)),
      m_city(city), m_options(catalog)
{
    // m_options is the row's own copy of the catalog. A stored city the catalog lacks is added to
    // this copy and sorted in, so the row can show it while the editor's catalog and the other
    // rows stay as they are.
    const bool listed = std::any_of(m_options.begin(), m_options.end(),
                                    [&](const TemperatureMapCity& c) { return sameCity(c, city); });
    if (!listed) {
        m_options.push_back(city);
        TemperatureMapEditor::sortByName(m_options);
    }
    // Item i must stand for m_options[i], because picks are looked up by index. The popup is
    // therefore filled after the sort, and m_options must not be reordered later.
    for (const TemperatureMapCity& option : m_options)
        popup()->addItem(option.name);
    // Has to follow the filling, as there is no item to select before it.
    setCity(city);
    QPointer<TemperatureMapCityRow> self = this;
    connect(popup(), &QComboBox::activated, this, [self, onChange](int index) {
        if (self && index >= 0 && index < int(self->m_options.size()) && onChange)
            onChange(self, self->m_options[std::size_t(index)]);
    });
}

// The city is stored first and the popup follows if the city is among the options; otherwise the
// popup keeps its item.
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
    // An unset mapOnly counts as false and opens on the first item; apply then stores an explicit
    // value.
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
    m_count = makeCountLabel();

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

// Passes the catalog to the row, which copies it, and leaves the limit and the refresh of the
// controls to the caller.
void TemperatureMapEditor::append(const TemperatureMapCity& city)
{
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
    m_count->setText(countText(m_rows->count(), maxCities));
}

void TemperatureMapEditor::addCity()
{
    if (m_rows->count() >= maxCities)
        return;
    // One snapshot is enough, because the method returns right after adding a city.
    const std::vector<TemperatureMapCity> listed = cities();
    // The first catalog city not yet in a row is added; when none is left the click has no effect.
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

// Refuses a city another row already has. The popup has moved to the pick by then, so setting the
// row's own city again moves it back.
void TemperatureMapEditor::accept(TemperatureMapCityRow* row, const TemperatureMapCity& city)
{
    for (TemperatureMapCityRow* other : rows()) {
        if (other != row && sameCity(other->city(), city)) {
            SettingsAlerts::beep();
            row->setCity(row->city());
            return;
        }
    }
    row->setCity(city);
}

void TemperatureMapEditor::remove(TemperatureMapCityRow* row)
{
    if (m_rows->count() < 2 || m_rows->indexOf(row) < 0) {
        SettingsAlerts::beep();
        return;
    }
    m_rows->remove(row);
    updateControls();
}

// Swaps the rows for the new region's built-in cities if they still match the previous region's
// list, and otherwise keeps them.
void TemperatureMapEditor::regionChanged()
{
    const TemperatureRegion region = selected(m_region, regions);
    const std::vector<TemperatureMapCity> shown = cities();
    const std::vector<TemperatureMapCity>& untouched =
        TemperatureMapConfig::builtInCities(m_previousRegion);
    // The sizes are compared first because std::equal with three iterators would run past a
    // shorter second list. Order counts, so moving one row up or down already makes the list the
    // user's own.
    const bool isDefault = shown.size() == untouched.size() &&
                           std::equal(shown.begin(), shown.end(), untouched.begin(), sameCity);
    // A list the user changed survives a change of region.
    if (isDefault) {
        // Goes to the stack directly, since this class's remove would refuse the last row and
        // beep.
        for (QWidget* row : m_rows->rows())
            m_rows->remove(row);
        const std::vector<TemperatureMapCity>& fresh = TemperatureMapConfig::builtInCities(region);
        // append does not check the limit, so the loop stops at maxCities itself.
        for (std::size_t i = 0; i < fresh.size() && i < std::size_t(maxCities); ++i)
            append(fresh[i]);
    }
    // Recorded even when the rows were kept. After an edited USA list is carried to Europe, the
    // next change compares it with Europe's built-in cities.
    m_previousRegion = region;
    updateControls();
}

void TemperatureMapEditor::apply(WidgetConfig& config)
{
    TemperatureMapConfig value;
    value.region = selected(m_region, regions);
    value.metric = selected(m_metric, metrics);
    // Index 1 is the Celsius item and, on the next line, the map-only item, so the order of those
    // popups decides what gets stored.
    value.celsius = FormKit::selectedIndex(m_units) == 1;
    value.mapOnly = FormKit::selectedIndex(m_display) == 1;
    std::vector<TemperatureMapCity> list = cities();
    if (list.size() > std::size_t(maxCities))
        list.resize(maxCities);
    value.cities = list;
    config.temperatureMap = value;
}
