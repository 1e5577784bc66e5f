/*
 * Checks the kiosk editor from its option texts up to the whole view: the cycle summary and delay
 * lists, the card with the playback settings, the row of a panel, and the editor that stacks them.
 * The views take a configuration and a set of callbacks, show the stored values and report choices
 * through the callbacks. A recorder turns those calls into strings, so a test can compare what was
 * sent and in which order. The last test renders the whole editor in several sizes to see that its
 * texts and controls keep their room.
 */
#include "kiosk/KioskEditorView.h"

#include "KioskTestSupport.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "UiEvents.h"
#include "kiosk/KioskButtons.h"
#include "kiosk/KioskHeroCard.h"
#include "kiosk/KioskOptions.h"
#include "kiosk/KioskPanelRowView.h"
#include "look/ChromeButton.h"
#include "look/Palette.h"
#include "look/Typography.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The entries of a popup in the order shown; that order matters, since the views report a choice
// by its index.
QStringList items(const QComboBox* popup)
{
    QStringList out;
    for (int i = 0; i < popup->count(); ++i)
        out << popup->itemText(i);
    return out;
}

std::vector<WidgetSpec> weatherPanels(int count)
{
    std::vector<WidgetSpec> out;
    for (int i = 0; i < count; ++i)
        out.push_back(panel(WidgetKind::weather));
    return out;
}

// Every callback the editor can fire, as text.
struct Recorder {
    // Kept in the order of the calls, so one comparison also proves that nothing else was sent.
    QStringList events;
    // The lambdas hold a pointer to this recorder, so it has to outlive the views that use them;
    // the tests declare it first for that reason. Each call returns a new set, in which a test can
    // empty single callbacks without touching the recorder.
    KioskEditorCallbacks callbacks()
    {
        KioskEditorCallbacks c;
        c.onStart = [this] { events << QStringLiteral("start"); };
        c.onPlayInline = [this] { events << QStringLiteral("inline"); };
        c.onAddPanel = [this] { events << QStringLiteral("add"); };
        c.onDefaultDuration = [this](qint64 s) { events << QStringLiteral("delay %1").arg(s); };
        c.onTransition = [this](KioskTransition t) {
            events << QStringLiteral("transition %1").arg(int(t));
        };
        c.onLoops = [this](bool on) { events << QStringLiteral("loops %1").arg(on); };
        // The panel's id is not recorded, just the step: -1 is up and 1 is down.
        c.onMove = [this](QUuid, int by) { events << QStringLiteral("move %1").arg(by); };
        c.onRemove = [this](QUuid) { events << QStringLiteral("remove"); };
        c.onConfigure = [this](QUuid) { events << QStringLiteral("configure"); };
        // No value means that the panel goes back to the default delay, written as "duration -" to
        // tell it from a number of seconds.
        c.onDuration = [this](QUuid, std::optional<qint64> s) {
            events << (s ? QStringLiteral("duration %1").arg(*s) : QStringLiteral("duration -"));
        };
        return c;
    }
};

// Clicks the middle of the widget, so the widget needs its size first; the tests resize and show a
// view before they click in it.
void click(QWidget* widget)
{
    UiEvents::click(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
}

} // namespace

TEST(KioskOptions, TheCycleSummaryAddsEveryPanelsBoundedTime)
{
    struct Case {
        std::vector<WidgetSpec> panels;
        std::map<int, qint64> own; // panel index to stored seconds
        qint64 defaultSeconds;
        QString text;
    };
    // A panel's time is its own or the default one, held between 3 and 600 seconds: a stored 2
    // counts as 3, and 900 with a default of 1000 gives 600 + 600 = 1200 seconds, or 20 minutes.
    // Whole minutes are shown as minutes, other sums as seconds, so 60 is "1 minute" but 75 and 90
    // stay seconds. An empty list has no cycle to tell.
    const Case cases[] = {
        {weatherPanels(4), {}, 15, QStringLiteral("4 panels · 1 minute cycle")},
        {weatherPanels(5), {}, 15, QStringLiteral("5 panels · 75 seconds cycle")},
        {weatherPanels(8), {}, 15, QStringLiteral("8 panels · 2 minutes cycle")},
        {weatherPanels(1), {{0, 2}}, 15, QStringLiteral("1 panel · 3 seconds cycle")},
        {weatherPanels(2), {{1, 900}}, 1000, QStringLiteral("2 panels · 20 minutes cycle")},
        {weatherPanels(3), {}, 30, QStringLiteral("3 panels · 90 seconds cycle")},
        {{}, {}, 15, QStringLiteral("0 panels")},
    };
    for (const Case& c : cases) {
        KioskConfig config;
        config.defaultDurationSeconds = c.defaultSeconds;
        // The configuration finds a panel's own delay by the text of its id. Panels without an
        // entry use the default.
        for (const auto& [index, seconds] : c.own)
            config.durations[json::uuidText(c.panels[std::size_t(index)].id)] = seconds;
        EXPECT_EQ(KioskOptions::cycleText(c.panels, config), c.text);
    }
    EXPECT_EQ(KioskOptions::durationTitle(45), QStringLiteral("45 seconds"));
    EXPECT_EQ(KioskOptions::durationTitle(60), QStringLiteral("1 minute"));
    EXPECT_EQ(KioskOptions::durationTitle(150), QStringLiteral("150 seconds"));
}

TEST(KioskOptions, TheDelayListsShowWhatIsStoredInItsBounds)
{
    struct DefaultCase {
        qint64 stored;
        QStringList titles;
        QString selected;
    };
    const QStringList presets{"5s", "10s", "15s", "20s", "30s", "45s", "60s", "120s"};
    // A stored delay that is no preset is added to the list at its place in the order: 7 goes
    // between 5 and 10. Values out of bounds are shown at the bound, so 1000 appears as "600s" at
    // the end and 1 as "3s" at the start.
    const DefaultCase defaults[] = {
        {15, presets, "15s"},
        {7, {"5s", "7s", "10s", "15s", "20s", "30s", "45s", "60s", "120s"}, "7s"},
        {1000, presets + QStringList{"600s"}, "600s"},
        {1, QStringList{"3s"} + presets, "3s"},
    };
    for (const DefaultCase& c : defaults) {
        SCOPED_TRACE(c.stored);
        KioskConfig config;
        config.defaultDurationSeconds = c.stored;
        const KioskOptions::DelayList list = KioskOptions::defaultDelayList(config);
        EXPECT_EQ(list.titles, c.titles);
        EXPECT_EQ(list.titles.at(list.selected), c.selected);
    }

    struct PanelCase {
        std::optional<qint64> stored;
        QStringList titles;
        QString selected;
    };
    const QStringList rowPresets{"5s", "10s", "15s", "20s", "30s", "45s", "1m", "2m"};
    const QString byDefault = QStringLiteral("Default · 15s");
    // In a row's list a delay that is no preset comes directly after the default entry and is not
    // sorted in: "25s" stands before "5s". A stored 60 is a preset and selects "1m" without a
    // second entry. Without a stored value the default entry is selected.
    const PanelCase rows[] = {
        {25, QStringList{byDefault, "25s"} + rowPresets, "25s"},
        {60, QStringList{byDefault} + rowPresets, "1m"},
        {std::nullopt, QStringList{byDefault} + rowPresets, byDefault},
        {2, QStringList{byDefault, "3s"} + rowPresets, "3s"},
        {1000, QStringList{byDefault, "10m"} + rowPresets, "10m"},
    };
    for (const PanelCase& c : rows) {
        // The trace needs a number, so -1 stands for a panel without a delay of its own.
        SCOPED_TRACE(c.stored.value_or(-1));
        const WidgetSpec spec = panel(WidgetKind::weather);
        KioskConfig config;
        if (c.stored)
            config.durations[json::uuidText(spec.id)] = *c.stored;
        const KioskOptions::PanelDelayList list = KioskOptions::panelDelayList(spec.id, config);
        EXPECT_EQ(list.titles, c.titles);
        EXPECT_EQ(list.titles.at(list.selected), c.selected);
        // Titles and values run in parallel: the index chosen in the popup looks up the value, so
        // the lists must have the same length.
        EXPECT_EQ(list.values.size(), std::size_t(list.titles.size()));
    }
}

TEST(KioskHeroCard, ShowsTheStoredSettingsAndSendsEveryChoice)
{
    Recorder r;
    KioskConfig config;
    config.transition = KioskTransition::fade;
    config.loops = false;
    // Not a preset, so the popup must have an added entry for it to show as current.
    config.defaultDurationSeconds = 25;
    KioskHeroCard card(config, 3, QStringLiteral("3 panels · 75 seconds cycle"), r.callbacks());
    card.resize(1000, KioskHeroCard::cardHeight);
    card.show();
    EXPECT_EQ(card.transitionPopup()->currentText(), QStringLiteral("Crossfade"));
    EXPECT_EQ(items(card.transitionPopup()), (QStringList{"Slide & Fade", "Crossfade", "Zoom"}));
    EXPECT_EQ(card.delayPopup()->currentText(), QStringLiteral("25s"));
    EXPECT_FALSE(card.loopCheck()->isChecked());
    EXPECT_EQ(card.summaryLabel()->text(), QStringLiteral("3 panels · 75 seconds cycle"));

    // Index 0 is "5s" and sends 5 seconds. The -1 a combo box gives for no selection, and an index
    // just past the end, must send nothing.
    card.delayChanged(0);
    card.delayChanged(-1);
    card.delayChanged(card.delayPopup()->count());
    card.transitionChanged(2);
    // There are three transitions, 0 to 2, so this index is ignored too.
    card.transitionChanged(3);
    // The box starts unchecked, so one click turns looping on and sends "loops 1".
    card.loopCheck()->click();
    click(card.startButton());
    click(card.inlineButton());
    EXPECT_EQ(r.events, (QStringList{"delay 5", "transition 2", "loops 1", "start", "inline"}));
}

// An empty configuration shows a delay of 15 seconds, the first transition and looping switched
// on. With four panels and a start callback the button can be pressed.
TEST(KioskHeroCard, ABoardWithoutSettingsShowsTheDefaults)
{
    Recorder r;
    KioskHeroCard card(KioskConfig{}, 4, QString(), r.callbacks());
    EXPECT_EQ(card.delayPopup()->currentText(), QStringLiteral("15s"));
    EXPECT_EQ(card.transitionPopup()->currentText(), QStringLiteral("Slide & Fade"));
    EXPECT_TRUE(card.loopCheck()->isChecked());
    EXPECT_EQ(card.startButton()->title(), QStringLiteral("Start Kiosk"));
    EXPECT_TRUE(card.startButton()->isEnabled());
}

TEST(KioskHeroCard, AnEmptyPlaylistOrAWindowThatCannotPlayOffersNoPlayButton)
{
    Recorder r;
    {
        KioskHeroCard card(KioskConfig{}, 0, QStringLiteral("0 panels"), r.callbacks());
        card.resize(1000, KioskHeroCard::cardHeight);
        card.show();
        EXPECT_EQ(card.startButton()->title(), QStringLiteral("Add a panel first"));
        EXPECT_FALSE(card.startButton()->isEnabled());
        EXPECT_TRUE(card.inlineButton()->isHidden());
        // A direct press is refused as well, so the disabled state holds for more than mouse
        // clicks.
        EXPECT_FALSE(card.startButton()->press());
        click(card.startButton());
        // Without the inline button the texts may use its room.
        EXPECT_EQ(card.subtitleLabel()->width(), 1000 - 254);
    }
    {
        KioskEditorCallbacks callbacks = r.callbacks();
        // Without these callbacks the card has panels but no way to play them. The buttons are
        // then disabled, though the inline button is not hidden as it is with an empty playlist.
        callbacks.onStart = nullptr;
        callbacks.onPlayInline = nullptr;
        KioskHeroCard card(KioskConfig{}, 2, QString(), callbacks);
        card.resize(1000, KioskHeroCard::cardHeight);
        card.show();
        EXPECT_FALSE(card.startButton()->isEnabled());
        EXPECT_FALSE(card.inlineButton()->isEnabled());
        const int inlineWidth = card.inlineButton()->width();
        // The disabled inline button still takes its width and a gap of 10. At 90 points wide it
        // would leave 1000 - 254 - 90 - 10 = 646.
        EXPECT_EQ(card.subtitleLabel()->width(), 1000 - 254 - inlineWidth - 10);
    }
    EXPECT_TRUE(r.events.isEmpty());

    // A very narrow card: nothing takes a negative width.
    KioskHeroCard narrow(KioskConfig{}, 2, QString(), r.callbacks());
    narrow.resize(300, KioskHeroCard::cardHeight);
    narrow.show();
    EXPECT_EQ(narrow.loopCheck()->width(), 0);
    EXPECT_EQ(narrow.subtitleLabel()->width(), 0);
}

TEST(KioskPanelRow, TitlesDelaysAndButtonsFollowThePanel)
{
    Recorder r;
    const WidgetSpec weather = panel(WidgetKind::weather);
    KioskConfig config;
    config.durations[json::uuidText(weather.id)] = 25;
    // The index counts from 0 and is shown from 1 with two digits, so 2 reads "03". The two flags
    // mark the first and the last row of the list; with both false the row can move either way.
    KioskPanelRowView row(2, weather, config, false, false, r.callbacks());
    row.resize(900, KioskPanelRowView::rowHeight);
    row.show();
    EXPECT_EQ(row.indexLabel()->text(), QStringLiteral("03"));
    EXPECT_EQ(row.titleLabel()->text(), WidgetKind(WidgetKind::weather).title());
    EXPECT_EQ(row.subtitleLabel()->text(), WidgetKind(WidgetKind::weather).blurb());
    EXPECT_EQ(row.durationPopup()->currentText(), QStringLiteral("25s"));
    EXPECT_EQ(row.removeButton()->accessibleName(),
              QStringLiteral("Remove ") + WidgetKind(WidgetKind::weather).title());

    // Entry 0 is the default and clears the panel's own delay; entry 1 is the added "25s". The two
    // calls after them are out of range and send nothing.
    row.durationChanged(0);
    row.durationChanged(1);
    row.durationChanged(-1);
    row.durationChanged(row.durationPopup()->count());
    click(row.configureButton());
    click(row.upButton());
    click(row.downButton());
    click(row.removeButton());
    EXPECT_EQ(r.events, (QStringList{"duration -", "duration 25", "configure", "move -1", "move 1",
                                     "remove"}));

    // The remove button stays red while hovered; only its fill changes.
    const QColor red = row.removeButton()->iconTint();
    UiEvents::enter(row.removeButton());
    EXPECT_EQ(row.removeButton()->iconTint(), red);
    EXPECT_EQ(red, Palette::down());
}

TEST(KioskPanelRow, KindsWithoutSettingsAndTheEndsOfTheListDisableWhatCannotAct)
{
    Recorder r;
    // The sole row of a list is both first and last, so it can't move at all. The second row is
    // first but not last, which leaves its down button enabled.
    KioskPanelRowView only(0, panel(WidgetKind::calendar), KioskConfig{}, true, true,
                           r.callbacks());
    KioskPanelRowView weather(0, panel(WidgetKind::weather), KioskConfig{}, true, false,
                              r.callbacks());
    for (KioskPanelRowView* row : {&only, &weather}) {
        row->resize(900, KioskPanelRowView::rowHeight);
        row->show();
    }
    EXPECT_TRUE(only.configureButton()->isHidden());
    EXPECT_FALSE(only.upButton()->isEnabled());
    EXPECT_FALSE(only.downButton()->isEnabled());
    // The calendar has no settings, so its configure button is hidden. The controls move 30 points
    // to the right into its place, and the title gains the same 30.
    EXPECT_EQ(only.durationPopup()->x(), weather.durationPopup()->x() + 30);
    EXPECT_EQ(only.titleLabel()->width(), weather.titleLabel()->width() + 30);
    EXPECT_EQ(only.upButton()->iconTint(), Palette::textTertiary());
    click(only.upButton());
    click(only.downButton());
    EXPECT_TRUE(r.events.isEmpty());

    // Assistive technology presses the buttons like a click, and a disabled one not at all.
    const auto accessiblePress = [](QWidget* button) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    accessiblePress(only.upButton());
    accessiblePress(weather.downButton());
    accessiblePress(weather.configureButton());
    // The press may arrive through the event loop and not within doAction, so the test waits for
    // the two expected events. The exact comparison then shows that the disabled up button added
    // none.
    EXPECT_TRUE(UiEvents::waitFor([&] { return r.events.size() >= 2; }));
    EXPECT_EQ(r.events, (QStringList{"move 1", "configure"}));
    r.events.clear();

    // Too narrow for the controls alone: the labels end at width 0 and not below.
    only.resize(150, KioskPanelRowView::rowHeight);
    EXPECT_EQ(only.titleLabel()->width(), 0);
    EXPECT_EQ(only.subtitleLabel()->width(), 0);
}

TEST(KioskEditor, StacksTheCardTheRowsAndTheAddButton)
{
    Recorder r;
    const std::vector<WidgetSpec> list = panels({WidgetKind::weather, WidgetKind::clock});
    KioskEditorView editor(list, KioskConfig{}, r.callbacks());
    editor.resize(1000, editor.sizeHint().height());
    editor.show();
    ASSERT_EQ(editor.rows().size(), 2u);
    EXPECT_EQ(editor.rows()[0]->spec().id, list[0].id);
    EXPECT_FALSE(editor.rows()[0]->upButton()->isEnabled());
    EXPECT_TRUE(editor.rows()[0]->downButton()->isEnabled());
    EXPECT_FALSE(editor.rows()[1]->downButton()->isEnabled());
    EXPECT_EQ(editor.emptyCard(), nullptr);
    // Two panels at the default of 15 seconds.
    EXPECT_EQ(editor.headerSummary()->text(), QStringLiteral("2 panels · 30 seconds cycle"));
    EXPECT_EQ(editor.addPanelButton()->title(), QStringLiteral("Add panel"));
    EXPECT_EQ(editor.heroCard()->height(), KioskHeroCard::cardHeight);
    // QRect's bottom is the last row of pixels inside, y + height - 1, so one more is taken off to
    // get the true gap. The same holds for the gap of 10 between the rows.
    EXPECT_EQ(editor.rows()[0]->y() - editor.heroCard()->geometry().bottom() - 1 >= 14 + 6, true);
    EXPECT_EQ(editor.rows()[1]->y() - editor.rows()[0]->geometry().bottom() - 1, 10);
    click(editor.addPanelButton());
    EXPECT_EQ(r.events, QStringList{"add"});

    // Without panels a card takes the place of the rows, and the add button invites to the first
    // one.
    KioskEditorView empty({}, KioskConfig{}, r.callbacks());
    EXPECT_TRUE(empty.rows().empty());
    ASSERT_NE(empty.emptyCard(), nullptr);
    EXPECT_EQ(empty.addPanelButton()->title(), QStringLiteral("Add your first panel"));
    EXPECT_EQ(empty.headerSummary()->text(), QStringLiteral("0 panels"));

    KioskEditorCallbacks noGallery = r.callbacks();
    // The button stays in place without its callback but can't be pressed.
    noGallery.onAddPanel = nullptr;
    KioskEditorView cannotAdd(list, KioskConfig{}, noGallery);
    EXPECT_FALSE(cannotAdd.addPanelButton()->isEnabled());
}

// The editor as the window shows it, in both window widths, every text offset, light and dark.
TEST(KioskEditor, HoldsItsContentAtTheSizesUsersGet)
{
    TempHome home;
    bool dark = false;
    // The provider reads the local flag by reference, so it has to be taken out again before this
    // test returns.
    Palette::setDarkProvider([&] { return dark; });
    Recorder r;
    std::vector<WidgetSpec> list =
        panels({WidgetKind::weather, WidgetKind::seismicPulse, WidgetKind::currency,
                WidgetKind::clock, WidgetKind::calendar});
    KioskConfig config;
    // Gives one row a delay of its own, so both forms of the delay popup are in the pictures.
    config.durations[json::uuidText(list[1].id)] = 25;
    for (const int windowWidth : {1320, 1040}) {
        for (const int offset : {0, 1, 2}) {
            for (const bool isDark : {false, true}) {
                // The palette and the text offset are set before the editor is built, so its
                // fonts, colours and size hint come from them. Two widths, three offsets and two
                // palettes make twelve pictures.
                dark = isDark;
                Typography::setOffsetOverride(offset);
                KioskEditorView editor(list, config, r.callbacks());
                // The editor is 52 points narrower than the window: 1268 and 988.
                const int width = windowWidth - 52;
                const QImage image = RenderHelper::renderOver(
                    &editor, isDark ? QColor(20, 22, 28) : QColor(236, 238, 242),
                    QSize(width, editor.sizeHint().height()));
                const QString name = QStringLiteral("kiosk-png/editor-%1-offset%2-%3.png")
                                         .arg(windowWidth)
                                         .arg(offset)
                                         .arg(isDark ? "dark" : "light");
                ASSERT_TRUE(image.save(TestOutput::path(name)));
                // Every row's title has room, and its buttons stay inside the row.
                for (const KioskPanelRowView* row : editor.rows()) {
                    const QLabel* title = row->titleLabel();
                    // Measured with the label's own font, which grows with the offset, so the
                    // title is checked at its real size.
                    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()))
                        << name.toStdString();
                    EXPECT_LE(row->removeButton()->geometry().right(), row->width());
                    EXPECT_GE(row->durationPopup()->x(), title->geometry().right());
                }
                const KioskHeroCard* card = editor.heroCard();
                EXPECT_LE(card->loopCheck()->geometry().right(), card->width());
                // At least the width the box asks for, so its text is not cut at the larger
                // offsets either.
                EXPECT_GE(card->loopCheck()->width(), card->loopCheck()->sizeHint().width());
                EXPECT_GE(card->inlineButton()->x(), card->subtitleLabel()->geometry().right());
            }
        }
    }
    // Both settings are global; left in place they would change the sizes and colours in tests
    // that run later in the same process.
    Typography::setOffsetOverride(std::nullopt);
    Palette::setDarkProvider({});
}
