#pragma once

#include "look/TileView.h"
#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

// The fleet's block status: a status pill, the number of blocked addresses and a grid of the
// other figures; after a failed fetch the offline pill and the error text.
class BrenitTile final : public TileView {
    Q_OBJECT
public:
    explicit BrenitTile(const BrenitSnapshot& snapshot, QWidget* parent = nullptr);

    StatusPill* pill() const { return m_body.pill; }
    const PaintedText& blockedValue() const { return m_body.value; }
    const PaintedText& blockedLabel() const { return m_body.caption; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_body.figures; }
    const std::optional<PaintedText>& errorLabel() const { return m_body.error; }
    HairlineView* divider() const { return m_body.divider; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FleetTileKit::PillBody m_body;
};
