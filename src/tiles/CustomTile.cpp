/*
 * Turns a custom snapshot into painted texts plus child widgets, a row per list item or one chart,
 * according to the snapshot's renderer. The constructor builds the parts once, layoutContent gives
 * them their places and paintEvent draws the texts, while rows and chart paint themselves. A later
 * snapshot goes through showSnapshot, which either refuses before touching anything or changes the
 * parts in place, stores the snapshot, lays out again and repaints the areas that differ. Row i
 * shows item i of the stored snapshot, and both building and updating depend on that.
 */
#include "CustomTile.h"

#include "look/Charts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <tuple>

namespace {

// The same item drawn the same way.
bool sameItem(const CustomSnapshot::Item& a, const CustomSnapshot::Item& b)
{
    // The link counts too, because a row passes it to its base class only on construction.
    return std::tie(a.id, a.title, a.subtitle, a.link) == std::tie(b.id, b.title, b.subtitle, b.link);
}

// An absent text counts as zero height, so the layout sums need no branch for it.
qreal heightOf(const std::optional<PaintedText>& label)
{
    return label ? label->naturalHeight() : 0;
}

} // namespace

CustomRowView::CustomRowView(const CustomSnapshot::Item& item, QWidget* parent)
    : LinkRowView(item.link, false, parent), m_item(item)
{
    m_title =
        PaintedText(item.title, Typography::body(11.5, QFont::Medium), PaletteToken::textPrimary);
    if (item.subtitle)
        m_subtitle = PaintedText(*item.subtitle, Typography::body(9, QFont::Normal),
                                 PaletteToken::textTertiary);
    // Only a row with a link gets a spoken name, for example "Title. Subtitle", or the title
    // alone.
    if (item.link) {
        setAccessibleName(item.subtitle ? item.title + QStringLiteral(". ") + *item.subtitle
                                        : item.title);
    }
}

qreal CustomRowView::rowHeight() const
{
    qreal subtitle = 0;
    if (m_subtitle && m_subtitle->naturalHeight() > 0)
        subtitle = m_subtitle->naturalHeight() + 1;
    // The 3 above the title and the 1 before the subtitle match the frames set in resizeEvent, so
    // change them together. With a title of 15 and a subtitle of 12 the sum is 15 + 3 + 13 + 2 =
    // 33, and the row takes the minimum of 36.
    return std::max(m_title.naturalHeight() + 3 + subtitle + 2, qreal(36));
}

void CustomRowView::resizeEvent(QResizeEvent* event)
{
    LinkRowView::resizeEvent(event);
    // The arrow is 9 wide and the column 16, which keeps 7 between text and arrow. A row 200 wide
    // gives its texts 184 and puts the arrow at 191.
    const qreal arrowColumn = hasArrow() ? 16 : 0;
    const qreal w = std::max(width() - arrowColumn, qreal(0));
    m_title.frame = QRectF(0, 3, w, m_title.naturalHeight());
    if (m_subtitle)
        m_subtitle->frame = QRectF(0, m_title.frame.bottom() + 1, w, m_subtitle->naturalHeight());
    m_arrow = QRectF(width() - 9, 12, 9, 9);
}

void CustomRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    m_title.paint(painter);
    if (m_subtitle)
        m_subtitle->paint(painter);
    if (hasArrow()) {
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, m_arrow, QStringLiteral("arrow.up.right"), 8, QFont::DemiBold,
                       withAlpha(Palette::textTertiary(), 0.7));
    }
}

// The base class is initialised before m_snapshot exists, so its arguments read the parameter
// instead of the member.
CustomTile::CustomTile(const CustomSnapshot& snapshot, const QString& title, QWidget* parent)
    : TileView(WidgetKind::custom, title, QStringLiteral("curlybraces"),
               DateTexts::updatedText(snapshot.updated), PaletteToken::weather,
               tileHeight(snapshot.renderer), parent),
      m_snapshot(snapshot)
{
    setTrailingLabelGivesWay(true);
    switch (m_snapshot.renderer) {
    case CustomRenderer::stat:
        buildStat();
        break;
    case CustomRenderer::list:
        buildList();
        break;
    case CustomRenderer::sparkline:
        buildSparkline();
        break;
    }
}

qreal CustomTile::tileHeight(CustomRenderer renderer)
{
    qreal base = 180;
    switch (renderer) {
    case CustomRenderer::stat:
        base = 180;
        break;
    case CustomRenderer::list:
        base = 256;
        break;
    case CustomRenderer::sparkline:
        base = 216;
        break;
    }
    // Each step of the text offset adds 8: a list at offset 1 is 256 + 8 = 264 tall.
    return base + 8 * Typography::offset();
}

qreal CustomTile::statValueSize(const QString& value)
{
    int characters = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, value);
    // Counting graphemes rather than UTF-16 units makes an emoji or a combined accent count once.
    // "1,234.56" has 8 and gets 44, "12,345.67" has 9 and gets 32.
    while (finder.toNextBoundary() != -1)
        ++characters;
    if (characters <= 8)
        return 44;
    if (characters <= 14)
        return 32;
    return 24;
}

void CustomTile::buildStat()
{
    // Without a value there is nothing to caption: the body stays empty.
    if (!m_snapshot.value)
        return;
    m_value = PaintedText(*m_snapshot.value,
                          Typography::display(statValueSize(*m_snapshot.value), QFont::DemiBold),
                          PaletteToken::textPrimary);
    if (m_snapshot.label)
        m_label = PaintedText(*m_snapshot.label, Typography::body(11, QFont::Medium),
                              PaletteToken::textSecondary);
    if (m_snapshot.detail)
        m_detail = PaintedText(*m_snapshot.detail, Typography::body(9.5, QFont::Normal),
                               PaletteToken::textTertiary);
}

void CustomTile::buildList()
{
    // Items past maxRows get no row: seven items make five rows.
    const std::size_t count = std::min(m_snapshot.items.size(), maxRows);
    for (std::size_t i = 0; i < count; ++i)
        m_rows.push_back(new CustomRowView(m_snapshot.items[i], this));
}

void CustomTile::buildSparkline()
{
    if (m_snapshot.value)
        m_value = PaintedText(*m_snapshot.value, Typography::display(34, QFont::DemiBold),
                              PaletteToken::textPrimary);
    if (m_snapshot.label)
        m_label = PaintedText(*m_snapshot.label, Typography::body(11, QFont::Medium),
                              PaletteToken::textSecondary);
    // The chart is created whatever texts are present, so a later snapshot can always hand it new
    // values.
    m_sparkline = new SparklineView(m_snapshot.spark, PaletteToken::weather, this);
    if (m_snapshot.detail)
        m_detail = PaintedText(*m_snapshot.detail, Typography::body(9.5, QFont::Normal),
                               PaletteToken::textTertiary);
}

bool CustomTile::showSnapshot(const CustomSnapshot& s, const QString& title)
{
    const CustomSnapshot& was = m_snapshot;
    const auto shape = [](const CustomSnapshot& n) {
        // List lengths are compared after the cap, so going from seven items to nine keeps the
        // shape, while four to five does not. Other renderers put 0 here and ignore their items.
        return std::tuple(n.renderer, n.value.has_value(), n.label.has_value(),
                          n.detail.has_value(),
                          n.renderer == CustomRenderer::list ? std::min(n.items.size(), maxRows)
                                                             : 0);
    };
    if (title != this->title() || shape(s) != shape(was))
        return false;
    // The stat's size follows the value's length; another size moves the texts under it.
    if (s.renderer == CustomRenderer::stat && s.value &&
        statValueSize(*s.value) != statValueSize(*was.value))
        return false;

    // Copies of the old texts and frames, taken before either changes, for the comparison that
    // picks the repaint area at the end.
    const std::optional<PaintedText> value = m_value, label = m_label, detail = m_detail;
    for (const auto& [text, now] : {std::pair(&m_value, &s.value), std::pair(&m_label, &s.label),
                                    std::pair(&m_detail, &s.detail)}) {
        // Both sides are checked because a stat without a value builds no label or detail even
        // when the snapshot has them. Only the string is replaced; font and colour stay.
        if (*text && *now)
            (*text)->text = **now;
    }
    if (m_sparkline) {
        std::vector<std::optional<double>> spark(s.spark.begin(), s.spark.end());
        if (spark != m_sparkline->values) {
            m_sparkline->values = std::move(spark);
            m_sparkline->update();
        }
    }
    // A changed item gets a row of its own in the same place (its link decides whether the
    // row takes clicks); the rows whose items stay are left alone.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // The index is valid in both snapshots, since equal shapes mean the same capped item
        // count.
        if (sameItem(s.items[i], was.items[i]))
            continue;
        auto* row = new CustomRowView(s.items[i], this);
        row->setGeometry(m_rows[i]->geometry());
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        delete m_rows[i];
        m_rows[i] = row;
    }
    // The reference named was points at m_snapshot, so every comparison with the old data has to
    // come before this assignment.
    m_snapshot = s;
    setTrailing(DateTexts::updatedText(s.updated));
    // A replaced row may have another height, so the rows below it move here. The text frames are
    // also renewed before they are compared.
    layoutContent(contentRect());

    QRegion changed;
    const auto area = [](const std::optional<PaintedText>& before,
                         const std::optional<PaintedText>& after) {
        return before && after ? changedArea(*before, *after).toAlignedRect() : QRect();
    };
    changed += area(value, m_value);
    changed += area(label, m_label);
    changed += area(detail, m_detail);
    if (!changed.isEmpty())
        update(changed);
    return true;
}

void CustomTile::layoutContent(QRect rect)
{
    // QRectF::bottom() is top plus height, whereas QRect::bottom() is one less, so the sums below
    // need the converted rectangle.
    const QRectF r = rect;
    if (!m_rows.empty()) {
        qreal y = r.top();
        for (CustomRowView* row : m_rows) {
            const qreal h = row->rowHeight();
            row->setGeometry(pixelRect(QRectF(r.left(), y, r.width(), h)));
            y += h;
        }
        return;
    }
    const qreal L = heightOf(m_label);
    const qreal D = heightOf(m_detail);
    switch (m_snapshot.renderer) {
    case CustomRenderer::list:
        break;
    case CustomRenderer::stat: {
        const qreal V = m_value ? m_value->naturalHeight() : 54;
        if (m_value)
            m_value->frame = QRectF(r.left(), r.top(), r.width(), V);
        if (m_label)
            m_label->frame = QRectF(r.left(), r.top() + V + 2, r.width(), L);
        if (m_detail) {
            // With the top at 0, a value of 50 and a label of 14, the label spans 52 to 66 and the
            // detail starts at 70; without a label it starts at 54.
            const qreal y = m_label ? m_label->frame.bottom() + 4 : r.top() + V + 4;
            m_detail->frame = QRectF(r.left(), y, r.width(), D);
        }
        break;
    }
    case CustomRenderer::sparkline: {
        // Without a value its place stays reserved, so the chart does not jump.
        const qreal V = m_value ? m_value->naturalHeight() : 42;
        if (m_value)
            m_value->frame = QRectF(r.left(), r.top(), r.width(), V);
        if (m_label)
            m_label->frame = QRectF(r.left(), r.top() + V + 2, r.width(), L);
        const qreal y = r.top() + V + L + 6;
        // The chart fills what is left above the detail, less a gap of 8, but is never under 40
        // tall. For a content of 0 to 150 with V 42, L 14 and D 12, y is 62 and h is 150 - 12 - 8
        // - 62 = 68.
        const qreal h = std::max(r.bottom() - D - 8 - y, qreal(40));
        if (m_sparkline)
            m_sparkline->setGeometry(pixelRect(QRectF(r.left(), y, r.width(), h)));
        if (m_detail)
            m_detail->frame = QRectF(r.left(), r.bottom() - D, r.width(), D);
        break;
    }
    }
}

void CustomTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the texts land on top of what it draws.
    TileView::paintEvent(event);
    QPainter painter(this);
    for (const auto* label : {&m_value, &m_label, &m_detail}) {
        if (*label)
            (*label)->paint(painter);
    }
}
