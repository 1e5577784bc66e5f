/*
 * Lays out and paints the body of the fleet tiles, and puts new texts into it in place so that
 * just the areas that differ are repainted.
 */
#include "FleetPillTile.h"

#include <QPainter>

void FleetPillTile::layoutContent(QRect rect)
{
    m_body.layout(rect);
}

void FleetPillTile::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the body lands on top.
    TileView::paintEvent(event);
    QPainter painter(this);
    m_body.paint(painter);
}

bool FleetPillTile::showBody(const FleetTileKit::PillBody& next, StatusPill::Status status,
                             const QString& trailing, const QString& toolTip)
{
    // Copied before takeTexts overwrites it, as the comparison below needs the old texts.
    const FleetTileKit::PillBody before = m_body;
    if (!m_body.takeTexts(next))
        return false;
    m_body.pill->setStatus(status);
    setToolTip(toolTip);
    setTrailing(trailing);
    // The new texts need their places before the areas are compared.
    m_body.layout(contentRect());
    QRegion changed;
    if (m_body.error) {
        changed += FleetTileKit::changedArea(before.error, m_body.error).toAlignedRect();
    } else {
        changed += changedArea(before.caption, m_body.caption).toAlignedRect();
        changed += changedArea(before.value, m_body.value).toAlignedRect();
        changed += FleetTileKit::changedArea(before.figures, m_body.figures);
    }
    if (!changed.isEmpty())
        update(changed);
    return true;
}
