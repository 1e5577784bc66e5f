/*
 * Draws the player's control capsule and its four round buttons, and passes clicks and hovering on
 * to whoever set the callbacks. The capsule places the buttons when it is resized and holds the
 * one opacity value they all share. Each button looks that value up in its parent while painting,
 * so the capsule has to repaint the buttons along with itself when the value changes.
 */
#include "KioskControlsView.h"

#include "look/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// A button whose parent is missing or isn't a KioskControlsView is drawn fully opaque.
qreal capsuleOpacity(const QWidget* button)
{
    const auto* capsule = qobject_cast<const KioskControlsView*>(button->parentWidget());
    return capsule ? capsule->opacity() : 1;
}

} // namespace

KioskControlButton::KioskControlButton(const QString& symbol, const QString& label, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol), m_label(label)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
}

void KioskControlButton::setSymbol(const QString& symbol, const QString& label)
{
    m_symbol = symbol;
    m_label = label;
    setAccessibleName(label);
    update();
}

void KioskControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A child widget paints with its own painter, which doesn't inherit the opacity set in the
    // capsule's paintEvent.
    painter.setOpacity(capsuleOpacity(this));
    if (isHovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 46));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    const QRectF icon((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16);
    Symbols::paint(painter, icon, m_symbol, 12, QFont::DemiBold, Qt::white);
}

KioskControlsView::KioskControlsView(QWidget* parent)
    : QWidget(parent), m_previous(new KioskControlButton(QStringLiteral("chevron.left"),
                                                         QStringLiteral("Previous panel"), this)),
      m_play(new KioskControlButton(QStringLiteral("pause.fill"), QStringLiteral("Pause slideshow"),
                                    this)),
      m_next(new KioskControlButton(QStringLiteral("chevron.right"), QStringLiteral("Next panel"),
                                    this)),
      m_close(new KioskControlButton(QStringLiteral("xmark"), QStringLiteral("Exit Kiosk"), this))
{
    setFocusPolicy(Qt::NoFocus);
    // The callback is looked up at click time, so the owner may set or replace it after
    // construction, and an empty one is skipped. The other three buttons work the same way.
    m_previous->onClick = [this] {
        if (onPrevious)
            onPrevious();
    };
    m_play->onClick = [this] {
        if (onPlayPause)
            onPlayPause();
    };
    m_next->onClick = [this] {
        if (onNext)
            onNext();
    };
    m_close->onClick = [this] {
        if (onClose)
            onClose();
    };
    resize(naturalSize);
}

void KioskControlsView::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, qreal(0), qreal(1));
    // qFuzzyCompare is unreliable when a value is 0, which a full fade-out reaches, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(opacity + 1, m_opacity + 1))
        return;
    m_opacity = opacity;
    update();
    for (KioskControlButton* button : {m_previous, m_play, m_next, m_close})
        button->update();
}

void KioskControlsView::resizeEvent(QResizeEvent*)
{
    // Four buttons of 36 with three gaps of 6 make 162, and the step is 36 + 6 = 42. At the
    // natural size of 176 × 48 the buttons start at x 7, 49, 91 and 133, with y at 6.
    const int x0 = (width() - 162) / 2;
    const int y = (height() - 36) / 2;
    int i = 0;
    for (KioskControlButton* button : {m_previous, m_play, m_next, m_close})
        button->setGeometry(x0 + 42 * i++, y, 36, 36);
}

void KioskControlsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, QColor(0, 0, 0, 87));
    painter.setPen(QPen(QColor(255, 255, 255, 36), 1));
    painter.drawPath(capsule);
}

// Qt keeps a parent entered while the pointer is over its children, so moving from button to
// button reports no leave in between.
void KioskControlsView::enterEvent(QEnterEvent* event)
{
    if (onHoverChange)
        onHoverChange(true);
    QWidget::enterEvent(event);
}

void KioskControlsView::leaveEvent(QEvent* event)
{
    if (onHoverChange)
        onHoverChange(false);
    QWidget::leaveEvent(event);
}
