/*
 * Draws the small parts that the news page is put together from: channel pills, badge, backdrop,
 * divider, progress bar and single-style texts. Each is a plain QWidget that paints itself from a
 * few stored values, and its position comes from the owner. Widths are measured with the same
 * fonts, kerning and padding that the painting uses, so a change to one must reach the other. The
 * setters compare before they repaint, because the owner calls them on each layout or clock step.
 */
#include "widgets/news/NewsWireChrome.h"

#include "look/AccessibleRole.h"
#include "look/TextKit.h"
#include "widgets/news/NewsFrontStyle.h"
#include "widgets/news/NewsTickerService.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using TextKit::alpha;

namespace {

// With pillKern and pillPadding this describes a pill's two forms. widthFor measures with them and
// paintEvent draws with the same font and kerning, so the label fits the width the layout
// reserved.
QFont pillFont(bool compact)
{
    return NewsFrontStyle::font(compact ? 7.5 : 8.5, QFont::DemiBold);
}

qreal pillKern(bool compact)
{
    return compact ? 0.3 : 0.8;
}

qreal pillPadding(bool compact)
{
    // The sum of both sides: the label is centred, so 18 leaves 9 at each end and 8 leaves 4.
    return compact ? 8 : 18;
}

QFont badgeFont()
{
    return NewsFrontStyle::font(8, QFont::DemiBold);
}

QPainterPath capsule(const QRectF& r)
{
    QPainterPath path;
    // Half a point in on every side, so a one-point outline lies within the widget and on whole
    // pixels. A pill 20 high gets a shape 19 high with a radius of 9.5.
    const QRectF inset = r.adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(inset, inset.height() / 2, inset.height() / 2);
    return path;
}

} // namespace

// The pill only reports clicks. `selected` and `onClick` are set from outside, and a click doesn't
// change the pill's look.
NewsChannelPill::NewsChannelPill(NewsChannel channel, const QColor& accent, QWidget* parent)
    : QWidget(parent), m_channel(channel), m_accent(accent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("Show ") + newsChannelTitle(channel) +
                      QStringLiteral(" headlines"));
}

// Static and free of widget state, so the layout can measure both forms before it settles on one.
qreal NewsChannelPill::widthFor(NewsChannel channel, bool compact)
{
    return TextKit::textWidth(newsChannelShortLabel(channel), pillFont(compact),
                              pillKern(compact)) +
           pillPadding(compact);
}

QSize NewsChannelPill::sizeHint() const
{
    return QSize(int(std::ceil(neededWidth())), 20);
}

void NewsChannelPill::setCompact(bool compact)
{
    // The layout calls this for each pill every time it runs, so an unchanged form must not cost a
    // repaint.
    if (compact == m_compact)
        return;
    m_compact = compact;
    update();
}

void NewsChannelPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = capsule(QRectF(rect()));
    // Selection wins over hovering: a selected pill looks the same with the pointer on it.
    if (selected) {
        p.fillPath(path, alpha(m_accent, 0.22));
        p.setPen(QPen(alpha(m_accent, 0.62), 1));
    } else {
        p.fillPath(path, alpha(Qt::white, m_hovering ? 0.11 : 0.055));
        p.setPen(QPen(alpha(Qt::white, 0.1), 1));
    }
    p.drawPath(path);
    const QFont font = pillFont(m_compact);
    const qreal th = QFontMetricsF(font).height();
    TextKit::drawText(p, newsChannelShortLabel(m_channel),
                      QRectF(0, (height() - th) / 2, width(), th),
                      TextKit::styled(font, selected ? QColor(Qt::white) : alpha(Qt::white, 0.58),
                                      pillKern(m_compact), Qt::AlignHCenter));
}

void NewsChannelPill::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes Qt send the matching release here, even if the pointer has
    // moved off. Other buttons are passed on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void NewsChannelPill::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the pill counts, so dragging off it cancels the click. Keep the
    // callback as the last step: the owner answers a channel change with a new tile, and this pill
    // may not outlive the call.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onClick)
        onClick();
}

void NewsChannelPill::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void NewsChannelPill::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

NewsWireBadge::NewsWireBadge(const QString& text, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_text(text), m_tint(tint)
{
}

qreal NewsWireBadge::widthFor(const QString& text)
{
    // The 22 points beyond the text hold the dot and the space at both ends. The kerning of 1.0
    // has to match the one in paintEvent.
    return TextKit::textWidth(text, badgeFont(), 1.0) + 22;
}

QSize NewsWireBadge::sizeHint() const
{
    return QSize(int(widthFor(m_text)), 18);
}

void NewsWireBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = capsule(QRectF(rect()));
    p.fillPath(path, alpha(m_tint, 0.17));
    p.setPen(QPen(alpha(m_tint, 0.42), 1));
    p.drawPath(path);
    const QFont font = badgeFont();
    const qreal tw = TextKit::textWidth(m_text, font, 1.0), th = QFontMetricsF(font).height();
    // Dot and text are centred as one group, with 9 points kept before the text for the dot. A
    // text of 38 in a badge of 60 starts at 15.5, and the dot spans 7.5 to 11.1.
    const qreal x = (width() - tw - 9) / 2 + 9, y = (height() - th) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_tint);
    p.drawEllipse(QRectF(x - 8, height() / 2.0 - 1.8, 3.6, 3.6));
    TextKit::drawText(p, m_text, QRectF(x, y, tw + 2, th), TextKit::styled(font, m_tint, 1.0));
}

NewsWireBackdrop::NewsWireBackdrop(NewsChannel channel, QWidget* parent)
    : QWidget(parent), m_channel(channel)
{
}

std::vector<qreal> NewsWireBackdrop::ruleOffsets(qreal height)
{
    std::vector<qreal> out;
    // A line every 22 points, ending more than 8 before the bottom: a height of 100 gives 18, 40,
    // 62 and 84, and one of 26 or less gives none.
    for (qreal y = 18; y < height - 8; y += 22)
        out.push_back(y);
    return out;
}

void NewsWireBackdrop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QColor accent = NewsTickerService::wireAccent(m_channel);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QLinearGradient base(0, H, 0, 0);
    base.setColorAt(0, NewsTickerService::backdropTop(m_channel));
    base.setColorAt(1, NewsTickerService::backdropBottom(m_channel));
    p.fillPath(path, base);

    // The oval reaches past the top and right edges, so only part of it shows as a glow in the
    // upper right.
    const QRectF oval(0.45 * W, -0.48 * H, 0.86 * W, 1.12 * H);
    const qreal angle = -24 * M_PI / 180;
    const QPointF c = oval.center();
    // Half the oval's diagonal, so the gradient runs across the whole oval. y grows downwards
    // here, so the axis falls to the right: strongest at the upper left, clear at the lower right.
    const qreal reach = std::hypot(oval.width(), oval.height()) / 2;
    QLinearGradient glow(c - QPointF(std::cos(angle), -std::sin(angle)) * reach,
                         c + QPointF(std::cos(angle), -std::sin(angle)) * reach);
    glow.setColorAt(0, alpha(accent, 0.12));
    glow.setColorAt(0.5, alpha(accent, 0.03));
    glow.setColorAt(1, Qt::transparent);
    QPainterPath ovalPath;
    ovalPath.addEllipse(oval);
    p.fillPath(ovalPath, glow);

    p.setPen(QPen(alpha(Qt::white, 0.016), 1));
    for (const qreal y : ruleOffsets(H))
        p.drawLine(QPointF(12, y), QPointF(W - 12, y));
    QLinearGradient edge(14, 0, W - 14, 0);
    edge.setColorAt(0, alpha(accent, 0.55));
    edge.setColorAt(1, alpha(accent, 0.04));
    p.fillRect(QRectF(14, 1, W - 28, 1), edge);
    // The outline comes last, so that the glow and the rules don't cover it.
    p.setPen(QPen(alpha(Qt::white, 0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void NewsWireHairline::paintEvent(QPaintEvent*)
{
    // Fills whatever rectangle the owner gives it; the line's thickness is the widget's height.
    QPainter(this).fillRect(rect(), alpha(Qt::white, 0.08));
}

NewsFrontProgressView::NewsFrontProgressView(const QColor& accent, QWidget* parent)
    : QWidget(parent), m_accent(accent)
{
}

void NewsFrontProgressView::setProgress(qreal progress)
{
    m_progress = progress;
    // Compares with the value last sent for repainting, not with the previous call, so steps too
    // small to see add up. At an hour's period and 600 points, one tick moves the bar by about
    // 0.08, and roughly every sixth one repaints.
    if (const auto changed = stretch(QSizeF(size()), m_drawn, progress)) {
        m_drawn = progress;
        update(*changed);
    }
}

std::optional<QRect> NewsFrontProgressView::stretch(QSizeF size, qreal drawn, qreal progress)
{
    const auto before = bar(size, drawn);
    const auto after = bar(size, progress);
    const qreal from = before ? before->right() : 0;
    const qreal to = after ? after->right() : 0;
    // A bar that appears or vanishes is always repainted; otherwise its end has to move by half a
    // point.
    if (bool(before) == bool(after) && std::abs(to - from) < 0.5)
        return std::nullopt;
    // The rounded end reaches back a height from the bar's end.
    const qreal left = std::max(std::min(from, to) - size.height(), 0.0);
    // Only the strip the end has crossed is repainted. On a bar 100 by 2, going from 0.5 to 0.6
    // repaints from 48 to 60.
    const qreal right = std::min(std::max(from, to), size.width());
    return QRectF(left, 0, right - left, size.height()).toAlignedRect();
}

std::optional<QRectF> NewsFrontProgressView::bar(QSizeF size, qreal progress)
{
    if (progress <= 0)
        return std::nullopt;
    const qreal p = std::min(progress, 1.0);
    // Never shorter than it is high, so the rounded ends keep their shape: at 600 by 2, a progress
    // of 0.001 still draws 2 points. Values above 1 fill the track and no more.
    return QRectF(0, 0, std::max(size.height(), size.width() * p), size.height());
}

void NewsFrontProgressView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = height() / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(track, alpha(Qt::white, 0.07));
    if (const auto fill = bar(QSizeF(size()), m_progress)) {
        QPainterPath path;
        path.addRoundedRect(*fill, r, r);
        p.fillPath(path, alpha(m_accent, 0.75));
    }
}

NewsWireText::NewsWireText(const QFont& font, const QColor& color, qreal kern,
                           Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color), m_kern(kern), m_alignment(alignment)
{
}

void NewsWireText::setText(const QString& text)
{
    // The countdown is set every half second but its text changes about once a second, so this
    // spares every other repaint.
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

qreal NewsWireText::naturalWidth() const
{
    // The width on one line, whether or not the view wraps.
    return TextKit::textWidth(m_text, m_font, m_kern);
}

void NewsWireText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TextKit::drawText(
        p, m_text, QRectF(rect()),
        TextKit::styled(m_font, m_color, m_kern, m_alignment,
                        wraps ? TextKit::LineBreak::wordWrap : TextKit::LineBreak::tail));
}

// Depends on the font alone, not on the text, so room can be kept for a given number of lines.
// Three lines of 12.4 make 37.2 and give 38.
qreal NewsWireText::linesHeight(int lines) const
{
    // Line spacing stays 0 here, so the lines need exactly their face's heights.
    return std::ceil(lines * QFontMetricsF(m_font).height());
}

qreal NewsWireText::neededHeight(qreal width) const
{
    // Uses the very style paintEvent draws with, `wraps` included; otherwise the measured height
    // and the painted lines would differ.
    return std::ceil(TextKit::textHeight(
        m_text, width,
        TextKit::styled(m_font, m_color, m_kern, m_alignment,
                        wraps ? TextKit::LineBreak::wordWrap : TextKit::LineBreak::tail)));
}
