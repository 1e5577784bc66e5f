#include "widgets/hackernews/HackerNewsTabBarView.h"

#include "look/AccessibleRole.h"
#include "widgets/hackernews/HNKit.h"
#include "widgets/hackernews/PhosphorPanels.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal labelKern = 0.6;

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
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::PageTabList);
    setAccessibleName(QStringLiteral("Hacker News lists"));
}

QString HackerNewsTabBarView::label(HackerNewsTab tab) const
{
    return QStringLiteral("[ ") + title(tab, m_look).toUpper() + QStringLiteral(" ]");
}

QFont HackerNewsTabBarView::labelFont() const
{
    return HNKit::bold(compact ? 8 : 8.6);
}

qreal HackerNewsTabBarView::margin() const
{
    if (m_look == Look::phosphor)
        return compact ? 4 : 6;
    return compact ? 5 : 7;
}

qreal HackerNewsTabBarView::gap() const
{
    return compact ? 4 : 7;
}

std::vector<std::pair<HackerNewsTab, QRectF>> HackerNewsTabBarView::itemRects() const
{
    std::vector<std::pair<HackerNewsTab, QRectF>> out;
    qreal x = 0;
    const QFont font = labelFont();
    for (const HackerNewsTab tab : m_tabs) {
        const qreal w = 2 * margin() + HNKit::textWidth(label(tab), font, labelKern);
        out.emplace_back(tab, QRectF(x, 0, w, height()));
        x += w + gap();
    }
    return out;
}

qreal HackerNewsTabBarView::requiredWidth() const
{
    const auto items = itemRects();
    if (items.empty())
        return 0;
    return items.back().second.right();
}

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
    for (const auto& [tab, rect] : itemRects()) {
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
                    painter.fillPath(shape, HNKit::alpha(HNKit::bbsAmber(), 0.1));
                color = HNKit::alpha(HNKit::bbsAmber(), isHovered ? 0.95 : 0.58);
            }
        } else if (isSelected) {
            painter.fillPath(shape, HNKit::alpha(HNKit::orange(), 0.16));
            painter.setPen(QPen(HNKit::alpha(HNKit::orange(), 0.55), 1));
            painter.drawPath(shape);
            color = HNKit::orange();
        } else {
            if (isHovered)
                painter.fillPath(shape, HNKit::alpha(HNKit::phosphorGreen(), 0.08));
            color = HNKit::alpha(HNKit::phosphorDim(), isHovered ? 1.0 : 0.8);
        }
        HNKit::drawText(
            painter, label(tab), QRectF(rect.x(), (height() - 12) / 2.0 - 0.5, rect.width(), 12),
            {labelFont(), color, labelKern, 0, Qt::AlignHCenter, HNKit::LineBreak::clip});
    }
}

void HackerNewsTabBarView::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release comes back here rather than to the tile.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void HackerNewsTabBarView::mouseMoveEvent(QMouseEvent* event)
{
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
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const auto tab = tabAt(event->position());
    if (!tab || *tab == m_selected)
        return;
    m_selected = *tab;
    update();
    if (onSelect)
        onSelect(*tab);
}
