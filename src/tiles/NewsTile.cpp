/*
 * Builds a tile of headline rows and lets new stories replace the old ones without making new
 * widgets. Row heights are measured in the row's constructor, the tile stacks the rows by those
 * heights, and the resize that follows gives the title and the meta line their frames. The texts
 * are set before any frame exists, so the meta line is first kept whole and then fitted on resize.
 * An update goes from showItems to showItem, which compares copies of the painted texts with the
 * new ones and repaints the difference.
 */
#include "NewsTile.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "tiles/TileClock.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

NewsRowView::NewsRowView(const NewsItem& item, bool hero, QWidget* parent)
    : LinkRowView(item.link, true, parent), m_item(item), m_hero(hero)
{
    if (hero) {
        m_titleHeight = 2 * lineHeight(15, QFont::DemiBold);
        m_metaHeight = lineHeight(9.5, QFont::Normal);
        // The 5 is the 2 above the title plus the 3 before the meta line in frames(), and the last
        // 2 is space below. Change both places together, or the meta line no longer fits the row.
        m_rowHeight = m_titleHeight + 5 + m_metaHeight + 2;
        m_title.font = Typography::story(15, QFont::DemiBold);
        // Two lines from the top, one row of the title's height apart.
        m_title.maxLines = 2;
        m_title.lineStep = m_titleHeight / 2;
        m_title.fromTop = true;
        m_meta.font = Typography::body(9.5, QFont::Normal);
    } else {
        m_titleHeight = lineHeight(11.5, QFont::Medium);
        m_metaHeight = lineHeight(9, QFont::Normal);
        // The 4 is the 3 above the title plus the 1 after it in frames().
        m_rowHeight = m_titleHeight + 4 + m_metaHeight + 2;
        m_title.font = Typography::body(11.5, QFont::Medium);
        m_meta.font = Typography::body(9, QFont::Normal);
    }
    m_title.color = PaletteToken::textPrimary;
    m_meta.color = PaletteToken::textTertiary;
    setTexts();
}

void NewsRowView::setTexts()
{
    m_title.text = m_item.title;
    // The age is that of when the row is shown; new stories bring a fresh one.
    m_age = m_item.relativeTime(TileClock::now(), TileClock::zone());
    fitMeta();
    const QString name = m_item.title + QStringLiteral(". ") + m_item.source;
    // The age is left out of the name, so showing the same story later does not set it again.
    if (name != accessibleName())
        setAccessibleName(name);
}

void NewsRowView::fitMeta()
{
    // The age is the line's key value: a long source gives way, cut at its tail, and the
    // separator and the age stay whole.
    const QString tail = QStringLiteral("  ·  ") + m_age;
    const QString full = m_item.source + tail;
    const qreal width = m_meta.frame.width();
    const auto fits = [&](const QString& text) {
        return std::ceil(textWidth(m_meta.font, text)) <= std::ceil(width);
    };
    // A width of 0 means that the row has no size yet: the full text stays until resizeEvent fits
    // it.
    if (width <= 0 || fits(full)) {
        m_meta.text = full;
        return;
    }
    const QFontMetricsF metrics(m_meta.font);
    // Glyphs shaped side by side may come out a little wider than apart.
    QString source;
    // With a width of 200 and a tail of 60, the source is first cut to 140, then 139 and so on
    // until the joined text fits. When there is no room for a source, the age stands alone without
    // its separator.
    for (qreal room = width - textWidth(m_meta.font, tail); room > 0; room -= 1) {
        source = metrics.elidedText(m_item.source, Qt::ElideRight, room);
        if (source.isEmpty() || fits(source + tail))
            break;
    }
    m_meta.text = source.isEmpty() ? m_age : source + tail;
}

void NewsRowView::showItem(const NewsItem& item)
{
    // Copied before setTexts, which overwrites both texts in place and would leave nothing to
    // compare with.
    const PaintedText title = m_title, meta = m_meta;
    m_item = item;
    setLink(item.link);
    setTexts();
    QRegion changed;
    changed += changedArea(title, m_title).toAlignedRect();
    changed += changedArea(meta, m_meta).toAlignedRect();
    if (!changed.isEmpty())
        update(changed);
}

qreal NewsRowView::lineHeight(qreal size, QFont::Weight weight)
{
    const QFontMetricsF metrics(Fonts::font(FontDesign::plain, Typography::size(size), weight));
    // A negative leading is ignored instead of shrinking the line: 11.2 + 3.1 with a leading of
    // -0.5 gives 15, not 14.
    return std::ceil(metrics.ascent() + metrics.descent() + std::max(metrics.leading(), 0.0));
}

NewsRowView::Frames NewsRowView::frames(const QSizeF& size, bool hero, qreal titleHeight,
                                        qreal metaHeight)
{
    // At a width of 300 the texts end at 286 and the arrow spans 290 to 299. A row narrower than
    // 14 gets a text width of 0, not a negative one.
    const qreal w = std::max(size.width() - 14, qreal(0));
    Frames result;
    if (hero) {
        result.title = QRectF(0, 2, w, titleHeight);
        result.meta = QRectF(0, result.title.bottom() + 3, w, metaHeight);
        result.arrow = QRectF(size.width() - 10, 25, 9, 9);
    } else {
        result.title = QRectF(0, 3, w, titleHeight);
        result.meta = QRectF(0, result.title.bottom() + 1, w, metaHeight);
        result.arrow = QRectF(size.width() - 10, 12, 9, 9);
    }
    return result;
}

QStringList NewsRowView::titleLines() const
{
    return m_title.shownLines();
}

void NewsRowView::resizeEvent(QResizeEvent* event)
{
    LinkRowView::resizeEvent(event);
    const Frames parts = frames(size(), m_hero, m_titleHeight, m_metaHeight);
    m_title.frame = parts.title;
    m_meta.frame = parts.meta;
    m_arrow = parts.arrow;
    // The cut depends on the frame's width, so it is made again from the whole source after a
    // resize.
    fitMeta();
}

void NewsRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_title.paint(painter);
    m_meta.paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, m_arrow, QStringLiteral("arrow.up.right"), 8, QFont::DemiBold,
                   withAlpha(Palette::textTertiary(), 0.7));
}

NewsTile::NewsTile(const std::vector<NewsItem>& items, Style, const std::optional<QString>& title,
                   QWidget* parent)
    : TileView(WidgetKind::news, title.value_or(QStringLiteral("Headlines")),
               QStringLiteral("newspaper.fill"), storiesText(items.size()), PaletteToken::news,
               TileMetrics::height(WidgetKind::news), parent),
      m_storyCount(items.size())
{
    const std::size_t count = std::min(items.size(), maxRows);
    for (std::size_t i = 0; i < count; ++i)
        m_rows.push_back(new NewsRowView(items[i], i == 0, this));
}

bool NewsTile::showItems(const std::vector<NewsItem>& items)
{
    // Checked before anything changes, so false leaves the tile as it was. Going from 8 stories to
    // 7 keeps six rows and succeeds; going from 6 to 5 does not.
    if (std::min(items.size(), maxRows) != m_rows.size())
        return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->showItem(items[i]);
    // The header may show the data's age beside the count: it changes only with the count.
    if (items.size() != m_storyCount) {
        m_storyCount = items.size();
        setTrailing(storiesText(m_storyCount));
    }
    return true;
}

QString NewsTile::storiesText(std::size_t count)
{
    return QString::number(count) + QStringLiteral(" stories");
}

void NewsTile::layoutContent(QRect rect)
{
    // Heights come from font metrics fixed at construction, so this is one pass.
    qreal y = rect.top();
    for (NewsRowView* row : m_rows) {
        row->setGeometry(pixelRect(QRectF(rect.left(), y, rect.width(), row->rowHeight())));
        y += row->rowHeight();
    }
}
