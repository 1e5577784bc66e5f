/*
 * Lets the user edit a base currency, a default period and a list of target currencies, and writes
 * the result back as a configuration. The constructor fills the controls from the given
 * configuration, the handlers then keep the targets distinct from each other and from the base,
 * and apply reads the controls. Popups deal in indexes and the rest of the code in currency codes,
 * with the catalogue's code list translating between them. Each row remembers its accepted code
 * apart from what its popup shows, which is what lets a refused pick be undone.
 */
#include "CurrencyEditor.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/SettingsAlerts.h"
#include "model/CurrencyCatalog.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSet>

using namespace EditorKit;

namespace {

// The titles must come in the same order as CurrencyCatalog::codes(), because a popup index is
// looked up there.
QStringList currencyTitles()
{
    QStringList titles;
    for (const CurrencyInfo& info : CurrencyCatalog::currencies())
        titles << info.flag + QStringLiteral("  ") + info.code + QStringLiteral(" · ") + info.name;
    return titles;
}

// Gives -1 for a code the catalogue lacks. CurrencyRow::setCode ignores such a code, while the
// base popup falls back to its first entry.
int currencyIndex(const QString& code)
{
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : int(it - codes.begin());
}

// In the order of the period popup's titles; the two are matched by index, so change them
// together.
const std::vector<CurrencyPeriod> periods{CurrencyPeriod::day, CurrencyPeriod::week,
                                          CurrencyPeriod::month};

} // namespace

CurrencyRow::CurrencyRow(const QString& code, std::function<void(CurrencyRow*, QString)> onChange,
                         std::function<void()> onUp, std::function<void()> onDown,
                         std::function<void()> onDelete)
    : PopupRow(EditorKit::popup(currencyTitles(), 250), std::move(onUp), std::move(onDown),
               std::move(onDelete)),
      m_code(code)
{
    setCode(code);
    QPointer<CurrencyRow> self = this;
    // QComboBox emits activated for a user's pick only, not for setCurrentIndex, so setCode can
    // move the popup without coming back here. At this point the popup already shows the new pick
    // while m_code still holds the old one; the editor decides whether to accept it.
    connect(popup(), &QComboBox::activated, this, [self, onChange](int index) {
        const std::vector<QString>& codes = CurrencyCatalog::codes();
        if (self && index >= 0 && index < int(codes.size()) && onChange)
            onChange(self, codes[std::size_t(index)]);
    });
}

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
    // Case and outer spaces are forgiven, so " eur " gives EUR; a code the catalogue lacks gives
    // USD.
    m_baseCode = CurrencyCatalog::contains(base) ? base : QStringLiteral("USD");
    QPointer<CurrencyEditor> self = this;
    m_add = new ClosureButton(QStringLiteral("Add currency"), [self] {
        if (self)
            self->addCurrency();
    });
    m_count = FormKit::hint(QString());
    m_base->setCurrentIndex(std::max(0, currencyIndex(m_baseCode)));
    connect(m_base, &QComboBox::activated, this, [self] {
        if (self)
            self->baseChanged();
    });
    // A period that is not in the list shows as week, index 1.
    const auto period = std::find(periods.begin(), periods.end(), config.period);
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
    addHint(stack, QStringLiteral("Choose up to 10 currencies. Click 1D, 1W, or 1M on the tile to "
                                  "switch the comparison period."));
    gap(stack, 18);
    addCaption(stack, QStringLiteral("Default period"));
    add(stack, m_period);
    gap(stack, 18);
    addHint(stack, QStringLiteral("Frankfurter publishes ECB reference rates once each business "
                                  "day. Day compares with the previous close; week and month "
                                  "compare with the rate 7 days or 1 month ago."));

    // The targets are worked out on a copy that carries the cleaned base, so they match the base
    // the popup shows rather than the text as stored.
    CurrencyConfig effective = config;
    effective.base = m_baseCode;
    for (const QString& code : effective.effectiveTargets())
        append(code);
    updateControls();
}

// Adds a row without touching the button or the count, so callers run updateControls afterwards.
void CurrencyEditor::append(const QString& code)
{
    // The row's callbacks need a pointer to the row, which does not exist until they have been
    // passed to its constructor. The handle bridges that: the callbacks are made from it first and
    // its row is filled in once the row is built, before anyone can click.
    RowHandle<CurrencyEditor, CurrencyRow> handle{this};
    QPointer<CurrencyEditor> self = this;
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

// Takes the first code in catalogue order that is neither the base nor in a row; none when every
// code is taken, and then addCurrency does nothing.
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

void CurrencyEditor::updateControls()
{
    const int count = m_rows->count();
    m_add->setEnabled(count < maxTargets);
    m_count->setText(RowStack::countText(count, maxTargets));
}

void CurrencyEditor::addCurrency()
{
    // The button is disabled at the limit, but this method is public, so the limit is checked here
    // too.
    if (m_rows->count() >= maxTargets)
        return;
    if (const std::optional<QString> code = firstUnusedCode()) {
        append(*code);
        updateControls();
    }
}

// Handles a pick the popup already shows. With base USD and rows EUR and GBP, picking GBP in the
// EUR row is refused: setCode with the row's own code, still EUR, turns the popup back. The row
// itself is left out of the search, so picking its current currency again is no clash.
void CurrencyEditor::currencyChanged(CurrencyRow* row, const QString& code)
{
    bool held = false;
    for (CurrencyRow* other : rows())
        held = held || (other != row && other->code() == code);
    if (code == m_baseCode || held) {
        SettingsAlerts::beep();
        row->setCode(row->code());
        return;
    }
    row->setCode(code);
}

void CurrencyEditor::remove(CurrencyRow* row)
{
    // The last row cannot be deleted, which keeps at least one target in the list. A row that is
    // no longer in the stack is refused as well.
    if (m_rows->count() < 2 || m_rows->indexOf(row) < 0) {
        SettingsAlerts::beep();
        return;
    }
    m_rows->remove(row);
    updateControls();
}

// Keeps the new base out of the targets. With base USD and rows EUR and GBP, choosing EUR turns
// the EUR row into USD and leaves GBP alone. If no row holds the new base, the rows stay as they
// are.
void CurrencyEditor::baseChanged()
{
    const int index = m_base->currentIndex();
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const QString base =
        index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : m_baseCode;
    if (base == m_baseCode)
        return;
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
        // When another row already holds the old base, the clashing row takes the first catalogue
        // code that no row holds instead.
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
    const int index = m_base->currentIndex();
    const std::vector<QString>& codes = CurrencyCatalog::codes();
    const QString base =
        index >= 0 && index < int(codes.size()) ? codes[std::size_t(index)] : m_baseCode;
    std::vector<QString> targets;
    QSet<QString> taken;
    // Filters the rows once more, keeping their order: with base USD, the codes EUR, USD, EUR, GBP
    // would be stored as EUR, GBP.
    for (CurrencyRow* row : rows()) {
        const QString code = row->code().trimmed().toUpper();
        if (code == base || !CurrencyCatalog::contains(code) || taken.contains(code))
            continue;
        taken.insert(code);
        targets.push_back(code);
    }
    // With nothing left, the catalogue's default targets stand in, again without the base. The
    // size limit comes after this, so it covers them too.
    if (targets.empty()) {
        for (const QString& code : CurrencyCatalog::defaultTargets()) {
            if (code != base)
                targets.push_back(code);
        }
    }
    if (targets.size() > std::size_t(maxTargets))
        targets.resize(maxTargets);
    // Starts from a fresh value and replaces the stored one whole, so a setting to be kept from
    // the old configuration has to be copied over here, as the spotlight is.
    CurrencyConfig value;
    value.base = base;
    value.targets = targets;
    value.period = selected(m_period, periods);
    // The spotlight is the tile's choice: the one stored now, which it may have changed while
    // the window was open.
    value.spotlight = config.currency ? config.currency->spotlight : m_spotlight;
    config.currency = value;
}
