#include "HairlineView.h"

#include "look/Palette.h"

#include <QEvent>
#include <QPainter>

HairlineView::HairlineView(QWidget* parent) : QWidget(parent) {}

void HairlineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::hairline());
}

void HairlineView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The application's palette changes with the light or dark appearance.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
