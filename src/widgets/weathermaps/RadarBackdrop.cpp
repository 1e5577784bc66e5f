#include "RadarBackdrop.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace {

// The view's rectangle in device pixels at a whole-pixel place, or an empty one.
QRect wholePixels(const QRectF& r)
{
    const QRect whole(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                      int(std::lround(r.height())));
    const auto near = [](double a, int b) { return std::abs(a - b) < 1e-3; };
    if (!near(r.x(), whole.x()) || !near(r.y(), whole.y()) || !near(r.width(), whole.width()) ||
        !near(r.height(), whole.height()))
        return {};
    return whole;
}

} // namespace

QImage* RadarBackdrop::windowBuffer(QPainter& painter) const
{
    QBackingStore* store = m_view->window()->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    if (!store || !engine)
        return nullptr;
    auto* buffer = dynamic_cast<QImage*>(engine->paintDevice());
    if (!buffer || buffer != store->paintDevice() || buffer->depth() < 8)
        return nullptr;
    return buffer;
}

QRect RadarBackdrop::deviceRect(const QPainter& painter) const
{
    const QTransform& t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != t.m22())
        return {};
    const QRect place = wholePixels(t.mapRect(QRectF(QPointF(), QSizeF(m_view->size()))));
    // The painter's place agrees with the view's place in its window.
    const qreal ratio = m_view->devicePixelRatioF();
    const QRect expected =
        wholePixels(QRectF(QPointF(m_view->mapTo(m_view->window(), QPoint())) * ratio,
                           QSizeF(m_view->size()) * ratio));
    return place == expected ? place : QRect();
}

bool RadarBackdrop::holds() const
{
    if (!m_valid)
        return false;
    QWidget* window = m_view->window();
    const QBackingStore* store = window->backingStore();
    const qreal ratio = m_view->devicePixelRatioF();
    return store && store->size() == m_bufferSize && m_view->mapTo(window, QPoint()) == m_offset &&
           wholePixels(QRectF(QPointF(m_offset) * ratio, QSizeF(m_view->size()) * ratio)) ==
               m_place;
}

void RadarBackdrop::update(const QRect& area)
{
    if (area.isEmpty())
        return;
    if (holds()) {
        m_marked |= area;
        m_view->setAttribute(Qt::WA_OpaquePaintEvent);
        m_view->update(area);
        return;
    }
    // Drawn whole the ordinary way, which reads the backdrop.
    m_view->update(m_unreadable ? area : m_view->rect());
}

void RadarBackdrop::beginPaint(QPainter& painter, const QRegion& region)
{
    QImage* buffer = windowBuffer(painter);
    if (m_view->testAttribute(Qt::WA_OpaquePaintEvent)) {
        painter.drawImage(QPointF(), m_pixels);
        if (!buffer)
            return; // a render elsewhere: the window's own paint is still to come
        m_view->setAttribute(Qt::WA_OpaquePaintEvent, false);
        const QRect marked = std::exchange(m_marked, QRect());
        const bool same = m_bufferBits == buffer->constBits() &&
                          m_bufferSize == m_view->window()->backingStore()->size() &&
                          deviceRect(painter) == m_place;
        if (!same || !marked.contains(region.boundingRect())) {
            // More than the marked part is painted, or the view moved: what lies behind may
            // have changed with it. Drawn again the ordinary way.
            m_valid = false;
            m_view->update();
        }
        return;
    }
    if (!buffer) {
        // A render elsewhere reads nothing; a window whose buffer is no image never can.
        QBackingStore* store = m_view->window()->backingStore();
        if (!store || !dynamic_cast<QImage*>(store->paintDevice())) {
            m_valid = false;
            m_unreadable = true;
        }
        return;
    }
    read(*buffer, deviceRect(painter), region);
}

void RadarBackdrop::read(const QImage& buffer, const QRect& place, const QRegion& region)
{
    if (place.isEmpty() || !buffer.rect().contains(place)) {
        m_valid = false;
        m_unreadable = true;
        return;
    }
    m_unreadable = false;
    const QSize storeSize = m_view->window()->backingStore()->size();
    const QPoint offset = m_view->mapTo(m_view->window(), QPoint());
    const qreal ratio = m_view->devicePixelRatioF();
    if (QRegion(m_view->rect()).subtracted(region).isEmpty()) {
        // Painted whole: the views behind have just drawn all of it.
        m_pixels = buffer.copy(place);
        m_pixels.setDevicePixelRatio(ratio);
        m_place = place;
        m_offset = offset;
        m_bufferBits = buffer.constBits();
        m_bufferSize = storeSize;
        m_valid = true;
        return;
    }
    if (!m_valid || m_place != place || m_offset != offset || m_bufferBits != buffer.constBits() ||
        m_bufferSize != storeSize) {
        m_valid = false;
        return;
    }
    // Painted in part: that part is fresh, where it lies on whole device pixels.
    const int scale = int(std::lround(ratio));
    if (std::abs(ratio - scale) > 1e-6) {
        m_valid = false;
        return;
    }
    const int bytes = buffer.depth() / 8;
    for (const QRect& r : region) {
        const QRect d = QRect(r.topLeft() * scale, r.size() * scale) & m_pixels.rect();
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::memcpy(m_pixels.scanLine(y) + std::size_t(d.left()) * std::size_t(bytes),
                        buffer.constScanLine(place.top() + y) +
                            std::size_t(place.left() + d.left()) * std::size_t(bytes),
                        std::size_t(d.width()) * std::size_t(bytes));
    }
}
