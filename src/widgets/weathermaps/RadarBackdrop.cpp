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

bool RadarBackdrop::samePlace() const
{
    if (m_pixels.isNull())
        return false;
    QWidget* window = m_view->window();
    const QBackingStore* store = window->backingStore();
    const qreal ratio = m_view->devicePixelRatioF();
    return store && store->size() == m_bufferSize && m_view->mapTo(window, QPoint()) == m_offset &&
           wholePixels(QRectF(QPointF(m_offset) * ratio, QSizeF(m_view->size()) * ratio)) ==
               m_place;
}

bool RadarBackdrop::holds(const QRect& area) const
{
    return samePlace() && (QRegion(area) & m_view->visibleRegion()).subtracted(m_fresh).isEmpty();
}

void RadarBackdrop::update(const QRect& area)
{
    if (area.isEmpty())
        return;
    if (holds(area)) {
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
        const bool same = m_bufferBits == buffer->constBits() && samePlace() &&
                          deviceRect(painter) == m_place && region.subtracted(m_fresh).isEmpty();
        if (!same || !marked.contains(region.boundingRect())) {
            // More than the marked part is painted, or the view moved: what lies behind may
            // have changed with it. Drawn again the ordinary way.
            m_fresh = QRegion();
            m_view->update();
        }
        return;
    }
    if (!buffer) {
        // A render elsewhere reads nothing; a window whose buffer is no image never can.
        QBackingStore* store = m_view->window()->backingStore();
        if (!store || !dynamic_cast<QImage*>(store->paintDevice())) {
            m_fresh = QRegion();
            m_unreadable = true;
        }
        return;
    }
    read(*buffer, deviceRect(painter), region);
}

void RadarBackdrop::read(const QImage& buffer, const QRect& place, const QRegion& region)
{
    const qreal ratio = m_view->devicePixelRatioF();
    const int scale = int(std::lround(ratio));
    if (place.isEmpty() || std::abs(ratio - scale) > 1e-6) {
        // Not on whole device pixels: drawn the ordinary way always.
        m_fresh = QRegion();
        m_unreadable = true;
        return;
    }
    m_unreadable = false;
    const QSize storeSize = m_view->window()->backingStore()->size();
    const QPoint offset = m_view->mapTo(m_view->window(), QPoint());
    if (m_place != place || m_offset != offset || m_bufferBits != buffer.constBits() ||
        m_bufferSize != storeSize || m_pixels.size() != place.size() ||
        m_pixels.format() != buffer.format()) {
        m_pixels = QImage(place.size(), buffer.format());
        m_pixels.fill(0);
        m_pixels.setDevicePixelRatio(ratio);
        m_fresh = QRegion();
        m_place = place;
        m_offset = offset;
        m_bufferBits = buffer.constBits();
        m_bufferSize = storeSize;
    }
    // The views behind have just drawn what this paint covers (all of it inside the buffer,
    // where the window's edge cuts through the view).
    const int bytes = buffer.depth() / 8;
    const QRect inBuffer = buffer.rect().translated(-place.topLeft()) & m_pixels.rect();
    for (const QRect& r : region) {
        const QRect d = QRect(r.topLeft() * scale, r.size() * scale) & inBuffer;
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::memcpy(m_pixels.scanLine(y) + std::size_t(d.left()) * std::size_t(bytes),
                        buffer.constScanLine(place.top() + y) +
                            std::size_t(place.left() + d.left()) * std::size_t(bytes),
                        std::size_t(d.width()) * std::size_t(bytes));
    }
    m_fresh += region & QRect(inBuffer.topLeft() / scale, inBuffer.size() / scale);
}
