#include "PreviewPanel.h"

#include "header/PopoverBackgroundView.h"
#include "header/PreviewController.h"
#include "look/Palette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

#include <algorithm>

PreviewPanel::PreviewPanel(const QSize& size, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    // Without a compositor an X11 window cannot be translucent, and the card's rounded
    // corners would show black; the window is cut to the card's shape instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QPainterPath card;
        card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)),
                            PopoverBackgroundView::cornerRadius,
                            PopoverBackgroundView::cornerRadius);
        setMask(QRegion(card.toFillPolygon().toPolygon()));
    }
    m_repaint = new QTimer(this);
    m_repaint->setInterval(1000);
    connect(m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    hide();
            });
}

PreviewPanel::~PreviewPanel() = default;

void PreviewPanel::setContentController(PreviewController* controller, qreal scale)
{
    delete m_controller;
    m_controller = controller;
    m_scale = scale;
    if (!controller)
        return;
    controller->setParent(this);
    if (scale == 1.0) {
        controller->move(0, 0);
        controller->show();
    } else {
        // Laid out at its own size, kept out of the panel's bounds and drawn by the panel,
        // magnified.
        controller->resize(controller->preferredContentSize());
        controller->move(-controller->width() - 16, 0);
        controller->show();
    }
    update();
}

QPointF PreviewPanel::placement(const QRectF& capsule, const QRectF& segment, const QSizeF& size,
                                const std::optional<QRectF>& visibleArea)
{
    qreal x = capsule.left();
    qreal y = segment.bottom() + 4;
    if (visibleArea) {
        const QRectF& v = *visibleArea;
        if (y + size.height() > v.bottom())
            y = v.bottom() - 8 - size.height();
        if (x <= v.left() + 8)
            x = v.left() + 8;
        x = std::min(x, v.right() - size.width() - 8);
    }
    return {x, y};
}

void PreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A cut window shows no backdrop through the card's soft edge, so it gets the card's own.
    if (!mask().isEmpty())
        painter.fillRect(rect(), Palette::window());
    if (!m_controller || m_scale == 1.0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(m_scale, m_scale);
    m_controller->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

void PreviewPanel::showEvent(QShowEvent* event)
{
    if (m_scale != 1.0)
        m_repaint->start();
    QWidget::showEvent(event);
}

void PreviewPanel::hideEvent(QHideEvent* event)
{
    m_repaint->stop();
    QWidget::hideEvent(event);
}
