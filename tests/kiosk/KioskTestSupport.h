#pragma once

#include "kiosk/KioskPlayerView.h"
#include "look/TileView.h"
#include "tiles/SkeletonTile.h"

#include <QHash>

#include <memory>
#include <vector>

// A player on a clock the test moves, with placeholder tiles that count how often each panel
// was built.
struct PlayerClock {
    double now = 100;
    KioskPlayerView::Clock clock()
    {
        return [this] { return now; };
    }
};

struct TileCounter {
    QHash<QUuid, int> built;
    KioskPlayerView::TileProvider provider()
    {
        return [this](const WidgetSpec& spec) -> TileView* {
            ++built[spec.id];
            return new SkeletonTile(spec.kind);
        };
    }
};

inline WidgetSpec panel(WidgetKind kind)
{
    return WidgetSpec{QUuid::createUuid(), kind, 12, std::nullopt};
}

inline std::vector<WidgetSpec> panels(std::initializer_list<WidgetKind> kinds)
{
    std::vector<WidgetSpec> out;
    for (WidgetKind kind : kinds)
        out.push_back(panel(kind));
    return out;
}
