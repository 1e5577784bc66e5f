/*
 * Supplies the fun widgets with an animation clock, a text view and small paint helpers.
 * FunTextView keeps the full text in m_text and works out what its frame can hold through shown().
 * Since showText, linesThatFit and paintEvent all go through it, the repainted area, the reported
 * line count and the painted lines agree. FunClock asks one process-wide override first and falls
 * back to a timer of its own.
 */
#include "FunViews.h"

#include "look/Fonts.h"
#include "look/Gradients.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A function-local static, so now() and setForTesting() share one slot that is built on first use.
std::function<double()>& clockOverride()
{
    static std::function<double()> clock;
    return clock;
}

} // namespace

double FunClock::now()
{
    if (clockOverride())
        return clockOverride()();
    // Started by the first call that reaches it, so real readings count up from about zero. They
    // suit differences between two moments, not the time of day.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

void FunClock::setForTesting(std::function<double()> clock)
{
    clockOverride() = std::move(clock);
}

FunTextView::FunTextView(PaintedText text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FunTextView::setText(PaintedText text)
{
    m_text = std::move(text);
    m_text.frame = QRectF(rect());
    update();
}

void FunTextView::showText(PaintedText text)
{
    // Both texts are compared as they would paint, so a change beyond the last visible line
    // repaints nothing. This has to come before m_text is overwritten.
    const QRectF changed = changedArea(shown(m_text), shown(text));
    m_text = std::move(text);
    m_text.frame = QRectF(rect());
    if (!changed.isEmpty())
        update(changed.toAlignedRect());
}

PaintedText FunTextView::shown(PaintedText text) const
{
    text.frame = QRectF(rect());
    const qreal line = lineHeight(text.font);
    const qreal step = text.lineStep > 0 ? text.lineStep : line;
    const int fit = height() < line ? 1 : 1 + int(std::floor((height() - line) / step + 0.01));
    text.maxLines = std::max(1, std::min(text.maxLines, fit));
    return text;
}

void FunTextView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

qreal FunTextView::fittingHeight(qreal width) const
{
    // An empty text still claims one line, so a layout built on this height does not collapse.
    if (m_text.text.isEmpty())
        return std::ceil(lineHeight(m_text.font));
    const QStringList lines = wrapLines(m_text.text, m_text.font, std::max(width, qreal(20)),
                                        m_text.maxLines, QTextOption::WordWrap);
    const qreal step = m_text.lineStep > 0 ? m_text.lineStep : lineHeight(m_text.font);
    const qreal count = qreal(std::max<qsizetype>(lines.size(), 1));
    // Three wrapped lines of height 20 with step 22 need 20 + 2 × 22 = 64.
    return std::ceil(lineHeight(m_text.font) + (count - 1) * step);
}

int FunTextView::linesThatFit() const
{
    return shown(m_text).maxLines;
}

void FunTextView::paintEvent(QPaintEvent*)
{
    m_text.frame = QRectF(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_opacity);
    // A wrapped text shows the lines its frame holds, the last one cut with an ellipsis.
    shown(m_text).paint(painter);
}

namespace FunPaint {

QFont fixedFont(qreal size, QFont::Weight weight)
{
    return Fonts::font(FontDesign::plain, size, weight);
}

QFont withKern(QFont font, qreal kern)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return font;
}

QColor alpha(QColor color, qreal a)
{
    color.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return color;
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

namespace {

template <class G> void setStops(G& gradient, const QList<QColor>& colors)
{
    const qsizetype n = colors.size();
    // Three colours land at 0, 0.5 and 1. A single colour goes to 0, as n - 1 would divide by
    // zero.
    for (qsizetype i = 0; i < n; ++i)
        gradient.setColorAt(n == 1 ? 0 : qreal(i) / qreal(n - 1), colors.at(i));
}

} // namespace

void fillLinear(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                qreal angle)
{
    fillLinearGradient(painter, path, colors, angle);
}

void fillRadial(QPainter& painter, const QPainterPath& path, const QList<QColor>& colors,
                QPointF relativeCenter)
{
    // For bounds of 100 × 60 and a relative centre of (0.5, 0), the centre moves 25 to the right
    // and the radius becomes 50 + 25 = 75.
    const QRectF b = path.boundingRect();
    const QPointF c(b.center().x() + relativeCenter.x() * b.width() / 2,
                    b.center().y() + relativeCenter.y() * b.height() / 2);
    // The gradient ends at the far edge of the bounds.
    const qreal radius = std::max(b.width(), b.height()) / 2 +
                         std::hypot(c.x() - b.center().x(), c.y() - b.center().y());
    // A circle drawn in an oval keeps the oval's proportions.
    QRadialGradient gradient(c, std::max(radius, qreal(0.001)));
    setStops(gradient, colors);
    painter.fillPath(path, gradient);
}

QPainterPath star(QPointF center, qreal r, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        // Starts at the top and turns by 45 degrees. Even points lie on the outer radius, odd ones
        // on the inner: r = 10 and inner = 0.4 alternate between 10 and 4.
        const qreal angle = (-90 + 45 * i) * std::numbers::pi / 180;
        const qreal radius = i % 2 == 0 ? r : r * inner;
        const QPointF p(center.x() + radius * std::cos(angle),
                        center.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace FunPaint
