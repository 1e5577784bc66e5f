#include "KioskBackdropView.h"

#include "look/PaintRatio.h"
#include "look/Palette.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A radial gradient filling an oval, its stops reaching the oval's edge.
void fillOval(QPainter& painter, const QRectF& oval, const QGradientStops& stops)
{
    if (oval.width() <= 0 || oval.height() <= 0)
        return;
    QRadialGradient gradient(QPointF(0, 0), 1);
    gradient.setStops(stops);
    painter.save();
    painter.translate(oval.center());
    painter.scale(oval.width() / 2, oval.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), 1, 1);
    painter.restore();
}

} // namespace

KioskBackdropView::KioskBackdropView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KioskBackdropView::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

KioskBackdropView::Key KioskBackdropView::currentKey(qreal ratio) const
{
    return {size(),
            ratio,
            {m_accent.rgba(), Palette::bgTop().rgba(), Palette::bgBottom().rgba(),
             Palette::kiosk().rgba()}};
}

void KioskBackdropView::paintEvent(QPaintEvent* event)
{
    if (width() <= 2 || height() <= 2)
        return;
    QPainter painter(this);
    // The colours are read at every paint, so a change of theme or appearance draws anew; the
    // ratio is that of the pixels painted on (a render into an image has its own).
    const Key key = currentKey(PaintRatio::of(painter));
    if (m_picture.isNull() || key != m_key)
        drawPicture(key);
    // The source is the target in the picture's pixels as it is, not rounded out to whole
    // ones: at a fractional ratio a rounded source is a little larger than the target, and the
    // part copied is then stretched over it and shifted against the rest of the picture.
    const qreal dpr = m_picture.devicePixelRatio();
    const QRect target = event->rect();
    painter.drawPixmap(
        target, m_picture,
        QRectF(target.x() * dpr, target.y() * dpr, target.width() * dpr, target.height() * dpr));
}

void KioskBackdropView::drawPicture(const Key& key)
{
    ++m_renders;
    m_key = key;
    m_picture = QPixmap((QSizeF(key.size) * key.dpr).toSize());
    m_picture.setDevicePixelRatio(key.dpr);
    // Over the window's black, as the gradients were drawn when painted directly.
    m_picture.fill(Qt::black);
    const qreal w = key.size.width(), h = key.size.height();
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, Palette::bgTop());
    background.setColorAt(1, Palette::bgBottom());
    painter.fillRect(QRectF(0, 0, w, h), background);

    painter.save();
    fillOval(painter, QRectF(w / 2 - 0.46 * w, h / 2 - 0.42 * h, 0.92 * w, 0.84 * h),
             {{0, withAlpha(m_accent, 0.20)},
              {0.5, withAlpha(m_accent, 0.05)},
              {1, withAlpha(m_accent, 0)}});
    // Reaches past the right and bottom edges: the glow sits in the lower right corner.
    const QColor kiosk = Palette::kiosk();
    fillOval(painter, QRectF(w - 0.45 * w, h - 0.45 * h, 0.65 * w, 0.70 * h),
             {{0, withAlpha(kiosk, 0.12)}, {1, withAlpha(kiosk, 0)}});
    painter.restore();

    // The vignette's centre lies a little above the middle.
    const QPointF centre(w / 2, h / 2 - 0.1 * h);
    QRadialGradient vignette(QPointF(0, 0), 1);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, withAlpha(Qt::black, 0.34));
    painter.save();
    painter.translate(centre);
    // As wide and as tall as the farthest corner, so the darkest ring meets the corners.
    const qreal rx = std::max(centre.x(), w - centre.x()) * 1.4142;
    const qreal ry = std::max(centre.y(), h - centre.y()) * 1.4142;
    painter.scale(rx, ry);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vignette);
    painter.drawRect(QRectF(-centre.x() / rx, -centre.y() / ry, w / rx, h / ry));
    painter.restore();
}

KioskProgressView::KioskProgressView(QWidget* parent) : QWidget(parent), m_tint(Palette::kiosk())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KioskProgressView::setProgress(qreal progress)
{
    progress = std::clamp(progress, qreal(0), qreal(1));
    if (progress == m_progress)
        return;
    const QRect span = changedSpan(m_progress, progress);
    m_progress = progress;
    if (!span.isEmpty())
        update(span);
}

QRect KioskProgressView::changedSpan(qreal from, qreal to) const
{
    // Only the columns between the old and the new end of the fill change; a step within one
    // device pixel paints nothing.
    const qreal dpr = devicePixelRatioF();
    const qreal a = width() * std::min(from, to) * dpr;
    const qreal b = width() * std::max(from, to) * dpr;
    if (std::floor(a) == std::floor(b) && std::ceil(a) == std::ceil(b))
        return {};
    const int left = int(std::floor(std::floor(a) / dpr));
    const int right = int(std::ceil(std::ceil(b) / dpr));
    return QRect(left, 0, std::max(right - left, 1), height()) & rect();
}

void KioskProgressView::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void KioskProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(Qt::white, 0.10));
    const qreal filled = width() * std::clamp(m_progress, qreal(0), qreal(1));
    if (filled > 0)
        painter.fillRect(QRectF(0, 0, filled, height()), m_tint);
}
