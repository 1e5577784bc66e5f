#pragma once

#include "look/TileView.h"
#include "model/TamsholtTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

class HairlineView;
class StatusPill;

// The hub's fleet posture: a status pill, the hosts online and four counts; after a failed
// fetch the offline pill and the error text.
class TamsholtTile final : public TileView {
    Q_OBJECT
public:
    explicit TamsholtTile(const TamsholtSnapshot& snapshot, QWidget* parent = nullptr);

    StatusPill* pill() const { return m_pill; }
    const PaintedText& hostsValue() const { return m_hostsValue; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_stats; }
    const std::optional<PaintedText>& errorLabel() const { return m_error; }
    HairlineView* divider() const { return m_divider; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HairlineView* m_divider;
    StatusPill* m_pill;
    PaintedText m_hostsLabel, m_hostsValue;
    std::vector<FleetTileKit::Figure> m_stats;
    std::optional<PaintedText> m_error;
};
