#pragma once

#include "look/TileView.h"
#include "model/TamsholtTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

// The hub's fleet posture: a status pill, the hosts online and four counts; after a failed
// fetch the offline pill and the error text.
class TamsholtTile final : public TileView {
    Q_OBJECT
public:
    explicit TamsholtTile(const TamsholtSnapshot& snapshot, QWidget* parent = nullptr);

    StatusPill* pill() const { return m_body.pill; }
    const PaintedText& hostsValue() const { return m_body.value; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_body.figures; }
    const std::optional<PaintedText>& errorLabel() const { return m_body.error; }
    HairlineView* divider() const { return m_body.divider; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FleetTileKit::PillBody m_body;
};
