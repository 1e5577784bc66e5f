/*
 * Builds the settings forms for feeds, stock symbols, links and coins, all on one editor that
 * keeps a stack of rows of text fields. A subclass names its columns, appends a row for each
 * stored entry and then builds the form around the stack. The rows are the only store of what the
 * user typed: nothing reaches the configuration until apply() reads them back through values() and
 * writes its own part of the WidgetConfig. Menus work by position, so the order of the value lists
 * below has to match the order of the titles shown.
 */
#include "ListEditors.h"

#include "look/ClosureButton.h"
#include "look/EditorKit.h"
#include "look/FieldRow.h"
#include "look/ListRows.h"
#include "model/CryptoCatalog.h"

#include <QComboBox>
#include <QPointer>
#include <QSet>

using namespace EditorKit;

namespace {

// Same order as the titles in the SymbolsEditor menus: the entry chosen there is turned back into
// a value by its position. Adding or moving a value means doing the same to the titles.
const std::vector<StockChartStyle> chartStyles{StockChartStyle::candlestick, StockChartStyle::line,
                                               StockChartStyle::sparkline};
const std::vector<StockRange> stockRanges{StockRange::hour, StockRange::day, StockRange::week,
                                          StockRange::month, StockRange::year};
// Same order as `rangeTitles` in the CryptoEditor constructor, for the same reason.
const std::vector<CryptoRange> cryptoRanges{CryptoRange::hour,  CryptoRange::twelveHours,
                                            CryptoRange::day,   CryptoRange::week,
                                            CryptoRange::month, CryptoRange::year};

QString intervalTitle(CryptoInterval interval)
{
    // Without a default branch a compiler can warn when a new interval has no title; the empty
    // string after the switch covers only values outside the enumeration.
    switch (interval) {
    case CryptoInterval::minute:
        return QStringLiteral("1m · 1-minute candles");
    case CryptoInterval::fiveMinutes:
        return QStringLiteral("5m · 5-minute candles");
    case CryptoInterval::fifteenMinutes:
        return QStringLiteral("15m · 15-minute candles");
    case CryptoInterval::hour:
        return QStringLiteral("1h · 1-hour candles");
    case CryptoInterval::fourHours:
        return QStringLiteral("4h · 4-hour candles");
    case CryptoInterval::day:
        return QStringLiteral("1d · daily candles");
    case CryptoInterval::week:
        return QStringLiteral("1w · weekly candles");
    }
    return {};
}

// Limits the rows the editor accepts, the menu of common coins and the list that apply() stores.
constexpr int maxCoins = 10;

} // namespace

// ---------------------------------------------------------------- the list

TextListEditor::TextListEditor(std::vector<Column> columns, int maxRows)
    : m_rows(new RowStack), m_columns(std::move(columns)), m_maxRows(maxRows)
{
}

std::vector<FieldRow*> TextListEditor::rows() const
{
    return m_rows->rowsAs<FieldRow>();
}

// Call it after the stored entries were appended: it adds the blank row only when the stack is
// still empty, so the form always opens with something to type in. An empty `addTitle` leaves out
// the button.
void TextListEditor::buildList(QVBoxLayout* stack, const QString& caption, const QString& addTitle,
                               const QStringList& blank)
{
    addCaption(stack, caption);
    addFull(stack, m_rows);
    if (!addTitle.isEmpty()) {
        // The button's closure holds a guarded pointer, so a call after the editor is gone does
        // nothing. `blank` is copied into it, since it is needed at every later click.
        QPointer<TextListEditor> self = this;
        m_add = new ClosureButton(addTitle, [self, blank] {
            if (self)
                self->append(blank);
        });
        add(stack, m_add);
    }
    if (m_rows->count() == 0)
        append(blank);
}

FieldRow* TextListEditor::append(const QStringList& values)
{
    // A limit of zero or less means no limit. At the limit nothing is added and the caller gets
    // null.
    if (m_maxRows > 0 && m_rows->count() >= m_maxRows)
        return nullptr;
    std::vector<QLineEdit*> fields;
    std::vector<qreal> widths;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // value() gives an empty string past the end, so a list shorter than the columns leaves
        // the remaining fields blank.
        fields.push_back(FormKit::input(values.value(int(i)), m_columns[i].placeholder));
        widths.push_back(m_columns[i].width);
    }
    QPointer<TextListEditor> self = this;
    // The closures are needed to construct the row but have to know the row itself, so they share
    // a holder that is filled once the row exists. It holds a guarded pointer that doesn't own the
    // row, so the row and its closures don't keep each other alive.
    auto holder = std::make_shared<QPointer<FieldRow>>();
    auto* row = new FieldRow(
        fields, widths, {},
        [self, holder] {
            if (self && *holder)
                self->m_rows->move(*holder, -1);
        },
        [self, holder] {
            if (self && *holder)
                self->m_rows->move(*holder, 1);
        },
        [self, holder] {
            if (self && *holder)
                self->m_rows->remove(*holder);
        });
    *holder = row;
    m_rows->append(row);
    // Runs once the new row is in the stack, so a subclass can count it and drop another one.
    appended();
    return row;
}

// One list per row in the order shown, with one trimmed text per column. Blank rows are included;
// what to do with them is up to each apply().
std::vector<QStringList> TextListEditor::values() const
{
    std::vector<QStringList> all;
    for (FieldRow* row : rows()) {
        QStringList texts;
        for (QLineEdit* field : row->fields())
            texts << field->text().trimmed();
        // The position in this list is the column number, which is how the subclasses pick out
        // their fields.
        all.push_back(texts);
    }
    return all;
}

// ---------------------------------------------------------------- feeds

FeedEditor::FeedEditor(const std::vector<WidgetConfig::Feed>& feeds, bool single)
    : TextListEditor({{QStringLiteral("Source name"), 150},
                      {QStringLiteral("https://example.com/feed.xml"), 0}}),
      m_single(single)
{
    for (const WidgetConfig::Feed& feed : feeds)
        append({feed.name, feed.url});
    QVBoxLayout* stack = formStack(this);
    buildList(stack, single ? QStringLiteral("Feed") : QStringLiteral("Feeds"),
              single ? QString() : QStringLiteral("Add feed"), {QString(), QString()});
}

// Called after each append, so the stack is at most one row over and removing the front row once
// is enough. The row just added is at the back, so the pointer that append() returns stays good.
void FeedEditor::appended()
{
    // One source only: the newest row stays.
    if (m_single && m_rows->count() > 1)
        m_rows->remove(m_rows->rows().front());
}

void FeedEditor::apply(WidgetConfig& config)
{
    const std::vector<QStringList> rows = values();
    std::vector<WidgetConfig::Feed> feeds;
    feeds.reserve(rows.size());
    for (const QStringList& row : rows) {
        WidgetConfig::Feed feed;
        // The rows don't carry the stored ids, so each apply gives the feeds new ones.
        feed.id = QUuid::createUuid();
        feed.name = row.value(0);
        feed.url = row.value(1);
        feeds.push_back(feed);
    }
    if (m_single && feeds.size() > 1)
        feeds.resize(1);
    config.feeds = feeds;
}

// ---------------------------------------------------------------- symbols

SymbolsEditor::SymbolsEditor(const std::vector<QString>& symbols,
                             const std::optional<StockChartConfig>& chart)
    : TextListEditor({{QStringLiteral("AAPL"), 150}})
{
    for (const QString& symbol : symbols)
        append({symbol});
    QVBoxLayout* stack = formStack(this);
    // The chart menus exist only when a chart configuration was passed in. Without one, apply()
    // finds no menus and leaves the stored chart alone.
    if (chart) {
        m_style = popup({"Candlesticks", "Line", "Sparkline"}, 156);
        m_style->setToolTip(QStringLiteral("How each symbol's price history is drawn."));
        m_range = popup({"1H · 1-minute candles", "1D · 5-minute candles", "1W · hourly candles",
                         "1M · daily candles", "1Y · daily candles"},
                        190);
        m_range->setToolTip(
            QStringLiteral("1D and 1W use intraday candles; 1M uses daily closes."));
        select(m_style, chartStyles, chart->style);
        select(m_range, stockRanges, chart->range);
        addCaption(stack, QStringLiteral("Chart"));
        add(stack, row({m_style, m_range}, 10));
        addHint(stack, QStringLiteral("Candles come from Yahoo intraday data; quotes stay on "
                                      "Nasdaq. If intraday is unavailable, the chart falls back to "
                                      "a sparkline."));
    }
    // Comes last so that the symbols stand below the chart settings.
    buildList(stack, QStringLiteral("Symbols"), QStringLiteral("Add symbol"), {QString()});
}

void SymbolsEditor::apply(WidgetConfig& config)
{
    std::vector<QString> symbols;
    // values() has already trimmed the text, so " aapl " is stored as "AAPL" and a row of spaces
    // counts as empty and is skipped.
    for (const QStringList& row : values()) {
        const QString symbol = row.value(0).toUpper();
        if (!symbol.isEmpty())
            symbols.push_back(symbol);
    }
    config.symbols = symbols;
    if (m_style && m_range)
        config.stockChart =
            StockChartConfig{selected(m_style, chartStyles), selected(m_range, stockRanges)};
}

// ---------------------------------------------------------------- links

LinksEditor::LinksEditor(const std::vector<WidgetConfig::Link>& links)
    : TextListEditor({{QStringLiteral("Label"), 140},
                      {QStringLiteral("https://…"), 0},
                      {QStringLiteral("link"), 120}})
{
    for (const WidgetConfig::Link& link : links)
        append({link.label, link.url, link.symbol});
    QVBoxLayout* stack = formStack(this);
    // A new row already has "link" in its symbol field, the same value apply() fills in when that
    // field is left empty.
    buildList(stack, QStringLiteral("Links"), QStringLiteral("Add link"),
              {QString(), QString(), QStringLiteral("link")});
}

void LinksEditor::apply(WidgetConfig& config)
{
    const std::vector<QStringList> rows = values();
    std::vector<WidgetConfig::Link> links;
    links.reserve(rows.size());
    for (const QStringList& row : rows) {
        WidgetConfig::Link link;
        link.id = QUuid::createUuid();
        // The indices follow the columns: 0 is the label, 1 the address, 2 the symbol. A row with
        // nothing but an address is stored with the label "Link" and the symbol "link".
        link.label = row.value(0).isEmpty() ? QStringLiteral("Link") : row.value(0);
        link.symbol = row.value(2).isEmpty() ? QStringLiteral("link") : row.value(2);
        link.url = row.value(1);
        links.push_back(link);
    }
    config.links = links;
}

// ---------------------------------------------------------------- crypto

CryptoEditor::CryptoEditor(const CryptoConfig& config)
    : TextListEditor({{QStringLiteral("BTC"), 140}}, maxCoins),
      m_baseSymbol(CryptoConfig::normalize(config.symbol))
{
    // Entry 0 is the menu's title and not a coin, so the coins start at 1; presetChanged() takes
    // that one off again.
    QStringList presets{QStringLiteral("Add common coin")};
    for (const QString& symbol : CryptoCatalog::commonSymbols())
        presets << symbol;
    m_preset = popup(presets, 174);
    QStringList rangeTitles{"1H · last hour", "12H · last 12 hours", "1D · last 24 hours",
                            "1W · last week", "1M · last month",     "1Y · last year"};
    m_range = popup(rangeTitles, 180);
    m_interval = popup({}, 200);

    std::vector<QString> watchlist = config.effectiveWatchlist();
    // This form doesn't go through buildList(), because its add button shares a line with the
    // preset menu. Falling back to the base symbol gives it the first row that buildList() would
    // otherwise provide.
    if (watchlist.empty())
        watchlist.push_back(m_baseSymbol);
    for (const QString& symbol : watchlist)
        append({symbol.toUpper()});

    QVBoxLayout* stack = formStack(this);
    addCaption(stack, QStringLiteral("Watchlist"));
    addFull(stack, m_rows);
    QPointer<CryptoEditor> self = this;
    auto* addCoin = new ClosureButton(QStringLiteral("Add coin"), [self] {
        if (self)
            self->append({QString()});
    });
    // The window's hint above already says how many coins, the hero chart and CoinGecko.
    add(stack, row({addCoin, m_preset}, 10));
    addCaption(stack, QStringLiteral("Chart window"));
    add(stack, row({m_range, m_interval}, 10));
    addHint(stack, QStringLiteral("1H shows minute candles; 12H and 1D use 5-minute to 4-hour "
                                  "candles, 1W/1M use hourly to daily candles, and 1Y uses daily "
                                  "or weekly candles so the chart stays readable. Kraken OHLC "
                                  "refreshes every 60 seconds."));

    const auto range = std::find(cryptoRanges.begin(), cryptoRanges.end(), config.range);
    // A stored range missing from the list falls back to index 1, twelve hours.
    m_range->setCurrentIndex(range == cryptoRanges.end() ? 1 : int(range - cryptoRanges.begin()));
    // Needs the range to be selected already, as it reads it from the menu. The call is explicit
    // because `activated` is sent for the user's choices only, not for setCurrentIndex().
    rebuildIntervals(config.interval);
    connect(m_preset, &QComboBox::activated, this, [self] {
        if (self)
            self->presetChanged();
    });
    connect(m_range, &QComboBox::activated, this, [self] {
        // After a change of range the interval starts again from that range's default, whatever
        // was chosen before.
        if (self)
            self->rebuildIntervals(std::nullopt);
    });
}

CryptoRange CryptoEditor::selectedRange() const
{
    return selected(m_range, cryptoRanges);
}

void CryptoEditor::presetChanged()
{
    const int index = m_preset->currentIndex();
    const auto& common = CryptoCatalog::commonSymbols();
    // Ignores the title entry and a full list. Index 1 is the first common coin, common[0].
    if (index > 0 && index <= int(common.size()) && m_rows->count() < maxCoins)
        append({common[std::size_t(index - 1)]});
    // A menu of one-shot additions: it always shows its title again.
    m_preset->setCurrentIndex(0);
}

// Refills the interval menu with what the selected range allows. It selects `selecting` when that
// is among them, otherwise the range's default, and the first entry if even the default isn't
// listed.
void CryptoEditor::rebuildIntervals(std::optional<CryptoInterval> selecting)
{
    const CryptoRange range = selectedRange();
    const std::vector<CryptoInterval>& allowed = allowedIntervals(range);
    m_interval->clear();
    for (CryptoInterval interval : allowed)
        m_interval->addItem(intervalTitle(interval));
    CryptoInterval target = defaultInterval(range);
    if (selecting && std::find(allowed.begin(), allowed.end(), *selecting) != allowed.end())
        target = *selecting;
    const auto it = std::find(allowed.begin(), allowed.end(), target);
    m_interval->setCurrentIndex(it == allowed.end() ? 0 : int(it - allowed.begin()));
}

CryptoInterval CryptoEditor::selectedInterval() const
{
    // The menu holds only a position, which means something only in the list it was filled from.
    // It is right as long as rebuildIntervals() has run since the range last changed.
    return selected(m_interval, allowedIntervals(selectedRange()));
}

void CryptoEditor::apply(WidgetConfig& config)
{
    std::vector<QString> list;
    QSet<QString> taken;
    for (const QStringList& row : values()) {
        // Blank rows are skipped before normalize(), so an unfinished row adds no coin.
        if (row.value(0).isEmpty())
            continue;
        const QString symbol = CryptoConfig::normalize(row.value(0));
        // Compared after normalizing, so two spellings of one coin count as the same; the first
        // one keeps its place.
        if (taken.contains(symbol))
            continue;
        taken.insert(symbol);
        list.push_back(symbol);
    }
    // The hero is the tile's choice: the one stored now, which it may have changed while the
    // window was open.
    const QString hero =
        config.crypto ? CryptoConfig::normalize(config.crypto->symbol) : m_baseSymbol;
    // A watchlist is never stored empty: with all rows blank it holds just the hero.
    if (list.empty())
        list.push_back(hero);
    if (list.size() > std::size_t(maxCoins))
        list.resize(maxCoins);
    CryptoConfig value;
    // The hero stays while it is still listed, otherwise the first coin takes over: with ETH as
    // hero, BTC and ETH keep ETH, while BTC and SOL give BTC. The second test is for the list that
    // was empty, where the hero was added without being entered in `taken`.
    value.symbol = taken.contains(hero) || list.front() == hero ? hero : list.front();
    value.watchlist = list;
    value.range = selectedRange();
    value.interval = selectedInterval();
    config.crypto = value;
}
