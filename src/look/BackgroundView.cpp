#include "BackgroundView.h"

#include "look/PaintRatio.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

BackgroundView::BackgroundView(QWidget* parent) : QWidget(parent) {}

qreal BackgroundView::intensity(bool dark, ThemeChoice theme)
{
    if (theme == ThemeChoice::liquid)
        return 1.8;
    return dark ? 1.0 : 0.45;
}

std::vector<BackgroundView::Glow> BackgroundView::glows(const QSizeF& size, bool dark,
                                                        ThemeChoice theme)
{
    const qreal w = size.width(), h = size.height(), m = std::min(w, h);
    const qreal i = intensity(dark, theme);
    // The design places the glows with y growing upward; here y grows downward, so a
    // distance from the top edge (maxY - d) becomes d.
    std::vector<Glow> result = {
        {PaletteToken::weather, 0.18 * i, 0.44 * m, {0.18 * w, 0.1 * h}},
        {PaletteToken::system, 0.14 * i, 0.4 * m, {w - 0.1 * w, 0.22 * h}},
        {PaletteToken::markets, 0.1 * i, 0.42 * m, {w - 0.18 * w, h - 0.1 * h}},
    };
    if (theme == ThemeChoice::liquid) {
        result.push_back({PaletteToken::air, 0.12, 0.36 * m, {0.5 * w, 0.02 * h}});
        result.push_back({PaletteToken::art, 0.1, 0.38 * m, {0.2 * w, h - 0.12 * h}});
    }
    return result;
}

std::pair<QPointF, QPointF> BackgroundView::gradientLine(const QRectF& rect, qreal angleDegrees)
{
    const qreal radians = angleDegrees * std::numbers::pi / 180.0;
    // Direction on screen, where y grows downward.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const QPointF centre = rect.center();
    // Half the extent of the rectangle along the direction, so the line covers every corner.
    const qreal half =
        (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2;
    return {centre - direction * half, centre + direction * half};
}

namespace {

// The tokens the background is drawn in.
constexpr PaletteToken drawnTokens[] = {
    PaletteToken::bgTop,   PaletteToken::bgBottom, PaletteToken::weather, PaletteToken::system,
    PaletteToken::markets, PaletteToken::air,      PaletteToken::art};

} // namespace

BackgroundView::Colors BackgroundView::colors(bool dark, ThemeChoice theme)
{
    Colors colors;
    for (const PaletteToken token : drawnTokens)
        colors.emplace_back(token, Palette::color(token, dark, theme));
    return colors;
}

void BackgroundView::paint(QPainter& painter, const QSizeF& size, bool dark, ThemeChoice theme)
{
    paint(painter, size, dark, theme, colors(dark, theme));
}

void BackgroundView::paint(QPainter& painter, const QSizeF& size, bool dark, ThemeChoice theme,
                           const Colors& colors)
{
    const auto color = [&colors](PaletteToken token) {
        for (const auto& [known, value] : colors)
            if (known == token)
                return value;
        return QColor();
    };
    const QRectF bounds(QPointF(0, 0), size);
    const auto [start, end] = gradientLine(bounds, -55);
    QLinearGradient fill(start, end);
    fill.setColorAt(0, color(PaletteToken::bgTop));
    fill.setColorAt(1, color(PaletteToken::bgBottom));
    painter.fillRect(bounds, fill);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Glow& glow : glows(bounds.size(), dark, theme)) {
        if (!(glow.radius > 0))
            continue;
        QColor inner = color(glow.token);
        QColor outer = inner;
        inner.setAlphaF(float(std::clamp(glow.alpha, 0.0, 1.0)));
        outer.setAlphaF(0);
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, outer);
        painter.setBrush(gradient);
        painter.drawEllipse(glow.centre, glow.radius, glow.radius);
    }
}

BackgroundView::Look BackgroundView::currentLook(qreal ratio) const
{
    Look look;
    look.ratio = ratio;
    look.deviceSize = (QSizeF(size()) * look.ratio).toSize();
    look.dark = Palette::isDark();
    const ThemeChoice theme = ThemeChoice::current();
    look.theme = int(ThemeChoice::Case(theme));
    for (const PaletteToken token : drawnTokens)
        look.colors.push_back(Palette::color(token, look.dark, theme).rgba());
    return look;
}

const QPixmap& BackgroundView::strip(QPoint index)
{
    const auto found = std::find_if(m_strips.begin(), m_strips.end(),
                                    [index](const auto& entry) { return entry.first == index; });
    if (found != m_strips.end()) {
        std::rotate(found, found + 1, m_strips.end());
        return m_strips.back().second;
    }
    if (int(m_strips.size()) >= stripLimit)
        m_strips.erase(m_strips.begin());
    const QPoint origin(index.x() * stripSize.width(), index.y() * stripSize.height());
    const QRect area = QRect(origin, stripSize).intersected(QRect(QPoint(), m_look.deviceSize));
    QImage image(area.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.translate(-origin);
        painter.scale(m_look.ratio, m_look.ratio);
        paint(painter, QSizeF(size()), m_look.dark, ThemeChoice::current());
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(m_look.ratio);
    m_strips.emplace_back(index, std::move(pixmap));
    return m_strips.back().second;
}

void BackgroundView::prepareFirstPaint(qreal ratio)
{
    if (m_painted)
        return;
    Look look = currentLook(ratio);
    const QSize device = look.deviceSize;
    const QSize strips((device.width() + stripSize.width() - 1) / stripSize.width(),
                       (device.height() + stripSize.height() - 1) / stripSize.height());
    if (strips.width() * strips.height() <= stripLimit) {
        m_prepared.drop();
        return;
    }
    if (m_prepared.isPending() && look == m_preparedLook)
        return;
    m_preparedLook = std::move(look);
    // The colours are resolved here: the palette is the main thread's.
    const bool dark = m_preparedLook.dark;
    const ThemeChoice theme = ThemeChoice::current();
    m_prepared = PendingArt::start(
        [device, ratio, size = QSizeF(size()), dark, theme, colors = colors(dark, theme)] {
            QImage image(device, QImage::Format_RGB32);
            {
                QPainter painter(&image);
                painter.scale(ratio, ratio);
                paint(painter, size, dark, theme, colors);
            }
            image.setDevicePixelRatio(ratio);
            return image;
        });
}

void BackgroundView::resizeEvent(QResizeEvent*)
{
    if (m_painted)
        return;
    prepareFirstPaint(devicePixelRatioF());
}

void BackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_painted = true;
    // The strips are kept at the ratio of the pixels painted on: a render into an image (a
    // grab, a drag picture) has its own, which the widget's ratio does not tell.
    if (Look look = currentLook(PaintRatio::of(painter)); !(look == m_look)) {
        m_look = std::move(look);
        m_strips.clear();
    }
    if (m_look.deviceSize.isEmpty()) {
        m_prepared.drop();
        return;
    }
    const qreal ratio = m_look.ratio;
    const QRect device(QPoint(), m_look.deviceSize);
    const auto stripsUnder = [&](const QRect& exposed) {
        const QRect wanted =
            QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio)
                .toAlignedRect()
                .intersected(device);
        if (wanted.isEmpty())
            return QRect();
        return QRect(
            QPoint(wanted.left() / stripSize.width(), wanted.top() / stripSize.height()),
            QPoint(wanted.right() / stripSize.width(), wanted.bottom() / stripSize.height()));
    };
    // A paint of most of the window (the first, a resize) is drawn at once, with Qt's threads:
    // keeping it would take more strips than are kept.
    int needed = 0;
    for (const QRect& exposed : event->region()) {
        const QRect strips = stripsUnder(exposed);
        needed += strips.width() * strips.height();
    }
    if (needed > stripLimit) {
        // The first paint's picture, drawn meanwhile on a worker, if it is of this look.
        const bool prepared = m_prepared.isPending() && m_preparedLook == m_look;
        if (QImage image = prepared ? m_prepared.take() : QImage(); !image.isNull()) {
            // One rectangle at a time: a copy clipped to a rectangle goes straight across.
            for (const QRect& exposed : event->region()) {
                painter.setClipRect(exposed);
                painter.drawImage(QPointF(0, 0), image);
            }
            PendingArt::release(std::move(image));
            return;
        }
        m_prepared.drop();
        paint(painter, QSizeF(size()), m_look.dark, ThemeChoice::current());
        return;
    }
    m_prepared.drop();
    // One rectangle at a time, so that each copy is clipped to a rectangle: Qt copies pixels
    // straight across for those.
    for (const QRect& exposed : event->region()) {
        const QRect strips = stripsUnder(exposed);
        if (strips.isEmpty())
            continue;
        painter.setClipRect(exposed);
        for (int row = strips.top(); row <= strips.bottom(); ++row) {
            for (int column = strips.left(); column <= strips.right(); ++column) {
                const QPoint origin(column * stripSize.width(), row * stripSize.height());
                painter.drawPixmap(QPointF(origin) / ratio, strip({column, row}));
            }
        }
    }
}

void BackgroundView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
