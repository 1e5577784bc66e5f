#include "StatusPill.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

StatusPill::StatusPill(Status status, QWidget* parent) : QWidget(parent), m_status(status)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(accessibleText(status));
}

QString StatusPill::text(Status status)
{
    switch (status) {
    case Status::up:
        return QStringLiteral("CLEAN");
    case Status::warning:
        return QStringLiteral("BLOCKS ACTIVE");
    case Status::offline:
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

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const qreal h = bounds.height();
    const QColor tint = color(m_status).resolve();
    QColor fill = tint;
    fill.setAlphaF(0.1f);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, h * 0.5, h * 0.5);
    p.fillPath(capsule, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QRectF(10, h / 2 - 2.5, 5, 5));

    // A fixed size: the badge keeps its look at every text offset.
    QFont font = Fonts::font(FontDesign::plain, 8.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    p.setPen(tint);
    const QRectF textRect(22, 0, std::max(bounds.width() - 26, qreal(0)), h);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text(m_status));
}

void StatusPill::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
