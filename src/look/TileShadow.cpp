#include "TileShadow.h"

#include "look/PaintRatio.h"
#include "look/Palette.h"
#include "look/TileView.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <map>
#include <tuple>

namespace {

// The drop-shadow effect's blur radius is twice a layer shadow's radius; the shadow reaches
// that far past the card.
constexpr int reach = int(2 * TileView::shadowRadius);
constexpr int drop = int(TileView::shadowOffset.y());
// The corner's curve and the blur around it: the part of each side that the nine-patch keeps
// as it is. Beyond it the shadow is the same all along a side.
constexpr int cornerBand = int(TileView::cornerRadius) + reach;
constexpr int patchCard = 128; // a card size with a straight run between the corner bands
constexpr int patchMargin = reach + cornerBand; // from the image's edge
static_assert(patchCard > 2 * cornerBand);

// Shadow colour, fill alpha, pixel ratio in hundredths, card width and height (0 for the
// nine-patch).
using Key = std::tuple<QRgb, int, int, int, int>;

std::map<Key, QPixmap>& cache()
{
    static std::map<Key, QPixmap> images;
    return images;
}

// Looks change rarely and small cards are few; the limit only keeps a pathological run of
// sizes from growing the cache for ever.
constexpr std::size_t cacheLimit = 64;

const QPixmap& cachedImage(QSize card, const QColor& shadow, const QColor& fill, qreal ratio,
                           bool ninePatch)
{
    const Key key{shadow.rgba(), fill.alpha(), int(std::lround(ratio * 100)),
                  ninePatch ? 0 : card.width(), ninePatch ? 0 : card.height()};
    auto& images = cache();
    if (const auto found = images.find(key); found != images.end())
        return found->second;
    if (images.size() >= cacheLimit)
        images.clear();
    const QSize size = ninePatch ? QSize(patchCard, patchCard) : card;
    return images.emplace(key, QPixmap::fromImage(TileShadow::render(size, shadow, fill, ratio)))
        .first->second;
}

// Draws a nine-patch image stretched over `target`, its corners at their own size. The
// pieces' edges are put on device pixels, the same for the two pieces that share one: at a
// fractional ratio a logical edge falls between device pixels, and pieces drawn there leave a
// row of unpainted pixels between them or paint one twice.
void drawNinePatch(QPainter& painter, const QRect& target, const QPixmap& image, int margin)
{
    const qreal ratio = image.devicePixelRatio();
    const int sourceMargin = int(std::lround(margin * ratio));
    const int xs[] = {0, sourceMargin, image.width() - sourceMargin, image.width()};
    const int ys[] = {0, sourceMargin, image.height() - sourceMargin, image.height()};
    const int xt[] = {target.left(), target.left() + margin, target.right() + 1 - margin,
                      target.right() + 1};
    const int yt[] = {target.top(), target.top() + margin, target.bottom() + 1 - margin,
                      target.bottom() + 1};
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(target);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect piece(QPoint(xt[column], yt[row]),
                              QPoint(xt[column + 1] - 1, yt[row + 1] - 1));
            if (piece.isEmpty() || !QRectF(piece).intersects(clip))
                continue;
            const QRectF source(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            painter.drawPixmap(PaintRatio::aligned(painter, QRectF(piece)), image, source);
        }
    }
}

} // namespace

QRect TileShadow::extent(const QRect& card)
{
    return card.adjusted(-reach, drop - reach, reach, drop + reach);
}

QImage TileShadow::render(QSize card, const QColor& shadow, const QColor& fill, qreal pixelRatio)
{
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1;
    const QSize extentSize = extent(QRect(QPoint(), card)).size();
    // Filled in device pixels; its ratio is set once it is drawn.
    QImage result((QSizeF(extentSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (card.isEmpty()) {
        result.setDevicePixelRatio(ratio);
        return result;
    }

    // What casts the shadow: the card's fill and its resting border, as TileView paints them.
    const QSize deviceCard = (QSizeF(card) * ratio).toSize();
    QImage source(deviceCard, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter painter(&source);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        const QRectF bounds(0, 0, card.width(), card.height());
        const qreal radius = TileView::cornerRadius;
        QPainterPath path;
        path.addRoundedRect(bounds, radius, radius);
        painter.fillPath(path, QColor(0, 0, 0, fill.alpha()));
        TileView::paintBorder(painter, bounds,
                              TileView::border(QColor(Qt::black), false, false, false, false));
    }

    // The blur is the drop-shadow effect's own, so that the look stays what it was. The
    // effect paints the card over its shadow; moved far enough away, the shadow is taken
    // alone. The scene finds the item by its own bounds, so the card is in the area drawn.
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
        // Pixel for pixel: the result has no ratio yet, so the painter does not scale.
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), scratch,
                          QRect(0, away - deviceReach, result.width(), result.height()));
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

void TileShadow::paint(QPainter& painter, const QRect& card)
{
    if (card.isEmpty())
        return;
    const QColor shadow = TileView::shadowColor(Palette::isDark());
    const QColor fill = Palette::tileFill();
    // The ratio of the pixels painted on, which is not the widget's when it is rendered into
    // an image of its own ratio.
    const qreal ratio = PaintRatio::of(painter);
    const QRect target = extent(card);
    if (card.width() >= patchCard && card.height() >= patchCard) {
        drawNinePatch(painter, target, cachedImage(card.size(), shadow, fill, ratio, true),
                      patchMargin);
        return;
    }
    const QPixmap& image = cachedImage(card.size(), shadow, fill, ratio, false);
    // At its own pixels, from the device pixel nearest to the extent's corner.
    const QRectF at =
        PaintRatio::aligned(painter, QRectF(target.topLeft(), image.deviceIndependentSize()));
    painter.drawPixmap(at, image, QRectF(image.rect()));
}

void TileShadow::paintUnderTiles(QPainter& painter, const QWidget* parent, const QRect& exposed)
{
    for (QObject* child : parent->children()) {
        auto* tile = qobject_cast<TileView*>(child);
        if (!tile || tile->isHidden() || !tile->hasShadow())
            continue;
        const QRect card = tile->geometry();
        if (extent(card).intersects(exposed))
            paint(painter, card);
    }
}

int TileShadow::nineSliceMinimum()
{
    return patchCard;
}

int TileShadow::cachedImageCount()
{
    return int(cache().size());
}

void TileShadow::clearCache()
{
    cache().clear();
}
