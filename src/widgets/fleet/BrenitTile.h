#pragma once

#include "look/TileView.h"
#include "model/BrenitTypes.h"
#include "widgets/fleet/FleetTileKit.h"

#include <optional>
#include <vector>

class HairlineView;
class StatusPill;

// The fleet's block status: a status pill, the number of blocked addresses and a grid of the
// other figures; after a failed fetch the offline pill and the error text.
class BrenitTile final : public TileView {
    Q_OBJECT
public:
    explicit BrenitTile(const BrenitSnapshot& snapshot, QWidget* parent = nullptr);

    StatusPill* pill() const { return m_pill; }
    const PaintedText& blockedValue() const { return m_blockedValue; }
    const PaintedText& blockedLabel() const { return m_blockedLabel; }
    const std::vector<FleetTileKit::Figure>& stats() const { return m_stats; }
    const std::optional<PaintedText>& errorLabel() const { return m_error; }
    HairlineView* divider() const { return m_divider; }

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HairlineView* m_divider;
    StatusPill* m_pill;
    PaintedText m_blockedLabel;
    PaintedText m_blockedValue;
    std::vector<FleetTileKit::Figure> m_stats;
    std::optional<PaintedText> m_error;
};
