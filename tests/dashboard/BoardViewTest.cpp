#include "dashboard/BoardView.h"

#include "look/Palette.h"
#include "look/TileView.h"

#include "RenderHelper.h"
#include "UiEvents.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tile comes back as a raw pointer without a parent, to be handed to a board through setItems
// or replaceTile.
TileView* makeTile()
{
    return new TileView(WidgetKind::weather, QStringLiteral("Weather"), QStringLiteral("sun.max"),
                        std::nullopt, Palette::token(PaletteToken::weather), 100);
}

// Index i means the same tile in ids, tile() and frame(), and it is the number that appears in the
// recorded calls. The callbacks hold this object's address, so a Grid has to stay where it was
// built.
struct Grid {
    std::unique_ptr<BoardView> view = std::make_unique<BoardView>(16, 16);
    std::vector<QUuid> ids;
    std::vector<std::string> calls;

    // Tiles of these spans and heights, at width 1076.
    explicit Grid(const std::vector<std::pair<int, qreal>>& cells, int width = 1076)
    {
        // The width is set before the items so that they are laid out for it. The height of 1 is a
        // placeholder that the board replaces once it can lay out rows.
        view->resize(width, 1);
        std::vector<BoardView::Item> items;
        for (const auto& [span, height] : cells) {
            const QUuid id = QUuid::createUuid();
            ids.push_back(id);
            items.push_back({id, makeTile(), span, height});
        }
        view->setItems(std::move(items));
        // An id that is not in the list would come out as ids.size(), one past the last tile.
        const auto index = [this](QUuid id) {
            return std::to_string(std::find(ids.begin(), ids.end(), id) - ids.begin());
        };
        // Connected after setItems, so the list holds only what a test itself sets off.
        view->onDraggingChanged = [this](bool on) { calls.push_back(on ? "begin" : "end"); };
        view->onInteractionEnded = [this] { calls.push_back("idle"); };
        view->onResizeWidget = [this, index](QUuid id, int span) {
            calls.push_back("resize " + index(id) + " " + std::to_string(span));
        };
        // The id is dropped from the record because a widget may come from another grid, where
        // this one's indexes mean nothing.
        view->onDropWidget = [this](QUuid, int at) {
            calls.push_back("drop " + std::to_string(at));
        };
        view->onShiftWidget = [this, index](QUuid id, int by) {
            calls.push_back("shift " + index(id) + " " + std::to_string(by));
        };
        view->onMoveWidgetInBoard = [this, index](QUuid id, int by) {
            calls.push_back("move " + index(id) + " " + std::to_string(by));
        };
        view->onFocusedWidget = [this, index](QUuid id) { calls.push_back("focus " + index(id)); };
    }

    // The cast relies on the items having been made by makeTile.
    TileView* tile(std::size_t i) const { return static_cast<TileView*>(view->items()[i].view); }
    // Gives an empty rectangle for a tile that has not been laid out.
    QRectF frame(std::size_t i) const { return view->itemFrames().value(ids[i]); }
};

// The second pass runs what the first one queued. Deferred deletions are not covered; a test that
// needs them has to send them itself.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Pixels of the left edge of a rendered view close to a colour.
int edgePixelsLike(QWidget* view, const QColor& color)
{
    UiEvents::clearBackground(view);
    const QImage image = RenderHelper::render(view);
    int count = 0;
    // The top and bottom 16 rows are left out, so corners do not count, and an image of 32 rows or
    // fewer gives 0.
    for (int y = 16; y < image.height() - 16; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint pixels are passed over, and each channel may differ by less than 30, which
            // lets blended edges of the line still match.
            if (pixel.alpha() > 100 && std::abs(pixel.red() - color.red()) < 30 &&
                std::abs(pixel.green() - color.green()) < 30 &&
                std::abs(pixel.blue() - color.blue()) < 30)
                ++count;
        }
    }
    return count;
}

// Reads the spans the board really uses, after clamping, and not the ones the test passed in.
std::vector<std::vector<int>> rowSpans(const BoardView& view)
{
    std::vector<std::vector<int>> result;
    for (const BoardView::Row& row : view.rows(view.width())) {
        result.emplace_back();
        for (const BoardView::Entry& entry : row)
            result.back().push_back(entry.span);
    }
    return result;
}

} // namespace

TEST(BoardViewTest, GridGeometryOfAFullWidthSection)
{
    // Eleven gaps of 16 take 176 of the 1076, and the remaining 900 give twelve columns of 75. A
    // step is a column and its gap, 91.
    EXPECT_DOUBLE_EQ(BoardView::columnWidth(1076, 16), 75);
    EXPECT_DOUBLE_EQ(BoardView::columnStep(1076, 16), 91);
    // Starting at column 4 gives x = 4 * 91 = 364, and four columns with three inner gaps give 4 *
    // 75 + 3 * 16 = 348.
    const auto [x, width] = BoardView::horizontalPlacement(4, 4, 1076, 16);
    EXPECT_DOUBLE_EQ(x, 364);
    EXPECT_DOUBLE_EQ(width, 348);

    // The same through a laid-out grid: the second of three span-4 tiles.
    Grid grid({{4, 100}, {4, 100}, {4, 100}});
    EXPECT_EQ(grid.frame(1), QRectF(364, 0, 348, 100));
    EXPECT_EQ(grid.tile(1)->geometry(), QRect(364, 0, 348, 100));
    EXPECT_EQ(grid.frame(2), QRectF(728, 0, 348, 100));
}

TEST(BoardViewTest, RowsAreGreedyAndSpansClamped)
{
    // A tile opens a new row when it would push the sum past 12: 5 + 5 + 4 is 14, while 3 + 9 just
    // fits. Earlier rows are never filled up later, so 4, 12, 4 takes three rows. Spans are held
    // between 2 and 12, which turns 1 and 0 into 2 and 20 into 12.
    const std::vector<std::pair<std::vector<int>, std::vector<std::vector<int>>>> cases = {
        {{5, 5, 4}, {{5, 5}, {4}}},   {{6, 6, 6}, {{6, 6}, {6}}}, {{4, 12, 4}, {{4}, {12}, {4}}},
        {{1, 0, 20}, {{2, 2}, {12}}}, {{3, 9, 2}, {{3, 9}, {2}}},
    };
    for (const auto& [spans, expected] : cases) {
        std::vector<std::pair<int, qreal>> cells;
        for (int span : spans)
            cells.push_back({span, 100});
        Grid grid(cells);
        EXPECT_EQ(rowSpans(*grid.view), expected) << "first span " << spans.front();
    }
}

TEST(BoardViewTest, RowHeightIsTheTallestTileAndTheGridFitsItsRows)
{
    Grid grid({{6, 200}, {6, 300}, {6, 200}, {6, 300}});
    // The first tile asked for 200 but is stretched to its neighbour's 300, which puts the second
    // row at 300 + 16 = 316.
    EXPECT_EQ(grid.frame(0).height(), 300);
    EXPECT_EQ(grid.frame(2), QRectF(0, 316, 530, 300));
    EXPECT_EQ(grid.view->height(), 616);

    Grid empty({});
    EXPECT_EQ(empty.view->height(), 64);
    EXPECT_TRUE(empty.view->itemFrames().isEmpty());
}

TEST(BoardViewTest, NarrowGridLaysNothingOut)
{
    // A width of 1 cannot hold even the 176 of gaps, so no column has a size and every point gives
    // index 0.
    Grid grid({{6, 100}, {6, 100}}, 1);
    EXPECT_TRUE(grid.view->rows(1).empty());
    EXPECT_TRUE(grid.view->itemFrames().isEmpty());
    EXPECT_EQ(grid.view->insertionIndex({500, 50}), 0);
    EXPECT_EQ(grid.view->height(), 1); // not known until the grid has a width
}

TEST(BoardViewTest, InsertionIndexFollowsRowsAndTileMiddles)
{
    // Rows [0, 1] at y 0...100 and [2, 3] at y 116...216.
    Grid grid({{6, 100}, {6, 100}, {6, 100}, {6, 100}});
    // The tiles' middles lie at x = 265 and x = 811, and a point past a middle counts as after
    // that tile.
    const std::vector<std::pair<QPointF, int>> cases = {
        {{200, 50}, 0},   // left half of the first tile
        {{400, 50}, 1},   // right half of the first tile
        {{1070, 50}, 2},  // right of the row's last tile: the next row's first
        {{20, 108}, 2},   // in the gap between the rows
        {{1000, 150}, 4}, // right half of the last tile
        {{20, 300}, 4},   // below the last row
        {{20, -5}, 0},    // above the grid
    };
    for (const auto& [point, index] : cases)
        EXPECT_EQ(grid.view->insertionIndex(point), index) << point.x() << "," << point.y();

    Grid empty({});
    EXPECT_EQ(empty.view->insertionIndex({10, 10}), 0);
}

TEST(BoardViewTest, DropIndicatorStandsInTheGapBeforeTheIndexedTile)
{
    Grid grid({{6, 100}, {6, 100}, {6, 120}});
    // The bar is 3 wide and centred in the 16 gap before its tile. Before the first tile that
    // would be x = -9.5, so it is moved to 1.
    EXPECT_EQ(grid.view->indicatorFrame(0), QRectF(1, 0, 3, 100)); // kept inside the bounds
    // The gap runs from 530 to 546 with its centre at 538, so the bar starts at 536.5.
    EXPECT_EQ(grid.view->indicatorFrame(1), QRectF(546 - 9.5, 0, 3, 100));
    EXPECT_EQ(grid.view->indicatorFrame(2), QRectF(1, 116, 3, 120)); // start of the next row
    // After the last tile: centred in the gap after it, kept inside the bounds.
    EXPECT_EQ(grid.view->indicatorFrame(3), QRectF(530 + 8 - 1.5, 116, 3, 120));

    Grid full({{6, 100}, {6, 100}});
    // The centred place would be 1076 + 8 - 1.5 = 1082.5; the bar is pulled back until it ends at
    // the right edge.
    EXPECT_EQ(full.view->indicatorFrame(2), QRectF(1073, 0, 3, 100));

    Grid empty({});
    // An empty grid has no gap to mark, so the indicator is its whole 1076 by 64 area, drawn in by
    // 12 on each side.
    EXPECT_EQ(empty.view->indicatorFrame(0), QRectF(12, 12, 1052, 40));
}

TEST(BoardViewTest, ResizeRoundsToTheNearestColumnHalvesAwayFromZero)
{
    EXPECT_EQ(BoardView::resizeSteps(45.5, 91), 1);
    EXPECT_EQ(BoardView::resizeSteps(45.4, 91), 0);
    EXPECT_EQ(BoardView::resizeSteps(-45.5, 91), -1);
    // A step of 0, as with a grid too narrow for columns, gives no change instead of a division by
    // zero.
    EXPECT_EQ(BoardView::resizeSteps(10, 0), 0);

    // From a span of 4, 136.5 is one and a half steps and rounds to 2, giving 6. -500 rounds to -5
    // and is held at 2, 1000 rounds to 11 and is held at 12. A resize that ends on the old span is
    // still reported.
    const std::vector<std::pair<qreal, int>> cases = {
        {45.5, 5}, {45.4, 4}, {-45.5, 3}, {136.5, 6}, {-500, 2}, {1000, 12}, {0, 4},
    };
    for (const auto& [dx, span] : cases) {
        Grid grid({{4, 100}, {4, 100}});
        // The span at the start of the resize is the base that the steps are added to.
        grid.tile(0)->span = 4;
        grid.view->tileResize(grid.tile(0), dx, true);
        EXPECT_EQ(grid.calls, std::vector<std::string>{"begin"}) << dx;
        flush();
        // The new span is reported last, when the board no longer counts as interacting.
        const std::vector<std::string> expected = {"begin", "end", "idle",
                                                   "resize 0 " + std::to_string(span)};
        EXPECT_EQ(grid.calls, expected) << dx;
        EXPECT_FALSE(grid.view->isInteracting());
        EXPECT_TRUE(grid.view->previewSpans().isEmpty());
    }
}

TEST(BoardViewTest, ResizeShowsTheNewSpanLiveAndKeepsItsBase)
{
    Grid grid({{4, 100}, {4, 100}, {4, 100}});
    TileView* tile = grid.tile(0);
    grid.view->tileResize(tile, 91, false);
    EXPECT_TRUE(grid.view->isResizingActive());
    // 91 is one step, so the tile takes five columns. With 5 + 4 + 4 = 13 the third tile no longer
    // fits in the row.
    EXPECT_EQ(grid.frame(0).width(), 5 * 75 + 4 * 16);
    EXPECT_EQ(grid.frame(1).x(), 5 * 91);
    EXPECT_EQ(grid.frame(2).y(), 116); // pushed into a second row
    EXPECT_EQ(tile->span, 4);          // the grid never writes the tile's span

    // Later reports measure from the same base and begin nothing new.
    grid.view->tileResize(tile, 182, false);
    // 182 is two steps from the base of 4, giving 6; counting from the previewed 5 would give 7.
    EXPECT_EQ(grid.view->previewSpans().value(grid.ids[0]), 6);
    grid.view->tileResize(tile, 182, true);
    flush();
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"begin", "end", "idle", "resize 0 6"}));
}

TEST(BoardViewTest, TilesReportKeyboardMovesAndFocusThroughTheGrid)
{
    Grid grid({{6, 100}, {6, 100}});
    grid.tile(1)->moveWidgetLeft();
    grid.tile(1)->moveWidgetDown();
    grid.tile(0)->moveWidgetUp();
    UiEvents::press(grid.tile(0), {20, 20});
    UiEvents::release(grid.tile(0), {20, 20});
    // Left and right shift a tile by one place, up and down go out as a separate move call. These
    // reports come at once, without a flush.
    EXPECT_EQ(grid.calls,
              (std::vector<std::string>{"shift 1 -1", "move 1 1", "move 0 -1", "focus 0"}));

    // A tile without an identifier (a preview) reports nothing.
    grid.tile(0)->dragIdentifier.reset();
    grid.calls.clear();
    grid.view->tileShift(grid.tile(0), 1);
    grid.view->tileResize(grid.tile(0), 100, true);
    grid.view->tileBeginDrag(grid.tile(0), nullptr);
    flush();
    EXPECT_TRUE(grid.calls.empty());
}

TEST(BoardViewTest, DragStartsPastFourPointsAndTheDropIsReportedOnce)
{
    Grid source({{6, 100}, {6, 100}});
    Grid target({{6, 100}, {6, 100}, {6, 100}});
    std::vector<std::optional<QUuid>> dragged;
    // Takes the place of the blocking drag loop, so the whole journey of the pointer happens
    // inside this call.
    source.view->runDrag = [&](QDrag& drag) {
        dragged.push_back(BoardView::widgetID(drag.mimeData()));
        EXPECT_FALSE(drag.pixmap().isNull());
        // A second start during the drag starts and announces nothing.
        source.view->tileBeginDrag(source.tile(1), nullptr);
        EXPECT_EQ(source.calls, (std::vector<std::string>{"focus 0", "begin"}));
        // The pointer travels over the other section and drops on the right half of its
        // third tile.
        QDragEnterEvent enter(QPoint(100, 150), Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        // x = 100 is left of the middle at 265 in the second row, so the mark stands before the
        // third tile. The drop at 400 is right of it and gives 3.
        QCoreApplication::sendEvent(target.view.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(target.view->insertionIndex(), 2);
        QDropEvent drop(QPointF(400, 150), Qt::MoveAction, drag.mimeData(), Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(target.view.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_FALSE(target.view->insertionIndex());
        EXPECT_TRUE(target.calls.empty()); // not from inside the drop handling
        return Qt::MoveAction;
    };

    TileView* tile = source.tile(0);
    UiEvents::press(tile, {50, 50});
    UiEvents::move(tile, {53, 51}); // 3.2 points: still a click
    UiEvents::move(tile, {54, 50}); // exactly 4: still a click
    EXPECT_TRUE(dragged.empty());
    // 4.5 points is past the limit. The drag runs to its end inside this move, so its results can
    // be checked on the next line without a flush.
    UiEvents::move(tile, {54.5, 50});
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0], source.ids[0]);
    // The drag loop has returned, but the end is announced from the event loop, so the source
    // still counts as dragging.
    EXPECT_TRUE(source.view->isDraggingActive());
    UiEvents::release(tile, {54.5, 50});
    flush();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"focus 0", "begin", "end", "idle"}));
    EXPECT_EQ(target.calls, std::vector<std::string>{"drop 3"});
    EXPECT_FALSE(source.view->isInteracting());
}

TEST(BoardViewTest, DropsWithoutAWidgetAreRefused)
{
    Grid grid({});
    // What the window system delivers over the grid: an enter, then a drop.
    const auto enter = [&](QMimeData& data) {
        QDragEnterEvent event(QPoint(30, 30), Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Starts as refused, so that an accepted event can only be the grid's doing.
        event.setAccepted(false);
        QCoreApplication::sendEvent(grid.view.get(), &event);
        return event.isAccepted();
    };
    const auto drop = [&](QMimeData& data) {
        QDropEvent event(QPointF(30, 30), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(grid.view.get(), &event);
        return event.isAccepted();
    };
    QMimeData text;
    // A valid id as plain text is still refused: the MIME type decides whether a drag may enter.
    text.setText(QUuid::createUuid().toString());
    EXPECT_FALSE(enter(text));
    EXPECT_FALSE(grid.view->insertionIndex());

    // The type alone lets these enter; the content is read at the drop, which refuses them and
    // clears the mark. The last one is a real id, turned down for the braces that toByteArray
    // adds.
    for (const QByteArray& bad :
         {QByteArray("not-a-uuid"), QByteArray(""), QUuid::createUuid().toByteArray()}) { // braces
        QMimeData garbage;
        garbage.setData(BoardView::widgetMimeType(), bad);
        EXPECT_TRUE(enter(garbage));
        EXPECT_FALSE(drop(garbage)) << bad.constData();
        EXPECT_FALSE(grid.view->insertionIndex());
    }
    flush();
    EXPECT_TRUE(grid.calls.empty());

    // Hovering over the empty grid marks it and draws its frame in the accent; leaving
    // unmarks it; dropping reports index 0.
    EXPECT_EQ(edgePixelsLike(grid.view.get(), Palette::weather()), 0);
    std::unique_ptr<QMimeData> widget(BoardView::makeWidgetMimeData(QUuid::createUuid()));
    EXPECT_TRUE(enter(*widget));
    EXPECT_EQ(grid.view->insertionIndex(), 0);
    EXPECT_GT(edgePixelsLike(grid.view.get(), Palette::weather()), 0);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(grid.view.get(), &leave);
    EXPECT_FALSE(grid.view->insertionIndex());
    // Leaving cleared the mark, so the drag has to enter again before it drops.
    EXPECT_TRUE(enter(*widget));
    EXPECT_TRUE(drop(*widget));
    flush();
    EXPECT_EQ(grid.calls, std::vector<std::string>{"drop 0"});
}

TEST(BoardViewTest, ReplaceTileSwapsOneTileInPlace)
{
    Grid grid({{6, 100}, {6, 100}});
    QPointer<QWidget> old = grid.tile(0);
    // No item has this id, so the call must leave the first tile in place.
    grid.view->replaceTile(QUuid::createUuid(), makeTile(), 300, 6);
    EXPECT_EQ(grid.tile(0), old.data());

    TileView* fresh = makeTile();
    grid.view->replaceTile(grid.ids[0], fresh, 300, 4);
    EXPECT_EQ(grid.tile(0), fresh);
    EXPECT_EQ(fresh->parentWidget(), grid.view.get());
    EXPECT_EQ(fresh->dragIdentifier, grid.ids[0]);
    EXPECT_EQ(fresh->span, 4);
    // The new span of 4 gives a width of 348. Beside the 6 it still fits in one row, whose height
    // is now 300.
    EXPECT_EQ(grid.frame(0), QRectF(0, 0, 348, 300));
    EXPECT_EQ(grid.view->height(), 300);
    // The old tile is deleted later, not inside replaceTile, so it outlives a replacement started
    // from its own click. Processing events would not carry out that deletion here, hence the
    // explicit call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

// Replacing the tile that holds the focus (a click inside it changed its settings) leaves a
// board taller than its view where it was, instead of scrolling to the next tile.
TEST(BoardViewTest, ReplacingTheFocusedTileKeepsTheScrollPosition)
{
    QWidget window;
    window.resize(1100, 400);
    auto* scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 0, 1100, 400);
    scroll->setWidgetResizable(true);
    auto* board = new BoardView(16, 16);
    std::vector<BoardView::Item> items;
    std::vector<QUuid> ids;
    // Six full-width tiles make 6 * 300 + 5 * 16 = 1880, well beyond the 400 high window, so there
    // is room to scroll.
    for (int i = 0; i < 6; ++i) {
        ids.push_back(QUuid::createUuid());
        items.push_back({ids.back(), makeTile(), 12, 300});
    }
    board->setItems(std::move(items));
    scroll->setWidget(board);
    // A widget only has the focus in an active window, and the check on the focused tile depends
    // on that.
    ASSERT_TRUE(UiEvents::showActive(&window));
    QCoreApplication::processEvents();
    ASSERT_GT(board->height(), 1500);

    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(int(board->itemFrames().value(ids[2]).top()));
    // Read back from the bar, which limits what it is given to its range. The third tile starts at
    // 2 * 316 = 632.
    const int before = bar->value();
    auto* focused = static_cast<TileView*>(board->items()[2].view);
    focused->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(focused->hasFocus());
    board->replaceTile(ids[2], makeTile(), 300, 12);
    // Gives any scrolling or new layout that the replacement queued the chance to happen before
    // the position is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), before);
}
