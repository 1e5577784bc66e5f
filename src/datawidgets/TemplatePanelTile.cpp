/*
 * Turns a panel snapshot into a stack of block views and keeps that stack current as new data
 * arrives. The tile makes one child view per block, an image view or a content view, and holds
 * them in the order of the snapshot's blocks, so the same index serves both lists. A content view
 * picks its content once, when built, and afterwards only lays it out and paints it; changed data
 * therefore means a new view, not an updated one. blockHeights() divides the height and
 * layoutContent() applies the result. The factory functions at the end choose the tile class and
 * report when a tile cannot take new data in place.
 */
#include "TemplatePanelTile.h"

#include "datawidgets/TemplateImageBlockView.h"
#include "datawidgets/TemplateRowViews.h"
#include "datawidgets/TemplateService.h"
#include "datawidgets/TemplateTile.h"
#include "look/Charts.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "tiles/TileRichText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Used both when the gaps are taken off the available height and when the blocks are placed, so
// the two sums agree.
constexpr qreal blockGap = 10;

// An absent label counts as 0 high, which lets the layout sums below include it without a test.
qreal heightOf(const std::optional<PaintedText>& label)
{
    return label ? label->naturalHeight() : 0;
}

TintColor valueColor(const std::optional<QString>& colorHex, TintColor tint)
{
    // Without a colour in the data the value takes the primary text colour, not the tint.
    if (!colorHex)
        return PaletteToken::textPrimary;
    return TemplateColor::hex(colorHex, tint.resolve());
}

} // namespace

// ---- block content

TemplateBlockContentView::TemplateBlockContentView(const TemplateBlock& block,
                                                   const std::optional<QString>& accentHex,
                                                   TintColor tint, QWidget* parent)
    : QWidget(parent), m_block(block), m_accentHex(accentHex), m_tint(tint)
{
    build();
}

qreal TemplateBlockContentView::statValueSize(const QString& value)
{
    // Ten characters still get 30 points, eleven drop to 20. The size is settled when the label is
    // built and does not depend on the view's width.
    return characterCount(value) < 11 ? 30 : 20;
}

qreal TemplateBlockContentView::sparkValueSize(const QString& value)
{
    // The limit is two characters later than for a stat, as the large size here is 26 and not 30:
    // twelve characters get 26, thirteen get 20.
    return characterCount(value) < 13 ? 26 : 20;
}

// Runs once, from the constructor. What it fills in decides which branch layoutBlock() takes: a
// message, rows, a stat, a sparkline or a table.
void TemplateBlockContentView::build()
{
    // An error wins over any content that came with the block, so nothing else is built beside the
    // message.
    if (m_block.error && !m_block.error->isEmpty()) {
        setMessage(QStringLiteral("Couldn't render this block. ") + *m_block.error);
        return;
    }
    const QString fallback = TemplateTileText::emptyText(m_block.emptyText);
    switch (m_block.kind) {
    case TemplateRendererKind::list:
        if (m_block.rows && !m_block.rows->empty()) {
            // The row views are children of this widget, so Qt deletes them with it; the vector
            // only refers to them. The same goes for the table's views and the sparkline.
            for (const TemplateRow& row : *m_block.rows)
                m_rowViews.push_back(new TemplateRowView(row, m_accentHex, this));
        } else {
            setMessage(fallback);
        }
        break;
    case TemplateRendererKind::stat:
        if (m_block.stat)
            buildStat(*m_block.stat);
        else
            setMessage(fallback);
        break;
    case TemplateRendererKind::sparkline:
        if (m_block.spark)
            buildSparkline(*m_block.spark);
        else
            setMessage(fallback);
        break;
    case TemplateRendererKind::table:
        // Header and rows are made together or not at all. layoutBlock() relies on this when it
        // uses m_tableHeader after testing only the rows.
        if (m_block.table && !m_block.table->rows.empty()) {
            m_tableHeader = new TemplateTableHeaderView(m_block.table->columns, this);
            for (const TemplateTableRow& row : m_block.table->rows)
                m_tableRows.push_back(
                    new TemplateTableRowView(row, m_block.table->columns, m_tint.resolve(), this));
        } else {
            setMessage(fallback);
        }
        break;
    case TemplateRendererKind::image:
    // Image blocks get their own view in makeBlockView(), and a panel inside a panel has no
    // content view, so either kind shows just this message here.
    case TemplateRendererKind::panel:
        setMessage(QStringLiteral("Unsupported block type."));
        break;
    }
}

void TemplateBlockContentView::buildStat(const TemplateStat& stat)
{
    m_valueLabel =
        PaintedText(stat.value, Typography::display(statValueSize(stat.value), QFont::DemiBold),
                    valueColor(stat.colorHex, m_tint));
    if (stat.label && !stat.label->isEmpty())
        m_labelLabel = PaintedText(*stat.label, Typography::body(10.5, QFont::Medium),
                                   PaletteToken::textSecondary);
    if (stat.detail && !stat.detail->isEmpty())
        m_detailLabel =
            PaintedText(*stat.detail, Typography::body(9.5), PaletteToken::textTertiary);
}

void TemplateBlockContentView::buildSparkline(const TemplateSpark& spark)
{
    // Unlike a stat, a sparkline may come without a value; layoutBlock() then keeps a fixed space
    // in its place.
    if (spark.value)
        m_valueLabel = PaintedText(
            *spark.value, Typography::display(sparkValueSize(*spark.value), QFont::DemiBold),
            valueColor(spark.colorHex, m_tint));
    if (spark.label && !spark.label->isEmpty())
        m_labelLabel = PaintedText(*spark.label, Typography::body(10.5, QFont::Medium),
                                   PaletteToken::textSecondary);
    m_sparkline = new SparklineView(spark.values, m_tint, this);
    if (spark.detail && !spark.detail->isEmpty())
        m_detailLabel =
            PaintedText(*spark.detail, Typography::body(9.5), PaletteToken::textTertiary);
}

void TemplateBlockContentView::setMessage(const QString& text)
{
    PaintedText message(text, Typography::body(10.5), PaletteToken::textSecondary,
                        Qt::AlignHCenter);
    // The limit matches the one given to wrapLines() in layoutBlock(). If they differed, the
    // measured height would not fit the lines painted.
    message.maxLines = 1000;
    m_messageLabel = message;
    // The message needs its frame now, as the view may not get a resize event before its owner
    // places it.
    layoutBlock(rect());
}

void TemplateBlockContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBlock(rect());
}

// The branches are tried in order and the first with content wins, with the message ahead of all.
// Labels get a frame to be painted in, while child widgets get a geometry in whole pixels.
void TemplateBlockContentView::layoutBlock(const QRectF& r)
{
    if (m_messageLabel) {
        // Leaves 8 points on either side but never wraps to less than 20, so a view that has no
        // size yet still gets a usable width.
        const qreal w = std::max(r.width() - 16, qreal(20));
        const QStringList lines = wrapLines(m_messageLabel->text, m_messageLabel->font, w, 1000);
        // Three lines of 14 give 42, which in a block 100 high sits from 29 to 71. A text taller
        // than the block is held to the block's height.
        const qreal h = std::ceil(lineHeight(m_messageLabel->font) * lines.size());
        const qreal height = std::min(r.height(), h);
        m_messageLabel->frame = QRectF(r.left() + 8, r.center().y() - height / 2, w, height);
        return;
    }
    if (!m_rowViews.empty()) {
        const qreal n = qreal(m_rowViews.size());
        // Rows share the height up to 46 each. Three rows in 200 take 46 each and start 31 down,
        // so they sit centred; five rows take 40 each and fill the block.
        const qreal row = std::min(r.height() / n, qreal(46));
        const qreal top = r.top() + std::max((r.height() - n * row) / 2, qreal(0));
        for (std::size_t i = 0; i < m_rowViews.size(); ++i)
            m_rowViews[i]->setGeometry(
                pixelRect(QRectF(r.left(), top + qreal(i) * row, r.width(), row)));
        return;
    }
    if (m_block.kind == TemplateRendererKind::stat && m_block.stat) {
        const qreal v = m_valueLabel ? m_valueLabel->naturalHeight() : 36;
        const qreal l = heightOf(m_labelLabel);
        const qreal d = heightOf(m_detailLabel);
        // The label's 4 points of spacing count only when there is a label. With heights of 36, 13
        // and 12 the total is 2 + 36 + 17 + 12 = 67, so in a block 100 high the value starts at
        // 16.5, the label at 54.5 and the detail at 71.5.
        const qreal total = 2 + v + (l > 0 ? l + 4 : 0) + d;
        const qreal top = r.top() + std::max((r.height() - total) / 2, qreal(0));
        if (m_valueLabel)
            m_valueLabel->frame = QRectF(r.left(), top, r.width(), v);
        if (m_labelLabel)
            m_labelLabel->frame = QRectF(r.left(), top + v + 2, r.width(), l);
        if (m_detailLabel)
            m_detailLabel->frame =
                QRectF(r.left(), m_labelLabel ? top + v + 2 + l + 4 : top + v + 2, r.width(), d);
        return;
    }
    if (m_block.kind == TemplateRendererKind::sparkline && m_sparkline) {
        // A missing value still reserves 30 points above the chart.
        const qreal v = m_valueLabel ? m_valueLabel->naturalHeight() : 30;
        const qreal l = heightOf(m_labelLabel);
        const qreal d = heightOf(m_detailLabel);
        if (m_valueLabel)
            m_valueLabel->frame = QRectF(r.left(), r.top() + 2, r.width(), v);
        if (m_labelLabel)
            m_labelLabel->frame = QRectF(r.left(), r.top() + 2 + v + 2, r.width(), l);
        // The chart takes what lies between the label and the detail, which is fixed to the
        // bottom. In a block 120 high with heights of 30, 13 and 12, the chart starts at 49 and is
        // 120 - 12 - 4 - 49 = 55 high. It is never made lower than 24.
        const qreal y = r.top() + 2 + v + l + 4;
        m_sparkline->setGeometry(
            pixelRect(QRectF(r.left(), y, r.width(), std::max(r.bottom() - d - 4 - y, qreal(24)))));
        if (m_detailLabel)
            m_detailLabel->frame = QRectF(r.left(), r.bottom() - d, r.width(), d);
        return;
    }
    if (!m_tableRows.empty()) {
        m_tableHeader->setGeometry(pixelRect(QRectF(r.left(), r.top(), r.width(), 20)));
        const qreal n = qreal(m_tableRows.size());
        // The header takes 20 and the rows share the rest, up to 40 each: four rows in 120 get 25
        // each. The inner maximum keeps the row height from going negative in a block lower than
        // the header. Unlike list rows, table rows start at the top and are not centred.
        const qreal row = std::min(std::max(r.height() - 20, qreal(0)) / n, qreal(40));
        for (std::size_t j = 0; j < m_tableRows.size(); ++j)
            m_tableRows[j]->setGeometry(
                pixelRect(QRectF(r.left(), r.top() + 20 + qreal(j) * row, r.width(), row)));
    }
}

void TemplateBlockContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the text labels are painted here; rows, table and chart are child widgets that paint
    // themselves. The loop goes over pointers so that no label is copied.
    for (const auto* label : {&m_valueLabel, &m_labelLabel, &m_detailLabel, &m_messageLabel}) {
        if (*label)
            (*label)->paint(painter);
    }
}

// ---- panel tile

TemplatePanelTile::TemplatePanelTile(const TemplateSnapshot& snapshot,
                                     const TemplateDefinition& definition, QWidget* parent)
    : TileView(WidgetKind::template_, definition.title, TemplateTileText::symbol(definition),
               TemplateTileText::trailing(definition, snapshot.updated),
               TemplateTileText::tint(definition), TemplateTileText::height(definition), parent),
      m_snapshot(snapshot), m_definition(definition)
{
    // A snapshot without a block list is treated like one with an empty list, here and wherever
    // the blocks are read below.
    const std::vector<TemplateBlock> blocks =
        m_snapshot.blocks.value_or(std::vector<TemplateBlock>{});
    for (const TemplateBlock& block : blocks)
        m_blockViews.push_back(makeBlockView(block));
    m_emptyLabel = PaintedText(TemplateTileText::emptyText(definition.render.emptyText),
                               Typography::body(11), PaletteToken::textTertiary, Qt::AlignHCenter);
    m_emptyLabel.maxLines = 2;
    // Set only here. It stays right because showSnapshot() refuses a snapshot with another number
    // of blocks, so a tile never changes between empty and filled.
    m_emptyLabel.visible = blocks.empty();
    setLastUpdated(m_snapshot.updated);
    setAccessibleName(definition.title + QStringLiteral(". ") + QString::number(blocks.size()) +
                      QStringLiteral(" blocks."));
}

QWidget* TemplatePanelTile::makeBlockView(const TemplateBlock& block)
{
    // Reads m_definition, so that member must be set before the first call; the constructor does
    // so in its initializer list.
    const TintColor tint = TemplateTileText::tint(m_definition);
    if (block.kind == TemplateRendererKind::image) {
        TemplateImage image;
        if (block.image) {
            image = *block.image;
        } else {
            // A block without image data still gets an image view. The block's empty text becomes
            // the caption under the "photo" symbol.
            image.caption = block.emptyText;
            image.fit = QStringLiteral("cover");
        }
        return new TemplateImageBlockView(image, tint, this);
    }
    return new TemplateBlockContentView(block, m_definition.accent, tint, this);
}

bool TemplatePanelTile::showSnapshot(const TemplateSnapshot& s,
                                     const TemplateDefinition& definition)
{
    const std::vector<TemplateBlock> blocks = s.blocks.value_or(std::vector<TemplateBlock>{});
    const std::vector<TemplateBlock> shown =
        m_snapshot.blocks.value_or(std::vector<TemplateBlock>{});
    // The blocks' kinds and sizes decide where each goes.
    const auto place = [](const TemplateBlock& b) { return std::tuple(b.kind, b.height, b.weight); };
    // All tests come before the first change, so a false result leaves the tile as it was. Only
    // kind, height and weight are compared between blocks, because equal values there mean that
    // the heights in layoutContent() still hold and no new layout is needed.
    if (s.renderer != TemplateRendererKind::panel || !(definition == m_definition) ||
        blocks.size() != shown.size() || blocks.size() != m_blockViews.size() ||
        !std::equal(blocks.begin(), blocks.end(), shown.begin(),
                    [&](const TemplateBlock& a, const TemplateBlock& b) {
                        return place(a) == place(b);
                    }))
        return false;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Unchanged blocks keep their view, and with it any state such as a hover or a prepared
        // backdrop.
        if (blocks[k] == shown[k])
            continue;
        QWidget* next = makeBlockView(blocks[k]);
        // The new view takes over the old one's place directly, since the tile's own layout does
        // not run here. Its content must then be laid out by hand, as it is still hidden; an image
        // view needs no such step because it works out its layout while painting.
        next->setGeometry(m_blockViews[k]->geometry());
        if (auto* content = qobject_cast<TemplateBlockContentView*>(next))
            content->relayout();
        // A child added to a parent that is already visible stays hidden until it is shown.
        next->show();
        // Deleting the widget also takes it out of the tile's children. The vector entry is
        // replaced right after, so it does not keep pointing at the deleted view.
        delete m_blockViews[k];
        m_blockViews[k] = next;
    }
    // The new snapshot becomes the basis for the next comparison. m_definition needs no update, as
    // it was found equal above.
    m_snapshot = s;
    setTrailing(TemplateTileText::trailing(m_definition, s.updated));
    setLastUpdated(s.updated);
    return true;
}

// For a content height of 220 and three blocks, one fixed at 60 and two with weights 1 and 3, the
// gaps leave 200. The fixed block takes 60 and the other 140 are split into 35 and 105.
std::vector<qreal> TemplatePanelTile::blockHeights(const std::vector<TemplateBlock>& blocks,
                                                   qreal contentHeight)
{
    const std::size_t n = blocks.size();
    std::vector<qreal> heights(n, 0);
    if (n == 0)
        return heights;
    // The subtraction n - 1 is unsigned, so it depends on the early return for no blocks.
    const qreal available = std::max(contentHeight - blockGap * qreal(n - 1), qreal(0));
    qreal fixedTotal = 0;
    qreal weightTotal = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (blocks[i].height) {
            heights[i] = std::max(*blocks[i].height, qreal(24));
            fixedTotal += heights[i];
        } else {
            // A block without a weight counts as 1. The minimum of 0.05 keeps the total above 0
            // and must be the same in the second loop, or the shares would not add up to the
            // remaining height.
            weightTotal += blocks[i].weight ? std::max(*blocks[i].weight, 0.05) : 1.0;
        }
    }
    // When the fixed blocks alone use up the space, nothing remains and the weighted blocks get a
    // height of 0.
    const qreal remaining = std::max(available - fixedTotal, qreal(0));
    for (std::size_t i = 0; i < n; ++i) {
        if (blocks[i].height)
            continue;
        const qreal weight = blocks[i].weight ? std::max(*blocks[i].weight, 0.05) : 1.0;
        heights[i] = weightTotal > 0 ? remaining * weight / weightTotal : 0;
    }
    qreal sum = 0;
    for (const qreal h : heights)
        sum += h;
    // Fixed heights that do not fit are shrunk in proportion: two of 100 in 100 available become
    // 50 each. This can take a block below the minimum of 24. Fixed blocks that leave space over
    // are not stretched.
    if (sum > available && sum > 0) {
        for (qreal& h : heights)
            h *= available / sum;
    }
    return heights;
}

void TemplatePanelTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    // Placed before the early return, because a tile without blocks is the very case that shows
    // this label.
    m_emptyLabel.frame = r;
    const std::vector<TemplateBlock> blocks =
        m_snapshot.blocks.value_or(std::vector<TemplateBlock>{});
    if (blocks.empty() || blocks.size() != m_blockViews.size())
        return;
    const std::vector<qreal> heights = blockHeights(blocks, r.height());
    qreal y = r.top();
    for (std::size_t k = 0; k < heights.size(); ++k) {
        // y keeps its fractions and each rectangle is turned into pixels on its own, so rounding
        // does not add up from block to block.
        m_blockViews[k]->setGeometry(pixelRect(QRectF(r.left(), y, r.width(), heights[k])));
        if (auto* content = qobject_cast<TemplateBlockContentView*>(m_blockViews[k]))
            content->relayout();
        y += heights[k] + blockGap;
    }
}

void TemplatePanelTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so that the empty text ends up on top of the tile.
    TileView::paintEvent(event);
    if (m_emptyLabel.visible) {
        QPainter painter(this);
        m_emptyLabel.paint(painter);
    }
}

namespace TemplateTileFactory {

TileView* make(const TemplateSnapshot& snapshot, const TemplateDefinition& definition,
               QWidget* parent)
{
    if (snapshot.renderer == TemplateRendererKind::panel)
        return new TemplatePanelTile(snapshot, definition, parent);
    return new TemplateTile(snapshot, definition, parent);
}

bool update(TileView& tile, const TemplateSnapshot& snapshot, const TemplateDefinition& definition)
{
    // The tile's actual class decides. A panel tile checks the renderer itself in showSnapshot(),
    // while for the other class the check is made here, so a change of renderer gives false either
    // way.
    if (auto* panel = qobject_cast<TemplatePanelTile*>(&tile))
        return panel->showSnapshot(snapshot, definition);
    if (auto* shown = qobject_cast<TemplateTile*>(&tile))
        return snapshot.renderer != TemplateRendererKind::panel &&
               shown->showSnapshot(snapshot, definition);
    // A tile of another class did not come from make() and is left untouched.
    return false;
}

} // namespace TemplateTileFactory
