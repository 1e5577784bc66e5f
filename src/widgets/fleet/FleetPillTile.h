#pragma once

#include "look/TileView.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

// The two fleet server tiles: a status pill over one large figure and a grid of others, or
// after a failed fetch the offline pill and the error text. A subclass fills the body.
class FleetPillTile : public TileView {
    Q_OBJECT
public:
    StatusPill* pill() const { return m_body.pill; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_body.figures; }
    const std::optional<PaintedText>& errorLabel() const { return m_body.error; }
    HairlineView* divider() const { return m_body.divider; }

protected:
    using TileView::TileView;

    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

    FleetTileKit::PillBody m_body;
};
