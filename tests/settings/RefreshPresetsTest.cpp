#include "look/ClosureButton.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/WidgetSettingsController.h"
#include "tiles/SystemEditor.h"
#include "tiles/WeatherEditor.h"
#include "widgets/fleet/FleetEditors.h"
#include "widgets/network/NetworkEditor.h"
#include "widgets/news/NewsTickerEditor.h"

#include "FakeKeychain.h"
#include "TempHome.h"
#include "UiEvents.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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

// Chooses an item as a keyboard user does: opens the pop-up, steps to the item and presses
// Return in the list.
void choose(QComboBox* popup, const QString& title)
{
    const int row = popup->findText(title);
    ASSERT_GE(row, 0) << title.toStdString();
    popup->showPopup();
    QAbstractItemView* list = popup->view();
    ASSERT_TRUE(UiEvents::waitFor([list] { return list->isVisible(); }));
    const int from = list->currentIndex().row();
    for (int step = from; step < row; ++step)
        QTest::keyClick(list, Qt::Key_Down);
    for (int step = from; step > row; --step)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(UiEvents::waitFor([list] { return !list->isVisible(); }));
    ASSERT_EQ(popup->currentText(), title);
}

// A stored weather interval, what the user chooses in turn before Save, and what Save stores.
struct Choice {
    qint64 stored;
    std::vector<const char*> chosen;
    qint64 saved;
};

const Choice choices[] = {
    {600, {}, 600},                          // untouched: the value between presets stays
    {600, {"15 minutes", "5 minutes"}, 300}, // back to the item it opened on: its preset
    {600, {"5 minutes"}, 300},               // the item it opened on, picked
    {1200, {"30 minutes", "15 minutes"}, 900},
    {1200, {"1 hour"}, 3600},
    {7200, {"1 hour"}, 3600},
};

std::string describe(const Choice& c)
{
    std::string text = std::to_string(c.stored) + " s";
    for (const char* title : c.chosen)
        text += std::string(" -> ") + title;
    return text;
}

} // namespace

// In the weather widget's settings window and the header status window, a preset the user
// chooses is what Save stores, also when the choice ends on the item the window opened on;
// only a save that leaves the pop-up untouched keeps a value between presets.
TEST(RefreshPresetsTest, AChosenPresetIsStoredAndOnlyAnUntouchedSaveKeepsTheStoredValue)
{
    TempHome home;
    for (const Choice& c : choices) {
        SCOPED_TRACE(describe(c));

        WidgetSpec spec;
        spec.id = QUuid::createUuid();
        spec.kind = WidgetKind::weather;
        WidgetConfig config;
        config.weatherRefreshSeconds = c.stored;
        spec.config = config;
        std::optional<WidgetConfig> savedConfig;
        WidgetSettingsController weather(spec, [&](const WidgetConfig& v) { savedConfig = v; });
        ASSERT_TRUE(UiEvents::showActive(&weather));
        auto* editor = dynamic_cast<WeatherEditor*>(weather.editor());
        ASSERT_NE(editor, nullptr);
        for (const char* title : c.chosen)
            choose(editor->refreshPopup(), QString::fromUtf8(title));
        QTest::mouseClick(weather.saveButton(), Qt::LeftButton);
        ASSERT_TRUE(savedConfig);
        EXPECT_EQ(savedConfig->weatherRefreshSeconds, c.saved) << "weather settings";

        HeaderStatusSettingsWindowController::Values values;
        values.refreshSeconds = int(c.stored);
        std::optional<HeaderStatusSettingsWindowController::Values> savedValues;
        HeaderStatusSettingsWindowController header(values, [&](auto v) { savedValues = v; });
        ASSERT_TRUE(UiEvents::showActive(&header));
        for (const char* title : c.chosen)
            choose(header.refreshPopup(), QString::fromUtf8(title));
        QTest::mouseClick(header.saveButton(), Qt::LeftButton);
        ASSERT_TRUE(savedValues);
        EXPECT_EQ(savedValues->refreshSeconds, c.saved) << "header status";
    }
}

// The fleet servers' settings windows open an interval that no preset equals on "5 minutes";
// Return without touching the pop-up keeps the stored interval, a chosen preset is stored.
TEST(RefreshPresetsTest, FleetSettingsKeepAnUntouchedIntervalAndStoreAChosenPreset)
{
    const Choice fleetChoices[] = {
        {900, {}, 900},
        {45, {}, 45},
        {120, {}, 120},
        {900, {"5 minutes"}, 300}, // the item it opened on, picked
        {900, {"10 minutes"}, 600},
    };
    TempHome home;
    FakeKeychain keychain;
    for (const WidgetKind kind : {WidgetKind::tamsholt, WidgetKind::brenit}) {
        for (const Choice& c : fleetChoices) {
            SCOPED_TRACE(kind.rawValue().toStdString() + " " + describe(c));
            WidgetSpec spec;
            spec.id = QUuid::createUuid();
            spec.kind = kind;
            WidgetConfig config;
            const QString host = QStringLiteral("https://fleet.example.lan");
            if (kind == WidgetKind::tamsholt)
                config.tamsholt = TamsholtConfig{host, c.stored};
            else
                config.brenit = BrenitConfig{host, c.stored, std::nullopt};
            spec.config = config;
            std::optional<WidgetConfig> saved;
            WidgetSettingsController window(spec, [&](const WidgetConfig& v) { saved = v; });
            ASSERT_TRUE(UiEvents::showActive(&window));
            auto* editor = dynamic_cast<FleetCredentialEditor*>(window.editor());
            ASSERT_NE(editor, nullptr);
            if (c.stored == 900) {
                EXPECT_EQ(editor->refreshPopup()->currentText(), QStringLiteral("5 minutes"));
            }
            for (const char* title : c.chosen)
                choose(editor->refreshPopup(), QString::fromUtf8(title));
            // The list's Return is over once the list has closed and its dispatch has ended;
            // the offscreen platform leaves no window active after a popup.
            ASSERT_TRUE(UiEvents::waitFor([] { return !QApplication::activePopupWidget(); }));
            QCoreApplication::processEvents();
            ASSERT_TRUE(UiEvents::showActive(&window));
            // Save waits until the keyring has told which key is stored.
            ASSERT_TRUE(UiEvents::waitFor([&] {
                if (auto* brenit = dynamic_cast<BrenitEditor*>(editor))
                    return brenit->hasOpened();
                return static_cast<TamsholtEditor*>(editor)->hasOpened();
            }));
            QTest::keyClick(&window, Qt::Key_Return);
            ASSERT_TRUE(UiEvents::waitFor([&] { return saved.has_value(); }));
            const qint64 stored = kind == WidgetKind::tamsholt ? saved->tamsholt->refreshSeconds
                                                               : saved->brenit->refreshSeconds;
            EXPECT_EQ(stored, c.saved);
        }
    }
}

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
