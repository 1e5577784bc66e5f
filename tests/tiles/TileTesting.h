#pragma once

#include "BoardWidths.h"
#include "RenderHelper.h"
#include "RepaintChecks.h"
#include "TempHome.h"

#include "look/Palette.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "model/CryptoTypes.h"
#include "model/WeatherTypes.h"
#include "platform/PreferenceKeys.h"
#include "platform/UserDefaults.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Shared ground for the tile tests: a private home, a chosen light or dark look, the text
// offset put back afterwards.
class TileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempHome home;
    bool dark = false;
};

// A fixed world for the time tiles: a private home, US English, the user in London on
// Thursday 14 March 2024 at 10:30:15 local time (GMT, before summer time).
class TimeTileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QTimeZone london() { return QTimeZone("Europe/London"); }
    // A moment in London on 14 March 2024.
    static QDateTime at(int hour, int minute, int second = 0);
    void setNow(const QDateTime& now);

    TempHome home;
    QDateTime now;
};

// The helpers of the tile tests: looks, input, the reviewer's PNGs and the "nothing clipped,
// nothing overlapping" checks.
namespace TileTesting {

// ---- Looks ----

// Light or dark drawing and a text offset for the life of the object.
class Appearance {
public:
    Appearance(bool dark, int offset);
    ~Appearance();
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;
};

// One look for one test: a private home whose stored widget text offset is `offset`, and the
// light or dark palette. Both are put back afterwards.
class Look {
public:
    Look(bool dark, int offset);
    ~Look();
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    static constexpr std::pair<bool, int> all[] = {{false, 0}, {false, 1}, {false, 2},
                                                   {true, 0},  {true, 1},  {true, 2}};
    static QString name(bool dark, int offset);

private:
    std::unique_ptr<TempHome> m_home;
};

// ---- Fakes and sample data ----

// Records every link handed to the desktop while it lives.
class FakeOpener {
public:
    FakeOpener();
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    std::vector<QUrl> opened;
};

// Records what a tile asks of the board grid.
class FakeDelegate : public TileDragDelegate {
public:
    void tileBeginDrag(TileView*, QMouseEvent*) override {}
    void tileShift(TileView*, int) override {}
    void tileMoveInBoard(TileView*, int) override {}
    void tileResize(TileView*, qreal, bool) override {}
    void tileDidFocus(TileView*) override { ++focused; }
    int focused = 0;
};

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// A week of weather in Lisbon, mild and partly cloudy.
WeatherSnapshot sampleWeather();
// Five-minute candles from `start`, swinging 400 either side of `base`.
std::vector<CryptoCandle> cryptoCandles(int count, double base, const QDateTime& start);

// ---- Input ----

// Mouse events at points of the widget, as the window system would send them.
void press(QWidget* widget, const QPointF& point);
void release(QWidget* widget, const QPointF& point);
void moveMouse(QWidget* widget, const QPointF& point);
// A press at one point and a release at another; at one point; at the widget's centre.
void click(QWidget* widget, const QPointF& pressAt, const QPointF& releaseAt);
void click(QWidget* widget, const QPointF& point);
void click(QWidget* widget);
void enter(QWidget* widget);
void leave(QWidget* widget);
// Shows the widget's window and makes it the active one, so hover states apply.
bool activate(QWidget* widget);

// ---- Rendering ----

// Resizes the widget and delivers the resize at once, so that it is laid out.
void layOut(QWidget* widget, const QSize& size);

// A window that holds one tile on the board's background, with room around it for the card's
// shadow, the way a board shows it. It owns the tile.
class TileHost : public QWidget {
public:
    static constexpr QPoint origin{24, 16};

    template <class Tile> Tile* place(Tile* tile, int width)
    {
        tile->setParent(this);
        const int height = int(std::ceil(tile->fixedHeight()));
        tile->setGeometry(origin.x(), origin.y(), width, height);
        resize(width + 2 * origin.x(), height + 2 * origin.y() + 8);
        tile->show();
        return tile;
    }

    // Lays everything out and paints it.
    QImage render() { return RenderHelper::render(this); }
    // The colour at a point of the tile in a rendered image.
    static QColor at(const QImage& image, QPointF tilePoint);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Shows the host and lets it paint everything it has to, so that later paints are news.
void settle(QWidget* host);

// Lays the tile out at the width and its own height and paints it on the window colour with
// its shadow; the image has the tile's size and coordinates.
QImage renderTile(TileView* tile, int width);
// The same without the shadow: the card alone over the window colour.
QImage renderCard(TileView* tile, int width);
// Where two renders of a window differ, in the coordinates of a view in it: what a change to
// the view must have painted again for the screen to show it.
QRegion changedPixels(const QImage& before, const QImage& after, const QWidget* window,
                      const QWidget* view);

using RenderHelper::differingPixels;

// What a shown window has on the screen: its paints so far, not a drawing made afresh.
QImage onScreen(QWidget* window);

// Writes the image to tiles-png/<name>.png in the build tree, for a reviewer.
void writePng(const QImage& image, const QString& name);
// Paints the tile on the board background at its own height and the width, with a margin for
// its shadow, and writes it as tiles-png/<name>.png.
void writeImage(QWidget* tile, int width, const QString& name);

// Builds a tile for each of light and dark at text offsets 0 and 2, lays it out at the width
// and its own height, writes tiles-png/<name>-<light|dark>-<offset>.png (renderTile) and
// hands the tile to `check` with the name of the look.
void reviewTile(const QString& name, int width,
                const std::function<std::unique_ptr<TileView>()>& make,
                const std::function<void(TileView&, const QString& look)>& check = {});
// The same with renderCard, each image also checked for a painted card (the header's middle
// is opaque).
void writePngs(const QString& name, int width,
               const std::function<std::unique_ptr<TileView>()>& make,
               const std::function<void(TileView&, const QString& look)>& check = {});

// ---- Updates in place ----

// A tile that takes new values as it stands. `shown` makes it; once it is placed and settled
// `meanwhile` runs (a clock moving on, say) and `show` hands it the values, saying whether it
// took them; it may paint within `allowed` and must reach `needed`. `built` makes a tile from
// the new values to compare it with, and `alike` compares the two further.
template <class Tile> struct InPlaceUpdate {
    std::function<Tile*()> shown;
    std::function<void()> meanwhile = {};
    std::function<bool(Tile&)> show;
    std::function<Tile*()> built;
    PaintArea<Tile> allowed, needed;
    std::function<void(Tile& tile, Tile& built)> alike = {};
};

// The tile placed at the width in a host and settled; `meanwhile` run.
template <class Tile>
Tile* placeSettled(TileHost& host, const InPlaceUpdate<Tile>& update, int width)
{
    Tile* tile = host.place(update.shown(), width);
    settle(&host);
    if (update.meanwhile)
        update.meanwhile();
    return tile;
}

// A tile built from the new values, placed at the width in a host of its own and settled.
template <class Tile> Tile* placeBuilt(TileHost& host, const InPlaceUpdate<Tile>& update, int width)
{
    Tile* tile = host.place(update.built(), width);
    settle(&host);
    return tile;
}

// The tile of an update as it took the values: the window before them, what it painted.
template <class Tile> struct Repainted {
    Tile* tile = nullptr;
    QImage before;
    QRegion painted;
};

// Places and settles the update's tile in the host and hands it the values, its paints as
// `update` says.
template <class Tile>
void repaintInPlace(TileHost& host, const InPlaceUpdate<Tile>& update, int width,
                    Repainted<Tile>& repainted)
{
    repainted.tile = placeSettled(host, update, width);
    repainted.before = host.render();
    ASSERT_NO_FATAL_FAILURE(expectRepaint(*repainted.tile, update.show, update.allowed,
                                          update.needed, &repainted.painted));
}

// The update at the width: its paints as `update` says, every pixel in which the window
// before differs from one holding the built tile among them, and the window then as that one.
template <class Tile> void expectUpdateAsBuilt(const InPlaceUpdate<Tile>& update, int width)
{
    TileHost host;
    Repainted<Tile> shown;
    ASSERT_NO_FATAL_FAILURE(repaintInPlace(host, update, width, shown));
    TileHost fresh;
    Tile* built = placeBuilt(fresh, update, width);
    const QImage after = fresh.render();
    EXPECT_EQ(host.render(), after);
    const QRegion missed = differingPixels(shown.before, after)
                               .translated(-TileHost::origin)
                               .subtracted(shown.painted);
    EXPECT_TRUE(missed.isEmpty()) << "changed but not painted: " << missed.boundingRect().x() << ","
                                  << missed.boundingRect().y() << " "
                                  << missed.boundingRect().width() << "x"
                                  << missed.boundingRect().height();
    if (update.alike)
        update.alike(*shown.tile, *built);
}

// The update at the width: it paints only within `allowed` as it was before the values and
// as it is after them, reaching `needed`; the window then has on the screen, and draws, what
// one holding the built tile does.
template <class Tile> void expectUpdateOnScreen(const InPlaceUpdate<Tile>& update, int width)
{
    TileHost host;
    Tile* tile = placeSettled(host, update, width);
    // Where the change is, before it and after it.
    const QRegion before = update.allowed(*tile);
    ASSERT_NO_FATAL_FAILURE(expectRepaint<Tile>(
        *tile, update.show, [&](const Tile& t) { return before + update.allowed(t); },
        update.needed));
    TileHost fresh;
    Tile* built = placeBuilt(fresh, update, width);
    EXPECT_EQ(onScreen(&host), onScreen(&fresh));
    EXPECT_EQ(host.render(), fresh.render());
    if (update.alike)
        update.alike(*tile, *built);
}

// The update at the width: its paints as `update` says, every pixel of the tile that changed
// among them, and the window then as one holding the built tile.
template <class Tile> void expectUpdateRepaintsChanges(const InPlaceUpdate<Tile>& update, int width)
{
    TileHost host;
    Repainted<Tile> shown;
    ASSERT_NO_FATAL_FAILURE(repaintInPlace(host, update, width, shown));
    // Every pixel that changed was painted again.
    const QImage after = host.render();
    EXPECT_TRUE(
        changedPixels(shown.before, after, &host, shown.tile).subtracted(shown.painted).isEmpty())
        << "changed where nothing was painted";
    TileHost fresh;
    Tile* built = placeBuilt(fresh, update, width);
    EXPECT_EQ(after, fresh.render());
    if (update.alike)
        update.alike(*shown.tile, *built);
}

// Runs `check(c, width)` for each case at each board width, at text offsets 0 and 2, the
// offset set for each case and the three named in the trace. A fatal failure ends the run.
template <class Case, std::size_t N, class Check>
void eachCaseAtOffsetsZeroAndTwo(const Case (&cases)[N], const Check& check)
{
    for (const int offset : {0, 2})
        for (const int width : BoardWidths::tileWidths())
            for (const Case& c : cases) {
                Typography::setOffsetOverride(offset);
                SCOPED_TRACE(std::string(c.name) + ", offset " + std::to_string(offset) +
                             ", width " + std::to_string(width));
                check(c, width);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
}

// Runs `check(c, width)` for each case at each board width in the light look at each text
// offset, the three named in the trace. A fatal failure ends the run.
template <class Case, std::size_t N, class Check>
void eachCaseAtEveryOffset(const Case (&cases)[N], const Check& check)
{
    for (int offset = 0; offset <= 2; ++offset) {
        Appearance look(false, offset);
        for (int width : BoardWidths::tileWidths()) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", offset " << offset << ", width " << width);
                check(c, width);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    }
}

// The header's title and trailing text with room around them: where a new time or count in
// the header paints.
template <class Tile> QRegion headerArea(const Tile& tile)
{
    const TileLayout parts = tile.currentLayout();
    return QRegion((parts.title | parts.trailing).adjusted(-5, -5, 5, 5).toAlignedRect());
}

// A painted text's frame with three points around it: where a new text paints.
inline QRegion textArea(const PaintedText& text)
{
    return QRegion(text.frame.adjusted(-3, -3, 3, 3).toAlignedRect());
}

// ---- Layout checks ----

using Part = std::pair<QString, QRectF>;
using Parts = std::vector<Part>;

// How far a part may lie outside the bounds and two parts may overlap (both ways) before it
// counts, and whether empty parts are passed over.
struct Slack {
    qreal edge;
    qreal overlap;
    bool skipEmpty;

    // Glyph boxes come in whole pixels: a point either way; empty parts are not drawn.
    static const Slack point;
    // A point either way, and every part must be inside, empty or not.
    static const Slack pointEveryPart;
    // A point outside, half a point of overlap, every part inside.
    static const Slack review;
    // Computed frames: a hundredth of a point for rounding.
    static const Slack exact;
};

// What is wrong: a part outside the bounds, two parts that overlap. Empty when all is well.
std::vector<QString> placementProblems(const Parts& parts, const QRectF& bounds,
                                       const Slack& slack);
// Every part lies inside the bounds and no two overlap, within the slack.
void expectInsideAndDisjoint(const Parts& parts, const QRectF& bounds, const Slack& slack,
                             const QString& context = {});

// The problems one per line, for a failure message.
std::string describe(const std::vector<QString>& problems);

// The box of a text's glyphs when the line is drawn from the top left of a line box (or, for
// right-aligned text, ending at its right edge).
QRectF inkRect(const QFont& font, const QString& text, const QRectF& lineBox,
               Qt::Alignment alignment = Qt::AlignLeft);
// Where a label's letters fall, drawn as the tiles draw it: placed by its alignment and
// vertically centred on its frame.
QRectF inkBox(const PaintedText& label);

// The label ink boxes of a tile with names.
Parts labelBoxes(const QString& prefix, const std::vector<const PaintedText*>& labels);
// A child view's frame in the tile's coordinates.
Part childBox(const QString& name, const QWidget* child, const QWidget* tile);
// Labels cut short, then the placement problems of the boxes in the content rectangle.
std::vector<QString> layoutProblems(const QRectF& content, const Parts& boxes,
                                    const std::vector<const PaintedText*>& labels);

// Two tiles made alike, one laid out at each board width, the other at it, a point narrower
// and at it again: every label of the second keeps the frame and size it has in the first.
template <class Tile> void expectLayingOutAgainMovesNothing(const std::function<Tile*()>& make)
{
    const auto frames = [](const Tile& tile) {
        std::vector<std::pair<QRectF, qreal>> all;
        for (const PaintedText* label : tile.labels())
            all.emplace_back(label->frame, label->font.pointSizeF());
        return all;
    };
    for (const int width : BoardWidths::tileWidths()) {
        SCOPED_TRACE(width);
        const std::unique_ptr<Tile> once(make());
        const std::unique_ptr<Tile> again(make());
        layOut(once.get(), QSize(width, int(once->fixedHeight())));
        for (const int w : {width, width - 1, width})
            layOut(again.get(), QSize(w, int(again->fixedHeight())));
        EXPECT_EQ(frames(*again), frames(*once));
    }
}

// The largest difference of two colours in one channel.
int colourDistance(const QColor& a, const QColor& b);
// A rectangle of a child in the coordinates of an ancestor.
QRectF mapped(const QWidget* from, const QWidget* to, const QRectF& rect);

// A painted text: its frame holds its whole line height (nothing cut at the bottom); named
// with where it sits in the tile.
Part text(const QString& name, const PaintedText& label, const QWidget* from = nullptr,
          const QWidget* to = nullptr);
Part text(const QString& name, const TileRichText& label);

} // namespace TileTesting
