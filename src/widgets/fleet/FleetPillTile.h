#pragma once

#include "look/TileView.h"
#include "widgets/fleet/FleetTileKit.h"
#include "widgets/fleet/StatusPill.h"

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

    // Shows the texts of a body built for new data, its pill, header text and tooltip on the
    // tile as it stands, repainting only what changed; false where the new body has another
    // shape, which needs a tile of its own.
    bool showBody(const FleetTileKit::PillBody& next, StatusPill::Status status,
                  const QString& trailing, const QString& toolTip);

    FleetTileKit::PillBody m_body;
};
