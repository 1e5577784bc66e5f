#pragma once

#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetPillTile.h"

// The fleet's block status: a status pill, the number of blocked addresses and a grid of the
// other figures; after a failed fetch the offline pill and the error text.
class BrenitTile final : public FleetPillTile {
    Q_OBJECT
public:
    explicit BrenitTile(const BrenitSnapshot& snapshot, QWidget* parent = nullptr);

    // Shows new figures in place, repainting only what changed; false where the error state
    // comes or goes or the grid holds other figures, which needs a tile of its own.
    bool showSnapshot(const BrenitSnapshot& snapshot);

    const PaintedText& blockedValue() const { return m_body.value; }
    const PaintedText& blockedLabel() const { return m_body.caption; }
};
