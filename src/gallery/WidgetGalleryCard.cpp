/*
 * Draws a gallery card and the eye button on it. Both paint themselves from palette colours, their
 * accent and the hover state of their base class. One function of the width gives all positions on
 * the card; the layout step uses it to place the texts and the button, and painting uses it again
 * for the icon, its plate and the plus badge. The card forwards clicks on the eye to a callback
 * that its owner sets.
 */
#include "WidgetGalleryCard.h"

#include "look/Palette.h"
#include "look/Symbols.h"
#include "look/Typography.h"

#include <QPainter>
#include <QPainterPath>

GalleryPreviewButton::GalleryPreviewButton(QWidget* parent)
    : HoverButton(parent), m_accent(Palette::weather())
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Preview widget"));
    setAccessibleName(QStringLiteral("Preview widget"));
}

void GalleryPreviewButton::setAccent(const QColor& accent)
{
    m_accent = accent;
    update();
}

void GalleryPreviewButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QColor GalleryPreviewButton::iconTint() const
{
    if (m_active)
        return m_accent;
    return isHovering() ? Palette::textPrimary() : Palette::textSecondary();
}

void GalleryPreviewButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a one-pixel outline on pixel centres and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(isHovering() || m_active ? Palette::controlFillHover()
                                              : Palette::controlFill());
    if (m_active) {
        QColor stroke = m_accent;
        stroke.setAlphaF(0.55);
        painter.setPen(QPen(stroke, 1.4));
    } else {
        painter.setPen(QPen(Palette::controlStroke(), 1));
    }
    painter.drawRoundedRect(box, 8, 8);
    // Centres a 14 by 14 icon: in the 26-pixel button the card lays out, it starts at 6.
    const QRectF icon((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14);
    painter.drawImage(icon, Symbols::image(QStringLiteral("eye.fill"), 11, QFont::DemiBold,
                                           iconTint(), devicePixelRatioF()));
}

WidgetGalleryCard::WidgetGalleryCard(const QString& title, const QString& symbol,
                                     const QColor& accent, const QString& blurb, QWidget* parent)
    : HoverButton(parent), m_accent(accent), m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height);
    setAccessibleName(QStringLiteral("Add ") + title);
    setAccessibleDescription(blurb);
    setToolTip(blurb);
    m_title =
        PaintedText(title, Typography::body(12.5, QFont::DemiBold), PaletteToken::textPrimary);
    m_blurb = PaintedText::atTop(blurb, Typography::body(9.5, QFont::Normal),
                                 PaletteToken::textSecondary);
    m_blurb.maxLines = 2;
    m_previewButton = new GalleryPreviewButton(this);
    m_previewButton->setAccent(accent);
    m_previewButton->hide();
    // The callback is looked up at click time, so the owner can set it after construction; while
    // it is empty, a click on the eye does nothing.
    m_previewButton->onClick = [this] {
        if (onPreview)
            onPreview();
    };
    // Must come after the button is created, since relayout() sets its geometry.
    relayout();
}

void WidgetGalleryCard::setPreviewable(bool previewable)
{
    m_previewButton->setVisible(previewable);
}

void WidgetGalleryCard::setPreviewActive(bool active)
{
    m_previewButton->setActive(active);
}

// All positions follow from the width. At 300, the title spans 54 to 230, the plus 236 to 250 and
// the eye 262 to 288, so the three do not overlap; the description on the line below may reach
// 256. The lower bound of 0 keeps text widths from going negative on a narrow card.
WidgetGalleryCard::Frames WidgetGalleryCard::frames(qreal w)
{
    Frames f;
    f.iconBack = QRectF(12, 14, 32, 32);
    f.icon = QRectF(20, 22, 16, 16);
    f.title = QRectF(54, 12, std::max<qreal>(0, w - 124), 16);
    f.blurb = QRectF(54, 30, std::max<qreal>(0, w - 98), 30);
    f.plus = QRectF(w - 64, 16, 14, 14);
    f.preview = QRectF(w - 38, 10, 26, 26);
    return f;
}

// Needed whenever the width changes, because the text frames and the button position are stored,
// while paintEvent() works out the other frames itself.
void WidgetGalleryCard::relayout()
{
    const Frames f = frames(width());
    m_title.frame = f.title;
    m_blurb.frame = f.blurb;
    m_previewButton->setGeometry(f.preview.toRect());
    update();
}

void WidgetGalleryCard::resizeEvent(QResizeEvent* event)
{
    HoverButton::resizeEvent(event);
    relayout();
}

void WidgetGalleryCard::enterEvent(QEnterEvent* event)
{
    HoverButton::enterEvent(event);
    // The fill and the plus badge depend on hovering, so entering and leaving both ask for a
    // repaint.
    update();
}

void WidgetGalleryCard::leaveEvent(QEvent* event)
{
    HoverButton::leaveEvent(event);
    update();
}

void WidgetGalleryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool hovering = isHovering();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(hovering ? Palette::controlFillHover() : Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawRoundedRect(box, 11, 11);

    const Frames f = frames(width());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::controlFillHover());
    painter.drawRoundedRect(f.iconBack, 9, 9);
    const qreal dpr = devicePixelRatioF();
    painter.drawImage(f.icon, Symbols::image(m_symbol, 15, QFont::DemiBold, m_accent, dpr));
    m_title.paint(painter);
    m_blurb.paint(painter);
    if (hovering) {
        painter.drawImage(f.plus, Symbols::image(QStringLiteral("plus.circle.fill"), 13,
                                                 QFont::Medium, m_accent, dpr));
    }
}
