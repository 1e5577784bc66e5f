/*
 * Lays out, paints and hit-tests the tab row. Positions are never stored: painting, pointer tests
 * and the width and font queries each call layout() afresh, so they agree while the bar's size,
 * `compact` and the selection stay the same. Pointer events write only m_hovered and m_selected
 * and then ask for a repaint. The selection also feeds back into the layout, because on a narrow
 * bar it decides which tabs are shown at all.
 */
#include "widgets/hackernews/HackerNewsTabBarView.h"

#include "look/AccessibleRole.h"
#include "look/TextKit.h"
#include "widgets/hackernews/HNKit.h"
#include "widgets/hackernews/PhosphorPanels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only the front tab differs between the looks: "Front Page" in bbs, "Front" in phosphor. Its
// width, and so the point where the bar starts to tighten, therefore depends on the look.
QString title(HackerNewsTab tab, HackerNewsTabBarView::Look look)
{
    if (tab == HackerNewsTab::front && look == HackerNewsTabBarView::Look::bbs)
        return QStringLiteral("Front Page");
    return HNTabText::name(tab);
}

} // namespace

HackerNewsTabBarView::HackerNewsTabBarView(std::vector<HackerNewsTab> tabs, HackerNewsTab selected,
                                           Look look, QWidget* parent)
    : QWidget(parent), m_tabs(std::move(tabs)), m_look(look), m_selected(selected)
{
    // Without tracking, Qt sends move events only while a button is held, and no tab would be
    // tinted under a resting hand.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::PageTabList);
    setAccessibleName(QStringLiteral("Hacker News lists"));
}

QString HackerNewsTabBarView::label(HackerNewsTab tab) const
{
    return QStringLiteral("[ ") + title(tab, m_look).toUpper() + QStringLiteral(" ]");
}

// Each step must be no wider than the one before, since layout() takes the first that fits. In
// compact mode the first two steps share size 8 and kern 0.6, so the second narrows only margins
// and gaps.
std::vector<HackerNewsTabBarView::Spacing> HackerNewsTabBarView::spacings() const
{
    const qreal margin = m_look == Look::phosphor ? (compact ? 4 : 6) : (compact ? 5 : 7);
    return {{compact ? 8 : 8.6, margin, compact ? 4.0 : 7.0, 0.6}, {8, 3, 2, 0.6}, {7, 3, 2, 0.3}};
}

HackerNewsTabBarView::Layout HackerNewsTabBarView::layout(qreal room) const
{
    const std::vector<Spacing> all = spacings();
    // An item is its label measured in the step's own font and kern, plus a margin on both sides.
    const auto widths = [&](const Spacing& s) {
        std::vector<qreal> out;
        for (const HackerNewsTab tab : m_tabs)
            out.push_back(2 * s.margin +
                          TextKit::textWidth(label(tab), TextKit::bold(s.fontSize), s.kern));
        return out;
    };
    // Width of the tabs first to last, both included, with gaps only between them: three tabs of
    // 50 with a gap of 2 take 154.
    const auto span = [](const std::vector<qreal>& w, std::size_t first, std::size_t last,
                         qreal gap) {
        qreal total = 0;
        for (std::size_t i = first; i <= last; ++i)
            total += w[i] + (i > first ? gap : 0);
        return total;
    };
    Layout out;
    // Must come before `last` is set, because size() - 1 on an empty vector wraps round to a huge
    // index.
    if (m_tabs.empty())
        return out;
    std::size_t first = 0, last = m_tabs.size() - 1;
    // Starts at the tightest step, so that one stays chosen when no step fits and the run below is
    // measured with it.
    const Spacing* chosen = &all.back();
    for (const Spacing& s : all) {
        if (span(widths(s), first, last, s.gap) <= room) {
            chosen = &s;
            break;
        }
    }
    const std::vector<qreal> w = widths(*chosen);
    if (span(w, first, last, chosen->gap) > room) {
        // Grow a run from the selected tab, right then left in turn, while it fits.
        const auto at = std::find(m_tabs.begin(), m_tabs.end(), m_selected);
        // A selection that is not among the tabs grows the run from the first tab.
        first = last = at == m_tabs.end() ? 0 : std::size_t(at - m_tabs.begin());
        // Ends after a pass that adds nothing on either side. With widths of 60, a gap of 2, room
        // for 200 and the third of five tabs selected, the run goes 60, 122, 184 and stops, as 246
        // is too wide. The selected tab stays even if it alone exceeds the room.
        for (bool grew = true; grew;) {
            grew = false;
            if (last + 1 < m_tabs.size() && span(w, first, last + 1, chosen->gap) <= room) {
                ++last;
                grew = true;
            }
            if (first > 0 && span(w, first - 1, last, chosen->gap) <= room) {
                --first;
                grew = true;
            }
        }
    }
    const qreal total = span(w, first, last, chosen->gap);
    // The isfinite test is for requiredWidth(), whose infinite room would otherwise push every
    // item to infinity. The floor of 0 keeps the start of a too wide tab visible.
    qreal x = m_look == Look::phosphor && std::isfinite(room) ? std::max(room - total, 0.0) : 0;
    for (std::size_t i = first; i <= last; ++i) {
        out.items.emplace_back(m_tabs[i], QRectF(x, 0, w[i], height()));
        x += w[i] + chosen->gap;
    }
    out.font = TextKit::bold(chosen->fontSize);
    out.kern = chosen->kern;
    return out;
}

QFont HackerNewsTabBarView::labelFont() const
{
    return layout(width()).font;
}

qreal HackerNewsTabBarView::labelKern() const
{
    return layout(width()).kern;
}

std::vector<std::pair<HackerNewsTab, QRectF>> HackerNewsTabBarView::itemRects() const
{
    return layout(width()).items;
}

qreal HackerNewsTabBarView::requiredWidth() const
{
    // Infinite room makes the first step fit, and the items then start at 0, so the last right
    // edge is the full width.
    const auto items = layout(std::numeric_limits<qreal>::infinity()).items;
    if (items.empty())
        return 0;
    return items.back().second.right();
}

// A point in the gap between two items belongs to no tab.
std::optional<HackerNewsTab> HackerNewsTabBarView::tabAt(QPointF point) const
{
    for (const auto& [tab, rect] : itemRects()) {
        if (rect.contains(point))
            return tab;
    }
    return std::nullopt;
}

void HackerNewsTabBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QColor::fromRgbF(0.106f, 0.059f, 0.031f, 1.0f);
    const Layout laid = layout(width());
    for (const auto& [tab, rect] : laid.items) {
        const bool isSelected = tab == m_selected;
        const bool isHovered = !isSelected && m_hovered == tab;
        QPainterPath shape;
        shape.addRoundedRect(rect.adjusted(0.5, 1.5, -0.5, -1.5), 3, 3);
        QColor color;
        if (m_look == Look::bbs) {
            if (isSelected) {
                painter.fillPath(shape, HNKit::orange());
                color = ink;
            } else {
                if (isHovered)
                    painter.fillPath(shape, TextKit::alpha(HNKit::bbsAmber(), 0.1));
                color = TextKit::alpha(HNKit::bbsAmber(), isHovered ? 0.95 : 0.58);
            }
        } else if (isSelected) {
            painter.fillPath(shape, TextKit::alpha(HNKit::orange(), 0.16));
            painter.setPen(QPen(TextKit::alpha(HNKit::orange(), 0.55), 1));
            painter.drawPath(shape);
            color = HNKit::orange();
        } else {
            if (isHovered)
                painter.fillPath(shape, TextKit::alpha(HNKit::phosphorGreen(), 0.08));
            color = TextKit::alpha(HNKit::phosphorDim(), isHovered ? 1.0 : 0.8);
        }
        // The 12 high text box is centred and then raised by half a unit: in a bar 22 high it
        // starts at 4.5.
        TextKit::drawText(
            painter, label(tab), QRectF(rect.x(), (height() - 12) / 2.0 - 0.5, rect.width(), 12),
            {laid.font, color, laid.kern, 0, Qt::AlignHCenter, TextKit::LineBreak::clip});
    }
}

void HackerNewsTabBarView::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release comes back here rather than to the tile.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HackerNewsTabBarView::mouseMoveEvent(QMouseEvent* event)
{
    // Comparing first avoids a repaint for every move within the same tab.
    const auto tab = tabAt(event->position());
    if (tab != m_hovered) {
        m_hovered = tab;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void HackerNewsTabBarView::leaveEvent(QEvent* event)
{
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void HackerNewsTabBarView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the bar cancels the click. Inside, the tab under the release counts, even
    // if the press was on another one.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const auto tab = tabAt(event->position());
    if (!tab || *tab == m_selected)
        return;
    // The new selection is stored before the callback runs, so the callback already sees it
    // through selected().
    m_selected = *tab;
    update();
    if (onSelect)
        onSelect(*tab);
}
