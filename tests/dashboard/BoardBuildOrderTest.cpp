#include "dashboard/MemoryBoardStore.h"

#include "FakeTileHost.h"
#include "RenderHelper.h"
#include "TempHome.h"
#include "UiEvents.h"

#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/TileFactory.h"
#include "dashboard/Visibility.h"
#include "dashboard/WidgetFocusWindowController.h"
#include "look/TileMetrics.h"
#include "look/TileView.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <variant>

namespace {

// A long board of two sections: local kinds that build their own tiles, kinds waiting for
// their data, and kinds whose height their settings or data decide, at spans 3, 4 and 6.
DashboardCollection longBoard()
{
    const WidgetKind kinds[] = {WidgetKind::clock,      WidgetKind::news,   WidgetKind::weather,
                                WidgetKind::calculator, WidgetKind::moon,   WidgetKind::links,
                                WidgetKind::tasks,      WidgetKind::system, WidgetKind::timer,
                                WidgetKind::stocks,     WidgetKind::crypto, WidgetKind::air};
    const int spans[] = {4, 4, 4, 6, 6, 3, 3, 3, 3};
    DashboardBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Long");
    for (int s = 0; s < 2; ++s) {
        DashboardSection section{QUuid::createUuid(), QStringLiteral("Section %1").arg(s + 1), {}};
        for (int i = 0; i < 20; ++i) {
            const WidgetKind kind = kinds[(i + s * 5) % std::size(kinds)];
            section.widgets.push_back(
                {QUuid::createUuid(), kind, spans[(i + s) % std::size(spans)], std::nullopt});
        }
        board.layout.sections.push_back(std::move(section));
    }
    DashboardCollection collection;
    collection.boards.push_back(board);
    collection.activeBoardID = board.id;
    return collection;
}

struct Board {
    MemoryBoardStore* store = nullptr;
    std::unique_ptr<DashboardViewController> controller;
    std::optional<Visibility::WindowState> window = Visibility::WindowState{};

    // Built, not shown: nothing has been painted yet.
    explicit Board(int height = DashboardViewController::rootHeight,
                   DashboardCollection collection = longBoard())
    {
        auto owned = std::make_unique<MemoryBoardStore>(std::move(collection));
        store = owned.get();
        // The weather widget draws its forecast.
        for (const WidgetSpec& spec : store->activeWidgets())
            if (spec.kind == WidgetKind::weather)
                store->payloads[spec.id] = WidgetPayload{WeatherSnapshot{}};
        controller = std::make_unique<DashboardViewController>(std::move(owned));
        controller->windowState = [this] { return window; };
        controller->brenitStorage = {[] { return QString(); }, [](const QString&) {},
                                     [](const QString&) { return std::optional<QString>(); },
                                     [](const QString&, const QString&) {}};
        // The first build is the one of the start: the view is not shown yet.
        controller->view();
        if (height != controller->view()->height()) {
            // A hidden view learns its size only when shown.
            controller->view()->resize(1320, height);
            controller->view()->show();
            QCoreApplication::sendPostedEvents();
            controller->rebuild();
        }
    }

    std::vector<WidgetSpec> widgets() const { return store->activeWidgets(); }
    QWidget* document() const { return controller->document(); }
    QScrollBar* bar() const { return controller->scrollArea()->verticalScrollBar(); }

    QWidget* shown(const QUuid& id) const
    {
        for (BoardView* grid : controller->boards())
            for (const BoardView::Item& item : grid->items())
                if (item.id == id)
                    return item.view;
        return nullptr;
    }
    // Where the widget's place lies in the scrolled document.
    QRect place(const QUuid& id) const
    {
        const QWidget* view = shown(id);
        return view ? QRect(view->mapTo(document(), QPoint()), view->size()) : QRect();
    }
    bool isBuilt(const QUuid& id) const { return qobject_cast<TileView*>(shown(id)) != nullptr; }

    void showAndSettle()
    {
        controller->view()->show();
        QElapsedTimer clock;
        clock.start();
        while ((!controller->boardBuilder().unbuiltTiles().isEmpty() ||
                !controller->view()->isVisible()) &&
               clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }
};

// The widget each focusable widget of the document belongs to, in Tab order from the first.
std::vector<QUuid> tabOrder(const Board& board)
{
    std::vector<QUuid> order;
    QWidget* document = board.document();
    QWidget* start = nullptr;
    for (QWidget* widget = document->nextInFocusChain(); widget != document;
         widget = widget->nextInFocusChain()) {
        if (!start && qobject_cast<TileView*>(widget))
            start = widget;
    }
    if (!start)
        return order;
    QWidget* widget = start;
    do {
        QWidget* owner = widget;
        while (owner && !qobject_cast<TileView*>(owner))
            owner = owner->parentWidget();
        if (owner && widget->focusPolicy() != Qt::NoFocus && document->isAncestorOf(widget)) {
            const auto id = static_cast<TileView*>(owner)->dragIdentifier;
            if (id && (order.empty() || order.back() != *id))
                order.push_back(*id);
        }
        widget = widget->nextInFocusChain();
    } while (widget != start);
    return order;
}

// Whether the accessibility tree reads each grid's tiles in the grid's order.
bool accessibleInOrder(const Board& board)
{
    for (BoardView* grid : board.controller->boards()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);
        if (!face || face->childCount() != int(grid->items().size()))
            return false;
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (!child || child->object() != grid->items()[std::size_t(i)].view)
                return false;
        }
    }
    return true;
}

// Only the tiles within reach of the window are built before the first paint, and none in
// sight waits then; the rest wait in places of their height and, once the board has been
// painted, follow, each taking its place without anything moving: the board ends as one
// built all at once.
TEST(BoardBuildOrder, TheFirstBoardBuildsWhatIsInReachAndTheRestTakesItsPlaceUnmoved)
{
    TempHome home;
    Board board;
    const std::vector<WidgetSpec> widgets = board.widgets();
    QSet<QUuid> builtBeforeShowing;
    for (const WidgetSpec& spec : widgets)
        if (board.isBuilt(spec.id))
            builtBeforeShowing.insert(spec.id);
    ASSERT_FALSE(builtBeforeShowing.isEmpty());

    // The board as the window shows it first: shown, laid out and painted, before any later
    // turn of the event loop.
    board.controller->view()->show();
    QCoreApplication::sendPostedEvents();
    const QRect sight(QPoint(0, board.bar()->value()),
                      board.controller->scrollArea()->viewport()->size());
    QHash<QUuid, QRect> waiting;
    for (const WidgetSpec& spec : widgets) {
        if (qobject_cast<PendingTileView*>(board.shown(spec.id)))
            waiting.insert(spec.id, board.place(spec.id));
    }

    // All at once: a view tall enough for the whole board, brought to the same size.
    Board reference(30000);
    for (const WidgetSpec& spec : reference.widgets())
        ASSERT_TRUE(reference.isBuilt(spec.id));
    reference.controller->view()->resize(1320, DashboardViewController::rootHeight);
    reference.showAndSettle();

    ASSERT_GT(sight.height(), 500);
    ASSERT_GT(waiting.size(), 10) << "the board is short: the case shows nothing";
    const qreal reachBottom = sight.bottom() + Visibility::margin;
    for (auto it = waiting.begin(); it != waiting.end(); ++it)
        EXPECT_GE(it.value().top(), reachBottom) << "waits in reach";
    board.showAndSettle();
    // What was built before the view was shown lay within the view's height of the top, or
    // needed building to know its height.
    const qreal viewReach = DashboardViewController::rootHeight + Visibility::margin;
    for (const WidgetSpec& spec : widgets) {
        if (builtBeforeShowing.contains(spec.id) && TileFactory::heightBeforeBuilding(spec)) {
            EXPECT_LT(board.place(spec.id).top(), viewReach) << spec.kind.rawValue().toStdString();
        }
    }

    ASSERT_TRUE(board.controller->boardBuilder().unbuiltTiles().isEmpty());
    const std::vector<WidgetSpec> same = reference.widgets();
    std::vector<QUuid> layoutOrder;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const QUuid id = widgets[i].id;
        layoutOrder.push_back(id);
        ASSERT_TRUE(board.isBuilt(id));
        EXPECT_STREQ(board.shown(id)->metaObject()->className(),
                     reference.shown(same[i].id)->metaObject()->className());
        EXPECT_EQ(board.place(id), reference.place(same[i].id)) << i;
        if (waiting.contains(id)) {
            EXPECT_EQ(board.place(id), waiting.value(id)) << "moved when built: " << i;
        }
    }
    EXPECT_EQ(board.bar()->maximum(), reference.bar()->maximum());
    EXPECT_EQ(board.document()->height(), reference.document()->height());
    // Tab goes through the tiles in the board's order, each with its own widgets.
    EXPECT_EQ(tabOrder(board), layoutOrder);
    std::vector<QUuid> referenceOrder;
    for (const WidgetSpec& spec : same)
        referenceOrder.push_back(spec.id);
    EXPECT_EQ(tabOrder(reference), referenceOrder);
    EXPECT_TRUE(accessibleInOrder(board));
    EXPECT_TRUE(accessibleInOrder(reference));
}

// A waiting tile is built once: at once when it scrolls into reach before its turn, or when
// its data arrives, and the later turns leave it as it is.
TEST(BoardBuildOrder, AWaitingTileIsBuiltOnceWhenItComesIntoReachOrItsDataArrives)
{
    TempHome home;
    Board board;
    const std::vector<WidgetSpec> widgets = board.widgets();
    QList<QUuid> waiting = board.controller->boardBuilder().unbuiltTiles();
    ASSERT_GT(waiting.size(), 10);

    // Its data arrives: the widget's tile is built from it, the others still wait.
    const auto news = std::find_if(widgets.rbegin(), widgets.rend(), [&](const WidgetSpec& spec) {
        return spec.kind == WidgetKind::news && waiting.contains(spec.id);
    });
    ASSERT_NE(news, widgets.rend());
    board.store->states.insert(news->id, LoadState::failed(QStringLiteral("Feed is down.")));
    board.store->announce({news->id});
    ASSERT_TRUE(board.isBuilt(news->id));
    const QPointer<QWidget> fromData = board.shown(news->id);
    EXPECT_EQ(board.controller->boardBuilder().unbuiltTiles().size(), waiting.size() - 1);

    // Scrolled to the end before any turn: what comes into reach is built right away.
    board.bar()->setValue(board.bar()->maximum());
    const QRect sight(QPoint(0, board.bar()->value()),
                      board.controller->scrollArea()->viewport()->size());
    QHash<QUuid, QPointer<QWidget>> inSight;
    for (const WidgetSpec& spec : widgets) {
        if (board.place(spec.id).intersects(sight)) {
            EXPECT_TRUE(board.isBuilt(spec.id));
            inSight.insert(spec.id, board.shown(spec.id));
        }
    }
    ASSERT_FALSE(inSight.isEmpty());
    // Asked for by the window (a timer revealed, the focus put back): built on the spot.
    const auto middle = std::find_if(widgets.begin(), widgets.end(), [&](const WidgetSpec& spec) {
        return board.controller->boardBuilder().unbuiltTiles().contains(spec.id);
    });
    ASSERT_NE(middle, widgets.end());
    TileView* asked = board.controller->tileView(middle->id);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(board.shown(middle->id), asked);

    board.showAndSettle();
    EXPECT_EQ(board.shown(news->id), fromData.data());
    EXPECT_EQ(board.shown(middle->id), asked);
    for (auto it = inSight.begin(); it != inSight.end(); ++it)
        EXPECT_EQ(board.shown(it.key()), it.value().data());
    for (const WidgetSpec& spec : widgets)
        EXPECT_TRUE(board.isBuilt(spec.id));
}

// A tile replaced by new data keeps its place in the Tab order and among the grid's
// accessible children, where it would be after a build: not moved to the end.
TEST(BoardBuildOrder, ATileReplacedByNewDataKeepsItsPlaceInTheTabAndAccessibleOrder)
{
    TempHome home;
    Board board(DashboardViewController::rootHeight, DashboardCollection::sample());
    board.showAndSettle();
    std::vector<QUuid> order;
    for (const WidgetSpec& spec : board.widgets())
        order.push_back(spec.id);
    ASSERT_EQ(tabOrder(board), order);
    for (const std::size_t index : {std::size_t(0), order.size() / 2}) {
        const WidgetSpec spec = board.widgets()[index];
        board.store->states.insert(spec.id, LoadState::failed(QStringLiteral("Down.")));
        board.store->announce({spec.id});
        EXPECT_EQ(tabOrder(board), order) << index;
        EXPECT_TRUE(accessibleInOrder(board)) << index;
    }
}

// Every tile on the board is built with the board's text offset and nothing else: the same
// widget has the same tile whether the board was built or its data changed, at each offset.
TEST(BoardBuildOrder, ABoardTileIsTheSameWhetherBuiltWithTheBoardOrOnADataChange)
{
    for (const int offset : {0, 1, 2}) {
        TempHome home;
        UserDefaults::standard().setValue(QString(PreferenceKeys::widgetTextOffset), offset);
        DashboardCollection collection = DashboardCollection::sample();
        DashboardSection& first = collection.boards.front().layout.sections.front();
        const WidgetSpec crypto{QUuid::createUuid(), WidgetKind::crypto, 6, std::nullopt};
        first.widgets.insert(first.widgets.begin(), crypto);
        Board board(DashboardViewController::rootHeight, collection);
        board.store->payloads[crypto.id] = WidgetPayload{CryptoSnapshot{}};
        board.controller->rebuild();
        board.showAndSettle();
        const auto* built = qobject_cast<TileView*>(board.shown(crypto.id));
        ASSERT_NE(built, nullptr);
        const qreal withBoard = built->fixedHeight();
        CryptoSnapshot other;
        other.symbol = QStringLiteral("BTC");
        other.price = 64000;
        board.store->payloads[crypto.id] = WidgetPayload{other};
        board.store->announce({crypto.id});
        const auto* replaced = qobject_cast<TileView*>(board.shown(crypto.id));
        ASSERT_NE(replaced, nullptr);
        ASSERT_NE(replaced, built);
        EXPECT_EQ(replaced->fixedHeight(), withBoard) << offset;
        EXPECT_EQ(withBoard, TileMetrics::height(WidgetKind::crypto)) << offset;
    }
}

// The height a waiting tile is given is the one its tile has, for every kind that gives one,
// with and without data, at each text offset.
TEST(BoardBuildOrder, AKnownHeightIsTheHeightOfTheBuiltTile)
{
    using Alternatives = decltype(WidgetPayload::value);
    std::vector<WidgetPayload> payloads;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (payloads.push_back(WidgetPayload{std::variant_alternative_t<I, Alternatives>{}}), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Alternatives>>{});

    for (const int offset : {0, 2}) {
        TempHome home;
        UserDefaults::standard().setValue(QString(PreferenceKeys::widgetTextOffset), offset);
        for (const WidgetKind kind : WidgetKind::allCases()) {
            const WidgetSpec spec{QUuid::createUuid(), kind, 4, std::nullopt};
            const std::optional<qreal> known = TileFactory::heightBeforeBuilding(spec);
            if (!known)
                continue;
            FakeTileHost host;
            // Without data (its placeholder), failed, and with data of its own case.
            std::vector<TileRecord> records(2);
            records[1].state = LoadState::failed(QStringLiteral("Down."));
            for (const WidgetPayload& payload : payloads) {
                if (TileFactory::payloadMatches(kind, payload)) {
                    TileRecord record;
                    record.payload = &payload;
                    records.push_back(record);
                }
            }
            for (const TileRecord& record : records) {
                const std::unique_ptr<TileView> tile(
                    TileFactory::makeTile(spec, record, false, host));
                EXPECT_EQ(tile->fixedHeight(), *known)
                    << kind.rawValue().toStdString() << " offset " << offset << " "
                    << tile->metaObject()->className();
            }
        }
    }
}

// New data that a kind shows in place on its tile goes onto an open enlarged copy in place
// too, at the copy's own text offset: the copy stays, with whatever was opened in it, and
// looks as a copy built from the new data.
TEST(BoardBuildOrder, NewDataShowsInPlaceOnAnOpenEnlargedCopy)
{
    TempHome home;
    DashboardCollection collection = DashboardCollection::sample();
    DashboardSection& first = collection.boards.front().layout.sections.front();
    const WidgetSpec system{QUuid::createUuid(), WidgetKind::system, 4, std::nullopt};
    first.widgets.insert(first.widgets.begin(), system);
    Board board(DashboardViewController::rootHeight, collection);
    SystemSnapshot sample;
    sample.diskUsedGB = 412.3;
    sample.diskTotalGB = 994;
    sample.memoryUsedGB = 11.3;
    sample.memoryTotalGB = 16;
    sample.uptime = 3 * 86400 + 120;
    sample.cores = 8;
    sample.cpuPercent = 23.4;
    sample.topProcesses = std::vector<SystemProcess>{{"firefox-esr", 48.2}, {"vantobel", 12.3}};
    board.store->payloads[system.id] = WidgetPayload{sample};
    board.controller->rebuild();
    board.showAndSettle();
    const QPointer<TileView> onBoard = qobject_cast<TileView*>(board.shown(system.id));
    ASSERT_NE(onBoard, nullptr);
    board.controller->showFocus(system, 420);
    WidgetFocusWindowController* focus = board.controller->focusWindow();
    ASSERT_NE(focus, nullptr);
    const QPointer<TileView> copy = focus->tile();
    ASSERT_NE(copy, nullptr);

    sample.cpuPercent = 57.2;
    sample.uptime += 3600;
    board.store->payloads[system.id] = WidgetPayload{sample};
    board.store->announce({system.id});
    EXPECT_EQ(board.shown(system.id), onBoard.data());
    ASSERT_EQ(focus->tile(), copy.data());
    const std::unique_ptr<TileView> fresh(board.controller->makeTile(system, true));
    const QSize size = copy->size();
    EXPECT_EQ(RenderHelper::render(copy, size), RenderHelper::render(fresh.get(), size));
    board.controller->closeFocus(std::nullopt);
}

// Asking the keyring for the fleet's shared key starts the keychain's thread and may start the
// keyring itself: the start's adoption waits until the first board has been painted.
TEST(BoardBuildOrder, TheStartAsksTheKeyringForTheFleetKeyOnlyOnceTheBoardIsPainted)
{
    WidgetConfig fleet;
    fleet.brenit = BrenitConfig{QStringLiteral("https://brenit.example.lan/"), 300, std::nullopt};
    DashboardBoard board;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Fleet");
    board.layout.sections.push_back({QUuid::createUuid(),
                                     QStringLiteral("Servers"),
                                     {{QUuid::createUuid(), WidgetKind::clock, 6, std::nullopt},
                                      {QUuid::createUuid(), WidgetKind::brenit, 6, fleet}}});
    DashboardCollection collection;
    collection.boards.push_back(board);
    collection.activeBoardID = board.id;

    DashboardViewController controller(std::make_unique<MemoryBoardStore>(collection));
    controller.windowState = [] { return std::optional(Visibility::WindowState{}); };
    // Called on the adoption's worker.
    auto asked = std::make_shared<std::atomic<int>>(0);
    controller.brenitStorage = {[asked] {
                                    ++*asked;
                                    return QString();
                                },
                                [](const QString&) {},
                                [asked](const QString&) {
                                    ++*asked;
                                    return std::optional<QString>();
                                },
                                [](const QString&, const QString&) {}};
    controller.view()->resize(1320, 900);

    // Built and not shown: nothing painted, nothing asked.
    const QDeadlineTimer quiet(1000);
    while (!quiet.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(*asked, 0);

    // Well before a window that is never shown would ask all the same.
    controller.view()->show();
    EXPECT_TRUE(UiEvents::waitFor([&] { return *asked > 0; }, 1500));
}

} // namespace
