/*
 * Paints the onboarding window's logo, progress bar and pill-shaped buttons, which share two brand
 * colours. Setters store the new values and request a repaint, and the paint methods work out all
 * geometry from the current size. The button also takes the plain Return key while it has focus:
 * event claims the key before shortcuts see it, and keyPressEvent then turns it into a click.
 */
#include "OnboardingChrome.h"

#include "OnboardingStyle.h"
#include "look/KeyEquivalent.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace OnboardingStyle;

namespace {

// Built on first use and kept, so the returned reference stays valid.
const QColor& brandBlue()
{
    static const QColor color = rgb(0.3, 0.62, 0.99);
    return color;
}
const QColor& brandViolet()
{
    static const QColor color = rgb(0.55, 0.48, 1.0);
    return color;
}

} // namespace

void OnboardingLogoView::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillRounded(painter, bounds, 7, dark ? white(0.1) : white(0.72));
    strokeRounded(painter, bounds.adjusted(0.5, 0.5, -0.5, -0.5), 7, dark ? white(0.2) : black(0.1),
                  1);
    // The side of one square: the shorter edge less a margin of 4.5 on both sides and a gap of
    // 2.5, halved. A logo of 28 gives 8.25, with squares starting at 4.5 and 15.25 and the last
    // ending at 23.5.
    const qreal t = (std::min(bounds.width(), bounds.height()) - 9 - 2.5) / 2;
    const qreal offsets[2] = {4.5, t + 7};
    const QColor colors[4] = {brandBlue(), rgb(0.31, 0.83, 0.56), rgb(1.0, 0.6, 0.3),
                              rgb(0.67, 0.56, 1.0)};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            fillRounded(painter, QRectF(offsets[column], offsets[row], t, t), 1.8,
                        colors[row * 2 + column]);
}

// Stores the value as given; fillWidth limits it to 0 ... 1 when the bar is painted.
void OnboardingProgressView::setProgress(qreal progress)
{
    m_progress = progress;
    QWidget::update();
}

// Progress up to 0.01 gives no fill at all, which spares the bar a sliver at its start. For a
// width of 200, 0.5 gives 100 and 1.4 is limited to 200.
qreal OnboardingProgressView::fillWidth(qreal progress, qreal width)
{
    const qreal p = std::clamp(progress, 0.0, 1.0);
    return p <= 0.01 ? 0 : p * width;
}

void OnboardingProgressView::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal radius = bounds.height() / 2;
    fillRounded(painter, bounds, radius, dark ? white(0.12) : black(0.1));
    const qreal fill = fillWidth(m_progress, bounds.width());
    if (fill <= 0)
        return;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, fill, bounds.height()), radius, radius);
    // Spans the whole bar rather than the filled part, so a given spot keeps its colour while the
    // fill grows and full violet appears only at the end.
    QLinearGradient gradient(0, 0, bounds.width(), 0);
    gradient.setColorAt(0, brandBlue());
    gradient.setColorAt(1, brandViolet());
    painter.fillPath(clip, gradient);
}

OnboardingPillButton::OnboardingPillButton(const QString& title, Style style,
                                           std::optional<QString> symbol, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_symbolName(std::move(symbol))
{
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void OnboardingPillButton::update(const QString& title, std::optional<QString> symbol, Style style)
{
    setText(title);
    setAccessibleName(title);
    m_symbolName = std::move(symbol);
    m_style = style;
    // Qualified because the three-argument update of this class hides the one inherited from
    // QWidget.
    QWidget::update();
}

bool OnboardingPillButton::event(QEvent* event)
{
    // A focused button is pressed by Return before the window's primary button is.
    if (event->type() == QEvent::ShortcutOverride && isEnabled() &&
        KeyEquivalent::isPlainReturn(static_cast<QKeyEvent*>(event))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press to the
        // focused widget instead of matching it against shortcuts. Without this, keyPressEvent
        // below might never see Return.
        event->accept();
        return true;
    }
    return QAbstractButton::event(event);
}

void OnboardingPillButton::keyPressEvent(QKeyEvent* event)
{
    // Repeats from a held key go to the base class, so holding Return clicks once.
    if (KeyEquivalent::isPlainReturn(event) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OnboardingPillButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    QWidget::update();
}

void OnboardingPillButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    QWidget::update();
}

void OnboardingPillButton::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    const bool highlighted = isDown();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = h / 2;
    QColor textColor;
    // Every style draws its own body and chooses textColor, which the symbol and title below
    // share.
    switch (m_style) {
    case Style::primary: {
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        QLinearGradient gradient(0, 0, w, 0);
        gradient.setColorAt(0, brandBlue());
        gradient.setColorAt(1, brandViolet());
        painter.fillPath(path, gradient);
        if (m_hovering) {
            painter.save();
            // The clip keeps the hover tint, which is filled over the full widget rectangle,
            // inside the slightly smaller pill.
            painter.setClipPath(path);
            fillRounded(painter, rect(), radius, white(highlighted ? 0.08 : 0.1));
            painter.restore();
        }
        strokeRounded(painter, shape, radius, withAlpha(brandBlue(), highlighted ? 0.55 : 0.8), 1);
        textColor = white(highlighted ? 0.8 : 0.97);
        break;
    }
    case Style::secondary:
        fillRounded(painter, shape, radius,
                    m_hovering ? white(dark ? 0.14 : 0.88) : white(dark ? 0.08 : 0.64));
        strokeRounded(painter, shape, radius, dark ? white(0.17) : black(0.1), 1);
        textColor = labelColor(dark);
        break;
    case Style::ghost:
        // This style has no body until the pointer is over it.
        if (m_hovering)
            fillRounded(painter, shape, radius, dark ? white(0.08) : black(0.05));
        textColor = secondaryLabel(dark);
        break;
    }
    const QFont titleFont = uiFont(12.5, QFont::DemiBold);
    const qreal tw = TextKit::textWidth(text(), titleFont, 0.1);
    // Symbol and title are centred as one group, with 13 for the symbol and 7 for the gap. With w
    // = 160 and a title of 80 the group is 100 wide: x0 is 30, the symbol is centred at 36.5 and
    // the title starts at 50.
    const qreal contentWidth = tw + (m_symbolName ? 13 + 7 : 0);
    const qreal x0 = (w - contentWidth) / 2;
    if (m_symbolName)
        symbol(painter, *m_symbolName, 10.5, QFont::DemiBold, textColor,
               QPointF(x0 + 6.5, h / 2 - 0.5));
    // The extra 6 pixels of width keep rounding from cutting the title.
    OnboardingStyle::drawText(painter, text(),
                              QRectF(m_symbolName ? x0 + 20 : x0, (h - 16) / 2 - 0.5, tw + 6, 16),
                              titleFont, textColor, 0.1);
    if (hasFocus())
        focusRing(painter, rect(), radius, dark);
}
