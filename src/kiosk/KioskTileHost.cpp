#include "KioskTileHost.h"

#include "look/TileView.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three box blurs of the alpha channel, which come close to a Gaussian of the radius.
void blurAlpha(QImage& image, int radius)
{
    const int w = image.width(), h = image.height();
    const int box = std::max(1, radius / 3);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        // Along a row the next value is the next byte, down a column the next line.
        const qsizetype along = horizontal ? 1 : stride;
        for (int k = 0; k < count; ++k) {
            uchar* first = horizontal ? bits + k * stride : bits + k;
            for (int i = 0; i < length; ++i)
                line[i] = first[i * along];
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += line[std::clamp(i, 0, length - 1)];
            for (int i = 0; i < length; ++i) {
                first[i * along] = uchar(sum / (2 * box + 1));
                sum += line[std::min(i + box + 1, length - 1)] - line[std::max(i - box, 0)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

// The blurred card of a tile's base size. The playlist's panels come round again every cycle
// and a data change builds the panel's host anew: the few sizes are kept, not blurred again.
int blurredShadows = 0;

QImage shadowImage(QSizeF base)
{
    const QSizeF key = base;
    static std::vector<std::pair<QSizeF, QImage>> kept;
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const auto& entry) { return entry.first == key; });
    if (found != kept.end())
        return found->second;

    const int pad = int(KioskTileHost::shadowRadius) + 4;
    ++blurredShadows;
    QImage image(int(std::ceil(base.width())) + 2 * pad, int(std::ceil(base.height())) + 2 * pad,
                 QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(pad, pad, base.width(), base.height()), TileView::cornerRadius,
                        TileView::cornerRadius);
    painter.fillPath(card, QColor(0, 0, 0, int(255 * KioskTileHost::shadowOpacity)));
    painter.end();
    blurAlpha(image, int(KioskTileHost::shadowRadius));
    constexpr size_t keep = 8; // about half a megabyte each
    if (kept.size() >= keep)
        kept.erase(kept.begin());
    kept.emplace_back(key, image);
    return image;
}

// The blurred card behind the tile, drawn once per host in the tile's own units.
class ShadowItem : public QGraphicsItem {
public:
    ShadowItem(QSizeF base, QGraphicsItem* parent) : QGraphicsItem(parent)
    {
        setFlag(ItemStacksBehindParent);
        // Scaled smoothly once for the scale on show, not at every repaint of the stage.
        setCacheMode(DeviceCoordinateCache);
        const int pad = int(KioskTileHost::shadowRadius) + 4;
        m_origin = QPointF(-pad, -pad + KioskTileHost::shadowDrop);
        m_image = shadowImage(base);
    }

    QRectF boundingRect() const override { return QRectF(m_origin, m_image.size()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(m_origin, m_image);
    }

private:
    QPointF m_origin;
    QImage m_image;
};

} // namespace

KioskTileHost::KioskTileHost(TileView* tile, QSizeF baseSize, qreal scale)
    : m_tile(tile), m_baseSize(baseSize), m_scale(scale)
{
    // Drawn as a card on the backdrop: no window background around its rounded corners.
    tile->setAttribute(Qt::WA_TranslucentBackground);
    tile->setAttribute(Qt::WA_NoSystemBackground);
    tile->setAutoFillBackground(false);
    setWidget(tile);
    // The tile is drawn at its scale into a picture that the stage copies: a slide moves the
    // picture, the bar or the capsule repainting over the stage leaves it, and only the parts
    // the tile itself repaints (new data, its clock) are drawn again.
    setCacheMode(DeviceCoordinateCache);
    tile->setFixedSize(baseSize.toSize());
    setGeometry(QRectF(QPointF(0, 0), baseSize));
    new ShadowItem(baseSize, this);
    setFrame(QRectF(QPointF(0, 0), baseSize * scale));
}

int KioskTileHost::shadowsDrawn()
{
    return blurredShadows;
}

TileView* KioskTileHost::tile() const
{
    return m_tile;
}

void KioskTileHost::setFrame(const QRectF& frame)
{
    m_frame = frame;
    setPos(frame.topLeft());
    const qreal sx = m_baseSize.width() > 0 ? frame.width() / m_baseSize.width() : 1;
    const qreal sy = m_baseSize.height() > 0 ? frame.height() / m_baseSize.height() : 1;
    setScale(sx);
    // Only a zoom transition stretches one way more than the other.
    const qreal stretch = sx > 0 ? sy / sx : 1;
    setTransform(std::abs(stretch - 1) < 1e-6 ? QTransform() : QTransform::fromScale(1, stretch));
}
