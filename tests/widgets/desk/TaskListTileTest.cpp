/*
 * Tests the task list tile through its own widgets: tasks are typed into the composer, ticked by
 * clicks and removed with the row's button. Each change reaches the test as a copy of the whole
 * list through the callback given at construction, so the tests can see both what changed and how
 * often. Further tests render the tile at the board's widths and check that a list of 20,000 tasks
 * makes row widgets for little more than the visible part and reuses them while scrolling.
 */
#include "DeskTesting.h"

#include "TempHome.h"
#include "look/IconButton.h"
#include "widgets/desk/TaskListTile.h"
#include "widgets/desk/TaskViews.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace DeskTesting;

namespace {

class TaskListTileTest : public ::testing::Test {
protected:
    // Builds a tile at a fixed width and its own height. The callback records into the fixture,
    // which outlives the tiles because the tests hold them in local variables.
    std::unique_ptr<TaskListTile> make(std::vector<TodoItem> tasks = {})
    {
        auto tile = std::make_unique<TaskListTile>(
            TaskListConfig{std::move(tasks)},
            [this](const std::vector<TodoItem>& t) { changes.push_back(t); });
        tile->resize(332, int(tile->fixedHeight()));
        return tile;
    }
    static TodoItem task(const QString& title, bool done = false)
    {
        // Each task gets a new id, so two tasks with equal titles can still be told apart.
        return {QUuid::createUuid(), title, done};
    }
    static void click(QWidget* target, QPointF at)
    {
        // Sends the press and the release of one left click at the same point, in the target's own
        // coordinates.
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    }

    TempHome home;
    Appearance appearance{false, 0};
    // One entry per reported change, holding the full list after it; the size therefore counts the
    // reports.
    std::vector<std::vector<TodoItem>> changes;
};

} // namespace

TEST_F(TaskListTileTest, EmptyListShowsTheClearSlate)
{
    auto tile = make();
    // The tile is not shown in this test, so isVisible() would be false for its children.
    // isVisibleTo() asks whether the child would appear if the tile did.
    EXPECT_TRUE(tile->emptyView()->isVisibleTo(tile.get()));
    EXPECT_FALSE(tile->rowsScroll()->isVisibleTo(tile.get()));
    EXPECT_EQ(tile->trailingText(), QStringLiteral("No tasks"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Task list. No tasks yet."));
    EXPECT_EQ(tile->emptyView()->titleLabel().text, QStringLiteral("Clear slate."));
}

TEST_F(TaskListTileTest, ComposerAddsTrimmedTitlesAndKeepsBlankOnes)
{
    auto tile = make();
    QLineEdit* field = tile->composer()->field();
    field->setText(QStringLiteral("   \n  "));
    // Spaces and a line break trim to nothing, so no task is added and no change is reported, and
    // the typed text stays in the field.
    tile->composer()->commit();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(field->text(), QStringLiteral("   \n  "));

    field->setText(QStringLiteral("  milk  "));
    // The button takes the same path as commit(); this time the title is trimmed to "milk" and the
    // field is emptied.
    tile->composer()->addButton()->click();
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_EQ(changes[0].size(), 1u);
    EXPECT_EQ(changes[0][0].title, QStringLiteral("milk"));
    EXPECT_FALSE(changes[0][0].done);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(tile->trailingText(), QStringLiteral("1 open"));
    EXPECT_FALSE(tile->emptyView()->isVisibleTo(tile.get()));
    EXPECT_EQ(tile->rows().size(), 1u);
}

TEST_F(TaskListTileTest, TickingTheLastOpenTaskCompletesTheList)
{
    auto tile = make({task("a", true), task("b"), task("b")});
    EXPECT_EQ(tile->trailingText(), QStringLiteral("2 open"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Task list. 2 open of 3 tasks."));

    // Two tasks of the same title are separate items.
    tile->toggle(tile->tasks()[1].id);
    EXPECT_TRUE(tile->tasks()[1].done);
    EXPECT_FALSE(tile->tasks()[2].done);
    click(tile->rows()[2], QPointF(150, 18)); // a click on the row ticks it
    EXPECT_EQ(tile->trailingText(), QStringLiteral("All done"));
    EXPECT_EQ(tile->accessibleName(), QStringLiteral("Task list. All 3 tasks completed."));
    // The burst belongs to the task that has just been ticked; the first task was done from the
    // start and shows none.
    EXPECT_TRUE(tile->rows()[2]->check()->isBursting());
    EXPECT_FALSE(tile->rows()[0]->check()->isBursting());
    EXPECT_EQ(tile->rows()[2]->accessibleName(), QStringLiteral("b. Completed."));

    // Unticking plays no burst.
    tile->toggle(tile->tasks()[0].id);
    EXPECT_FALSE(tile->rows()[0]->check()->isBursting());
    // Three reports so far: the toggle, the click and the unticking. An id that is not in the list
    // adds no fourth.
    EXPECT_EQ(changes.size(), 3u);
    tile->toggle(QUuid::createUuid());
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(TaskListTileTest, DeleteButtonDeletesWithoutToggling)
{
    auto tile = make({task("only")});
    TaskRowView* row = tile->rows()[0];
    row->setHovering(true);
    // While the pointer is over the row, the title gives up 20 more pixels to make room for the
    // delete button.
    EXPECT_EQ(row->titleLabel().frame.width(), row->width() - 44 - 20);
    row->deleteButton()->click();
    // One report with an empty list: a click that also ticked the row would have sent a second
    // one.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].empty());
    EXPECT_EQ(tile->trailingText(), QStringLiteral("No tasks"));
    EXPECT_TRUE(tile->emptyView()->isVisibleTo(tile.get()));
}

TEST_F(TaskListTileTest, AddingToALongListScrollsToTheNewRow)
{
    std::vector<TodoItem> many;
    for (int i = 0; i < 12; ++i)
        many.push_back(task(QStringLiteral("Task %1").arg(i)));
    auto tile = make(many);
    // Shown before the task is added, so that the scroll area has its real layout and range.
    tile->show();
    tile->addTask(QStringLiteral("last"));
    QScrollBar* bar = tile->rowsScroll()->verticalScrollBar();
    // Without this check a list that did not scroll would pass the next line with 0 equal to 0.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TaskListTileTest, RendersAtEveryWidth)
{
    for (const bool dark : {false, true}) {
        for (const int offset : {0, 1, 2}) {
            // Declared before the tile, so the tile is built, drawn and destroyed under this look.
            Appearance look(dark, offset);
            for (const int width : tileWidths) {
                for (const bool empty : {false, true}) {
                    std::vector<TodoItem> tasks;
                    if (!empty)
                        tasks = {task("Buy milk", true), task("Call the plumber about the sink"),
                                 task("Water the plants"),
                                 task("A rather long task title that needs more room than it has")};
                    auto tile = make(tasks);
                    const QImage image = renderTile(tile.get(), width, dark);
                    const QString name = QStringLiteral("tasks-%1-%2-%3-%4")
                                             .arg(empty ? "empty" : "four")
                                             .arg(dark ? "dark" : "light")
                                             .arg(offset)
                                             .arg(width);
                    writePng(image, name);
                    const QRect composer = tile->composer()->geometry();
                    EXPECT_LE(composer.bottom(), int(tile->fixedHeight())) << name.toStdString();
                    EXPECT_TRUE(hasDetail(image, composer)) << name.toStdString();
                    if (empty) {
                        const auto& title = tile->emptyView()->titleLabel();
                        // Equal texts mean that the title of the empty list was not shortened,
                        // even at the narrowest width.
                        EXPECT_EQ(title.shownText(), title.text) << name.toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(TaskListTileTest, ALongListHoldsRowsOnlyForWhatItShows)
{
    std::vector<TodoItem> many;
    // Even numbers start as done and odd ones as open, which the click further down relies on.
    for (int i = 0; i < 20'000; ++i)
        many.push_back(task(QStringLiteral("Task %1").arg(i), i % 2 == 0));
    auto tile = make(many);
    tile->show();
    const int listHeight = tile->rowsScroll()->height();
    // The rows that fit the height, plus two for the rows cut off at the top and bottom edges.
    const std::size_t bound = std::size_t(listHeight / TaskRowView::height) + 2;
    // Counts the row widgets that exist in the tile, including any that rows() does not list.
    const auto rowViews = [&] { return tile->findChildren<TaskRowView*>().size(); };
    EXPECT_LE(rowViews(), bound);
    // The lower limit: the rows together must cover the full height, or a gap would be left at the
    // bottom.
    EXPECT_GE(tile->rows().size() * std::size_t(TaskRowView::height), std::size_t(listHeight));

    // Scrolled into the middle, the rows show the tasks at that place, in order.
    QScrollBar* bar = tile->rowsScroll()->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 20'000 * TaskRowView::height - listHeight);
    // Ten pixels into row 12,345, so that row comes first and sits at y = -10, with the others
    // following at whole row heights.
    bar->setValue(12'345 * TaskRowView::height + 10);
    ASSERT_EQ(tile->firstShownRow(), 12'345u);
    for (std::size_t k = 0; k < tile->rows().size(); ++k) {
        EXPECT_EQ(tile->rows()[k]->item(), tile->tasks()[12'345 + k]);
        EXPECT_EQ(tile->rows()[k]->y(), int(k) * TaskRowView::height - 10);
    }
    EXPECT_LE(rowViews(), bound);

    // A click on a reused row ticks the task it now shows; a task out of view still toggles.
    TaskRowView* first = tile->rows()[0];
    ASSERT_FALSE(first->item().done); // task 12,345
    click(first, QPointF(150, 18));
    EXPECT_TRUE(tile->tasks()[12'345].done);
    EXPECT_TRUE(first->check()->isBursting());
    // Task 3 is far above the visible part and has no row, so the toggle below has to work on the
    // list itself.
    EXPECT_EQ(tile->rowFor(3), nullptr);
    tile->toggle(tile->tasks()[3].id);
    EXPECT_TRUE(tile->tasks()[3].done);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back().size(), 20'000u);

    // Back at the top, the burst does not follow its row to another task.
    bar->setValue(0);
    EXPECT_EQ(tile->rows()[1]->item(), tile->tasks()[1]);
    for (TaskRowView* row : tile->rows())
        EXPECT_FALSE(row->check()->isBursting()) << row->item().title.toStdString();

    // Deleting a shown task moves the rest up into its row.
    const TodoItem next = tile->tasks()[1];
    tile->rows()[0]->deleteButton()->click();
    EXPECT_EQ(tile->tasks().size(), 19'999u);
    EXPECT_EQ(tile->rows()[0]->item(), next);
    // Widgets released with deleteLater() go when their event is handled, and no event loop runs
    // here. Sending those events now makes the count cover just the rows that remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(rowViews(), bound);
}
