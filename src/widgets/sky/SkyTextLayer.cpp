/*
 * Paints the visible texts in list order, later ones over earlier; each pointer must stay valid
 * while listed.
 */
#include "SkyTextLayer.h"

#include <QPainter>

SkyTextLayer::SkyTextLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkyTextLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PaintedText* text : texts) {
        if (text->visible)
            text->paint(painter);
    }
}
