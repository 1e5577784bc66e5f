#include "FleetPillTile.h"

#include <QPainter>

void FleetPillTile::layoutContent(QRect rect)
{
    m_body.layout(rect);
    update();
}

void FleetPillTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    m_body.paint(painter);
}
