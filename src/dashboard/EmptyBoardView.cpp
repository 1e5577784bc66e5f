/*
 * Draws the placeholder for a board: a dashed frame and two centred lines of text painted on the
 * widget itself, with a symbol and a button as child widgets on top. The static layout() turns a
 * width and measured text sizes into rectangles, and currentLayout() feeds it the live
 * measurements. Resizing places the two children from that result and painting places the text
 * from it, so both follow one geometry. A click on the button leaves through the onAdd callback.
 */
#include "EmptyBoardView.h"

#include "look/ChromeButton.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

EmptyBoardView::EmptyBoardView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The vertical positions in layout() are constants that count on this height: the lowest part,
    // the button, ends at 146 + 28 = 174 of 230.
    setFixedHeight(preferredHeight);
    m_iconView = makeSymbol(QStringLiteral("square.grid.2x2"), 30, QFont::Light,
                            Palette::textTertiary(), this);
    m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_addButton =
        new ChromeButton(QStringLiteral("Add your first widget"), QStringLiteral("plus"), this);
    m_addButton->onClick = [this] {
        if (onAdd)
            onAdd(m_addButton);
    };
}

QFont EmptyBoardView::titleFont()
{
    return Typography::display(16, QFont::DemiBold);
}

QFont EmptyBoardView::detailFont()
{
    return Fonts::font(FontDesign::plain, Typography::size(11));
}

EmptyBoardView::Layout EmptyBoardView::layout(qreal width, qreal titleHeight, qreal detailHeight,
                                              qreal buttonTitleWidth)
{
    // The fixed parts add 40 to the rounded-up title: a title 120.3 wide gives 121 + 40 = 161, and
    // at a width of 600 the button starts at (600 - 161) / 2 = 219.5.
    const qreal button = std::ceil(buttonTitleWidth) + 11 + 12 + 6 + 11;
    return {
        QRectF((width - 34) * 0.5, 42, 34, 34),
        QRectF(0, 88, width, titleHeight),
        QRectF(0, 112, width, detailHeight),
        QRectF((width - button) * 0.5, 146, button, 28),
    };
}

EmptyBoardView::Layout EmptyBoardView::currentLayout() const
{
    return layout(width(), std::ceil(QFontMetricsF(titleFont()).height()),
                  std::ceil(QFontMetricsF(detailFont()).height()), m_addButton->titleWidth());
}

void EmptyBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Layout parts = currentLayout();
    m_iconView->setGeometry(parts.icon.toRect());
    const QRectF button = parts.button;
    // Only x can be fractional here (219.5 becomes 220); the other three are whole numbers
    // already, so the plain casts lose nothing.
    m_addButton->setGeometry(int(std::round(button.x())), int(button.y()), int(button.width()),
                             int(button.height()));
}

void EmptyBoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The pen reaches 0.75 to each side of the path, so an inset of 1 keeps the whole stroke
    // inside the widget.
    frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    QPen pen(Palette::tileStroke(), 1.5);
    pen.setDashPattern({6 / 1.5, 5 / 1.5}); // in units of the pen width
    painter.setPen(pen);
    painter.drawPath(frame);

    const Layout parts = currentLayout();
    const auto line = [&](const QRectF& rect, const QFont& font, const QColor& color,
                          const QString& text) {
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
    };
    line(parts.title, titleFont(), Palette::textPrimary(), title());
    line(parts.detail, detailFont(), Palette::textSecondary(), detail());
}

void EmptyBoardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The symbol was given its colour at construction and has to be handed the new one, while
        // the painted parts read the palette at each paint and need only the update below.
        m_iconView->setTint(Palette::textTertiary());
        update();
    }
}
