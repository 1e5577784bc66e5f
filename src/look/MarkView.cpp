/*
 * Paints a rounded frame and, over it, four squares whose places are worked out from the current
 * size at each paint.
 */
#include "MarkView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

MarkView::MarkView(QWidget* parent) : QWidget(parent) {}

std::array<MarkView::Square, 4> MarkView::squares(const QSizeF& size)
{
    // The shorter side less two margins and the gap, halved: 36 points give squares of 11.5, the
    // second column running from 19.5 to 31. In an oblong view the grid stays at the top left.
    const qreal t = (std::min(size.width(), size.height()) - 10 - 3) / 2;
    return {{{PaletteToken::weather, QRectF(5, 5, t, t)},
             {PaletteToken::markets, QRectF(8 + t, 5, t, t)},
             {PaletteToken::news, QRectF(5, 8 + t, t, t)},
             {PaletteToken::system, QRectF(8 + t, 8 + t, t, t)}}};
}

void MarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(frame, Palette::controlFill());
    painter.setPen(QPen(Palette::tileStroke(), 1));
    painter.drawPath(frame);

    painter.setPen(Qt::NoPen);
    for (const Square& square : squares(size())) {
        // At 13 points or less nothing remains for the squares, and only the frame is drawn.
        if (square.rect.width() <= 0)
            continue;
        QColor color = Palette::color(square.token);
        color.setAlphaF(0.9f);
        painter.setBrush(color);
        painter.drawRoundedRect(square.rect, 2.5, 2.5);
    }
}

void MarkView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
