/*
 * Draws a two-stroke grip and turns a left-button drag on it into horizontal distances for onDrag.
 * A press stores the pointer's x in m_startX, moves report the offset from it, and the release
 * clears it and reports a last time with finished set. While m_startX is empty, moves and releases
 * report nothing.
 */
#include "ResizeHandleView.h"

#include "look/AccessibleRole.h"
#include "look/Palette.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ResizeHandleView::ResizeHandleView(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
    setAccessibleRole(this, QAccessible::Button);
    setAccessibleName(QStringLiteral("Resize widget"));
    setAccessibleDescription(QStringLiteral("Drag left or right to change the widget's width."));
}

std::array<QLineF, 2> ResizeHandleView::strokes(const QSizeF& size)
{
    const qreal maxX = size.width(), maxY = size.height();
    const qreal midX = maxX / 2, midY = maxY / 2;
    // For a 16 by 16 size the strokes run from (14, 10) to (10, 14) and from (14, 6) to (6, 14).
    return {QLineF(maxX - 2, midY + 2, midX + 2, maxY - 2),
            QLineF(maxX - 2, midY - 2, midX - 2, maxY - 2)};
}

void ResizeHandleView::setAlpha(qreal alpha)
{
    if (qFuzzyCompare(m_alpha, alpha))
        return;
    m_alpha = alpha;
    update();
}

void ResizeHandleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::textSecondary(), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& line : strokes(size()))
        painter.drawLine(line);
}

void ResizeHandleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Scene coordinates belong to the window, so the distance stays right even when the grip
    // itself moves as its tile is resized.
    m_startX = event->scenePosition().x();
}

void ResizeHandleView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_startX && onDrag)
        onDrag(event->scenePosition().x() - *m_startX, false);
}

void ResizeHandleView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_startX || event->button() != Qt::LeftButton)
        return;
    const qreal distance = event->scenePosition().x() - *m_startX;
    // Reset before the callback, so the drag is already over while the handler runs.
    m_startX.reset();
    if (onDrag)
        onDrag(distance, true);
}

void ResizeHandleView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
