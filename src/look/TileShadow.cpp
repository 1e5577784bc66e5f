#include "TileShadow.h"

#include "look/PaintRatio.h"
#include "look/Palette.h"
#include "look/PendingArt.h"
#include "look/TileView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <map>
#include <tuple>

// QtWidgets' blur of an image, the one its drop-shadow effect draws with. The library exports
// it for its other modules, though no public header declares it.
void qt_blurImage(QPainter* painter, QImage& blurImage, qreal radius, bool quality,
                  bool alphaOnly, int transposed = 0);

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

// Nine-patches started on a worker and not yet taken.
std::map<Key, PendingArt>& pending()
{
    static std::map<Key, PendingArt> started;
    return started;
}

Key keyOf(QSize card, const QColor& shadow, const QColor& fill, qreal ratio, bool ninePatch)
{
    return {shadow.rgba(), fill.alpha(), int(std::lround(ratio * 100)),
            ninePatch ? 0 : card.width(), ninePatch ? 0 : card.height()};
}

// Looks change rarely and small cards are few; the limit only keeps a pathological run of
// sizes from growing the cache for ever.
constexpr std::size_t cacheLimit = 64;

const QPixmap& cachedImage(QSize card, const QColor& shadow, const QColor& fill, qreal ratio,
                           bool ninePatch)
{
    const Key key = keyOf(card, shadow, fill, ratio, ninePatch);
    auto& images = cache();
    if (const auto found = images.find(key); found != images.end())
        return found->second;
    if (images.size() >= cacheLimit)
        images.clear();
    QImage image;
    if (const auto started = pending().find(key); started != pending().end())
        image = started->second.take();
    // One started for another ratio than the one painted at would never be taken.
    if (ninePatch)
        pending().clear();
    if (image.isNull()) {
        const QSize size = ninePatch ? QSize(patchCard, patchCard) : card;
        image = TileShadow::render(size, shadow, fill, ratio);
    }
    return images.emplace(key, QPixmap::fromImage(std::move(image))).first->second;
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

QImage TileShadow::caster(QSize card, const QColor& fill, qreal ratio)
{
    // The card's fill and its resting border, as TileView paints them, in device pixels.
    QImage source((QSizeF(card) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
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
    return source;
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

    const QImage source = caster(card, fill, ratio);
    const QSize deviceCard = source.size();

    // The blur is the drop-shadow effect's own, with the images it makes, so that the look
    // stays what it was; done here on images alone, so that it can run on any thread. The
    // effect pads the card, as a scene draws it at (deviceReach, 0), to its bounds in device
    // pixels: the card and the card moved down by `away` and grown by the blur radius. It
    // paints that padded picture moved by `away` into one of the same size, blurs its alpha,
    // colours it and puts it at the padding's corner; the card over its own shadow stays away
    // from the part kept.
    const int deviceReach = int(std::lround(reach * ratio));
    const int away = deviceCard.height() + 4 * deviceReach;
    const qreal blurRadius = 2 * TileView::shadowRadius * ratio;
    const QRectF placed(QPointF(deviceReach, 0), QSizeF(deviceCard));
    const QRect padded =
        placed.united(placed.translated(0, away).adjusted(-blurRadius, -blurRadius, blurRadius,
                                                          blurRadius))
            .toAlignedRect();
    QImage moved(padded.size(), QImage::Format_ARGB32_Premultiplied);
    moved.fill(Qt::transparent);
    {
        QPainter painter(&moved);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(deviceReach - padded.left(), away - padded.top()), source);
    }
    QImage blurred(moved.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        qt_blurImage(&painter, moved, blurRadius, false, true);
    }
    {
        QPainter painter(&blurred);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(blurred.rect(), shadow);
    }
    {
        // Pixel for pixel: the result has no ratio yet, so the painter does not scale. It
        // starts deviceReach left of and above the moved card.
        const QRect kept =
            QRect(0, away - deviceReach, result.width(), result.height()).translated(
                -padded.topLeft());
        const QRect from = kept & blurred.rect();
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(from.topLeft() - kept.topLeft(), blurred, from);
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

void TileShadow::prepare(qreal pixelRatio)
{
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1;
    // The colours are the main thread's to resolve.
    const QColor shadow = TileView::shadowColor(Palette::isDark());
    const QColor fill = Palette::tileFill();
    const Key key = keyOf({}, shadow, fill, ratio, true);
    if (cache().count(key) || pending().count(key))
        return;
    // Only the look about to be painted: one started for an earlier look would never be taken.
    pending().clear();
    pending().emplace(key, PendingArt::start([shadow, fill, ratio] {
        return render(QSize(patchCard, patchCard), shadow, fill, ratio);
    }));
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
    pending().clear();
}
