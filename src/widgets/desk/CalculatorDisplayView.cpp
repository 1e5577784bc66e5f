/*
 * Paints the calculator's display from a table of measures and colours, one entry per style. The
 * setters store new state and request a repaint only when something changed; paintEvent() then
 * derives everything from the stored style, the two texts and the current size. Placement and
 * number colour are static functions of their arguments, so they give the same answer without a
 * widget. Painting runs from back to front: body, style decoration, label, expression, number.
 */
#include "CalculatorDisplayView.h"

#include "CalculatorColors.h"
#include "DeskPainting.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <QPainter>

using namespace CalculatorColors;

namespace {

// The measures of one style. The tables in look() fill it by position, so adding or moving a field
// means changing all three of them in step.
struct Look {
    qreal radius;
    QColor top, bottom;
    QColor shadow;
    qreal shadowBlur;
    QPointF shadowOffset;
    QColor outline;
    qreal outlineWidth;
    bool label;
    QColor labelColor;
    qreal labelKerning;
    qreal expressionSize;
    QFont::Weight expressionWeight;
    QColor expressionColor;
    qreal numberSize;  // S
    // Subtracted from the body's width to get the room for the number; it limits the size only and
    // does not place the text.
    qreal widthInset;  // W = R.width - widthInset
    // Measured from the widget's right edge, not from the inset body, as is bottomInset from the
    // bottom edge.
    qreal rightInset;  // a
    qreal bottomInset; // c
    QColor number, error;
    bool glow;
};

// The tables are built on the first call and live until the program ends, so callers may hold the
// reference.
const Look& look(CalculatorStyle style)
{
    // The label is off here, so its empty colour and zero kerning are never read.
    static const Look desk{
        10,  lcdTop, lcdBottom, black(0.25), 2,       {0, 1},        rgb(0.07, 0.09, 0.08),
        1.2, false,  {},        0,           10.5,    QFont::Medium, lcdDim,
        34,  28,     14,        4,           lcdGlow, lcdError,      false};
    static const Look glass{16,     white(0.52), white(0.3),  black(0.1), 4,
                            {0, 1}, white(0.72), 1,           true,       glassInkFaint,
                            1.2,    17,          QFont::Bold, glassInk,   50,
                            40,     20,          8,           glassInk,   clay,
                            false};
    static const Look neon{14,
                           neonBgTop,
                           neonBgBottom,
                           withAlpha(neonCyan, 0.32),
                           12,
                           {0, 0},
                           withAlpha(neonCyan, 0.55),
                           1.2,
                           true,
                           neonCyan,
                           1.3,
                           14,
                           QFont::Medium,
                           neonDim,
                           48,
                           40,
                           20,
                           7,
                           neonText,
                           rgb(1.0, 0.55, 0.62),
                           true};
    switch (style) {
    case CalculatorStyle::tapeDesk:
        return desk;
    case CalculatorStyle::glass:
        return glass;
    case CalculatorStyle::neon:
        return neon;
    }
    // Reached only by a value outside the enumeration, which is drawn as the desk style.
    return desk;
}

} // namespace

// The translucent background lets what is behind show around the rounded corners. Refusing focus
// means a click on the display does not take the keyboard from another widget.
CalculatorDisplayView::CalculatorDisplayView(CalculatorStyle style, QWidget* parent)
    : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CalculatorDisplayView::setStyle(CalculatorStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    update();
}

bool CalculatorDisplayView::setTexts(const QString& expression, const QString& display)
{
    if (expression == m_expression && display == m_display)
        return false;
    m_expression = expression;
    m_display = display;
    update();
    return true;
}

QFont CalculatorDisplayView::numberFont(qreal size)
{
    return Fonts::font(FontDesign::rounded, size, QFont::Bold);
}

// The top offset equals the inset of the body in paintEvent(), so the line is placed relative to
// the body. At a width of 200 the desk style gets 200 - 28 = 172. The clamp keeps a narrow widget
// from producing a negative width.
QRectF CalculatorDisplayView::expressionRect(CalculatorStyle style, const QSizeF& bounds)
{
    const qreal rTop = 0.75;
    switch (style) {
    case CalculatorStyle::tapeDesk:
        return {14, rTop + 8, std::max(bounds.width() - 28, 0.0), 16};
    case CalculatorStyle::glass:
        return {18, rTop + 8, std::max(bounds.width() - 38, 0.0), 24};
    case CalculatorStyle::neon:
        return {18, rTop + 11, std::max(bounds.width() - 38, 0.0), 20};
    }
    return {};
}

CalculatorDisplayView::NumberPlacement
CalculatorDisplayView::placeNumber(CalculatorStyle style, const QSizeF& bounds, const QString& text)
{
    const Look& l = look(style);
    // 1.5 is the body's inset of 0.75 on both sides. For the desk style at a width of 200 this
    // gives 198.5 - 28 = 170.5.
    const qreal limit = (bounds.width() - 1.5) - l.widthInset;
    qreal size = l.numberSize;
    QSizeF measured = DeskPainting::textSize(numberFont(size), text);
    // The second test avoids dividing by zero when the text is empty and the limit is negative.
    if (measured.width() > limit && measured.width() > 0) {
        // Scales in proportion: with a limit of 170.5, text 341 wide at size 34 drops to 17. Text
        // twice as wide would need 8.5 and stops at 16, so it stays wider than the limit.
        size = std::max(limit * l.numberSize / measured.width(), 16.0);
        // Measured again because the origin below depends on the final size. The right edge is
        // fixed, so text that is still too wide runs out to the left.
        measured = DeskPainting::textSize(numberFont(size), text);
    }
    return {size,
            QPointF(bounds.width() - l.rightInset - measured.width(),
                    bounds.height() - measured.height() - l.bottomInset),
            measured};
}

QColor CalculatorDisplayView::numberColor(CalculatorStyle style, const QString& text)
{
    const Look& l = look(style);
    // CalculatorEngine::shownText() gives exactly this word while the engine is in error.
    return text == QStringLiteral("Error") ? l.error : l.number;
}

void CalculatorDisplayView::paintEvent(QPaintEvent*)
{
    if (width() <= 20 || height() <= 20)
        return;
    const Look& l = look(m_style);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline, which is centred on the path: the widest, 1.2,
    // reaches out 0.6.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const QPainterPath body = DeskPainting::rounded(r, l.radius);
    DeskPainting::paintGlow(painter, body, l.shadow, l.shadowBlur, l.shadowOffset);
    DeskPainting::fillVertical(painter, body, l.top, l.bottom);
    painter.setPen(QPen(l.outline, l.outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    if (m_style == CalculatorStyle::tapeDesk) {
        painter.setPen(QPen(white(0.1), 1));
        painter.drawPath(DeskPainting::rounded(r.adjusted(1.5, 1.5, -1.5, -1.5), 9));
    } else if (m_style == CalculatorStyle::neon) {
        painter.save();
        // Clipping keeps the scan lines inside the rounded corners. The save and restore around it
        // lift the clip again before the texts are drawn.
        painter.setClipPath(body);
        // One faint line, 1 high, in every 4, starting 3 below the body's top.
        for (qreal y = r.top() + 3; y < r.bottom(); y += 4)
            painter.fillRect(QRectF(r.left(), y, r.width(), 1), rgb(0.47, 0.86, 1.0, 0.035));
        painter.restore();
    }

    if (l.label) {
        QFont font = Fonts::font(FontDesign::plain, 9, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, l.labelKerning);
        painter.setFont(font);
        // On a dark tile the translucent glass display comes out mid-grey, where its faint
        // label ink would vanish.
        const bool darkGlass = m_style == CalculatorStyle::glass && Palette::isDark();
        painter.setPen(darkGlass ? withAlpha(glassInk, 0.62) : l.labelColor);
        painter.drawText(QRectF(r.left() + 18, r.top() + 13, r.width() - 36, 14),
                         Qt::AlignLeft | Qt::AlignTop, QStringLiteral("STANDARD"));
    }

    if (!m_expression.isEmpty()) {
        const QRectF box = expressionRect(m_style, size());
        const QFont font = Fonts::font(FontDesign::plain, l.expressionSize, l.expressionWeight);
        painter.setFont(font);
        painter.setPen(l.expressionColor);
        // A long expression keeps its end.
        const QString shown =
            QFontMetricsF(font).elidedText(m_expression, Qt::ElideLeft, box.width());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, shown);
    }

    const NumberPlacement placement = placeNumber(m_style, size(), m_display);
    const QColor color = numberColor(m_style, m_display);
    // The error text never glows; an invalid colour is passed in place of the glow.
    const bool glow = l.glow && m_display != QStringLiteral("Error");
    DeskPainting::drawGlowingText(painter, placement.origin, m_display, numberFont(placement.size),
                                  color, glow ? withAlpha(neonCyan, 0.55) : QColor(), 10);
}
