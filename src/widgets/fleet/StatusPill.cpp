/*
 * Draws a rounded badge whose wording, accessible name and tint all follow from one status. The
 * owner asks fittedWidth for a width and sets the geometry; paintEvent then fits the text into
 * whatever width it was given. Both share one font and the same left inset of 22, so these have to
 * change together.
 */
#include "StatusPill.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

StatusPill::StatusPill(Status status, QWidget* parent) : QWidget(parent), m_status(status)
{
    // Clicks on the badge go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(accessibleText(status));
}

void StatusPill::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    setAccessibleName(accessibleText(status));
    update();
}

QString StatusPill::text(Status status)
{
    switch (status) {
    case Status::up:
        return QStringLiteral("CLEAN");
    case Status::warning:
        return QStringLiteral("BLOCKS ACTIVE");
    case Status::offline:
        // Offline leaves the switch and shares the return below it with any value outside the
        // enum.
        break;
    }
    return QStringLiteral("OFFLINE");
}

QString StatusPill::accessibleText(Status status)
{
    switch (status) {
    case Status::up:
        return QStringLiteral("Clean");
    case Status::warning:
        return QStringLiteral("Blocks Active");
    case Status::offline:
        break;
    }
    return QStringLiteral("Offline");
}

TintColor StatusPill::color(Status status)
{
    switch (status) {
    case Status::up:
        return PaletteToken::up;
    case Status::warning:
        return PaletteToken::warning;
    case Status::offline:
        break;
    }
    return PaletteToken::down;
}

namespace {

QFont pillFont()
{
    // A fixed size: the badge keeps its look at every text offset.
    QFont font = Fonts::font(FontDesign::plain, 8.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

qreal StatusPill::fittedWidth(qreal preferred, qreal limit) const
{
    // Measures the current status's text, so the width has to be asked for again after setStatus.
    const qreal need = QFontMetricsF(pillFont()).horizontalAdvance(text(m_status));
    // A text 60.2 wide needs ceil(92.2) = 93, which beats a preferred 92 when the limit is 144.
    // The preferred width also wins over a smaller limit.
    return std::max(preferred, std::min(std::ceil(22 + need + 10), limit));
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal h = bounds.height();
    // Resolved at every paint, so a repaint is enough to follow a palette change.
    const QColor tint = color(m_status).resolve();
    QColor fill = tint;
    fill.setAlphaF(0.1f);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, h * 0.5, h * 0.5);
    p.fillPath(capsule, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QRectF(10, h / 2 - 2.5, 5, 5));

    QFont font = pillFont();
    const QString label = text(m_status);
    // Keeps 8 free on the right where fittedWidth allows 10, so rounding the frame to whole pixels
    // does not by itself shrink the text.
    const qreal room = bounds.width() - 22 - 8;
    // Goes from 8.5 down to 7 points in at most six steps; the floor ends the loop even if the
    // text is still too wide.
    while (font.pointSizeF() > 7 && QFontMetricsF(font).horizontalAdvance(label) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    p.setFont(font);
    p.setPen(tint);
    const QRectF textRect(22, 0, std::max(bounds.width() - 22, qreal(0)), h);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, label);
}

void StatusPill::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
