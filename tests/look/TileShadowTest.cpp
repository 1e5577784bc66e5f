#include "look/TileShadow.h"

#include "look/Palette.h"
#include "look/TileView.h"

#include "RenderHelper.h"
#include "TempHome.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr QColor backdrop{200, 204, 210};

// A card painted the way TileView paints its resting card, without the header.
class Card : public QWidget {
public:
    Card(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        QPainterPath card;
        card.addRoundedRect(bounds, TileView::cornerRadius, TileView::cornerRadius);
        painter.fillPath(card, m_fill);
        TileView::paintBorder(painter, bounds,
                              TileView::border(QColor(40, 90, 200), false, false, false, false));
    }

private:
    QColor m_fill;
};

// The look the tiles had with a drop-shadow effect of their own: the reference.
QImage withEffect(QSize card, const QColor& shadow, const QColor& fill)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, backdrop);
    host.setPalette(palette);
    auto* tile = new Card(fill, &host);
    tile->setGeometry(QRect(QPoint(60, 60), card));
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(2 * TileView::shadowRadius);
    effect->setOffset(TileView::shadowOffset);
    effect->setColor(shadow);
    tile->setGraphicsEffect(effect);
    return RenderHelper::render(&host, card + QSize(120, 120));
}

// The same card over a holder that draws the shadow from the cached image.
class Holder : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), backdrop);
        for (QObject* child : children())
            if (auto* card = qobject_cast<QWidget*>(child))
                TileShadow::paint(painter, card->geometry());
        (void)event;
    }
};

QImage withHolder(QSize card, const QColor& fill)
{
    Holder host;
    auto* tile = new Card(fill, &host);
    tile->setGeometry(QRect(QPoint(60, 60), card));
    return RenderHelper::render(&host, card + QSize(120, 120));
}

// The shadow image as it was made before: the card rendered through a scene with the
// drop-shadow effect, which only the main thread may do.
QImage renderedByScene(QSize card, const QColor& shadow, const QColor& fill, qreal ratio)
{
    const int reach = int(2 * TileView::shadowRadius);
    const QSize extentSize = TileShadow::extent(QRect(QPoint(), card)).size();
    QImage result((QSizeF(extentSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QImage source = TileShadow::caster(card, fill, ratio);
    const QSize deviceCard = source.size();
    const int deviceReach = int(std::lround(reach * ratio));
    const int away = deviceCard.height() + 4 * deviceReach;
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(source));
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(2 * TileView::shadowRadius * ratio);
    effect->setOffset(0, away);
    effect->setColor(shadow);
    item->setGraphicsEffect(effect);
    const QRect drawn(-deviceReach, 0, result.width(), away - deviceReach + result.height());
    QImage scratch(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        scene.render(&painter, QRectF(scratch.rect()), QRectF(drawn), Qt::IgnoreAspectRatio);
    }
    {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), scratch,
                          QRect(0, away - deviceReach, result.width(), result.height()));
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

int largestDifference(const QImage& a, const QImage& b, QPoint* where)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue())});
            if (d > worst) {
                worst = d;
                *where = {x, y};
            }
        }
    }
    return worst;
}

class TileShadowTest : public ::testing::Test {
protected:
    void SetUp() override { TileShadow::clearCache(); }
    void TearDown() override
    {
        Palette::setDarkProvider({});
        TileShadow::clearCache();
    }
    TempHome home;
};

} // namespace

// The cached shadow looks as the per-tile effect did, for cards served by the nine-patch
// (wide, tall, just at its minimum) and for small cards that get an image of their own.
TEST_F(TileShadowTest, MatchesTheDropShadowEffectItReplaces)
{
    const int minimum = TileShadow::nineSliceMinimum();
    const QSize sizes[] = {{300, 200}, {900, 420}, {minimum, minimum}, {140, 96}, {60, 60}};
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        const QColor fill = Palette::tileFill();
        for (const QSize size : sizes) {
            const QImage reference = withEffect(size, TileView::shadowColor(dark), fill);
            const QImage drawn = withHolder(size, fill);
            QPoint where;
            const int difference = largestDifference(reference, drawn, &where);
            EXPECT_LE(difference, 3) << (dark ? "dark " : "light ") << size.width() << "x"
                                     << size.height() << " at " << where.x() << "," << where.y();
        }
    }
}

// The shadow image, made from images alone so that a worker can make it, is the one the scene
// with the drop-shadow effect gave, pixel for pixel: for the nine-patch and small cards, at
// whole and fractional ratios, light and dark.
TEST_F(TileShadowTest, RendersAsTheSceneWithTheEffectDid)
{
    const int minimum = TileShadow::nineSliceMinimum();
    const QSize cards[] = {{minimum, minimum}, {97, 95}, {60, 61}, {300, 200}, {1, 1}};
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        const QColor shadow = TileView::shadowColor(dark), fill = Palette::tileFill();
        for (const QSize card : cards) {
            for (const qreal ratio : {1.0, 1.1, 1.25, 1.33, 1.5, 1.75, 2.0}) {
                const QImage made = TileShadow::render(card, shadow, fill, ratio);
                const QImage reference = renderedByScene(card, shadow, fill, ratio);
                EXPECT_EQ(made.devicePixelRatio(), ratio);
                EXPECT_TRUE(made == reference)
                    << (dark ? "dark " : "light ") << card.width() << "x" << card.height()
                    << " at ratio " << ratio;
            }
        }
    }
}

// The shadow falls below and around the card, darker below (it is dropped), and fades out
// within its extent.
TEST_F(TileShadowTest, FallsAroundTheCardWithinItsExtent)
{
    const QSize card(300, 200);
    const QImage image = withHolder(card, Palette::tileFill());
    const auto red = [&](int x, int y) { return image.pixelColor(60 + x, 60 + y).red(); };
    EXPECT_LT(red(150, 200 + 6), backdrop.red() - 1);
    EXPECT_LT(red(150, 200 + 6), red(150, -6));
    EXPECT_LT(red(-4, 100), backdrop.red());
    const QRect extent = TileShadow::extent(QRect(QPoint(60, 60), card));
    EXPECT_EQ(image.pixelColor(150, extent.bottom() + 2).red(), backdrop.red());
    EXPECT_EQ(image.pixelColor(extent.left() - 2, 160).red(), backdrop.red());
}

// One image per look serves every card of normal size; small cards add one each.
TEST_F(TileShadowTest, RendersOncePerLook)
{
    QImage target(1200, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        for (int i = 0; i < 40; ++i)
            TileShadow::paint(painter, QRect(10 + i, 10, 200 + 10 * i, 150 + 5 * i));
    }
    EXPECT_EQ(TileShadow::cachedImageCount(), 2);
    TileShadow::paint(painter, QRect(10, 10, 90, 90));
    TileShadow::paint(painter, QRect(400, 10, 90, 90));
    EXPECT_EQ(TileShadow::cachedImageCount(), 3);
}

// Only shown tiles that cast a shadow and reach into the exposed area get one.
TEST_F(TileShadowTest, PaintsUnderShownTilesThatCastOne)
{
    struct Sample : TileView {
        explicit Sample(QWidget* parent)
            : TileView(WidgetKind::clock, QStringLiteral("Clock"), QStringLiteral("clock.fill"),
                       std::nullopt, Palette::token(PaletteToken::weather), 200, parent)
        {
        }
    };
    QWidget parent;
    parent.resize(1000, 400);
    auto* shown = new Sample(&parent);
    shown->setGeometry(20, 20, 300, 200);
    auto* hidden = new Sample(&parent);
    hidden->setGeometry(360, 20, 300, 200);
    hidden->hide();
    auto* preview = new Sample(&parent);
    preview->setGeometry(700, 20, 280, 200);
    preview->enablePreviewMode();

    const auto shadowed = [&](QRect exposed) {
        QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TileShadow::paintUnderTiles(painter, &parent, exposed);
        painter.end();
        std::string columns;
        for (const int x : {170, 510, 840})
            columns += image.pixelColor(x, 20 + 200 + 6).alpha() > 0 ? '#' : '.';
        return columns;
    };
    EXPECT_EQ(shadowed(parent.rect()), "#..");
    EXPECT_EQ(shadowed(QRect(400, 0, 600, 400)), "...");
}

// At a pixel ratio above 1 the shadow is drawn from an image of as many more pixels, and looks
// as at ratio 1, only sharper: in the same place, as dark, with no patch of the colour under
// the card where the blur fades out and no seam where the nine-patch's pieces meet. Cards of
// the nine-patch and small ones, at whole and fractional ratios, and placed off whole pixels
// at those ratios.
TEST_F(TileShadowTest, LooksTheSameAtEveryPixelRatio)
{
    const QRect cards[] = {{41, 33, 300, 200}, {43, 37, 457, 181}, {41, 33, 97, 95}};
    const auto draw = [](const QRect& card, qreal ratio) {
        const QSize size(card.right() + 60, card.bottom() + 60);
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(backdrop);
        QPainter painter(&image);
        TileShadow::paint(painter, card);
        return image;
    };
    for (const bool dark : {false, true}) {
        Palette::setDarkProvider([dark] { return dark; });
        for (const QRect& card : cards) {
            const QImage reference = draw(card, 1).convertToFormat(QImage::Format_ARGB32);
            for (const qreal ratio : {1.25, 1.5, 2.0}) {
                const QImage image = draw(card, ratio);
                const QImage down =
                    image.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
                QPoint where;
                const int difference = largestDifference(reference, down, &where);
                EXPECT_LE(difference, 3) << (dark ? "dark " : "light ") << card.width() << "x"
                                         << card.height() << " at ratio " << ratio << ": "
                                         << difference << " at " << where.x() << "," << where.y();
            }
        }
    }
}
