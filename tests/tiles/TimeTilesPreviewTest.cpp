/*
 * Builds the air quality, daylight, moon, clock and calendar tiles from empty or minimal values
 * and takes each through preview mode, a render, a show and a hide. Nothing is connected to them,
 * so the test covers the paths a tile takes when it has no data and nobody to call.
 */
#include "TileTesting.h"
#include "look/ChromeButton.h"
#include "services/MoonService.h"
#include "tiles/AirQualityTile.h"
#include "tiles/CalendarTile.h"
#include "tiles/ClockTile.h"
#include "tiles/MoonTile.h"
#include "tiles/PlaceDaylightTile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace TileTesting;

namespace {

class TimeTilesPreviewTest : public TimeTileTest {};

} // namespace

// The gallery and the header build these tiles from bare values, set no callbacks and switch
// them to preview mode.
TEST_F(TimeTilesPreviewTest, TilesWorkWithoutCallbacksOrStore)
{
    // The tiles are built inside the loop, not here, so a failure in one constructor comes after
    // the earlier tiles were already tested.
    const std::vector<std::function<TileView*()>> makers = {
        [] { return new AirQualityTile(AirQualitySnapshot{}, QString()); },
        [] { return new PlaceDaylightTile(std::nullopt, std::nullopt, QString(), 0, 0); },
        [this] { return new MoonTile(MoonService::snapshot(now, london()), MoonConfig{}); },
        [] { return new MoonTile(MoonSnapshot{}, MoonConfig{}); },
        [] { return new ClockTile(ClockConfig{}, std::nullopt, std::nullopt, london()); },
        [] { return new CalendarTile(CalendarSnapshot{}); },
    };
    for (const auto& make : makers) {
        // The maker returns a bare pointer with no parent widget; the unique_ptr owns the tile and
        // destroys it before the next one is made.
        const std::unique_ptr<TileView> tile(make());
        tile->enablePreviewMode();
        const QImage image = renderTile(tile.get(), 348);
        EXPECT_FALSE(image.isNull());
        tile->show();
        // The cast gives null for the other tiles, so only the calendar has its button and its two
        // access methods tried.
        if (auto* calendar = dynamic_cast<CalendarTile*>(tile.get())) {
            // Pressing the button with nobody listening does nothing.
            ASSERT_NE(calendar->actionButton(), nullptr);
            calendar->actionButton()->click();
            calendar->requestAccess();
            calendar->openSettings();
        }
        tile->hide();
    }
}
