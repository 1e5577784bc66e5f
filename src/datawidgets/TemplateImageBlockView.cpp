/*
 * Decodes one picture, works out where it goes in a rounded card, and paints it with an optional
 * caption band, hover tint and border. The constructor settles what stays fixed: the decoded
 * picture, the accessible label, and whether the card takes mouse input at all. Painting then
 * reads that state and asks for the blurred backdrop only when the fit is "contain", so the blur
 * is paid for once, in the first paint that needs it. A click and the accessibility press both end
 * in the same link opener.
 */
#include "TemplateImageBlockView.h"

#include "look/Fonts.h"
#include "look/HoverButton.h"
#include "look/Symbols.h"
#include "look/TileInteractive.h"
#include "look/UrlOpener.h"
#include "tiles/PaintedText.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal blurRadius = 28;

// One pass of a box blur along rows (or columns), with the edge pixels extended outward.
QImage boxBlur(const QImage& source, int radius, bool horizontal)
{
    // The source must have at least one pixel, since the clamp in at() needs length - 1 to be 0 or
    // more; blurred() sees to that with its minimum size of 1 by 1.
    QImage out(source.size(), QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) {
            i = std::clamp(i, 0, length - 1);
            return horizontal ? source.pixel(i, line) : source.pixel(line, i);
        };
        // The sums start as the window centred on pixel 0 and then slide, so the cost per pixel
        // does not grow with the radius. With radius 2 the window is 5 wide, and at pixel 0 the
        // clamp counts the edge pixel three times (for -2, -1 and 0), then pixels 1 and 2.
        int r = 0, g = 0, b = 0;
        for (int i = -radius; i <= radius; ++i) {
            const QRgb p = at(i);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            const QRgb value = qRgb(r / window, g / window, b / window);
            if (horizontal)
                out.setPixel(i, line, value);
            else
                out.setPixel(line, i, value);
            // Moves the window from i to i + 1. This has to follow the write, because the sums
            // still belong to pixel i there. With radius 2 and i = 4, pixel 2 leaves and pixel 7
            // enters.
            const QRgb leaving = at(i - radius);
            const QRgb entering = at(i + radius + 1);
            r += qRed(entering) - qRed(leaving);
            g += qGreen(entering) - qGreen(leaving);
            b += qBlue(entering) - qBlue(leaving);
        }
    }
    return out;
}

// A Gaussian-like blur of radius 28: three box passes on a copy shrunk eightfold, which keeps
// the work small whatever the picture's size.
QImage blurred(const QImage& image)
{
    constexpr int factor = 8;
    // An 800 by 600 picture is worked on at 100 by 75. Pictures under 8 pixels on a side would
    // divide down to 0, hence the minimum of 1.
    const QSize small(std::max(1, image.width() / factor), std::max(1, image.height() / factor));
    QImage work = image.convertToFormat(QImage::Format_RGB32)
                      .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // 28 / 8 / 1.7 is about 2.06, so each pass uses radius 2 on the small copy. Three passes bring
    // the box shape close to a bell curve, and the division by 1.7 allows for their widening one
    // another.
    const int radius = std::max(1, int(std::lround(blurRadius / factor / 1.7)));
    for (int pass = 0; pass < 3; ++pass)
        work = boxBlur(boxBlur(work, radius, true), radius, false);
    // Back at the picture's own size, the copy can be cropped by drawFilled() just as the picture
    // would be.
    return work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A missing text and one of spaces alone both come out empty, so the caller needs just one
// isEmpty() test.
QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

// Draws the image so that it fills the rectangle, cut at its centre.
void drawFilled(QPainter& painter, const QImage& image, const QRectF& target)
{
    // The larger scale covers the target in both directions. A 400 by 200 image in a 100 by 100
    // target gets s = 0.5, so a 200 by 200 part is taken, starting at x = 100. The image must not
    // be empty, as its sides are divisors.
    const qreal s = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF part(target.width() / s, target.height() / s);
    const QRectF source(
        QPointF((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part);
    painter.drawImage(target, image, source);
}

} // namespace

TemplateImageBlockView::TemplateImageBlockView(const TemplateImage& image, TintColor accent,
                                               QWidget* parent)
    : QWidget(parent), m_image(image), m_accent(accent)
{
    if (m_image.data)
        m_picture = QImage::fromData(*m_image.data);
    // Data that cannot be decoded leaves a null image. From here on isNull() is the one test for
    // "no picture", and the size divisions below rely on it.
    if (m_picture.width() <= 0 || m_picture.height() <= 0)
        m_picture = QImage();
    setAccessibleName(accessibleLabel(m_image));
    if (m_image.url) {
        TileInteractive::mark(this);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(QStringLiteral("Opens the source link"));
    } else {
        // With this attribute Qt delivers no mouse or enter events here, so m_hovering stays false
        // on a card without a link.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QString TemplateImageBlockView::accessibleLabel(const TemplateImage& image)
{
    QStringList parts;
    if (image.caption && !image.caption->isEmpty())
        parts << *image.caption;
    if (image.subtitle && !image.subtitle->isEmpty())
        parts << *image.subtitle;
    return parts.isEmpty() ? QStringLiteral("Image") : parts.join(QStringLiteral(", "));
}

qreal TemplateImageBlockView::bandHeight(qreal h, bool hasCaption, bool hasSubtitle)
{
    if (!hasCaption && !hasSubtitle)
        return 0;
    // A caption with a subtitle asks for 64, a caption alone for 48 and a subtitle alone for 44.
    // In a card 80 high the cap is 56, so the full band of 64 is cut to that.
    const qreal band = (hasCaption ? 48 : 28) + (hasSubtitle ? 16 : 0);
    return std::min(band, 0.7 * h);
}

QRectF TemplateImageBlockView::containedRect(const QSizeF& bounds, const QSizeF& picture,
                                             bool backdrop)
{
    // Without a backdrop the margin grows with the shorter side: 8 for a side of 100, 16 for 200.
    // In bounds of 200 by 100 that leaves 184 by 84, and a 400 by 200 picture is drawn at 168 by
    // 84 from (16, 8).
    const qreal inset =
        backdrop ? 6 : std::max(0.08 * std::min(bounds.width(), bounds.height()), qreal(8));
    const QRectF r = QRectF(QPointF(0, 0), bounds).adjusted(inset, inset, -inset, -inset);
    const qreal s = std::min(r.width() / picture.width(), r.height() / picture.height());
    const QSizeF size(picture.width() * s, picture.height() * s);
    return QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

const std::optional<QImage>& TemplateImageBlockView::backdrop()
{
    if (m_backdropPrepared)
        return m_backdrop;
    // The flag is separate from the optional because an empty m_backdrop is also a valid final
    // answer. The result is kept for good, which holds as long as m_picture is set in the
    // constructor alone.
    m_backdropPrepared = true;
    // Transparent pictures get no backdrop.
    if (!m_picture.isNull() && !m_picture.hasAlphaChannel())
        m_backdrop = blurred(m_picture);
    return m_backdrop;
}

bool TemplateImageBlockView::accessibilityPerformPress()
{
    if (!m_image.url)
        return false;
    UrlOpener::open(*m_image.url);
    return true;
}

void TemplateImageBlockView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Entering is conditional but leaving clears the flag regardless, so the highlight cannot
    // outlast the pointer.
    if (hoverIsActive(this)) {
        m_hovering = true;
        update();
    }
}

void TemplateImageBlockView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

void TemplateImageBlockView::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler would ignore the press and pass it to the parent. Accepting it keeps
    // the click from the tile and makes the release arrive here.
    event->accept();
}

void TemplateImageBlockView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The link opens on release and only inside the card, so dragging off before letting go
    // cancels the click.
    if (m_image.url && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        UrlOpener::open(*m_image.url);
}

void TemplateImageBlockView::paintEvent(QPaintEvent*)
{
    const qreal W = width();
    const qreal H = height();
    if (W <= 2 || H <= 2)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, W, H);
    QPainterPath card;
    // The half-pixel inset puts the centre of the 1-wide border on pixel centres, so the line
    // stays sharp and within the widget.
    card.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    painter.save();
    painter.setClipPath(card);

    QLinearGradient background(0, 0, 0, H);
    QColor top = m_accent.resolve();
    top.setAlphaF(0.28f);
    background.setColorAt(0, top);
    background.setColorAt(1, QColor::fromRgbF(0.045f, 0.06f, 0.09f));
    painter.fillRect(bounds, background);

    if (!m_picture.isNull()) {
        if (m_image.fit == QLatin1String("contain")) {
            const std::optional<QImage>& copy = backdrop();
            if (copy && !copy->isNull()) {
                // The copy is already blurred, so smooth scaling would cost time for no visible
                // gain. The hint is turned on again for the picture itself.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                drawFilled(painter, *copy, bounds);
                painter.fillRect(bounds, QColor(0, 0, 0, int(0.34 * 255)));
            }
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Whether a copy exists also picks the margin: 6 over a backdrop, the wider one over
            // the plain gradient.
            painter.drawImage(containedRect(bounds.size(), m_picture.size(), copy.has_value()),
                              m_picture);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            drawFilled(painter, m_picture, bounds);
        }
    } else {
        // The symbol shrinks with low cards, to 17 at a height of 50, and stops growing at 30.
        const qreal size = std::min(0.34 * H, qreal(30));
        QColor tint = m_accent.resolve();
        tint.setAlphaF(0.78f);
        const qreal side = Symbols::side(size);
        Symbols::paint(painter, QRectF(W / 2 - side / 2, H / 2 - side / 2, side, side),
                       QStringLiteral("photo"), size, QFont::Light, tint);
    }

    const QString caption = trimmedOrEmpty(m_image.caption);
    const QString subtitle = trimmedOrEmpty(m_image.subtitle);
    const qreal band = bandHeight(H, !caption.isEmpty(), !subtitle.isEmpty());
    if (band > 0) {
        QLinearGradient shade(0, H - band, 0, H);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, int(0.74 * 255)));
        painter.fillRect(QRectF(0, H - band, W, band), shade);
        const qreal w = std::max(W - 28, qreal(0));
        qreal y = H - 12;
        // One line above the running bottom, which then moves up past it.
        const auto line = [&](const QString& text, const QFont& font, float alpha) {
            const qreal h = lineHeight(font);
            QColor color(Qt::white);
            color.setAlphaF(alpha);
            PaintedText label(text, font, color);
            label.frame = QRectF(14, y - h, w, h);
            label.paint(painter);
            y -= h + 2;
        };
        if (!subtitle.isEmpty())
            line(subtitle, Fonts::font(FontDesign::plain, 10.5), 0.78f);
        if (!caption.isEmpty())
            line(caption, Fonts::font(FontDesign::plain, 13, QFont::DemiBold), 0.95f);
    }
    // Drawn last inside the clip, so it brightens picture and caption alike but keeps to the
    // rounded corners.
    if (m_hovering && m_image.url)
        painter.fillRect(bounds, QColor(255, 255, 255, int(0.06 * 255)));
    // The clip must go before the border is drawn, or it would cut off the outer half of the
    // stroke.
    painter.restore();
    painter.setPen(QPen(QColor(255, 255, 255, int(0.12 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(card);
}
