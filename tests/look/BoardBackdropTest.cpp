#include "look/BackgroundView.h"
#include "look/Palette.h"
#include "look/PendingArt.h"
#include "look/TileShadow.h"
#include "look/TileView.h"
#include "platform/AppTheme.h"

#include "RenderHelper.h"
#include "TempHome.h"

#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The board as the window shows it, at the pixel ratios of scaled screens (a 4K monitor at
// 200 %, a laptop at 125 % or 150 %): the background, a transparent grid over it that draws the
// cards' shadows, and the cards. What shows between and around the cards is the same as at
// ratio 1, only sharper.

namespace {

// The board grid's part: the shadows under its tiles.
class Grid : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        TileShadow::paintUnderTiles(painter, this, event->rect());
    }
};

struct Board {
    BackgroundView root;
    Grid* grid = nullptr;
    std::vector<QRect> cards; // in the root's coordinates

    Board()
    {
        root.resize(1040, 660);
        // Off the root's origin by an odd amount, as the board sits under the header: at a
        // fractional ratio its pixels then start between the screen's. The cards keep the
        // shadows' reach from the grid's edges.
        grid = new Grid(&root);
        grid->setGeometry(3, 7, 1020, 640);
        // Two rows with gaps beside and between the cards, cards of the nine-patch's sizes
        // and one small enough for an image of its own.
        const QRect frames[] = {{0, 0, 300, 200},   {318, 0, 300, 200}, {636, 0, 300, 200},
                                {0, 218, 457, 181}, {475, 218, 97, 95}, {590, 218, 346, 300}};
        for (QRect frame : frames) {
            frame.translate(41, 33);
            auto* tile = new TileView(WidgetKind::clock, QString(), QString(), std::nullopt,
                                      Palette::token(PaletteToken::weather), frame.height(), grid);
            tile->setGeometry(frame);
            cards.push_back(frame.translated(grid->pos()));
        }
    }

    // Whether a point of the root lies on a card or its antialiased rim: the card's own
    // drawing (text, border) is not what is compared here.
    bool onCard(QPoint point) const
    {
        return std::any_of(cards.begin(), cards.end(), [&](const QRect& card) {
            return card.adjusted(-2, -2, 2, 2).contains(point);
        });
    }
};

int channelStep(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))});
}

struct Difference {
    int amount = 0;
    QPoint where; // in the pixels compared
};

// The largest difference of a channel between two images of the same size, over the pixels
// `compared` accepts.
template <typename Compared> Difference largest(const QImage& a, const QImage& b, Compared compared)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    Difference worst;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            if (!compared(QPoint(column, row)))
                continue;
            const int d = channelStep(x.pixel(column, row), y.pixel(column, row));
            if (d > worst.amount)
                worst = {d, {column, row}};
        }
    }
    return worst;
}

// The largest difference off the cards between the picture at ratio 1 and one at a higher
// ratio brought down to the same size.
Difference offCards(const Board& board, const QImage& reference, const QImage& scaled)
{
    const QImage down =
        scaled.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return largest(reference, down, [&](QPoint p) { return !board.onCard(p); });
}

// The largest step of a channel between neighbouring device pixels off the cards: the
// backdrop and the shadows are soft, so a hard edge there is a patch or a seam.
Difference hardestEdge(const Board& board, const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = image.devicePixelRatio();
    const auto logical = [&](int x, int y) {
        return QPoint(int(std::floor(x / ratio)), int(std::floor(y / ratio)));
    };
    Difference worst;
    for (int y = 0; y + 1 < pixels.height(); ++y) {
        for (int x = 0; x + 1 < pixels.width(); ++x) {
            if (board.onCard(logical(x, y)) || board.onCard(logical(x + 1, y + 1)))
                continue;
            const QRgb p = pixels.pixel(x, y);
            for (const QRgb q : {pixels.pixel(x + 1, y), pixels.pixel(x, y + 1)}) {
                if (const int d = channelStep(p, q); d > worst.amount)
                    worst = {d, {x, y}};
            }
        }
    }
    return worst;
}

std::string at(qreal ratio, const Difference& d)
{
    return "ratio " + std::to_string(ratio) + ": " + std::to_string(d.amount) + " at " +
           std::to_string(d.where.x()) + "," + std::to_string(d.where.y());
}

class BoardBackdropTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        const bool dark = GetParam();
        Palette::setDarkProvider([dark] { return dark; });
        ThemeChoice::setCurrent(ThemeChoice::slate);
        TileShadow::clearCache();
    }
    void TearDown() override
    {
        Palette::setDarkProvider({});
        TileShadow::clearCache();
    }
    TempHome home;
};

constexpr qreal ratios[] = {1.25, 1.5, 2};

} // namespace

// Between and beside the cards the backdrop and the shadows look as at ratio 1: no grey
// patch where the shadow's picture was drawn at the wrong scale, no shadow out of place.
TEST_P(BoardBackdropTest, GapsAndShadowsMatchRatioOne)
{
    Board board;
    const QImage reference = RenderHelper::render(&board.root);
    for (const qreal ratio : ratios) {
        const QImage image = RenderHelper::render(&board.root, {}, ratio);
        ASSERT_EQ(image.size(), (QSizeF(board.root.size()) * ratio).toSize());
        const Difference d = offCards(board, reference, image);
        EXPECT_LE(d.amount, 5) << at(ratio, d);
    }
}

// The shadows and the backdrop are no sharper at any ratio than at 1, where their steepest
// step is the shadow's fall at the card's edge: a nine-patch's pieces meet without a seam,
// and nothing ends in a hard edge.
TEST_P(BoardBackdropTest, NoHardEdgeOffTheCards)
{
    Board board;
    const Difference atOne = hardestEdge(board, RenderHelper::render(&board.root));
    ASSERT_LE(atOne.amount, 4) << at(1, atOne);
    for (const qreal ratio : ratios) {
        const Difference d = hardestEdge(board, RenderHelper::render(&board.root, {}, ratio));
        EXPECT_LE(d.amount, atOne.amount) << at(ratio, d);
    }
}

// A small repaint (a tile taking new data) is painted from the background's kept strips and
// the cached shadows; it leaves the picture as the whole paint drew it.
TEST_P(BoardBackdropTest, SmallRepaintsMatchTheWholePaint)
{
    Board board;
    const QRect areas[] = {
        {330, 20, 50, 280},  // the gap between two cards of the first row, with their shadows
        {300, 236, 420, 30}, // under the first row, across strips
        {970, 250, 70, 260}, // right of the last card, to the root's edge
    };
    for (const qreal ratio : ratios) {
        QImage image = RenderHelper::render(&board.root, {}, ratio);
        const QImage whole = image.copy();
        for (const QRect& area : areas)
            board.root.render(&image, area.topLeft(), QRegion(area),
                              QWidget::DrawWindowBackground | QWidget::DrawChildren);
        EXPECT_GT(board.root.cachedStripCount(), 0) << "ratio " << ratio;
        const Difference d = largest(whole, image, [](QPoint) { return true; });
        EXPECT_LE(d.amount, 1) << at(ratio, d);
    }
}

// The background as its paint draws it straight onto the pixels, in the look current now.
QImage drawnThere(QSize size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    BackgroundView::paint(painter, QSizeF(size), Palette::isDark(), ThemeChoice::current());
    return image;
}

// The first paint copies the picture a worker drew meanwhile: it is the background as drawn
// straight onto the pixels, at every ratio and in every theme, and a change of the look before
// that paint draws the new look rather than the picture.
TEST_P(BoardBackdropTest, TheFirstPaintFromAWorkersPictureLooksAsDrawnThere)
{
    const QSize size(1040, 660);
    for (const ThemeChoice theme : {ThemeChoice::slate, ThemeChoice::liquid}) {
        ThemeChoice::setCurrent(theme);
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(at(ratio, {}) + " theme " + theme.rawValue().toStdString());
            BackgroundView view;
            view.resize(size);
            view.setAttribute(Qt::WA_DontShowOnScreen);
            view.show();
            view.prepareFirstPaint(ratio);
            ASSERT_TRUE(view.hasPreparedPaint());
            PendingArt::waitForWorkers();
            const QImage shown = RenderHelper::render(&view, {}, ratio);
            EXPECT_FALSE(view.hasPreparedPaint()); // taken, and let go of
            EXPECT_TRUE(shown == drawnThere(size, ratio));
        }
    }
    ThemeChoice::setCurrent(ThemeChoice::slate);
    const bool dark = GetParam();
    BackgroundView view;
    view.resize(size);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    view.prepareFirstPaint(1);
    PendingArt::waitForWorkers();
    Palette::setDarkProvider([dark] { return !dark; });
    EXPECT_TRUE(RenderHelper::render(&view) == drawnThere(size, 1));
    // A view small enough for its strips prepares nothing.
    BackgroundView small;
    small.resize(300, 200);
    small.prepareFirstPaint(1);
    EXPECT_FALSE(small.hasPreparedPaint());
}

INSTANTIATE_TEST_SUITE_P(Looks, BoardBackdropTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });
