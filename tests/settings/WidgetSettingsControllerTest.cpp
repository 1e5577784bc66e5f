#include "settings/WidgetSettingsController.h"
#include "look/ClosureButton.h"
#include "look/SettingsEditor.h"
#include "widgets/news/NewsTickerEditor.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

WidgetSpec spec(WidgetKind kind, std::optional<WidgetConfig> config = std::nullopt)
{
    WidgetSpec made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.config = std::move(config);
    return made;
}

} // namespace

TEST(WidgetSettingsControllerTest, EveryKindHasItsTitleSizeAndHint)
{
    TempHome home;
    const QSet<WidgetKind> noHint{
        WidgetKind::overhead,   WidgetKind::aurora,        WidgetKind::calendar,
        WidgetKind::nowPlaying, WidgetKind::nextLaunch,    WidgetKind::art,
        WidgetKind::earth,      WidgetKind::onThisDay,     WidgetKind::timer,
        WidgetKind::tasks,      WidgetKind::magicEightBall};
    const std::map<WidgetKind::Case, int> heights{
        {WidgetKind::weather, 560},       {WidgetKind::moon, 420},
        {WidgetKind::tarot, 300},         {WidgetKind::crypto, 700},
        {WidgetKind::currency, 620},      {WidgetKind::temperatureMap, 660},
        {WidgetKind::wordOfDay, 490},     {WidgetKind::radar, 520},
        {WidgetKind::fortuneCookie, 340}, {WidgetKind::brenitIntel, 400},
        {WidgetKind::links, 480}};
    for (WidgetKind kind : WidgetKind::allCases()) {
        SCOPED_TRACE(kind.rawValue().toStdString());
        WidgetSettingsController window(spec(kind), [](const WidgetConfig&) {});
        EXPECT_EQ(window.windowTitle(), kind.title() + QStringLiteral(" settings"));
        EXPECT_EQ(window.size(), WidgetSettingsController::windowSize(kind));
        const bool narrow = kind == WidgetKind::calculator || kind == WidgetKind::seismicPulse;
        EXPECT_EQ(window.width(), narrow ? 460 : 700);
        if (const auto it = heights.find(WidgetKind::Case(kind)); it != heights.end()) {
            EXPECT_EQ(window.height(), it->second);
        }
        if (kind == WidgetKind::template_) {
            EXPECT_TRUE(window.subtitle().startsWith("This widget is defined by a JSON file"));
        } else {
            EXPECT_EQ(window.subtitle().isEmpty(), noHint.contains(kind));
        }
        EXPECT_FALSE(window.subtitle().contains(QStringLiteral("Mac")));
        ASSERT_NE(window.editor(), nullptr);
    }
    EXPECT_EQ(WidgetSettingsController::windowSize(WidgetKind::calculator), QSize(460, 270));
    EXPECT_EQ(WidgetSettingsController::windowSize(WidgetKind::seismicPulse), QSize(460, 330));
}

TEST(WidgetSettingsControllerTest, ADataWidgetTakesItsDefinitionTitle)
{
    TempHome home;
    WidgetSettingsController::setDefinitionTitleLookup([](const QString& id) {
        return id == QStringLiteral("status") ? std::optional<QString>(QStringLiteral("Status"))
                                              : std::nullopt;
    });
    WidgetConfig config;
    config.template_ = TemplateConfig{QStringLiteral("status")};
    WidgetSettingsController named(spec(WidgetKind::template_, config), {});
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Status settings"));
    config.template_ = TemplateConfig{QStringLiteral("gone")};
    WidgetSettingsController missing(spec(WidgetKind::template_, config), {});
    EXPECT_EQ(missing.windowTitle(), QStringLiteral("Data Widget settings"));
    WidgetSettingsController::setDefinitionTitleLookup({});
}

TEST(WidgetSettingsControllerTest, SaveCallsOnSaveOnceAndCancelEscapeAndCloseNever)
{
    TempHome home;
    int saves = 0;
    std::optional<WidgetConfig> saved;
    const auto onSave = [&](const WidgetConfig& config) {
        ++saves;
        saved = config;
    };
    {
        WidgetSettingsController window(spec(WidgetKind::calculator), onSave);
        window.cancelButton()->click();
        EXPECT_FALSE(window.isVisible());
    }
    {
        WidgetSettingsController window(spec(WidgetKind::calculator), onSave);
        ASSERT_TRUE(UiEvents::showActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    {
        WidgetSettingsController window(spec(WidgetKind::calculator), onSave);
        window.show();
        window.close();
    }
    EXPECT_EQ(saves, 0);

    WidgetSettingsController window(spec(WidgetKind::calculator), onSave);
    ASSERT_TRUE(UiEvents::showActive(&window));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(saved);
    WidgetConfig expected;
    expected.calculator = CalculatorConfig{};
    EXPECT_EQ(*saved, expected) << "an empty configuration with only the editor's slot";
}

TEST(WidgetSettingsControllerTest, SaveKeepsWhatTheTileStoredWhileTheWindowWasOpen)
{
    TempHome home;
    WidgetConfig opened;
    opened.newsTicker = NewsTickerConfig{NewsChannel::tech, 60, true};
    opened.yearPlaxaYear = 2020;
    WidgetConfig stored = opened;
    stored.yearPlaxaYear = 2024; // the tile moved on meanwhile
    stored.timer = TimerConfig{};
    std::optional<WidgetConfig> saved;
    WidgetSettingsController window(
        spec(WidgetKind::newsTicker, opened), [&](const WidgetConfig& c) { saved = c; },
        [&] { return std::optional<WidgetConfig>(stored); });
    auto* editor = dynamic_cast<NewsTickerEditor*>(window.editor());
    ASSERT_NE(editor, nullptr);
    editor->channelPopup()->setCurrentIndex(2);
    window.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->yearPlaxaYear, 2024);
    EXPECT_TRUE(saved->timer.has_value());
    EXPECT_EQ(saved->newsTicker->channel, NewsChannel::science);
}
