#include "ChromeButton.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ChromeButton::ChromeButton(const QString& title, const QString& symbol, QWidget* parent)
    : HoverButton(parent), m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ChromeButton::titleFont()
{
    return Fonts::font(FontDesign::plain, 11, QFont::Medium);
}

qreal ChromeButton::titleWidth() const
{
    return QFontMetricsF(titleFont()).horizontalAdvance(text());
}

QSize ChromeButton::sizeHint() const
{
    return {int(std::ceil(titleWidth())) + 40, 28};
}

QRectF ChromeButton::iconRect(const QSizeF& size)
{
    return {11, (size.height() - 12) / 2, 12, 12};
}

QRectF ChromeButton::titleRect(const QSizeF& size, qreal titleWidth)
{
    const qreal height = QFontMetricsF(titleFont()).height();
    const qreal width = std::max(std::min(titleWidth, size.width() - 29), qreal(0));
    return {29, (size.height() - height) / 2, width, height};
}

void ChromeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(bounds, 8, 8);
    painter.fillPath(path, isHovering() ? Palette::controlFillHover() : Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(path);

    const QSizeF size = this->size();
    Symbols::paint(painter, iconRect(size), m_symbol, 10, QFont::DemiBold, Palette::textPrimary());

    const QFont font = titleFont();
    const QRectF titleBox = titleRect(size, titleWidth());
    painter.setFont(font);
    painter.setPen(Palette::textPrimary());
    const QString shown =
        QFontMetricsF(font).elidedText(text(), Qt::ElideRight, std::ceil(titleBox.width()));
    painter.drawText(titleBox.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
