/*
 * Draws onto a painter the caller owns and keeps nothing between calls, so equal arguments give an
 * equal picture. Where pen, brush, clipping or a hint is changed, the painter is saved first and
 * restored after. Both gradient fills take their brush from one builder, and pictures go through
 * fillSource, whose empty result stops the drawing. The two measuring functions at the end paint
 * nothing and only serve layouts.
 */
#include "SkyPainting.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace SkyPainting {

void drawStars(QPainter& painter, const StarField& field)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    quint64 s = field.seed;
    for (int i = 0; i < field.count; ++i) {
        // Unsigned overflow wraps at 2^64, which serves as the generator's modulus.
        s = s * 1664525ULL + 1013904223ULL;
        const qreal x = field.area.left() + qreal(s % 10000) / 10000 * field.area.width();
        s = s * 1664525ULL + 1013904223ULL;
        const qreal y = field.area.top() + qreal(s % 10000) / 10000 * field.area.height();
        // bigEvery and alphaModulus must not be zero. With the defaults a state of 35 gives a big
        // dot (35 mod 5 is 0) with alpha 15 / 100 + 0.18 = 0.33.
        const qreal d = s % field.bigEvery == 0 ? field.big : field.small;
        const qreal alpha =
            qreal(s % field.alphaModulus) / 100 * field.alphaScale + field.alphaBase;
        painter.setBrush(white(std::clamp(alpha, qreal(0), qreal(1))));
        painter.drawEllipse(QRectF(x, y, d, d));
    }
    painter.restore();
}

QPainterPath cardPath(const QRectF& bounds, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

void strokeCard(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color)
{
    painter.save();
    // A clip set to the card itself would cut away the outer half of the line; restore brings the
    // clip back.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1));
    painter.drawPath(cardPath(bounds, radius));
    painter.restore();
}

namespace {

QLinearGradient vertical(const QRectF& rect, std::initializer_list<QColor> colors)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    const qsizetype n = qsizetype(colors.size());
    qsizetype i = 0;
    // Three colours land at 0, 0.5 and 1; a single one goes to 0, which avoids dividing by zero.
    for (const QColor& c : colors)
        gradient.setColorAt(n > 1 ? qreal(i++) / qreal(n - 1) : 0, c);
    return gradient;
}

} // namespace

void fillVertical(QPainter& painter, const QRectF& rect, std::initializer_list<QColor> colors)
{
    painter.fillRect(rect, vertical(rect, colors));
}

void fillVertical(QPainter& painter, const QPainterPath& path, const QRectF& rect,
                  std::initializer_list<QColor> colors)
{
    painter.fillPath(path, vertical(rect, colors));
}

QColor white(qreal alpha)
{
    return srgb(1, 1, 1, alpha);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Scales the alpha the colour already has: 0.5 applied to a half-clear colour gives 0.25.
    color.setAlphaF(float(std::clamp(alpha, qreal(0), qreal(1)) * color.alphaF()));
    return color;
}

QColor srgb(qreal r, qreal g, qreal b, qreal a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QRectF fillSource(const QSizeF& image, const QSizeF& target)
{
    const qreal w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || target.isEmpty())
        return {};
    // The larger scale covers both sides. A 200 x 100 image in a 100 x 100 target has scale 1 and
    // loses 50 at the left and right.
    const qreal s = std::max(target.width() / w, target.height() / h);
    const qreal sw = target.width() / s, sh = target.height() / s;
    return QRectF((w - sw) / 2, (h - sh) / 2, sw, sh);
}

void drawFilling(QPainter& painter, const QImage& image, const QRectF& target)
{
    const QRectF source = fillSource(image.size(), target.size());
    if (source.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image, source);
    painter.restore();
}

qreal widestFiguresWidth(const QFont& font, const QString& text)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (textWidth(font, QString(QChar(digit))) > textWidth(font, QString(widest)))
            widest = QChar(digit);
    }
    QString figures = text;
    for (QChar& c : figures) {
        if (c.isDigit())
            c = widest;
    }
    // The text itself is measured too, since swapping digits can also change the spacing between
    // characters.
    return std::ceil(std::max(textWidth(font, figures), textWidth(font, text)));
}

qreal wrappedHeight(const PaintedText& text, qreal width, qreal cap)
{
    const QStringList lines =
        wrapLines(text.text, text.font, std::max(width, qreal(20)), std::max(text.maxLines, 1));
    // An empty text still takes the height of one line.
    const qreal height = std::ceil(lineHeight(text.font) * std::max<qsizetype>(lines.size(), 1));
    return std::min(height, cap);
}

} // namespace SkyPainting
