/*
 * Paints the rows of the data widgets: list rows with a value pill, and table rows below a header
 * strip. Each view takes its row or columns at construction and reads them again on each paint.
 * Every rectangle is worked out from the widget's current size, so resizing needs no layout step.
 * The header and the table rows share templateColumnLayout() with the same inset and gap, which
 * keeps headings above their cells. Rows with a link also get an accessible name and description
 * when they are built.
 */
#include "TemplateRowViews.h"

#include "datawidgets/TemplateService.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"
#include "tiles/PaintedText.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The hairline token already carries its own faint alpha; the rows thin it further.
QColor hairline(qreal alpha)
{
    QColor color = Palette::hairline();
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

void paintHover(QPainter& painter, const QWidget& view, bool hovering)
{
    if (!hovering)
        return;
    QPainterPath path;
    // The highlight stops 2 pixels short of the top and bottom edges, so a row 44 high gets one 40
    // high, and stacked neighbours never touch.
    path.addRoundedRect(QRectF(view.rect()).adjusted(0, 2, 0, -2), 8, 8);
    painter.fillPath(path, Palette::rowHover());
}

QString rowAccessibleName(const TemplateRow& row)
{
    return row.title + QStringLiteral(", ") + row.value + QStringLiteral(", ") + row.subtitle;
}

QString tableAccessibleName(const TemplateTableRow& row,
                            const std::vector<TemplateTableColumn>& columns)
{
    // Headers and texts are paired by index: headers "NAME" and "PRICE" over "Tea" and "4" read
    // "NAME Tea, PRICE 4". The smaller count bounds the loop, so a row with missing or surplus
    // cells stays in range.
    QStringList pairs;
    const std::size_t n = std::min(row.cells.size(), columns.size());
    for (std::size_t i = 0; i < n; ++i)
        pairs << columns[i].header + QLatin1Char(' ') + row.cells[i].text;
    return pairs.join(QStringLiteral(", "));
}

void describeLink(QWidget* view, const std::optional<QUrl>& url, const QString& name)
{
    // A row without a link keeps both accessibility texts unset.
    if (!url)
        return;
    view->setAccessibleName(name);
    view->setAccessibleDescription(QStringLiteral("Opens the source link"));
}

} // namespace

int characterCount(const QString& text)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns -1 past the end, so each successful step is one grapheme.
    // A letter followed by a combining accent counts once, and an empty text gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

Qt::Alignment columnAlignment(const QString& align)
{
    const QString lowered = align.toLower();
    if (lowered == QLatin1String("right"))
        return Qt::AlignRight;
    if (lowered == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

std::vector<std::pair<TemplateTableColumn, QRectF>>
templateColumnLayout(const std::vector<TemplateTableColumn>& columns, const QRectF& rect,
                     qreal horizontalInset, qreal gap)
{
    // The gap is taken from a column's frame but not from the step to the next one. With a width
    // of 204, inset 2, gap 8 and two shares of 0.5, the frames start at 2 and 102 and are each 92
    // wide. The shares are expected to add up to 1, as tableSnapshot() makes them. x counts from
    // 0, not from rect.left(), which suits the widget rect() the paint methods pass.
    std::vector<std::pair<TemplateTableColumn, QRectF>> frames;
    const qreal available = std::max(rect.width() - 2 * horizontalInset, qreal(0));
    qreal x = horizontalInset;
    for (const auto& column : columns) {
        const qreal share = available * column.width;
        frames.emplace_back(column,
                            QRectF(x, rect.top(), std::max(share - gap, qreal(0)), rect.height()));
        x += share;
    }
    return frames;
}

// ---- list rows

TemplateRowView::TemplateRowView(const TemplateRow& row, const std::optional<QString>& accent,
                                 QWidget* parent)
    : LinkRowView(row.url, true, parent), m_row(row),
      m_accent(TemplateColor::hex(accent, Palette::color(PaletteToken::weather)))
{
    describeLink(this, row.url, rowAccessibleName(row));
}

QColor TemplateRowView::pillColor() const
{
    // The row's own colour wins; the accent stands in when the row has none or its hex text is
    // malformed.
    return TemplateColor::hex(m_row.colorHex, m_accent);
}

QRectF TemplateRowView::pillRect(const QSizeF& size)
{
    return {6, (size.height() - 28) / 2, 50, 28};
}

qreal TemplateRowView::pillFontSize(const QString& value)
{
    return characterCount(value) <= 5 ? 11.5 : 9.5;
}

QRectF TemplateRowView::titleRect(const QSizeF& size, bool hasLink)
{
    // The text column starts at 68, clear of the pill that ends at 56. The right side keeps 22
    // pixels for the chevron or 6 without one: a row 300 wide gives 210 or 226. A row too narrow
    // gets width 0, never a negative one.
    return {68, 8, std::max(size.width() - 68 - (hasLink ? 22 : 6), qreal(0)), 17};
}

QRectF TemplateRowView::subtitleRect(const QSizeF& size, bool hasLink)
{
    return {68, 26, std::max(size.width() - 68 - (hasLink ? 22 : 6), qreal(0)), 14};
}

void TemplateRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The highlight is painted first so that the pill and the texts lie on top of it.
    paintHover(painter, *this, isHovering());

    const QSizeF bounds = size();
    const QRectF pill = pillRect(bounds);
    const QColor fill = pillColor();
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 8, 8);
    painter.fillPath(pillPath, fill);

    // The value is centred on the pill and may run past it rather than be cut.
    const QFont pillFont = Fonts::font(FontDesign::plain, pillFontSize(m_row.value), QFont::Bold);
    const qreal valueWidth = textWidth(pillFont, m_row.value);
    PaintedText value(m_row.value, pillFont, TemplateColor::readableText(fill), Qt::AlignHCenter);
    // The frame follows the measured text, not the pill, with a pixel to spare on each side. A
    // text 60 wide gets a frame from 0 to 62 around the pill's centre at 31, while the pill spans
    // 6 to 56.
    value.frame =
        QRectF(pill.center().x() - valueWidth / 2 - 1, pill.top(), valueWidth + 2, pill.height());
    value.paint(painter);

    const bool link = m_row.url.has_value();
    PaintedText title(m_row.title, Typography::body(12, QFont::Medium), PaletteToken::textPrimary);
    title.frame = titleRect(bounds, link);
    title.paint(painter);
    PaintedText subtitle(m_row.subtitle, Typography::body(9.5), PaletteToken::textSecondary);
    subtitle.frame = subtitleRect(bounds, link);
    subtitle.paint(painter);

    if (link) {
        const qreal side = Symbols::side(8.5);
        Symbols::paint(
            painter, QRectF(bounds.width() - side - 3, bounds.height() / 2 - side / 2, side, side),
            QStringLiteral("chevron.right"), 8.5, QFont::DemiBold, Palette::textTertiary());
    }
    // The separator begins at the text column and takes the last pixel line inside the row.
    painter.fillRect(QRectF(68, bounds.height() - 1, bounds.width() - 68, 1), hairline(0.6));
}

// ---- table header

TemplateTableHeaderView::TemplateTableHeaderView(std::vector<TemplateTableColumn> columns,
                                                 QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns))
{
    // Mouse events pass to whatever lies beneath the strip, since the header has no action of its
    // own.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TemplateTableHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = Typography::heading(8, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    // Inset 2 and gap 8 must match the values in TemplateTableRowView::paintEvent(), or headings
    // drift away from their cells.
    for (const auto& [column, frame] : templateColumnLayout(m_columns, rect(), 2, 8)) {
        PaintedText header(column.header, font, PaletteToken::textTertiary,
                           columnAlignment(column.align));
        header.frame = QRectF(frame.left(), height() / 2.0 - 6, frame.width(), 12);
        header.paint(painter);
    }
    painter.fillRect(QRectF(2, height() - 1, std::max(width() - 4, 0), 1), hairline(0.8));
}

// ---- table rows

TemplateTableRowView::TemplateTableRowView(const TemplateTableRow& row,
                                           std::vector<TemplateTableColumn> columns,
                                           const QColor& accent, QWidget* parent)
    : LinkRowView(row.url, true, parent), m_row(row), m_columns(std::move(columns)),
      m_accent(accent)
{
    // The members are read here because the columns parameter has already been moved from.
    describeLink(this, row.url, tableAccessibleName(m_row, m_columns));
}

QColor TemplateTableRowView::cellColor(std::size_t k) const
{
    // There are two fallbacks: a cell with a malformed colour takes the accent, while one without
    // a colour, or an index past the last cell, takes the primary text colour.
    if (k < m_row.cells.size() && m_row.cells[k].colorHex)
        return TemplateColor::hex(m_row.cells[k].colorHex, m_accent);
    return Palette::textPrimary();
}

void TemplateTableRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHover(painter, *this, isHovering());
    const QFont font = Typography::digits(10.5);
    const auto frames = templateColumnLayout(m_columns, rect(), 2, 8);
    // Both bounds are needed: a short row leaves its last columns blank, and cells beyond the
    // columns are not drawn.
    for (std::size_t k = 0; k < frames.size() && k < m_row.cells.size(); ++k) {
        const auto& [column, frame] = frames[k];
        PaintedText cell(m_row.cells[k].text, font, cellColor(k), columnAlignment(column.align));
        cell.frame = QRectF(frame.left(), height() / 2.0 - 8, frame.width(), 16);
        cell.paint(painter);
    }
    painter.fillRect(QRectF(2, height() - 1, std::max(width() - 4, 0), 1), hairline(0.55));
}
