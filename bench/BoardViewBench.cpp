#include "app/KindLookRegistration.h"
#include "dashboard/BoardView.h"
#include "look/Palette.h"
#include "look/TileView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int tileCount = 40;
constexpr int spans[] = {4, 4, 4, 6, 6, 12, 3, 9, 8, 4};
constexpr qreal heights[] = {256, 328, 200, 256, 300};

std::vector<BoardView::Item> makeItems()
{
    std::vector<BoardView::Item> items;
    for (int i = 0; i < tileCount; ++i) {
        const qreal height = heights[i % std::size(heights)];
        auto* tile = new TileView(WidgetKind::weather, QStringLiteral("Weather"),
                                  QStringLiteral("sun.max.fill"), QStringLiteral("12:30"),
                                  Palette::token(PaletteToken::weather), height);
        items.push_back({QUuid::createUuid(), tile, spans[i % std::size(spans)], height});
    }
    return items;
}

// A shown grid in a window, as the dashboard holds it.
struct Board {
    QWidget window;
    BoardView* grid = new BoardView(16, 16, &window);
    Board()
    {
        window.resize(1108, 900);
        grid->resize(1076, 1);
        window.show();
        QCoreApplication::processEvents();
    }
};

// A rebuild: fresh tiles replace the old ones and the grid lays them out.
void BM_SetItems40(benchmark::State& state)
{
    Board board;
    for (auto _ : state) {
        board.grid->setItems(makeItems());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(board.grid->itemFrames().size());
    }
}
BENCHMARK(BM_SetItems40)->Unit(benchmark::kMillisecond);

// What of that the tiles themselves cost: made and destroyed without a grid.
void BM_MakeTiles40(benchmark::State& state)
{
    for (auto _ : state) {
        for (const BoardView::Item& item : makeItems())
            delete item.view;
    }
}
BENCHMARK(BM_MakeTiles40)->Unit(benchmark::kMillisecond);

// The same, and the grid drawn once with all its tiles. Target: under 60 ms.
void BM_SetItemsAndDraw40(benchmark::State& state)
{
    Board board;
    QImage image(1076, 6000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        board.grid->setItems(makeItems());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPainter painter(&image);
        board.grid->render(&painter);
    }
}
BENCHMARK(BM_SetItemsAndDraw40)->Unit(benchmark::kMillisecond);

// Drawing a board of 40 tiles that are already laid out, shadows and all: what a scroll
// or an exposure of the whole board costs.
void BM_Draw40(benchmark::State& state)
{
    Board board;
    board.grid->setItems(makeItems());
    QCoreApplication::sendPostedEvents();
    QImage image(1076, board.grid->height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        board.grid->render(&painter);
    }
}
BENCHMARK(BM_Draw40)->Unit(benchmark::kMillisecond);

// One tile repainting itself (a clock's tick) with the grid under it: its card, its
// shadow and the neighbours' shadows that reach into it.
void BM_RepaintOneTile(benchmark::State& state)
{
    Board board;
    std::vector<BoardView::Item> items = makeItems();
    QWidget* tile = items[17].view;
    board.grid->setItems(std::move(items));
    QCoreApplication::sendPostedEvents();
    QImage image(1076, board.grid->height(), QImage::Format_ARGB32_Premultiplied);
    const QRect area = tile->geometry();
    for (auto _ : state) {
        QPainter painter(&image);
        board.grid->render(&painter, area.topLeft(), QRegion(area));
    }
}
BENCHMARK(BM_RepaintOneTile)->Unit(benchmark::kMicrosecond);

// A change of the grid's width moves every tile.
void BM_Relayout40(benchmark::State& state)
{
    Board board;
    board.grid->setItems(makeItems());
    int width = 1076;
    for (auto _ : state) {
        width = width == 1076 ? 900 : 1076;
        board.grid->resize(width, board.grid->height());
        benchmark::DoNotOptimize(board.grid->itemFrames().size());
    }
}
BENCHMARK(BM_Relayout40)->Unit(benchmark::kMillisecond);

// A data change: one tile replaced in place.
void BM_ReplaceTile(benchmark::State& state)
{
    Board board;
    std::vector<BoardView::Item> items = makeItems();
    const QUuid id = items[17].id;
    board.grid->setItems(std::move(items));
    for (auto _ : state) {
        auto* tile = new TileView(WidgetKind::weather, QStringLiteral("Weather"),
                                  QStringLiteral("sun.max.fill"), QStringLiteral("12:31"),
                                  Palette::token(PaletteToken::weather), 256);
        board.grid->replaceTile(id, tile, 256, 4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ReplaceTile)->Unit(benchmark::kMicrosecond);

} // namespace

// Views need an application; they are drawn offscreen.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerKindLooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
