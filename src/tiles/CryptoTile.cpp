/*
 * Shows one coin's snapshot as texts painted by the tile itself, next to child widgets for the
 * pill, picker, chart and watchlist. setValues fills the texts, then layoutContent measures them,
 * asks the pure function layout for positions, and hands out frames and child geometries; this
 * order matters because text widths decide the arrangement. showSnapshot runs the same two steps
 * on a live tile and repaints only what differs, or returns false when the tile cannot take the
 * snapshot. A picked range or coin leaves through callbacks, which may be unset.
 */
#include "CryptoTile.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "model/CryptoCatalog.h"
#include "tiles/CryptoChartView.h"
#include "tiles/CryptoFormat.h"
#include "tiles/CryptoWatchlistView.h"
#include "tiles/NumberText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// A caption or figure at a fixed size: these runs ignore the widget text offset.
QFont fixedFont(qreal size, QFont::Weight weight, qreal kern = 0)
{
    QFont font = Fonts::font(FontDesign::plain, size, weight);
    // Zero leaves the font's own letter spacing alone instead of setting an absolute one.
    if (kern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

const QString separator = QStringLiteral(" · ");

// Colours are compared as resolved, so two tokens that give the same colour count as equal.
bool sameLook(const TileRichText& a, const TileRichText& b)
{
    if (a.frame != b.frame || a.alignment != b.alignment || a.runs.size() != b.runs.size())
        return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        const TileRichText::Run &x = a.runs[i], &y = b.runs[i];
        if (x.text != y.text || x.font != y.font || x.color.resolve() != y.color.resolve())
            return false;
    }
    return true;
}

// Where a line of runs that changed is to be painted again: the stretch of its frame that its
// runs covered before and cover now, a little wider for antialiasing; empty when it shows the
// same. The runs are clipped to the frame, so nothing of them lies outside it.
QRectF changedArea(const TileRichText& before, const TileRichText& after)
{
    if (sameLook(before, after))
        return {};
    QRectF area;
    for (const TileRichText* text : {&before, &after}) {
        const QRectF covered = text->textRect();
        if (covered.isEmpty())
            continue;
        // Text covering x 100 to 160 in a frame from 0 to 200 yields 98 to 162 at the frame's full
        // height. Uniting both passes erases the old figure even where the new one is shorter.
        area |=
            QRectF(covered.left() - 2, text->frame.top(), covered.width() + 4, text->frame.height())
                .intersected(text->frame);
    }
    return area;
}

} // namespace

// Coin pill

CryptoCoinPill::CryptoCoinPill(const QString& symbol, const QString& name, QWidget* parent)
    : QWidget(parent)
{
    m_pair = PaintedText(symbol + QStringLiteral(" / USD"), Typography::body(15, QFont::DemiBold),
                         PaletteToken::textPrimary);
    m_name = PaintedText(name, Typography::body(12, QFont::Medium), PaletteToken::textSecondary);
    setAccessibleRole(this, QAccessible::Graphic);
    setAccessibleName(symbol + QStringLiteral(", ") + name);
}

qreal CryptoCoinPill::preferredWidth() const
{
    const qreal wanted = 16 + m_pair.naturalWidth() + 12 + m_name.naturalWidth() + 16;
    // The sum is the margins of 16, both texts and the gap of 12 between them. Texts of 90 and 60
    // want 194 and get the minimum of 300.
    return std::clamp(wanted, qreal(300), qreal(380));
}

qreal CryptoCoinPill::preferredHeight() const
{
    return std::max(m_pair.naturalHeight() + 16, qreal(36));
}

void CryptoCoinPill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const qreal H = height();
    const qreal hP = m_pair.naturalHeight(), hN = m_name.naturalHeight();
    // The pair is served first and the name takes what remains, down to nothing. In a pill 300
    // wide with a pair of 90, the name starts at 118 and gets 166.
    const qreal pairWidth =
        std::min(m_pair.naturalWidth(), std::max(qreal(width() - 32), qreal(0)));
    m_pair.frame = QRectF(16, (H - hP) / 2, pairWidth, hP);
    const qreal x = 16 + pairWidth + 12;
    m_name.frame = QRectF(x, (H - hN) / 2, std::max(width() - x - 16, 0.0), hN);
}

void CryptoCoinPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as the radius makes the ends round.
    const qreal radius = height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    const QColor accent = Palette::crypto();
    painter.fillPath(path, withAlpha(accent, 0.1));
    painter.setPen(QPen(withAlpha(accent, 0.32), 1));
    painter.drawPath(path);
    m_pair.paint(painter);
    m_name.paint(painter);
}

void CryptoCoinPill::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The accent is fetched on each paint and the texts were given palette tokens, so a repaint is
    // enough to follow a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// Range picker

CryptoRangePicker::CryptoRangePicker(CryptoRange selected, QWidget* parent)
    : SegmentedPicker(
          [] {
              // The titles follow the order of ranges(), so that a segment's index is also the
              // index into that array; selected() and picked() depend on it.
              QStringList titles;
              for (CryptoRange range : ranges())
                  titles << CryptoFormat::shortTitle(range);
              return titles;
          }(),
          int(std::find(ranges().begin(), ranges().end(), selected) - ranges().begin()),
          PaletteToken::crypto, QStringLiteral("Crypto timeframe"), parent)
{
}

CryptoRange CryptoRangePicker::selected() const
{
    return ranges()[std::size_t(selectedIndex())];
}

const std::array<CryptoRange, 6>& CryptoRangePicker::ranges()
{
    // One static array, so that iterators from separate calls, as in the constructor's search,
    // belong to the same range.
    static const std::array<CryptoRange, 6> all = {CryptoRange::hour,  CryptoRange::twelveHours,
                                                   CryptoRange::day,   CryptoRange::week,
                                                   CryptoRange::month, CryptoRange::year};
    return all;
}

void CryptoRangePicker::picked(int index)
{
    // Calling an empty std::function would throw, so an unset callback is skipped.
    if (onSelect)
        onSelect(ranges()[std::size_t(index)]);
}

// Tile

CryptoTile::CryptoTile(const CryptoSnapshot& snapshot, const CryptoConfig& config,
                       std::function<void(CryptoRange)> onRangeChange, QWidget* parent)
    : TileView(WidgetKind::crypto, QStringLiteral("Crypto · ") + snapshot.symbol,
               QStringLiteral("bitcoinsign.circle.fill"),
               trailingFor(snapshot.range, snapshot.interval), PaletteToken::crypto,
               TileMetrics::height(WidgetKind::crypto), parent),
      onRangeChange(std::move(onRangeChange)), m_symbol(snapshot.symbol)
{
    const auto& catalog = CryptoCatalog::bySymbol();
    const auto coin = catalog.constFind(snapshot.symbol);
    // A coin the catalog does not list goes by its symbol. The name has to be set before the pill
    // and the watchlist's fallback row use it.
    m_coinName = coin != catalog.constEnd() ? coin->name : snapshot.symbol;

    m_coinPill = new CryptoCoinPill(snapshot.symbol, m_coinName, this);
    // The picker follows the settings; every text follows the snapshot.
    m_rangePicker = new CryptoRangePicker(config.range, this);
    m_price =
        PaintedText(QString(), Typography::display(34, QFont::DemiBold), PaletteToken::textPrimary);
    m_chart = new CryptoChartView(snapshot, this);

    const QString captions[] = {QStringLiteral("OPEN"), QStringLiteral("HIGH"),
                                QStringLiteral("LOW"), QStringLiteral("VOL")};
    // The captions here and the figures in setValues are matched by index alone, so both lists
    // must keep the same order.
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value = PaintedText(QString(), Typography::digits(12, QFont::DemiBold),
                                       PaletteToken::textPrimary);
        m_stats[i].caption = PaintedText(captions[i], Typography::body(9, QFont::DemiBold),
                                         PaletteToken::textTertiary);
        // A separate copy of the full-size font: layoutContent measures with it and passes it to
        // fitWidth, whatever font the value has by then.
        m_stats[i].font = m_stats[i].value.font;
    }
    setValues(snapshot);

    m_watchlist =
        new CryptoWatchlistView(watchItems(snapshot), CryptoConfig::normalize(config.symbol), this);
    // The list and the picker are children of the tile, so they never outlive it.
    m_watchlist->onSelect = [this](const QString& symbol) {
        // Checked at the time of the click, so the callback may be assigned after the tile is
        // built.
        if (onSelectCoin)
            onSelectCoin(symbol);
    };
    // Puts the picker on top of its sibling widgets.
    m_rangePicker->raise();
    m_rangePicker->onSelect = [this](CryptoRange range) { rangePicked(range); };
}

// Sets texts only. Frames still belong to the former texts until layoutContent runs, which
// showSnapshot does right after.
void CryptoTile::setValues(const CryptoSnapshot& snapshot)
{
    setTrailing(trailingFor(snapshot.range, snapshot.interval));
    m_price.text = CryptoFormat::price(snapshot.price, true);
    m_open = openText(snapshot.open);
    m_changeFull =
        changeText(snapshot.range, snapshot.change >= 0, snapshot.percent, snapshot.change);
    // The full version is kept because layoutContent may drop the caption from m_change.
    m_change = m_changeFull;
    m_changeToolTip = QStringLiteral("Change since the ") +
                      CryptoFormat::shortTitle(snapshot.range) + QStringLiteral(" open of ") +
                      CryptoFormat::price(snapshot.open, true);
    const QString figures[] = {
        CryptoFormat::price(snapshot.open, true),
        CryptoFormat::price(snapshot.high, true),
        CryptoFormat::price(snapshot.low, true),
        CryptoFormat::compact(snapshot.volume) + QLatin1Char(' ') + snapshot.symbol,
    };
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        m_stats[i].value.text = figures[i];
}

std::vector<CryptoWatchQuote> CryptoTile::watchItems(const CryptoSnapshot& snapshot) const
{
    // A missing list and an empty one are treated alike: the tile's own coin becomes the only row,
    // with no value in its last field.
    if (snapshot.watchlist && !snapshot.watchlist->empty())
        return *snapshot.watchlist;
    return {{snapshot.symbol, m_coinName, snapshot.price, std::nullopt}};
}

bool CryptoTile::showSnapshot(const CryptoSnapshot& snapshot)
{
    // The coin names the tile, its pill and its fallback row.
    if (snapshot.symbol != m_symbol)
        return false;
    // Asked before the tile's own texts change, so a refusal leaves them as they were.
    if (!m_watchlist->showItems(watchItems(snapshot)))
        return false;
    // Copies of the old texts with their frames, taken now because the next two calls overwrite
    // both.
    const PaintedText price = m_price;
    const TileRichText open = m_open, change = m_change;
    std::array<PaintedText, 4> values;
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        values[i] = m_stats[i].value;

    setValues(snapshot);
    // A figure of another width may move the figures into two rows and the chart with them.
    layoutContent(contentRect());
    QRegion changed;
    // Compared only after the layout, since a text can stay the same and still have moved to
    // another frame.
    changed += changedArea(price, m_price).toAlignedRect();
    changed += changedArea(open, m_open).toAlignedRect();
    changed += changedArea(change, m_change).toAlignedRect();
    for (std::size_t i = 0; i < m_stats.size(); ++i)
        changed += changedArea(values[i], m_stats[i].value).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
    // Comes after the layout, so the chart compares its old and new drawing at the size it has
    // now.
    m_chart->showSnapshot(snapshot);
    return true;
}

QString CryptoTile::trailingFor(CryptoRange range, CryptoInterval interval)
{
    return CryptoFormat::shortTitle(range) + separator + CryptoFormat::shortTitle(interval) +
           separator + QStringLiteral("Kraken");
}

TileRichText CryptoTile::openText(double open)
{
    TileRichText text;
    text.alignment = Qt::AlignRight;
    text.runs.push_back({QStringLiteral("OPEN  "), fixedFont(9.5, QFont::DemiBold, 0.7),
                         PaletteToken::textTertiary});
    text.runs.push_back({CryptoFormat::price(open, true), fixedFont(14, QFont::DemiBold),
                         PaletteToken::textPrimary});
    return text;
}

TileRichText CryptoTile::changeText(CryptoRange range, bool positive, double percent, double change)
{
    // The sign follows the change, so both figures always agree.
    const QString sign = positive ? QStringLiteral("+") : QStringLiteral("−");
    TileRichText text;
    text.alignment = Qt::AlignRight;
    // The caption must remain the first run: layoutContent removes that one when the line is too
    // wide.
    text.runs.push_back({CryptoFormat::shortTitle(range) + QStringLiteral(" VS OPEN  "),
                         fixedFont(9.5, QFont::DemiBold, 0.5), PaletteToken::textTertiary});
    // The absolute values keep a minus from appearing twice: a percentage of -1.25 and a change of
    // -52.5 read "−1.25%   −$52.50".
    text.runs.push_back({sign + NumberText::fixed(std::abs(percent), 2) + QStringLiteral("%   ") +
                             sign + CryptoFormat::price(std::abs(change), true),
                         fixedFont(14, QFont::DemiBold),
                         positive ? PaletteToken::up : PaletteToken::down});
    return text;
}

void CryptoTile::rangePicked(CryptoRange range)
{
    // The price, chart and figures stay until the reloaded snapshot rebuilds the tile.
    setTrailing(trailingFor(range, defaultInterval(range)));
    if (onRangeChange)
        onRangeChange(range);
}

// Works from the rectangle and the measures alone and touches no widget. The upper parts are
// stacked downwards, the picker and figures upwards from the bottom, and the chart gets the height
// between them.
CryptoTile::Layout CryptoTile::layout(const QRectF& r, const Measures& m)
{
    Layout g;
    const qreal W = r.width();
    const bool wide = W >= 760;
    // At a width of 1000 the watchlist gets 320 and the main column 1000 - 320 - 22 = 658. At
    // 1300, 32 percent would be 416, so the limit of 400 applies.
    const qreal L = wide ? std::clamp(W * 0.32, qreal(320), qreal(400)) : 0;
    const qreal gap = wide ? 22 : 0;
    g.mainColumn = QRectF(r.left(), r.top(), std::max(W - L - gap, qreal(200)), r.height());
    const QRectF& M = g.mainColumn;
    const qreal MW = M.width();

    g.pill = QRectF(M.left(), M.top(), std::min(m.pillWidth, MW), m.pillHeight);
    // 430 is also the width from which the change line is aligned right; below it the price takes
    // the full column.
    g.price = QRectF(M.left(), g.pill.bottom() + 8, MW < 430 ? MW : MW * 0.62, m.price);
    g.open = QRectF(M.left(), g.price.bottom() + 2, MW, m.open);
    g.changeRightAligned = MW >= 430;
    g.change = QRectF(M.left(), g.open.bottom() + 2, MW, m.change);

    const qreal pickerWidth = std::min(MW, qreal(240));
    g.picker = QRectF(M.center().x() - pickerWidth / 2, M.bottom() - 26, pickerWidth, 26);

    // Top of the lowest row of figures: the picker's 26 points, a gap of 10, then a value, 1 point
    // and a caption.
    const qreal Y = (M.bottom() - 26 - 10) - (m.statCaption + m.statValue + 1);
    // Four figures across while each has the width it needs, else two rows of two, the
    // chart giving up the height.
    const bool twoRows = m.statWidth > 0 && MW * 0.25 - 8 < m.statWidth;
    // In a column of 400 each of four cells offers 100 - 8 = 92, so a figure needing 95 leads to
    // two columns offering 192 each.
    const int columns = twoRows ? 2 : 4;
    const qreal pitch = m.statCaption + m.statValue + 1 + 8;
    // The second row stays at Y and the first moves up by one pitch, so the distance to the picker
    // is the same either way.
    const qreal firstRow = twoRows ? Y - pitch : Y;
    const qreal chartTop = g.change.bottom() + 12;
    const qreal floor = twoRows ? 60 : 120;
    // Ends 10 points above the first row of figures: from a top of 150 with figures at 330 the
    // chart is 170 high. The minimum is halved for two rows, which take more of the height.
    g.chart = QRectF(M.left(), chartTop, MW, std::max((firstRow - 10) - chartTop, floor));
    for (std::size_t i = 0; i < 4; ++i) {
        const qreal cell = MW / columns;
        // The column is the remainder and the row the quotient: with two columns, figure 3 lands
        // in column 1 of row 1. The 8 points left off each cell separate neighbours.
        const qreal x = M.left() + qreal(int(i) % columns) * cell;
        const qreal y = firstRow + qreal(int(i) / columns) * pitch;
        g.values[i] = QRectF(x, y, cell - 8, m.statValue);
        g.captions[i] = QRectF(x, y + m.statValue + 1, cell - 8, m.statCaption);
    }
    // Left unset in a narrow tile, which tells layoutContent to hide the list.
    if (wide)
        g.watchlist = QRectF(r.right() - L, r.top() - 4, L, r.height() + 8);
    return g;
}

void CryptoTile::layoutContent(QRect rect)
{
    Measures m;
    m.pillWidth = m_coinPill->preferredWidth();
    m.pillHeight = m_coinPill->preferredHeight();
    m.price = m_price.naturalHeight();
    m.open = m_open.naturalHeight();
    m.change = m_change.naturalHeight();
    // The first figure stands for all four, since they were built with the same fonts.
    m.statValue = m_stats[0].value.naturalHeight();
    m.statCaption = m_stats[0].caption.naturalHeight();
    // The widest figure decides for all. It is measured in the full-size font, so a figure fitted
    // to a narrow cell earlier cannot influence the choice of rows.
    for (const Stat& stat : m_stats)
        m.statWidth = std::max(m.statWidth, std::ceil(textWidth(stat.font, stat.value.text)));
    const Layout g = layout(QRectF(rect), m);

    // Child widgets need whole-pixel geometry, while the painted texts keep their fractional
    // frames.
    m_coinPill->setGeometry(pixelRect(g.pill));
    m_price.frame = g.price;
    m_open.frame = g.open;
    // Too narrow for the caption and both figures: the figures stay.
    m_change = m_changeFull;
    m_change.frame = g.change;
    // The size test makes sure that the last remaining run, the figures, is not removed.
    if (m_change.runs.size() > 1 && m_change.textWidth() > g.change.width())
        m_change.runs.erase(m_change.runs.begin());
    m_change.alignment = g.changeRightAligned ? Qt::AlignRight : Qt::AlignLeft;
    m_rangePicker->setGeometry(pixelRect(g.picker));
    m_chart->setGeometry(pixelRect(g.chart));
    for (std::size_t i = 0; i < m_stats.size(); ++i) {
        m_stats[i].value.frame = g.values[i];
        // Needs the frame set on the line before, as that is the width to fit.
        m_stats[i].value.fitWidth(m_stats[i].font);
        m_stats[i].caption.frame = g.captions[i];
    }
    if (g.watchlist) {
        m_watchlist->setGeometry(pixelRect(*g.watchlist));
        m_watchlist->show();
    } else {
        m_watchlist->setGeometry(QRect());
        m_watchlist->hide();
    }
}

void CryptoTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the texts end up on top of whatever it draws.
    TileView::paintEvent(event);
    QPainter painter(this);
    m_price.paint(painter);
    m_open.paint(painter);
    m_change.paint(painter);
    for (const Stat& stat : m_stats) {
        stat.value.paint(painter);
        stat.caption.paint(painter);
    }
}

bool CryptoTile::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The frame spans the whole row of the main column, so the tip also appears beside the
        // text. Both the frame and the event's position are in the tile's coordinates.
        if (m_change.frame.contains(help->pos())) {
            // Given the rectangle, QToolTip hides the tip once the cursor leaves the row.
            QToolTip::showText(help->globalPos(), m_changeToolTip, this,
                               m_change.frame.toAlignedRect());
            return true;
        }
    }
    return TileView::event(event);
}
