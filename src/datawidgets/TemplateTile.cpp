/*
 * Builds a tile from a snapshot and a definition, then keeps it current as new snapshots arrive.
 * The constructor picks the parts by renderer: painted labels for texts, child views for rows,
 * charts, tables and images. layoutContent places those parts and paintEvent draws the labels,
 * while the child views paint themselves. showSnapshot reuses the parts when the definition is
 * equal and sameShape agrees; otherwise it changes nothing and returns false. The build methods
 * and sameShape therefore have to test the same conditions, since a part that the data can add or
 * drop has to count as shape.
 */
#include "TemplateTile.h"

#include "datawidgets/TemplateImageBlockView.h"
#include "datawidgets/TemplateRowViews.h"
#include "datawidgets/TemplateService.h"
#include "look/Charts.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"
#include "tiles/TileRichText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TemplateTileText {

QString emptyText(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("Nothing to show right now.");
}

QString trailing(const TemplateDefinition& definition, const QDateTime& updated)
{
    if (definition.trailing && !definition.trailing->isEmpty())
        return *definition.trailing;
    return DateTexts::updatedText(updated);
}

QString symbol(const TemplateDefinition& definition)
{
    return definition.icon.value_or(QStringLiteral("square.grid.2x2"));
}

TintColor tint(const TemplateDefinition& definition)
{
    if (!definition.accent)
        return PaletteToken::weather;
    // Fully transparent black marks an accent that hex() gives no colour for: getting it back
    // selects the default token. An accent that itself resolves to exactly this value takes the
    // same path.
    const QColor fallback(0, 0, 0, 0);
    const QColor color = TemplateColor::hex(definition.accent, fallback);
    if (color == fallback)
        return PaletteToken::weather;
    return color;
}

qreal height(const TemplateDefinition& definition)
{
    return definition.effectiveHeight() + 8 * Typography::offset();
}

} // namespace TemplateTileText

namespace {

qreal heightOf(const std::optional<PaintedText>& label)
{
    // A missing label counts as zero height, so layoutContent can add heights up without asking
    // which labels exist.
    return label ? label->naturalHeight() : 0;
}

PaintedText oneLine(const QString& text, const QFont& font, TintColor color)
{
    return PaintedText(text, font, color);
}

// Missing and empty texts count alike as nothing to show. The build methods use the same test
// before they make a label or detail, so equal answers here mean the same labels exist.
bool shows(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// What decides the parts a snapshot's tile has and where they go, besides the texts.
bool sameShape(const TemplateSnapshot& a, const TemplateSnapshot& b)
{
    if (a.renderer != b.renderer)
        return false;
    switch (a.renderer) {
    case TemplateRendererKind::list:
        return a.rows.size() == b.rows.size();
    case TemplateRendererKind::stat:
        // Two snapshots without a stat match, as neither has labels. If just one has it, the
        // labels would have to be made or dropped, which needs another tile.
        if (!a.stat || !b.stat)
            return !a.stat && !b.stat;
        // The font is chosen once, when the label is built, so a value that moves to another size
        // class is a change of shape. Going from 8 to 9 characters drops from 44 to 32 and fails
        // here; going from 3 to 8 stays at 44 and passes.
        return TemplateTile::statValueSize(a.stat->value) ==
                   TemplateTile::statValueSize(b.stat->value) &&
               shows(a.stat->label) == shows(b.stat->label) &&
               shows(a.stat->detail) == shows(b.stat->detail);
    case TemplateRendererKind::sparkline:
        if (!a.spark || !b.spark)
            return !a.spark && !b.spark;
        // The presence test comes first: once it holds, a value in a means there is one in b, so
        // both can be dereferenced for the size test.
        return a.spark->value.has_value() == b.spark->value.has_value() &&
               (!a.spark->value || TemplateTile::sparkValueSize(*a.spark->value) ==
                                       TemplateTile::sparkValueSize(*b.spark->value)) &&
               shows(a.spark->label) == shows(b.spark->label) &&
               shows(a.spark->detail) == shows(b.spark->detail);
    case TemplateRendererKind::table:
        if (!a.table || !b.table)
            return !a.table && !b.table;
        // The header view is built once from the columns and is not rebuilt by showSnapshot, so
        // the columns must be equal, not just the same in number.
        return a.table->columns == b.table->columns && a.table->rows.size() == b.table->rows.size();
    case TemplateRendererKind::image:
        // Another picture draws the whole card anew: it gets a tile of its own.
        return a.image == b.image;
    case TemplateRendererKind::panel:
        // A panel has no parts here that could be updated, so it falls through to false even when
        // both snapshots are equal.
        break;
    }
    return false;
}

// Puts a new view in an old one's place, in front of the others as a new one would be.
template <class View> void replace(View*& shown, View* next)
{
    // The old view's geometry has to be read before it is deleted. As shown is a reference to the
    // caller's slot, the slot holds the new pointer afterwards and no dangling one stays behind.
    next->setGeometry(shown->geometry());
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    next->show();
    delete shown;
    shown = next;
}

PaintedText emptyLabelFor(const std::optional<QString>& text)
{
    PaintedText label(TemplateTileText::emptyText(text), Typography::body(11),
                      PaletteToken::textTertiary, Qt::AlignHCenter);
    label.maxLines = 2;
    return label;
}

} // namespace

// The base class is constructed before the members, so its arguments come from the parameters and
// not from m_definition or m_tint, which do not hold values yet.
TemplateTile::TemplateTile(const TemplateSnapshot& snapshot, const TemplateDefinition& definition,
                           QWidget* parent)
    : TileView(WidgetKind::template_, definition.title, TemplateTileText::symbol(definition),
               TemplateTileText::trailing(definition, snapshot.updated),
               TemplateTileText::tint(definition), TemplateTileText::height(definition), parent),
      m_snapshot(snapshot), m_definition(definition), m_tint(TemplateTileText::tint(definition))
{
    // Every renderer gets the empty label; the cases below decide through its visible flag whether
    // paintEvent draws it. For a table, buildTable sets the flag.
    m_emptyLabel = emptyLabelFor(definition.render.emptyText);
    switch (m_snapshot.renderer) {
    case TemplateRendererKind::list:
        // The row views are made in snapshot order, one for each row. showSnapshot and
        // layoutContent rely on that to use one index for rows, views and frames.
        for (const TemplateRow& row : m_snapshot.rows)
            m_rowViews.push_back(new TemplateRowView(row, definition.accent, this));
        m_emptyLabel.visible = m_rowViews.empty();
        break;
    case TemplateRendererKind::stat:
        buildStat();
        m_emptyLabel.visible = false;
        break;
    case TemplateRendererKind::sparkline:
        buildSparkline();
        m_emptyLabel.visible = false;
        break;
    case TemplateRendererKind::table:
        buildTable();
        break;
    case TemplateRendererKind::image:
        // The pointer stays null without a picture, which layoutContent checks for.
        if (m_snapshot.image)
            m_imageBlockView = new TemplateImageBlockView(*m_snapshot.image, m_tint, this);
        m_emptyLabel.visible = false;
        break;
    case TemplateRendererKind::panel:
        m_emptyLabel.visible = false;
        break;
    }
    setLastUpdated(m_snapshot.updated);
    setAccessibleName(accessibilityLabel(m_snapshot, m_definition));
}

bool TemplateTile::showSnapshot(const TemplateSnapshot& s, const TemplateDefinition& definition)
{
    // Nothing has been touched yet at this point, so a false return leaves the tile showing its
    // old data intact. Passing it also guarantees what the cases below index and dereference
    // without further checks.
    if (!(definition == m_definition) || !sameShape(s, m_snapshot))
        return false;
    // Copies of the labels as they are painted now. They are compared with the new ones at the end
    // to find the areas to repaint, so they must be taken before any text, colour or frame
    // changes.
    const std::optional<PaintedText> value = m_valueLabel, label = m_labelLabel,
                                     detail = m_detailLabel;
    // The same colour choice as in buildStat and buildSparkline: the tint stands in as fallback
    // for a given hex, and the primary text colour is used when none is given.
    const auto color = [this](const std::optional<QString>& hex) {
        return hex ? TintColor(TemplateColor::hex(hex, m_tint.resolve()))
                   : TintColor(PaletteToken::textPrimary);
    };
    // Only changes the text of a label that exists. Labels are not created or removed here,
    // because sameShape has already turned such snapshots away.
    const auto take = [](std::optional<PaintedText>& text, const std::optional<QString>& now) {
        if (text && now)
            text->text = *now;
    };
    switch (s.renderer) {
    case TemplateRendererKind::list:
        // Both row lists have the same length as m_rowViews, so one index fits all three. A row
        // that compares equal keeps its view and is not repainted.
        for (std::size_t i = 0; i < m_rowViews.size(); ++i)
            if (!(s.rows[i] == m_snapshot.rows[i]))
                replace(m_rowViews[i], new TemplateRowView(s.rows[i], m_definition.accent, this));
        break;
    case TemplateRendererKind::stat:
        if (s.stat) {
            // Safe to dereference: sameShape lets a stat through only if the old snapshot had one
            // too, and buildStat then made the value label.
            m_valueLabel->text = s.stat->value;
            m_valueLabel->color = color(s.stat->colorHex);
            take(m_labelLabel, s.stat->label);
            take(m_detailLabel, s.stat->detail);
        }
        break;
    case TemplateRendererKind::sparkline:
        if (s.spark) {
            take(m_valueLabel, s.spark->value);
            if (m_valueLabel)
                m_valueLabel->color = color(s.spark->colorHex);
            take(m_labelLabel, s.spark->label);
            take(m_detailLabel, s.spark->detail);
            // The chart holds optional values while the snapshot holds plain ones, so they are
            // converted first to make the comparison and the assignment possible.
            const std::vector<std::optional<double>> values(s.spark->values.begin(),
                                                            s.spark->values.end());
            if (values != m_sparkline->values) {
                m_sparkline->values = values;
                m_sparkline->update();
            }
        }
        break;
    case TemplateRendererKind::table:
        // Without a table there are no row views, so the loop does not run and the missing table
        // is not dereferenced.
        for (std::size_t i = 0; i < m_tableRows.size(); ++i)
            if (!(s.table->rows[i] == m_snapshot.table->rows[i]))
                replace(m_tableRows[i], new TemplateTableRowView(s.table->rows[i], s.table->columns,
                                                                 m_tint.resolve(), this));
        break;
    case TemplateRendererKind::image:
    case TemplateRendererKind::panel:
        break;
    }
    // Replaced only after the cases above, which compare the new rows with the old ones in
    // m_snapshot.
    m_snapshot = s;
    setTrailing(TemplateTileText::trailing(m_definition, s.updated));
    setLastUpdated(s.updated);
    setAccessibleName(accessibilityLabel(m_snapshot, m_definition));
    // New texts can have other heights, which moves the labels below them. The frames must be
    // current before the old and new labels are compared.
    layoutContent(contentRect());

    // Gathers the areas of the three painted labels that differ between the copies and the current
    // state. Child views are left out, as they handle their own repainting.
    QRegion changed;
    for (const auto& [before, after] : {std::pair(&value, &m_valueLabel),
                                        std::pair(&label, &m_labelLabel),
                                        std::pair(&detail, &m_detailLabel)}) {
        // toAlignedRect rounds outwards to whole pixels, so glyph edges at fractional positions
        // are included.
        if (*before && *after)
            changed += changedArea(**before, **after).toAlignedRect();
    }
    if (!changed.isEmpty())
        update(changed);
    return true;
}

qreal TemplateTile::statValueSize(const QString& value)
{
    const int n = characterCount(value);
    // Longer values get smaller type: 5 characters give 44, 9 to 14 give 32, and 15 or more give
    // 24. The result is part of the shape, so a change of these limits also changes when a new
    // tile is needed.
    return n <= 8 ? 44 : (n <= 14 ? 32 : 24);
}

qreal TemplateTile::sparkValueSize(const QString& value)
{
    return characterCount(value) <= 12 ? 34 : 24;
}

void TemplateTile::buildStat()
{
    if (!m_snapshot.stat)
        return;
    const TemplateStat& stat = *m_snapshot.stat;
    const TintColor color = stat.colorHex
                                ? TintColor(TemplateColor::hex(stat.colorHex, m_tint.resolve()))
                                : TintColor(PaletteToken::textPrimary);
    m_valueLabel =
        oneLine(stat.value, Typography::display(statValueSize(stat.value), QFont::DemiBold), color);
    if (stat.label && !stat.label->isEmpty())
        m_labelLabel =
            oneLine(*stat.label, Typography::body(11, QFont::Medium), PaletteToken::textSecondary);
    if (stat.detail && !stat.detail->isEmpty())
        m_detailLabel = oneLine(*stat.detail, Typography::body(9.5), PaletteToken::textTertiary);
}

// Unlike a stat, a spark may come without a value, and then no value label is made. The chart is
// created whenever there is a spark, even if its list of values is empty.
void TemplateTile::buildSparkline()
{
    if (!m_snapshot.spark)
        return;
    const TemplateSpark& spark = *m_snapshot.spark;
    if (spark.value) {
        const TintColor color =
            spark.colorHex ? TintColor(TemplateColor::hex(spark.colorHex, m_tint.resolve()))
                           : TintColor(PaletteToken::textPrimary);
        m_valueLabel =
            oneLine(*spark.value,
                    Typography::display(sparkValueSize(*spark.value), QFont::DemiBold), color);
    }
    if (spark.label && !spark.label->isEmpty())
        m_labelLabel =
            oneLine(*spark.label, Typography::body(11, QFont::Medium), PaletteToken::textSecondary);
    m_sparkline = new SparklineView(spark.values, m_tint, this);
    if (spark.detail && !spark.detail->isEmpty())
        m_detailLabel = oneLine(*spark.detail, Typography::body(9.5), PaletteToken::textTertiary);
}

// Decides the empty label's visibility for tables. Without a table there is no header at all; with
// a table but no rows the header exists but is hidden, and the empty text shows in its place.
void TemplateTile::buildTable()
{
    if (!m_snapshot.table) {
        m_emptyLabel.visible = true;
        return;
    }
    const TemplateTable& table = *m_snapshot.table;
    m_tableHeader = new TemplateTableHeaderView(table.columns, this);
    for (const TemplateTableRow& row : table.rows)
        m_tableRows.push_back(new TemplateTableRowView(row, table.columns, m_tint.resolve(), this));
    m_emptyLabel.visible = m_tableRows.empty();
    m_tableHeader->setVisible(!m_tableRows.empty());
}

// Rows share the height equally up to 54 each, and the block is centred in what is left. With a
// height of 200, five rows get 40 each and start at the top; two rows get 54 each and start 46
// below it, since (200 - 108) / 2 = 46.
std::vector<QRectF> TemplateTile::listRowFrames(const QRectF& r, std::size_t n)
{
    std::vector<QRectF> frames;
    // Returns before the division by n below.
    if (n == 0)
        return frames;
    const qreal h = std::min(r.height() / qreal(n), qreal(54));
    const qreal start = r.top() + std::max((r.height() - qreal(n) * h) / 2, qreal(0));
    for (std::size_t i = 0; i < n; ++i)
        frames.emplace_back(r.left(), start + qreal(i) * h, r.width(), h);
    return frames;
}

void TemplateTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    m_emptyLabel.frame = r;
    switch (m_snapshot.renderer) {
    case TemplateRendererKind::list: {
        const auto frames = listRowFrames(r, m_rowViews.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
            m_rowViews[i]->setGeometry(pixelRect(frames[i]));
        break;
    }
    case TemplateRendererKind::stat: {
        const qreal vh = m_valueLabel ? m_valueLabel->naturalHeight() : 54;
        const qreal lh = heightOf(m_labelLabel);
        const qreal dh = heightOf(m_detailLabel);
        // The stack is the value, a gap of 2, the label with a gap of 4 if there is one, and the
        // detail. With heights 54, 14 and 12 that makes 86; in a rectangle 120 high the stack
        // starts at 17, the label at 73 and the detail at 91. A stack taller than the rectangle
        // starts at its top.
        const qreal stack = vh + 2 + (lh > 0 ? lh + 4 : 0) + dh;
        const qreal top = r.top() + std::max((r.height() - stack) / 2, qreal(0));
        if (m_valueLabel)
            m_valueLabel->frame = QRectF(r.left(), top, r.width(), vh);
        if (m_labelLabel)
            m_labelLabel->frame = QRectF(r.left(), top + vh + 2, r.width(), lh);
        if (m_detailLabel) {
            const qreal y = m_labelLabel ? top + vh + 2 + lh + 4 : top + vh + 2;
            m_detailLabel->frame = QRectF(r.left(), y, r.width(), dh);
        }
        break;
    }
    case TemplateRendererKind::sparkline: {
        const qreal vh = m_valueLabel ? m_valueLabel->naturalHeight() : 42;
        const qreal lh = heightOf(m_labelLabel);
        const qreal dh = heightOf(m_detailLabel);
        if (m_valueLabel)
            m_valueLabel->frame = QRectF(r.left(), r.top(), r.width(), vh);
        if (m_labelLabel)
            m_labelLabel->frame = QRectF(r.left(), r.top() + vh + 2, r.width(), lh);
        // The value and label hang from the top and the detail sits on the bottom edge; the chart
        // takes what lies between, but at least 36. For a height of 160 with parts of 42, 14 and
        // 12, it starts at 64 and is 160 - 12 - 8 - 64 = 76 high.
        const qreal y = r.top() + vh + lh + 8;
        if (m_sparkline)
            m_sparkline->setGeometry(pixelRect(
                QRectF(r.left(), y, r.width(), std::max(r.bottom() - dh - 8 - y, qreal(36)))));
        if (m_detailLabel)
            m_detailLabel->frame = QRectF(r.left(), r.bottom() - dh, r.width(), dh);
        break;
    }
    case TemplateRendererKind::table: {
        // Covers both the missing table, where m_tableHeader is null, and the table without rows,
        // where the division below would be by zero.
        if (m_tableRows.empty())
            break;
        m_tableHeader->setGeometry(pixelRect(QRectF(r.left(), r.top(), r.width(), 22)));
        // Rows share what the header's 22 leaves, up to 44 each, and stay at the top instead of
        // being centred. With a height of 200, five rows get 35.6 each and three rows get 44.
        const qreal h = std::min((r.height() - 22) / qreal(m_tableRows.size()), qreal(44));
        for (std::size_t i = 0; i < m_tableRows.size(); ++i)
            m_tableRows[i]->setGeometry(
                pixelRect(QRectF(r.left(), r.top() + 22 + qreal(i) * h, r.width(), h)));
        break;
    }
    case TemplateRendererKind::image:
        if (m_imageBlockView)
            m_imageBlockView->setGeometry(rect);
        break;
    case TemplateRendererKind::panel:
        break;
    }
}

void TemplateTile::paintEvent(QPaintEvent* event)
{
    // The base paints first so the labels land on top of it. The painter is opened after that
    // call, because a widget can have one active painter at a time.
    TileView::paintEvent(event);
    QPainter painter(this);
    for (const auto* label : {&m_valueLabel, &m_labelLabel, &m_detailLabel}) {
        if (*label)
            (*label)->paint(painter);
    }
    if (m_emptyLabel.visible)
        m_emptyLabel.paint(painter);
}

// Joins the title, the blurb if it is not empty, and a short summary by renderer. A list with
// three rows titled "Tasks" and without a blurb reads "Tasks. 3 items". An empty list adds no
// count, while a table without rows still reads "0 rows".
QString TemplateTile::accessibilityLabel(const TemplateSnapshot& snapshot,
                                         const TemplateDefinition& definition)
{
    QStringList parts{definition.title};
    if (definition.blurb && !definition.blurb->isEmpty())
        parts << *definition.blurb;
    switch (snapshot.renderer) {
    case TemplateRendererKind::list:
        if (!snapshot.rows.empty())
            parts << QString::number(snapshot.rows.size()) + QStringLiteral(" items");
        break;
    case TemplateRendererKind::stat:
        if (snapshot.stat)
            parts << snapshot.stat->value + QStringLiteral(". ") +
                         snapshot.stat->label.value_or(QString());
        break;
    case TemplateRendererKind::sparkline:
        if (snapshot.spark)
            parts << QString::number(snapshot.spark->values.size()) + QStringLiteral(" points");
        break;
    case TemplateRendererKind::table:
        if (snapshot.table)
            parts << QString::number(snapshot.table->rows.size()) + QStringLiteral(" rows");
        break;
    case TemplateRendererKind::image:
        parts << (snapshot.image && snapshot.image->caption && !snapshot.image->caption->isEmpty()
                      ? *snapshot.image->caption
                      : QStringLiteral("Image"));
        break;
    case TemplateRendererKind::panel:
        if (snapshot.blocks)
            parts << QString::number(snapshot.blocks->size()) + QStringLiteral(" blocks");
        break;
    }
    return parts.join(QStringLiteral(". "));
}
