#include "RadarViews.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"
#include "services/ServiceHosts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor white(double alpha)
{
    return rgb(1, 1, 1, alpha);
}

QFont mono(qreal size, QFont::Weight weight, qreal spacing = 0)
{
    QFont font = Fonts::font(FontDesign::monospaced, size, weight);
    if (spacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

struct Opacities {
    double tint;
    double vignette;
};

Opacities opacities(RadarBrightness brightness)
{
    switch (brightness) {
    case RadarBrightness::dim:
        return {0.18, 0.22};
    case RadarBrightness::balanced:
        return {0.08, 0.10};
    case RadarBrightness::bright:
        break;
    }
    return {0.03, 0.06};
}

// A text's width, measured once: measuring shapes the text each time, and the loop shows the
// same dozen texts again and again.
double advance(const QFontMetricsF& metrics, std::map<QString, double>& known, const QString& text)
{
    const auto it = known.find(text);
    if (it != known.end())
        return it->second;
    if (known.size() > 64)
        known.clear();
    return known[text] = metrics.horizontalAdvance(text);
}

} // namespace

// ---------------------------------------------------------------- map

// The panel's inside, which every loop step repaints. It is opaque, so Qt paints nothing under
// it: not the map's rounded rim, not the card and the board behind the tile.
class RadarFrameArea final : public QWidget {
public:
    explicit RadarFrameArea(RadarMapView* map) : QWidget(map), m_map(map)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.translate(-pos());
        m_map->paintPanel(painter, event->rect().translated(pos()));
    }

private:
    RadarMapView* m_map;
};

// A part of the panel's rim: see-through at the rounded corners and the outermost pixels, so
// the card and the board show through it. A loop step that changes rain on the rim draws the
// part alone, over the pixels kept from behind it, rather than have them painted again.
class RadarRimPart final : public QWidget {
public:
    explicit RadarRimPart(RadarMapView* map) : QWidget(map), m_map(map), m_backdrop(this)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    RadarBackdrop& backdrop() { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        m_backdrop.beginPaint(painter, event->region());
        painter.translate(-pos());
        m_map->paintPanel(painter, event->rect().translated(pos()));
    }

private:
    RadarMapView* m_map;
    RadarBackdrop m_backdrop;
};

RadarMapView::RadarMapView(QWidget* parent)
    : QWidget(parent), m_chipFont(mono(8.5, QFont::DemiBold, 0.5)), m_chipMetrics(m_chipFont)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frameArea = new RadarFrameArea(this);
    for (QWidget*& part : m_rim)
        part = new RadarRimPart(this);
}

void RadarMapView::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height(), i = opaqueInset;
    const QRect inner = rect().adjusted(i, i, -i, -i);
    const bool split = inner.width() > 0 && inner.height() > 0;
    m_frameArea->setGeometry(inner);
    m_frameArea->setVisible(split);
    const QRect rim[] = {
        {0, 0, w, i}, {0, h - i, w, i}, {0, i, i, h - 2 * i}, {w - i, i, i, h - 2 * i}};
    for (std::size_t k = 0; k < m_rim.size(); ++k) {
        m_rim[k]->setGeometry(rim[k]);
        m_rim[k]->setVisible(split);
    }
    // The size is known before the first paint: the layers are drawn meanwhile on a worker.
    prepareLayers();
}

void RadarMapView::updatePanel()
{
    // A new base map or look: its layers are drawn on a worker until the paint comes.
    prepareLayers();
    // The inner part is opaque: an update of this view alone would leave it as it was.
    update();
    m_frameArea->update();
}

std::pair<QColor, QColor> RadarMapView::panelColors(RadarBrightness brightness)
{
    switch (brightness) {
    case RadarBrightness::dim:
        return {rgb(0.06, 0.115, 0.18), rgb(0.022, 0.048, 0.085)};
    case RadarBrightness::balanced:
        return {rgb(0.08, 0.145, 0.22), rgb(0.032, 0.065, 0.11)};
    case RadarBrightness::bright:
        break;
    }
    return {rgb(0.09, 0.16, 0.24), rgb(0.038, 0.075, 0.125)};
}

QRectF RadarMapView::sourceRect(const QSizeF& imageSize, const QSizeF& target, double crop)
{
    const double w = imageSize.width(), h = imageSize.height();
    if (w <= 0 || h <= 0 || target.width() <= 0 || target.height() <= 0)
        return {};
    const double c = std::clamp(crop, 0.2, 1.0);
    const double cw = w * c, ch = h * c;
    double sw = cw;
    double sh = target.height() * cw / target.width();
    if (sh > ch) {
        sw = target.width() * ch / target.height();
        sh = ch;
    }
    return {(w - sw) / 2, (h - sh) / 2, sw, sh};
}

std::vector<double> RadarMapView::ringRadii(double width)
{
    std::vector<double> radii;
    for (double radius : {46.0, 92.0, 138.0})
        if (width * 0.55 > radius)
            radii.push_back(radius);
    return radii;
}

// The loop shows a new frame three times a second: each paint puts the two kept layer pictures
// (the panel's rounded shape and border are in them), the frame's ready picture between them
// and the chips. It scales nothing and clips to nothing but the area updateFrame() marked, so
// every picture goes on with a plain copy and nothing is handed to other threads.
void RadarMapView::paintEvent(QPaintEvent* event)
{
    if (!m_frameArea->isHidden())
        return; // drawn by its parts
    QPainter painter(this);
    paintPanel(painter, event->rect());
}

namespace {

// One expanded frame for all maps: they paint one after another, on this thread.
QImage& frameScratch()
{
    static QImage scratch;
    return scratch;
}

} // namespace

void RadarMapView::paintPanel(QPainter& painter, const QRect& area)
{
    const QRectF b = rect();
    if (b.width() <= 1 || b.height() <= 1)
        return;
    painter.drawPixmap(0, 0, underLayer());
    if (image.isMade() && !image.isDry()) {
        const QRectF frame = frameRect();
        if (image.panel == devicePanel()) {
            // Only the part this paint shows.
            const qreal ratio = devicePixelRatioF();
            const int top = int(std::floor(area.top() * ratio)) - image.offset.y();
            const int bottom = int(std::ceil((area.bottom() + 1) * ratio)) - image.offset.y();
            const int left = int(std::floor(area.left() * ratio)) - image.offset.x();
            const int right = int(std::ceil((area.right() + 1) * ratio)) - image.offset.x();
            const int first = std::max(0, top), from = std::max(0, left);
            const QImage part =
                image.rows(first, bottom - first, frameScratch(), from, std::max(from, right));
            if (!part.isNull())
                painter.drawImage(frame.topLeft() + QPointF(from / ratio, first / ratio), part);
        } else { // made for the size before a resize, until the new pictures arrive: a plain scale
            painter.drawImage(frame, image.rows(0, image.size.height(), frameScratch()));
        }
    }
    painter.drawPixmap(0, 0, overLayer());
    drawChips(painter, b);
}

QPainterPath RadarMapView::panelPath(const QRectF& bounds)
{
    QPainterPath panel;
    panel.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    return panel;
}

QSize RadarMapView::devicePanel() const
{
    const qreal ratio = devicePixelRatioF();
    return {int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))};
}

QRectF RadarMapView::frameRect() const
{
    if (!image.isMade() || image.isDry())
        return {};
    // The picture's pixels map onto the panel as its panel size does onto this one.
    const QSize now = devicePanel();
    const qreal ratio = devicePixelRatioF();
    const double sx = double(now.width()) / image.panel.width();
    const double sy = double(now.height()) / image.panel.height();
    return {image.offset.x() * sx / ratio, image.offset.y() * sy / ratio,
            image.size.width() * sx / ratio, image.size.height() * sy / ratio};
}

QRectF RadarMapView::captionRect(const QString& text) const
{
    return QRectF(10, 10, advance(m_chipMetrics, m_advances, text) + 28,
                  m_chipMetrics.height() + 10)
        .adjusted(-1, -1, 1, 1);
}

void RadarMapView::updateFrame()
{
    const QRectF frame = frameRect();
    const QRectF caption = captionRect(relativeText);
    // Between two pictures made for the panel as it is, only where they differ: frames of a
    // front that stays where it is change little of the map.
    QRectF changed = frame | m_frameShown;
    const QSize panel = devicePanel();
    if (image.isMade() && m_pictureShown.isMade() && image.panel == panel &&
        m_pictureShown.panel == panel) {
        const QRect pixels = RadarFramePicture::difference(m_pictureShown, image);
        const qreal ratio = devicePixelRatioF();
        changed = pixels.isEmpty()
                      ? QRectF()
                      : QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
    }
    // One rectangle: a clip of several would turn each picture's copy into a blend of spans.
    const QRect area = (changed | caption | m_captionShown).toAlignedRect().adjusted(-1, -1, 1, 1);
    m_frameShown = frame;
    m_captionShown = caption;
    m_pictureShown = image;
    if (m_frameArea->isHidden()) {
        update(area);
        return;
    }
    // Each part of the panel the area reaches draws its share alone: the opaque inside as it
    // is, the rim's parts over the pixels kept from behind them.
    const QRect inner = m_frameArea->geometry();
    if (area.intersects(inner))
        m_frameArea->update((area & inner).translated(-inner.topLeft()));
    for (QWidget* part : m_rim) {
        const QRect r = area & part->geometry();
        if (!r.isEmpty())
            static_cast<RadarRimPart*>(part)->backdrop().update(r.translated(-part->pos()));
    }
}

QList<qint64> RadarMapView::panelKey() const
{
    const qreal ratio = devicePixelRatioF();
    return {qint64(std::ceil(width() * ratio)), qint64(std::ceil(height() * ratio)),
            qint64(std::lround(ratio * 100)), qint64(brightness)};
}

namespace {

QFont legendFont()
{
    return mono(7.5, QFont::DemiBold);
}

// The legend's font again from its family and size, as mono() makes it: a font of its own for
// the thread it is drawn on.
QFont legendFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setWeight(QFont::DemiBold);
    font.setPointSizeF(points);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

RadarMapView::LayerLook RadarMapView::layerLook() const
{
    const QFont legend = legendFont();
    return {QSizeF(size()), devicePixelRatioF(), brightness,           baseImage,
            showsRings,     showsLegend,         legend.family(), legend.pointSizeF()};
}

QImage RadarMapView::blankLayer(const LayerLook& look)
{
    const qreal ratio = look.ratio;
    QImage image(QSize(int(std::ceil(look.size.width() * ratio)),
                       int(std::ceil(look.size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// The layers drawn so far, shared by the maps that show the same: the over layer by every map
// of one size, the under layer by the maps of one place. One that no map holds any more goes
// when the next one is drawn.
std::map<QList<qint64>, QPixmap>& sharedLayers()
{
    static std::map<QList<qint64>, QPixmap> layers;
    return layers;
}

// Each caption chip as drawn, by its text and look, for every map.
std::map<QString, QPixmap>& sharedChips()
{
    static std::map<QString, QPixmap> chips;
    return chips;
}

} // namespace

const QPixmap& RadarMapView::layer(Layer& layer, PendingLayer& pending, const QList<qint64>& key,
                                   const std::function<QImage()>& draw)
{
    if (layer.key == key && !layer.pixmap.isNull())
        return layer.pixmap;
    layer = {}; // let go of the old one, so that it can go
    auto& shared = sharedLayers();
    auto it = shared.find(key);
    if (it == shared.end()) {
        std::erase_if(shared, [](const auto& entry) { return entry.second.isDetached(); });
        QImage image = pending.key == key ? pending.art.take() : QImage();
        if (image.isNull())
            image = draw();
        it = shared.emplace(key, QPixmap::fromImage(std::move(image))).first;
    }
    pending = {};
    layer = {it->second, key};
    return layer.pixmap;
}

void RadarMapView::prepareLayers()
{
    if (width() <= 1 || height() <= 1)
        return;
    const auto prepare = [](const Layer& layer, PendingLayer& pending, const QList<qint64>& key,
                            std::function<QImage()> draw) {
        if ((layer.key == key && !layer.pixmap.isNull()) || sharedLayers().count(key) ||
            (pending.key == key && pending.art.isPending()))
            return;
        pending = {PendingArt::start(std::move(draw)), key};
    };
    const LayerLook look = layerLook();
    prepare(m_under, m_underPending, underKey(), [look] { return drawUnderLayer(look); });
    prepare(m_over, m_overPending, overKey(), [look] { return drawOverLayer(look); });
}

QList<qint64> RadarMapView::underKey() const
{
    QList<qint64> key{0};
    key << panelKey() << (baseImage.isNull() ? 0 : baseImage.cacheKey());
    return key;
}

const QPixmap& RadarMapView::underLayer()
{
    return layer(m_under, m_underPending, underKey(),
                 [this] { return drawUnderLayer(layerLook()); });
}

QImage RadarMapView::drawUnderLayer(const LayerLook& look)
{
    const QRectF b(QPointF(), look.size);
    QImage image = blankLayer(look);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(panelPath(b));
    const auto [top, bottom] = panelColors(look.brightness);
    QLinearGradient background(b.topLeft(), b.bottomLeft());
    background.setColorAt(0, top);
    background.setColorAt(1, bottom);
    painter.fillRect(b, background);
    if (!look.baseImage.isNull()) {
        painter.drawImage(b, look.baseImage);
        painter.fillRect(b, rgb(0.015, 0.045, 0.095, opacities(look.brightness).tint));
    }
    QPainterPath grid;
    for (double x = 0; x < b.width(); x += 56) {
        grid.moveTo(x, 0);
        grid.lineTo(x, b.height());
    }
    for (double y = 0; y < b.height(); y += 56) {
        grid.moveTo(0, y);
        grid.lineTo(b.width(), y);
    }
    painter.strokePath(grid, QPen(white(0.04), 1));
    painter.end();
    return image;
}

QList<qint64> RadarMapView::overKey() const
{
    QList<qint64> key{1};
    key << panelKey() << qint64(showsRings) << qint64(showsLegend);
    return key;
}

const QPixmap& RadarMapView::overLayer()
{
    return layer(m_over, m_overPending, overKey(),
                 [this] { return drawOverLayer(layerLook()); });
}

QImage RadarMapView::drawOverLayer(const LayerLook& look)
{
    const QRectF b(QPointF(), look.size);
    QImage image = blankLayer(look);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(panelPath(b));
    QRadialGradient vignette(b.center(), std::hypot(b.width(), b.height()) / 2);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(1, rgb(0, 0, 0, opacities(look.brightness).vignette));
    painter.fillRect(b, vignette);
    if (look.showsRings)
        drawRings(painter, b);
    if (look.showsLegend)
        drawLegend(painter, b, legendFont(look.legendFamily, look.legendPoints));
    painter.setClipping(false);
    painter.strokePath(panelPath(b), QPen(white(0.12), 1));
    painter.end();
    return image;
}

void RadarMapView::drawRings(QPainter& painter, const QRectF& r)
{
    const QPointF c = r.center();
    for (double radius : ringRadii(r.width())) {
        QPen pen(white(radius == 46 ? 0.16 : 0.09), 1);
        pen.setDashPattern({3, 5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, radius, radius);
    }
    const QColor marker = rgb(0.38, 0.72, 1.0);
    painter.setPen(Qt::NoPen);
    QColor halo = marker;
    halo.setAlphaF(0.22f);
    painter.setBrush(halo);
    painter.drawEllipse(c, 8, 8);
    QColor ring = marker;
    ring.setAlphaF(0.95f);
    painter.setPen(QPen(ring, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, 4.5, 4.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(c, 2, 2);
}

QRectF RadarMapView::legendRect(const QSizeF& size)
{
    const QFontMetricsF metrics(legendFont());
    return {12, size.height() - 24, 72, 8 + metrics.height()};
}

void RadarMapView::drawLegend(QPainter& painter, const QRectF& r, const QFont& font)
{
    const double h = r.height();
    const QRectF bar(12, h - 24, 72, 4);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, rgb(0.3, 0.72, 0.95));
    gradient.setColorAt(1 / 3.0, rgb(0.32, 0.82, 0.54));
    gradient.setColorAt(2 / 3.0, rgb(0.95, 0.8, 0.32));
    gradient.setColorAt(1, rgb(0.94, 0.35, 0.3));
    painter.fillRect(bar, gradient);
    painter.setFont(font);
    painter.setPen(white(0.44));
    const QFontMetricsF metrics(font);
    painter.drawText(QPointF(12, h - 16 + metrics.ascent()), QStringLiteral("LIGHT"));
    const QString heavy = QStringLiteral("HEAVY");
    painter.drawText(QPointF(84 - metrics.horizontalAdvance(heavy), h - 16 + metrics.ascent()),
                     heavy);
}

// Each chip is drawn once into a small picture and put from there: the caption changes with
// every frame of the loop, a dozen texts in all.
void RadarMapView::drawChips(QPainter& painter, const QRectF& r)
{
    const QFont& font = m_chipFont;
    const QFontMetricsF& metrics = m_chipMetrics;
    const double th = metrics.height();
    const qreal ratio = devicePixelRatioF();
    const auto chip = [&](const QString& key, const QSizeF& size,
                          const std::function<void(QPainter&, const QRectF&)>& draw) {
        auto& chips = sharedChips();
        const auto it = chips.find(key);
        if (it != chips.end())
            return it->second;
        if (chips.size() > 64)
            chips.clear();
        QPixmap pixmap((size + QSizeF(2, 2)).toSize() * ratio + QSize(1, 1));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        draw(p, QRectF(QPointF(1, 1), size));
        p.end();
        chips[key] = pixmap;
        return pixmap;
    };

    const double leftWidth = advance(metrics, m_advances, relativeText) + 28;
    const QSizeF leftSize(leftWidth, th + 10);
    const QString leftKey = QStringLiteral("L%1|%2|%3")
                                .arg(int(isLatest))
                                .arg(std::lround(ratio * 100))
                                .arg(relativeText);
    painter.drawPixmap(QPointF(9, 9), chip(leftKey, leftSize, [&](QPainter& p, const QRectF& c) {
                           QPainterPath left;
                           left.addRoundedRect(c, c.height() / 2, c.height() / 2);
                           p.fillPath(left, rgb(0, 0, 0, 0.46));
                           p.strokePath(left, QPen(white(0.08), 1));
                           p.setPen(Qt::NoPen);
                           p.setBrush(isLatest ? rgb(0.35, 0.9, 0.62) : rgb(1.0, 0.72, 0.3));
                           p.drawEllipse(QRectF(c.left() + 7, c.top() + (th + 10 - 5) / 2, 5, 5));
                           p.setPen(white(0.8));
                           p.drawText(QPointF(c.left() + 19, c.top() + 5 + metrics.ascent()),
                                      relativeText);
                       }));

    const QString loop = QStringLiteral("2H LOOP");
    const double width = advance(metrics, m_advances, loop) + 16;
    const double x = std::round(r.width() - 10 - width);
    if (x < 10 + leftWidth + 6)
        return; // a narrow map keeps the caption of the frame on show
    const QString rightKey = QStringLiteral("R%1").arg(std::lround(ratio * 100));
    painter.drawPixmap(QPointF(x - 1, 9),
                       chip(rightKey, QSizeF(width, th + 10), [&](QPainter& p, const QRectF& c) {
                           QPainterPath right;
                           right.addRoundedRect(c, c.height() / 2, c.height() / 2);
                           p.fillPath(right, rgb(0, 0, 0, 0.4));
                           p.strokePath(right, QPen(white(0.08), 1));
                           p.setPen(white(0.52));
                           p.drawText(QPointF(c.left() + 8, c.top() + 5 + metrics.ascent()), loop);
                       }));
}

// ---------------------------------------------------------------- timeline

RadarTimelineView::RadarTimelineView(QWidget* parent)
    : QWidget(parent), m_timeFont(Typography::digits(9.5, QFont::Medium)), m_timeMetrics(m_timeFont)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

QRectF RadarTimelineView::playRect() const
{
    return {0, (height() - 24) / 2.0, 24, 24};
}

QRectF RadarTimelineView::trackRect() const
{
    return {36, height() / 2.0 - 1.5, std::max(40.0, width() - 36.0 - 70.0), 3};
}

RadarTimelineView::Shown RadarTimelineView::shownNow() const
{
    return {count, selected, playing, m_hovering, timeText, size()};
}

QRect RadarTimelineView::selectionArea(int from, int to, const QString& fromText) const
{
    const QRectF t = trackRect();
    const auto knobX = [&](int index) {
        const double f = count == 1 ? 1.0 : double(std::clamp(index, 0, count - 1)) / (count - 1);
        return t.left() + f * t.width();
    };
    // The knob (8 round, its stroke and soft edge), the ticks and the progress between.
    const double left = std::min(knobX(from), knobX(to)), right = std::max(knobX(from), knobX(to));
    QRectF area(left - 6, t.center().y() - 6, right - left + 12, 12);
    if (fromText != timeText) {
        const double wide = std::max(advance(m_timeMetrics, m_timeAdvances, fromText),
                                     advance(m_timeMetrics, m_timeAdvances, timeText));
        const double top = height() / 2.0 - m_timeMetrics.height() / 2;
        area |= QRectF(width() - wide - 2, top - 2, wide + 2, m_timeMetrics.height() + 4);
    }
    // One rectangle, so that putting back the card's pixels is one plain copy.
    return area.toAlignedRect() & rect();
}

void RadarTimelineView::updateSelection()
{
    const Shown now = shownNow();
    const Shown before = std::exchange(m_shown, now);
    Shown rest = before;
    rest.selected = now.selected;
    rest.timeText = now.timeText;
    if (!(rest == now)) {
        update(); // more than the selection changed
        return;
    }
    if (before == now || count < 1)
        return; // nothing on show changes
    m_backdrop.update(selectionArea(before.selected, now.selected, before.timeText));
}

void RadarTimelineView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_backdrop.beginPaint(painter, event->region());
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        m_shown = shownNow();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF play = playRect();
    painter.setBrush(m_hovering ? Palette::overlayButtonFillHover() : Palette::overlayButtonFill());
    painter.setPen(QPen(Palette::overlayButtonStroke(), 1));
    painter.drawEllipse(play.adjusted(0.5, 0.5, -0.5, -0.5));
    const QPointF c = play.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::textPrimary());
    if (playing) {
        painter.drawRoundedRect(QRectF(c.x() - 4.5, c.y() - 4.5, 3, 9), 1, 1);
        painter.drawRoundedRect(QRectF(c.x() + 1.5, c.y() - 4.5, 3, 9), 1, 1);
    } else {
        const QPointF triangle[] = {
            {c.x() - 3.5, c.y() - 5}, {c.x() - 3.5, c.y() + 5}, {c.x() + 5, c.y()}};
        painter.drawPolygon(triangle, 3);
    }
    const QRectF t = trackRect();
    painter.setBrush(Palette::track());
    painter.drawRoundedRect(t, 1.5, 1.5);
    if (count < 1)
        return;
    const double f = count == 1 ? 1.0 : double(std::clamp(selected, 0, count - 1)) / (count - 1);
    QColor accent = Palette::weather();
    QColor progress = accent;
    progress.setAlphaF(0.72f);
    painter.setBrush(progress);
    painter.drawRoundedRect(QRectF(t.left(), t.top(), std::max(1.0, t.width() * f), t.height()),
                            1.5, 1.5);
    for (int i = 0; i < count; ++i) {
        const double at = count == 1 ? 1.0 : double(i) / (count - 1);
        const bool current = i == selected;
        const double tall = current ? 7 : 5;
        painter.fillRect(
            QRectF(t.left() + at * t.width() - 0.5, t.center().y() - tall / 2, 1, tall),
            current ? accent : white(0.18));
    }
    painter.setBrush(accent);
    painter.setPen(QPen(white(0.9), 1));
    painter.drawEllipse(QRectF(t.left() + f * t.width() - 4, t.center().y() - 4, 8, 8));
    painter.setFont(m_timeFont);
    painter.setPen(Palette::textSecondary());
    const QFontMetricsF& metrics = m_timeMetrics;
    auto text = m_timeTexts.find(timeText);
    if (text == m_timeTexts.end()) {
        if (m_timeTexts.size() > 64)
            m_timeTexts.clear();
        text = m_timeTexts.emplace(timeText, QStaticText(timeText)).first;
        text->second.setTextFormat(Qt::PlainText);
        text->second.prepare(QTransform(), m_timeFont);
    }
    // Laid out once per text: the loop shows the same dozen times again and again.
    painter.drawStaticText(QPointF(width() - advance(metrics, m_timeAdvances, timeText),
                                   height() / 2.0 - metrics.height() / 2),
                           text->second);
}

void RadarTimelineView::scrub(const QPointF& point)
{
    if (count <= 1)
        return;
    const QRectF t = trackRect();
    const double f = std::clamp((point.x() - t.left()) / t.width(), 0.0, 1.0);
    selected = int(std::lround((count - 1) * f));
    if (onScrub)
        onScrub(selected);
    update();
}

void RadarTimelineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (playRect().adjusted(-3, -3, 3, 3).contains(event->position())) {
        if (onTogglePlay)
            onTogglePlay();
        return;
    }
    scrub(event->position());
}

void RadarTimelineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        scrub(event->position());
}

void RadarTimelineView::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void RadarTimelineView::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

// ---------------------------------------------------------------- attribution

RadarAttributionView::RadarAttributionView(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Weather data by RainViewer · Map drawn by Vantobel from GSHHG "
                              "coastlines"));
    setAccessibleName(QStringLiteral("Weather data by RainViewer, map drawn by Vantobel"));
    setAccessibleDescription(QStringLiteral("Opens the RainViewer web site in your browser"));
    setCursor(Qt::PointingHandCursor);
}

QString RadarAttributionView::text()
{
    return QStringLiteral("RAINVIEWER · VANTOBEL ↗");
}

QUrl RadarAttributionView::providerPage()
{
    return ServiceHosts::url(QStringLiteral("rainViewerSite"),
                             QStringLiteral("https://www.rainviewer.com"), QStringLiteral("/"));
}

namespace {

QFont attributionFont()
{
    QFont font = Typography::body(7.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return font;
}

} // namespace

QSizeF RadarAttributionView::chipSize()
{
    const QFontMetricsF metrics(attributionFont());
    return {std::ceil(metrics.horizontalAdvance(RadarAttributionView::text())) + 16,
            std::max(18.0, std::ceil(metrics.height()) + 4)};
}

// The chip lies over the map, so each loop step whose rain reaches under it draws it again:
// from a picture, one plain copy, rather than a shape and text of its own each time.
void RadarAttributionView::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QList<qint64> key{pixels.width(), pixels.height(), std::lround(ratio * 100),
                            qint64(m_hovering)};
    if (m_pictureKey != key || m_picture.isNull()) {
        QPixmap picture(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = rect();
        QPainterPath chip;
        chip.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        p.fillPath(chip, rgb(0, 0, 0, m_hovering ? 0.58 : 0.42));
        p.strokePath(chip, QPen(white(0.1), 1));
        p.setFont(attributionFont());
        p.setPen(white(m_hovering ? 0.82 : 0.52));
        p.drawText(b, Qt::AlignCenter, text());
        p.end();
        m_picture = picture;
        m_pictureKey = key;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void RadarAttributionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        UrlOpener::open(providerPage());
}

void RadarAttributionView::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void RadarAttributionView::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}
