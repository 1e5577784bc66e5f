#include "settings/HeaderStatusSettingsWindowController.h"
#include "tiles/SystemEditor.h"
#include "tiles/WeatherEditor.h"
#include "widgets/network/NetworkEditor.h"
#include "widgets/news/NewsTickerEditor.h"

#include "TempHome.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A stored interval, the item each editor opens on, and the seconds the editors that save
// what they show write for it.
struct Row {
    qint64 seconds;
    const char* weather; // weather editor and header window: the nearest preset
    const char* system;
    const char* network;
    const char* ticker;
};

const Row rows[] = {
    {100, "5 minutes", "1 minute", "2 minutes", "2 minutes"},
    {300, "5 minutes", "1 minute", "5 minutes", "5 minutes"},
    {450, "5 minutes", "1 minute", "5 minutes", "5 minutes"},
    {600, "5 minutes", "1 minute", "5 minutes", "5 minutes"}, // as far from 300 as from 900
    {750, "15 minutes", "1 minute", "5 minutes", "5 minutes"},
    {900, "15 minutes", "1 minute", "5 minutes", "5 minutes"},
    {1050, "15 minutes", "1 minute", "5 minutes", "5 minutes"},
    {1200, "15 minutes", "1 minute", "5 minutes", "5 minutes"},
    {1350, "15 minutes", "1 minute", "5 minutes", "5 minutes"}, // a tie again
    {1500, "30 minutes", "1 minute", "5 minutes", "5 minutes"},
    {1800, "30 minutes", "1 minute", "5 minutes", "5 minutes"},
    {2700, "30 minutes", "1 minute", "5 minutes", "5 minutes"},
    {3000, "1 hour", "1 minute", "5 minutes", "5 minutes"},
    {3600, "1 hour", "1 minute", "5 minutes", "5 minutes"},
    {7200, "1 hour", "1 minute", "5 minutes", "5 minutes"},
};

qint64 secondsOf(const QString& title)
{
    const qint64 count = title.section(QLatin1Char(' '), 0, 0).toLongLong();
    if (title.contains(QStringLiteral("hour")))
        return count * 3600;
    return title.contains(QStringLiteral("minute")) ? count * 60 : count;
}

} // namespace

// The weather interval opens on the nearest preset, the shorter one on a tie, and a save that
// never touched the pop-up stores the interval exactly as it was.
TEST(RefreshPresetsTest, WeatherIntervalsOpenOnTheNearestPresetAndAnUntouchedSaveKeepsThem)
{
    TempHome home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        const QString title = QString::fromUtf8(row.weather);

        HeaderStatusSettingsWindowController::Values values;
        values.refreshSeconds = int(row.seconds);
        std::optional<HeaderStatusSettingsWindowController::Values> saved;
        HeaderStatusSettingsWindowController header(values, [&](auto v) { saved = v; });
        EXPECT_EQ(header.refreshPopup()->currentText(), title);
        header.save();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->refreshSeconds, row.seconds);

        WidgetConfig config;
        config.weatherRefreshSeconds = row.seconds;
        WeatherEditor weather(config, true, true, true);
        EXPECT_EQ(weather.refreshPopup()->currentText(), title);
        WidgetConfig stored = config;
        weather.apply(stored);
        EXPECT_EQ(stored.weatherRefreshSeconds, row.seconds);

        // Another item chosen writes its preset.
        const int other = header.refreshPopup()->currentIndex() == 0 ? 3 : 0;
        const qint64 preset = other == 0 ? 300 : 3600;
        HeaderStatusSettingsWindowController chosen(values, [&](auto v) { saved = v; });
        chosen.refreshPopup()->setCurrentIndex(other);
        chosen.save();
        EXPECT_EQ(saved->refreshSeconds, preset);
        weather.refreshPopup()->setCurrentIndex(other);
        weather.apply(stored);
        EXPECT_EQ(stored.weatherRefreshSeconds, preset);
    }
}

// The system, network and ticker editors open on the preset at or above the stored value
// within their own ranges and save the preset they show.
TEST(RefreshPresetsTest, OtherIntervalsOpenOnThePresetAtOrAboveAndSaveWhatIsShown)
{
    TempHome home;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        WidgetConfig stored;

        SystemConfig system;
        system.refreshSeconds = row.seconds;
        SystemEditor systemEditor(system);
        EXPECT_EQ(systemEditor.refreshPopup()->currentText(), QString::fromUtf8(row.system));
        systemEditor.apply(stored);
        EXPECT_EQ(stored.system->refreshSeconds, secondsOf(QString::fromUtf8(row.system)));

        NetworkConfig network{QStringLiteral("1.1.1.1"), row.seconds, true, true, true, true};
        NetworkEditor networkEditor(network);
        EXPECT_EQ(networkEditor.refreshPopup()->currentText(), QString::fromUtf8(row.network));
        networkEditor.apply(stored);
        EXPECT_EQ(stored.network->refreshSeconds, secondsOf(QString::fromUtf8(row.network)));

        NewsTickerConfig ticker;
        ticker.rotateSeconds = row.seconds;
        NewsTickerEditor tickerEditor(ticker);
        EXPECT_EQ(tickerEditor.rotationPopup()->currentText(), QString::fromUtf8(row.ticker));
        tickerEditor.apply(stored);
        EXPECT_EQ(stored.newsTicker->rotateSeconds, secondsOf(QString::fromUtf8(row.ticker)));
    }
}
