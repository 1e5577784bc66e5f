#include "KioskTileHost.h"

#include "look/TileView.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

// Three box blurs of the alpha channel, which come close to a Gaussian of the radius.
void blurAlpha(QImage& image, int radius)
{
    const int w = image.width(), h = image.height();
    const int box = std::max(1, radius / 3);
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int k = 0; k < count; ++k) {
            const auto at = [&](int i) -> uchar& {
                return horizontal ? image.scanLine(k)[i] : image.scanLine(i)[k];
            };
            for (int i = 0; i < length; ++i)
                line[i] = at(i);
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += line[std::clamp(i, 0, length - 1)];
            for (int i = 0; i < length; ++i) {
                at(i) = uchar(sum / (2 * box + 1));
                sum += line[std::min(i + box + 1, length - 1)] - line[std::max(i - box, 0)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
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
        m_image = QImage(int(std::ceil(base.width())) + 2 * pad,
                         int(std::ceil(base.height())) + 2 * pad, QImage::Format_Alpha8);
        m_image.fill(0);
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(pad, pad, base.width(), base.height()), TileView::cornerRadius,
                            TileView::cornerRadius);
        painter.fillPath(card, QColor(0, 0, 0, int(255 * KioskTileHost::shadowOpacity)));
        painter.end();
        blurAlpha(m_image, int(KioskTileHost::shadowRadius));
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
