/*
 * Drives the widget settings window through its buttons, keys and save function and checks what
 * reaches the save callback. The window takes a widget spec, the callback and, in one test, a
 * function that returns the configuration stored at the moment of saving. Every test creates its
 * TempHome before the first window, so the home outlives the windows. Tests that send keys first
 * wait until the window is active.
 */
#include "settings/WidgetSettingsController.h"
#include "look/ClosureButton.h"
#include "look/SettingsEditor.h"
#include "tiles/ClockEditor.h"
#include "tiles/CurrencyEditor.h"
#include "tiles/WeatherEditor.h"
#include "widgets/news/NewsTickerEditor.h"

#include "TempHome.h"
#include "UiEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Gives each widget a fresh id. Without a config the window starts from a widget that has never
// been configured.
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
    // Checked in both directions below: these kinds must have an empty subtitle, and the others,
    // apart from the data widget, must have one.
    const QSet<WidgetKind> noHint{
        WidgetKind::overhead,   WidgetKind::aurora,        WidgetKind::calendar,
        WidgetKind::nowPlaying, WidgetKind::nextLaunch,    WidgetKind::art,
        WidgetKind::earth,      WidgetKind::onThisDay,     WidgetKind::timer,
        WidgetKind::tasks,      WidgetKind::magicEightBall};
    // Kinds missing here have their height compared with windowSize alone, except for the two
    // narrow ones, whose full size is checked after the loop.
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
    // Installed before the windows are built, since each title is read right after construction.
    // The lookup is static, so it is cleared at the end of the test.
    WidgetSettingsController::setDefinitionTitleLookup([](const QString& id) {
        return id == QStringLiteral("status") ? std::optional<QString>(QStringLiteral("Status"))
                                              : std::nullopt;
    });
    WidgetConfig config;
    config.template_ = TemplateConfig{QStringLiteral("status")};
    WidgetSettingsController named(spec(WidgetKind::template_, config), {});
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Status settings"));
    // spec takes the config by value, so the window called named keeps "status". For "gone" the
    // lookup finds nothing and the title falls back to that of the kind.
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
    // The four windows of this test share this callback and its counter, so a save by any of the
    // first three would show in the check for zero after them.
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
    // The spec had no configuration, so what is saved starts empty and gains only the calculator's
    // slot, with its default values.
    WidgetConfig expected;
    expected.calculator = CalculatorConfig{};
    EXPECT_EQ(*saved, expected) << "an empty configuration with only the editor's slot";
}

TEST(WidgetSettingsControllerTest, SaveKeepsWhatTheTileStoredWhileTheWindowWasOpen)
{
    TempHome home;
    // opened is what the window is built from; stored is what the widget holds by the time of the
    // save. They differ in the year and in the timer, neither of which belongs to the news
    // ticker's editor.
    WidgetConfig opened;
    opened.newsTicker = NewsTickerConfig{NewsChannel::tech, 60, true};
    opened.yearPlaxaYear = 2020;
    WidgetConfig stored = opened;
    stored.yearPlaxaYear = 2024; // the tile moved on meanwhile
    stored.timer = TimerConfig{};
    std::optional<WidgetConfig> saved;
    // The last argument supplies the stored configuration. A save built on opened alone would
    // bring back 2020 and lose the timer; only the newsTicker slot may come from the editor.
    WidgetSettingsController window(
        spec(WidgetKind::newsTicker, opened), [&](const WidgetConfig& c) { saved = c; },
        [&] { return std::optional<WidgetConfig>(stored); });
    auto* editor = dynamic_cast<NewsTickerEditor*>(window.editor());
    ASSERT_NE(editor, nullptr);
    // The channel was tech. Index 2 is science, which the saved slot must show.
    editor->channelPopup()->setCurrentIndex(2);
    window.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->yearPlaxaYear, 2024);
    EXPECT_TRUE(saved->timer.has_value());
    EXPECT_EQ(saved->newsTicker->channel, NewsChannel::science);
}

// A key pressed over an open list belongs to the list: Escape closes the list alone and Return
// picks the item, and neither reaches the window's Cancel or Save. The keys come through the
// window system to the list's own window, as the desktop delivers them.
TEST(WidgetSettingsControllerTest, EscapeAndReturnOverAnOpenListStayWithTheList)
{
    TempHome home;
    struct Case {
        const char* name;
        WidgetKind kind;
        // Adds a row where the editor has rows, and gives the list to open.
        std::function<QComboBox*(SettingsEditor*)> list;
    };
    const std::vector<Case> cases{
        {"clock city", WidgetKind::clock,
         [](SettingsEditor* editor) -> QComboBox* {
             auto* clock = dynamic_cast<ClockEditor*>(editor);
             // The new row is added at the end, so rows().back() is the one whose list gets
             // opened.
             clock->addCity();
             return clock->rows().back()->popup();
         }},
        {"currency", WidgetKind::currency,
         [](SettingsEditor* editor) -> QComboBox* {
             auto* currency = dynamic_cast<CurrencyEditor*>(editor);
             currency->addCurrency();
             return currency->rows().back()->popup();
         }},
        {"weather refresh", WidgetKind::weather,
         [](SettingsEditor* editor) -> QComboBox* {
             return dynamic_cast<WeatherEditor*>(editor)->refreshPopup();
         }},
    };
    for (const Case& c : cases) {
        // Each key gets a new window and a new counter, so a window closed in one round cannot
        // affect the next.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Escape ? ", Escape" : ", Return"));
            int saves = 0;
            WidgetSettingsController window(spec(c.kind), [&](const WidgetConfig&) { ++saves; });
            QComboBox* list = c.list(window.editor());
            ASSERT_NE(list, nullptr);
            const int rows = list->count();
            ASSERT_TRUE(UiEvents::showActive(&window));
            list->showPopup();
            // The items show in a top-level window of their own. Keys are sent to its QWindow
            // rather than to the combo box, so they take the route through the window system.
            QWindow* listWindow = list->view()->window()->windowHandle();
            // Opening is asynchronous: the list has to be visible, be the active popup and have
            // the focus before a key can reach it.
            ASSERT_TRUE(UiEvents::waitFor([list, listWindow] {
                return list->view()->isVisible() && QApplication::activePopupWidget() &&
                       QGuiApplication::focusWindow() == listWindow;
            }));
            // On X11 a list is an override-redirect window: the settings window stays the
            // active one while it is open. The offscreen platform activates the list instead;
            // hand the activation back, the list still open, as the desktop has it.
            ASSERT_TRUE(UiEvents::showActive(&window));
            ASSERT_TRUE(list->view()->isVisible());
            const int before = list->currentIndex();
            const int next = before + 1 < rows ? before + 1 : before - 1;
            // Down moves the highlight first. Without it Return would pick the current item again,
            // and the index could not tell picking from merely closing.
            if (key == Qt::Key_Return)
                QTest::keyClick(listWindow, Qt::Key_Down);
            QTest::keyClick(listWindow, key);

            EXPECT_FALSE(list->view()->isVisible());
            EXPECT_EQ(list->currentIndex(), key == Qt::Key_Return ? next : before);
            EXPECT_TRUE(window.isVisible()) << "the window stays open";
            EXPECT_EQ(saves, 0);

            // With the list closed, and the window active again, the keys are the window's.
            ASSERT_TRUE(UiEvents::waitFor([&] { return window.isActiveWindow(); }));
            // Escape is used after both keys: it shows that the window reacts again, and saves
            // must still be zero.
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(saves, 0);
        }
    }
}
