/*
 * Joins a base currency header, a period picker, a hero card and a list into one tile. m_snapshot
 * holds the quotes and m_spotlightCode splits them: that one goes to the hero, the others to the
 * list. A pick in the list or the picker comes back through callbacks set in the constructor, is
 * passed on to the views and then reported to the owner. showSnapshot takes new readings in place,
 * and returns false with nothing changed when the tile would need another structure.
 */
#include "CurrencyTile.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "model/CurrencyCatalog.h"
#include "tiles/CurrencyHeroView.h"
#include "tiles/CurrencySpotlightListView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Gives an entry for an unknown code too, shown as itself with the fallback flag. Being a free
// function, it can be called by the constructor before the members exist.
CurrencyInfo baseInfoFor(const QString& base)
{
    if (auto info = CurrencyCatalog::info(base))
        return *info;
    return CurrencyInfo{base, base, QString(), unknownCurrencyFlag()};
}

} // namespace

QString currencyPeriodShortLabel(CurrencyPeriod period)
{
    switch (period) {
    case CurrencyPeriod::day:
        return QStringLiteral("1D");
    case CurrencyPeriod::week:
        return QStringLiteral("1W");
    case CurrencyPeriod::month:
        return QStringLiteral("1M");
    }
    return {};
}

// The period picker ------------------------------------------------------------------------

CurrencyPeriodPicker::CurrencyPeriodPicker(CurrencyPeriod selected, QWidget* parent)
    : QWidget(parent), m_selected(selected)
{
    setAccessibleName(QStringLiteral("Currency comparison period"));
}

// Segments touch each other and take clicks and labels; pillRect is the same slot less 2 points on
// each side, for drawing only. Three periods across 156 points give segments of 52 and pills of
// 48.
QRectF CurrencyPeriodPicker::segmentRect(std::size_t index, const QSizeF& size)
{
    const qreal w = size.width() / qreal(periods.size());
    return {qreal(index) * w, 0, w, size.height()};
}

QRectF CurrencyPeriodPicker::pillRect(std::size_t index, const QSizeF& size)
{
    const qreal s = size.width() / qreal(periods.size());
    return {qreal(index) * s + 2, 2, s - 4, size.height() - 4};
}

QFont CurrencyPeriodPicker::titleFont(bool selected)
{
    return Fonts::font(FontDesign::plain, 9.5, selected ? QFont::DemiBold : QFont::Medium);
}

void CurrencyPeriodPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(track, Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(track);

    for (std::size_t i = 0; i < periods.size(); ++i) {
        const bool isSelected = periods[i] == m_selected;
        if (isSelected) {
            QPainterPath pill;
            pill.addRoundedRect(pillRect(i, size()), 6, 6);
            painter.fillPath(pill, Palette::tileFill());
            painter.setPen(QPen(Palette::controlStroke(), 1));
            painter.drawPath(pill);
        }
        painter.setFont(titleFont(isSelected));
        painter.setPen(isSelected ? Palette::currency() : Palette::textSecondary());
        painter.drawText(segmentRect(i, size()), Qt::AlignCenter,
                         currencyPeriodShortLabel(periods[i]));
    }
}

void CurrencyPeriodPicker::mousePressEvent(QMouseEvent* event)
{
    // A press starts afresh, so pressing another button while the left one is down cancels the
    // pending pick.
    m_pressed.reset();
    if (event->button() != Qt::LeftButton)
        return;
    // QRectF::contains includes the edges, so a point on a shared edge matches two segments and
    // the later one wins.
    for (std::size_t i = 0; i < periods.size(); ++i)
        if (segmentRect(i, size()).contains(event->position()))
            m_pressed = i;
}

void CurrencyPeriodPicker::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied and cleared first, so that no release can act on an earlier press.
    const auto pressed = m_pressed;
    m_pressed.reset();
    // A segment acts when the press is released inside it.
    if (pressed && event->button() == Qt::LeftButton &&
        segmentRect(*pressed, size()).contains(event->position()))
        pick(*pressed);
}

// The owner hears only of real changes. m_selected is set before onSelect runs, so the handler
// finds the picker up to date.
void CurrencyPeriodPicker::pick(std::size_t index)
{
    if (index >= periods.size() || periods[index] == m_selected)
        return;
    m_selected = periods[index];
    update();
    if (onSelect)
        onSelect(m_selected);
}

void CurrencyPeriodPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// The tile ---------------------------------------------------------------------------------

CurrencyTile::CurrencyTile(const CurrencySnapshot& snapshot, const CurrencyConfig& config,
                           QWidget* parent)
    : TileView(WidgetKind::currency,
               QStringLiteral("Currency · ") + baseInfoFor(snapshot.base).code,
               QStringLiteral("dollarsign.circle.fill"),
               currencyPeriodShortLabel(config.period) + QStringLiteral(" · ECB"),
               PaletteToken::currency, TileMetrics::height(WidgetKind::currency), parent),
      m_snapshot(snapshot), m_baseInfo(baseInfoFor(snapshot.base)), m_period(config.period)
{
    // Has to come before the views are filled: the quote lookup and listQuotes() below both depend
    // on it.
    m_spotlightCode = spotlightFor(m_snapshot, config);

    // The header texts are built once here; showSnapshot refuses another base, so they go on
    // matching the snapshot.
    m_baseFlagLabel = {m_baseInfo.flag, Fonts::withFlags(Typography::body(24)),
                       PaletteToken::textPrimary};
    m_baseCodeLabel = {m_baseInfo.code, Typography::display(24, QFont::DemiBold),
                       PaletteToken::textPrimary};
    m_baseNameLabel = {m_baseInfo.name + QStringLiteral(" · 1 ") + m_baseInfo.code +
                           QStringLiteral(" equals"),
                       Typography::body(13, QFont::Medium), PaletteToken::textSecondary};

    m_periodPicker = new CurrencyPeriodPicker(m_period, this);
    m_heroView = new CurrencyHeroView(this);
    m_listView = new CurrencySpotlightListView(this);
    // A new child widget has a default size of its own. At zero neither view draws anything until
    // layoutContent gives it a place.
    m_heroView->resize(0, 0);
    m_listView->resize(0, 0);

    m_heroView->baseCode = m_baseInfo.code;
    m_heroView->period = m_period;
    if (const CurrencyQuote* quote = quoteFor(m_spotlightCode))
        m_heroView->quote = *quote;
    m_listView->period = m_period;
    m_listView->quotes = listQuotes();

    // The views are the tile's children: they never call into a tile that is gone.
    m_listView->onSelect = [this](const QString& code) { selectSpotlight(code); };
    m_periodPicker->onSelect = [this](CurrencyPeriod period) { changePeriod(period); };
    updateAccessibleName();
}

// Tries the configured code, trimmed and in capitals, then effectiveSpotlight(), then the first
// quote: " eur " gives EUR if EUR is quoted. In an empty snapshot the effective code comes back
// although it has no quote, so callers must expect quoteFor to give null.
QString CurrencyTile::spotlightFor(const CurrencySnapshot& snapshot, const CurrencyConfig& config)
{
    const auto quoted = [&snapshot](const QString& code) {
        return std::any_of(snapshot.quotes.begin(), snapshot.quotes.end(),
                           [&code](const CurrencyQuote& quote) { return quote.code == code; });
    };
    if (config.spotlight) {
        const QString wanted = config.spotlight->trimmed().toUpper();
        if (quoted(wanted))
            return wanted;
    }
    const QString spotlight = config.effectiveSpotlight();
    if (!quoted(spotlight) && !snapshot.quotes.empty())
        return snapshot.quotes.front().code;
    return spotlight;
}

// The checks run before the first assignment, so a refusal leaves the tile as it was. The config
// has to carry the choices reported by onSpotlightChange and onPeriodChange: after a click on GBP,
// a config still naming a quoted EUR leads to another spotlight and returns false.
bool CurrencyTile::showSnapshot(const CurrencySnapshot& snapshot, const CurrencyConfig& config)
{
    const auto sameCodes = [](const std::vector<CurrencyQuote>& a,
                              const std::vector<CurrencyQuote>& b) {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(),
            [](const CurrencyQuote& x, const CurrencyQuote& y) { return x.code == y.code; });
    };
    // The layout follows the number of currencies, the header the base and the period.
    if (snapshot.base != m_snapshot.base || !sameCodes(snapshot.quotes, m_snapshot.quotes) ||
        config.period != m_period || spotlightFor(snapshot, config) != m_spotlightCode)
        return false;
    // Stored first, because quoteFor and listQuotes read from it.
    m_snapshot = snapshot;
    if (const CurrencyQuote* quote = quoteFor(m_spotlightCode))
        m_heroView->showQuote(*quote);
    m_listView->showQuotes(listQuotes());
    updateAccessibleName();
    return true;
}

// Points into m_snapshot, so the result lasts only until the snapshot is next replaced. If a code
// occurs twice, the first wins.
const CurrencyQuote* CurrencyTile::quoteFor(const QString& code) const
{
    for (const CurrencyQuote& quote : m_snapshot.quotes)
        if (quote.code == code)
            return &quote;
    return nullptr;
}

std::vector<CurrencyQuote> CurrencyTile::listQuotes() const
{
    std::vector<CurrencyQuote> out;
    for (const CurrencyQuote& quote : m_snapshot.quotes)
        if (quote.code != m_spotlightCode)
            out.push_back(quote);
    return out;
}

QString CurrencyTile::periodTrailing() const
{
    return currencyPeriodShortLabel(m_period) + QStringLiteral(" · ECB");
}

void CurrencyTile::updateAccessibleName()
{
    const CurrencyQuote* quote = quoteFor(m_spotlightCode);
    const QString rate = quote ? CurrencyFormat::rate(quote->rate) : QStringLiteral("—");
    const QString name = QStringLiteral("Currency. 1 ") + m_baseInfo.code +
                         QStringLiteral(" equals ") + rate + QLatin1Char(' ') + m_spotlightCode +
                         QStringLiteral(", ") + currencyPeriodShortLabel(m_period) +
                         QStringLiteral(" change. Click a row to spotlight another currency.");
    // Screen readers hear of a new name only when it says something new.
    if (name != accessibleName())
        setAccessibleName(name);
}

// A code without a quote changes nothing. m_spotlightCode is set before listQuotes, which filters
// by it, and the callback comes last, when tile and views agree again.
void CurrencyTile::selectSpotlight(const QString& code)
{
    if (code == m_spotlightCode)
        return;
    const CurrencyQuote* quote = quoteFor(code);
    if (!quote)
        return;
    m_spotlightCode = code;
    m_heroView->quote = *quote;
    m_heroView->update();
    m_listView->quotes = listQuotes();
    // The rows shift, so the old index could light up another currency. With EUR, GBP and JPY
    // quoted and EUR in the spotlight the rows are GBP, JPY; picking GBP makes them EUR, JPY.
    m_listView->hoveredIndex.reset();
    m_listView->update();
    updateAccessibleName();
    if (onSpotlightChange)
        onSpotlightChange(code);
}

// The picker has already dropped picks of the current period. The views get a full update(), as
// showQuote and showQuotes compare within one period and would miss this change.
void CurrencyTile::changePeriod(CurrencyPeriod period)
{
    m_period = period;
    m_heroView->period = period;
    m_listView->period = period;
    m_heroView->update();
    m_listView->update();
    setTrailing(periodTrailing());
    updateAccessibleName();
    if (onPeriodChange)
        onPeriodChange(period);
}

CurrencyTile::Layout CurrencyTile::layoutFor(const QRectF& r) const
{
    Layout out;
    const qreal pw = std::min(std::max(0.26 * r.width(), qreal(112)), qreal(156));
    out.picker = QRectF(r.right() - pw, r.top() + 2, pw, 26);
    out.flag = QRectF(
        r.left(), r.top(),
        std::max(std::ceil(textWidth(m_baseFlagLabel.font, m_baseFlagLabel.text)), qreal(26)), 32);
    out.code = QRectF(out.flag.right() + 4, r.top(), m_baseCodeLabel.naturalWidth() + 4, 32);
    const qreal x = out.code.right() + 8;
    const qreal room = std::max(out.picker.left() - 10 - x, qreal(0));
    out.name = QRectF(x, r.top() + 6, std::min(m_baseNameLabel.naturalWidth() + 4, room), 20);

    // The flag's 32 points reach lower than the picker's 2 + 26 = 28, so the body starts 42 below
    // the top.
    const qreal top = std::max(out.flag.bottom(), out.picker.bottom()) + 10;
    out.body = QRectF(r.left(), top, r.width(), std::max(r.bottom() - top, qreal(0)));
    // hero and list stay unset, which layoutContent reads as leaving both views alone.
    if (out.body.height() <= 20)
        return out;

    const QRectF& body = out.body;
    if (m_snapshot.quotes.size() >= 2 && body.width() >= sideBySideWidth) {
        const qreal w = std::min(std::max(0.43 * body.width(), qreal(186)), qreal(304));
        out.hero = QRectF(body.left(), body.top(), w, body.height());
        out.list = QRectF(out.hero->right() + 10, body.top(),
                          std::max(body.right() - out.hero->right() - 10, qreal(0)), body.height());
        out.listShown = true;
    } else if (m_snapshot.quotes.size() >= 2) {
        // Of a height of 250 the hero takes 110 and the list, after the gap of 6, gets 134; from
        // 300 up the hero stops at 132.
        const qreal h = std::min(std::max(0.44 * body.height(), qreal(104)), qreal(132));
        out.hero = QRectF(body.left(), body.top(), body.width(), h);
        out.list = QRectF(body.left(), body.top() + h + 6, body.width(),
                          std::max(body.height() - h - 6, qreal(0)));
        out.compact = true;
        out.listShown = true;
    } else {
        // With fewer than two quotes the hero has the whole body. list becomes an empty rectangle
        // rather than staying unset, so that layoutContent still reaches setVisible with
        // listShown, which is not raised here.
        out.hero = body;
        out.list = QRectF();
    }
    return out;
}

void CurrencyTile::layoutContent(QRect rect)
{
    // The base class lays out while it is being built, before the views exist.
    if (!m_periodPicker)
        return;
    const Layout parts = layoutFor(rect);
    m_periodPicker->setGeometry(parts.picker.toRect());
    m_baseFlagLabel.frame = parts.flag;
    m_baseCodeLabel.frame = parts.code;
    m_baseNameLabel.frame = parts.name;
    if (parts.hero) {
        m_heroView->setGeometry(parts.hero->toRect());
        m_heroView->show();
        // The form can flip while the size stays the same, and then setGeometry alone causes no
        // repaint.
        if (m_heroView->compact != parts.compact) {
            m_heroView->compact = parts.compact;
            m_heroView->update();
        }
    }
    if (parts.list) {
        m_listView->setGeometry(parts.list->toRect());
        m_listView->setVisible(parts.listShown);
    }
}

void CurrencyTile::paintEvent(QPaintEvent* event)
{
    // The base paints first so that the labels lie on top of it, in the frames set by the last
    // layoutContent. The child views paint themselves afterwards.
    TileView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_baseFlagLabel.paint(painter);
    m_baseCodeLabel.paint(painter);
    m_baseNameLabel.paint(painter);
}
