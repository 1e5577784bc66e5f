#pragma once

#include "model/TamsholtTypes.h"
#include "widgets/fleet/FleetPillTile.h"

// The hub's fleet posture: a status pill, the hosts online and four counts; after a failed
// fetch the offline pill and the error text.
class TamsholtTile final : public FleetPillTile {
    Q_OBJECT
public:
    explicit TamsholtTile(const TamsholtSnapshot& snapshot, QWidget* parent = nullptr);

    // Shows new figures in place, repainting only what changed; false where the error state
    // comes or goes or the grid holds other figures, which needs a tile of its own.
    bool showSnapshot(const TamsholtSnapshot& snapshot);

    const PaintedText& hostsValue() const { return m_body.value; }
};
