#include "WeatherStatChipView.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/Symbols.h"
#include "tiles/PaintedText.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

WeatherStatChipView::WeatherStatChipView(const QString& symbol, TintColor tint,
                                         const QString& value, const QString& caption,
                                         QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_value(value), m_caption(caption)
{
}

WeatherStatChipView::Layout WeatherStatChipView::arrange(const QSizeF& size)
{
    const qreal w = size.width(), h = size.height();
    return {QRectF(11, (h - 14) / 2, 14, 14), QRectF(31, 7, w - 39, 17),
            QRectF(31, 26, w - 39, 11)};
}

QFont WeatherStatChipView::valueFont()
{
    return Fonts::font(FontDesign::plain, 12.5, QFont::DemiBold);
}

QFont WeatherStatChipView::captionFont()
{
    QFont font = Fonts::font(FontDesign::plain, 7.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

QRectF WeatherStatChipView::drawnRect() const
{
    return QRectF(rect());
}

void WeatherStatChipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter.fillPath(path, Palette::controlFill());
    painter.strokePath(path, QPen(Palette::controlStroke(), 1));

    const Layout parts = arrange(size());
    Symbols::paint(painter, parts.symbol, m_symbol, 13, QFont::DemiBold, m_tint.resolve());
    PaintedText value = PaintedText::atTop(m_value, valueFont(), PaletteToken::textPrimary);
    value.frame = parts.value;
    value.paint(painter);
    PaintedText caption =
        PaintedText::atTop(m_caption.toUpper(), captionFont(), PaletteToken::textTertiary);
    caption.frame = parts.caption;
    caption.paint(painter);
}

void WeatherStatChipView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
