/*
 * Connects the three desk kinds to the code that builds their tiles. registerDeskKindLooks hands
 * KindLooks one record per kind, with its sizes, accent and a pointer to a build function. When a
 * tile is wanted, that function turns the TileInput into a widget, falling back to a default
 * configuration where none is stored. Timer and task tiles also receive a callback through which
 * their changes reach the host.
 */
#include "DeskKindLooks.h"

#include "look/KindLooks.h"
#include "widgets/desk/CalculatorEditor.h"
#include "widgets/desk/CalculatorTile.h"
#include "widgets/desk/TaskListTile.h"
#include "widgets/desk/TimerTile.h"

namespace {

// The tape of a preview stays in the tile: nothing reaches the user defaults.
TileView* buildCalculator(const TileInput& in)
{
    const CalculatorConfig config = in.config.calculator.value_or(CalculatorConfig{});
    if (in.preview)
        return new CalculatorTile(in.spec.id, config, CalculatorTile::Tape::memory);
    // The shorter constructor picks the user defaults, so a placed tile reads back the tape stored
    // under its id.
    return new CalculatorTile(in.spec.id, config);
}

// The timer and the task list store each change without a rebuild, so they keep running. A
// preview is always a fresh timer: it never shows or touches a widget's running one.
TileView* buildTimer(const TileInput& in)
{
    const QUuid id = in.spec.id;
    // A preview gets no board, the default configuration even if one is stored, and a callback
    // that drops every change.
    if (in.preview)
        return new TimerTile(id, std::nullopt, TimerConfig::defaultConfig(),
                             [](const TimerConfig&) {});
    // The callback runs long after this function has returned, so it captures the id by value and
    // never refers to the input.
    return new TimerTile(id, in.record.boardID,
                         in.config.timer.value_or(TimerConfig::defaultConfig()),
                         guardedAction(in.host, [id](TileHost& host, const TimerConfig& config) {
                             host.persistTimer(id, config);
                         }));
}

// An empty list previews with a few sample tasks.
TileView* buildTasks(const TileInput& in)
{
    TaskListConfig config = in.config.taskList.value_or(TaskListConfig::defaultConfig());
    // Only the local copy is filled, and only for a preview: a placed list that is empty stays
    // empty.
    if (in.preview && config.tasks.empty())
        config.tasks = deskDemoTasks();
    const QUuid id = in.spec.id;
    return new TaskListTile(
        config, guardedAction(in.host, [id](TileHost& host, const std::vector<TodoItem>& tasks) {
            host.persistTasks(id, tasks);
        }));
}

SettingsEditor* calculatorEditor(const WidgetSpec&, const WidgetConfig& base)
{
    return new CalculatorEditor(base.calculator.value_or(CalculatorConfig{}));
}

} // namespace

const std::vector<TodoItem>& deskDemoTasks()
{
    // The tasks are made once, on the first call, so their random ids stay the same for the whole
    // run and the returned reference remains valid.
    static const std::vector<TodoItem> tasks{
        {QUuid::createUuid(), QStringLiteral("Review pull request"), true},
        {QUuid::createUuid(), QStringLiteral("Plan weekend hike"), false},
        {QUuid::createUuid(), QStringLiteral("Water the plants"), false},
    };
    return tasks;
}

void registerDeskKindLooks()
{
    using G = GalleryGroup;
    using T = PaletteToken;
    // Designated initializers must follow the order in which the fields are declared; a field left
    // out keeps its default. Timer and tasks name no editor below, in line with registerDeskKinds,
    // which marks them as having no settings.
    KindLooks::add({
        .kind = WidgetKind::calculator,
        .accent = T::calculator,
        .height = 420,
        .previewsWithoutFetching = true,
        .group = G::desk,
        .editor = &calculatorEditor,
        .windowSize = {460, 270},
        .hint = QStringLiteral("Choose the calculator style: Tape Desk, Glass Keypad, or Neon "
                               "Arcade. The calculator works with mouse clicks or your "
                               "keyboard."),
        .build = &buildCalculator,
    });
    KindLooks::add({
        .kind = WidgetKind::timer,
        .accent = T::timer,
        .height = 320,
        .previewWidth = 408,
        .previewsWithoutFetching = true,
        .group = G::desk,
        .windowSize = {700, 300},
        .build = &buildTimer,
    });
    KindLooks::add({
        .kind = WidgetKind::tasks,
        .accent = T::tasks,
        .height = 320,
        .previewWidth = 408,
        .previewsWithoutFetching = true,
        .group = G::desk,
        .windowSize = {700, 300},
        .build = &buildTasks,
    });
}
