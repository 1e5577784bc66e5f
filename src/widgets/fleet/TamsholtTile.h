#pragma once

#include "model/TamsholtTypes.h"
#include "widgets/fleet/FleetPillTile.h"

// The hub's fleet posture: a status pill, the hosts online and four counts; after a failed
// fetch the offline pill and the error text.
class TamsholtTile final : public FleetPillTile {
    Q_OBJECT
public:
    explicit TamsholtTile(const TamsholtSnapshot& snapshot, QWidget* parent = nullptr);

    const PaintedText& hostsValue() const { return m_body.value; }
};
