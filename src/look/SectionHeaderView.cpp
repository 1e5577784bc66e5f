/*
 * Lays out and draws a section's title row and turns clicks on it into the owner's callbacks.
 * parts() works out from the current width where the title, count and hairline go, and paintEvent
 * draws what it returns. optionsRect anchors the layout and is also the click target for the menu.
 * A press only records a click count; the release acts on it. Menu items reach the callbacks
 * through PopupMenus, one event loop turn later.
 */
#include "SectionHeaderView.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PopupMenus.h"
#include "look/Typography.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

SectionLinkButton::SectionLinkButton(const QString& title, QWidget* parent) : HoverButton(parent)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SectionLinkButton::titleFont()
{
    return Fonts::font(FontDesign::plain, 9, QFont::Medium);
}

QSize SectionLinkButton::sizeHint() const
{
    // Rounding up keeps a fractional advance from cutting the last letter: a text 61.3 wide gives
    // 62 + 2 = 64.
    return {int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(text()))) + 2, 13};
}

QColor SectionLinkButton::titleColor() const
{
    return isHovering() ? Palette::down() : Palette::textTertiary();
}

void SectionLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(titleFont());
    painter.setPen(titleColor());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

SectionHeaderView::SectionHeaderView(const QString& title, int count, QWidget* parent)
    : QWidget(parent), m_title(title), m_count(count)
{
    // The count is set only at construction, so whether the header has the link is settled here
    // for its whole life.
    if (count == 0) {
        m_removeButton = new SectionLinkButton(QStringLiteral("Remove section"), this);
        // The callback is looked up at the click, so the owner can set or replace onRemove after
        // building the header.
        m_removeButton->onClick = [this] {
            if (onRemove)
                onRemove();
        };
    }
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(QStringLiteral("Section ") + title);
}

QFont SectionHeaderView::titleFont()
{
    QFont font = Typography::heading(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    return font;
}

QFont SectionHeaderView::countFont()
{
    return Fonts::font(FontDesign::plain, 9.5, QFont::DemiBold);
}

QFont SectionHeaderView::optionsFont()
{
    QFont font = Fonts::font(FontDesign::plain, 9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return font;
}

QRectF SectionHeaderView::optionsRect(const QSizeF& size)
{
    // A header of 300 by 16 puts the mark at x 284, y 2, flush with the right edge and centred in
    // the height.
    return {size.width() - 16, (size.height() - 12) / 2, 16, 12};
}

QRectF SectionHeaderView::removeLinkRect(const QSizeF& size, const QSizeF& linkSize)
{
    const QRectF options = optionsRect(size);
    // With a 300 by 16 header and a 64 by 13 link, x is 284 - 8 - 64 = 212 and y is 1.5.
    return {options.left() - 8 - linkSize.width(), (size.height() - linkSize.height()) / 2,
            linkSize.width(), linkSize.height()};
}

SectionHeaderView::Parts SectionHeaderView::parts() const
{
    Parts parts;
    const QSizeF size = this->size();
    const qreal w = size.width(), h = size.height();
    // Width kept free at the right end for the options mark; a count or a link adds its own width
    // and a gap of 8.
    qreal reserve = 22;
    if (m_count != 0) {
        const QFontMetricsF metrics(countFont());
        const qreal countWidth = metrics.horizontalAdvance(QString::number(m_count));
        parts.countRect = QRectF(optionsRect(size).left() - 8 - countWidth,
                                 (h - metrics.height()) / 2, countWidth, metrics.height());
        reserve = countWidth + 8 + 22;
    } else if (m_removeButton) {
        reserve = m_removeButton->sizeHint().width() + 8 + 22;
    }
    // In a header 300 wide with a count 12 wide, reserve is 42 and end is 248. A title 100 wide
    // then starts the hairline at 110 and makes it 138 long.
    const qreal end = w - reserve - 10;
    // The title may reach where the hairline would end; beyond that it gives way, and a
    // shortened title leaves no room for a hairline.
    const QFontMetricsF titleMetrics(titleFont());
    const QString title = m_title.toUpper();
    parts.titleText = title;
    parts.titleWidth = titleMetrics.horizontalAdvance(title);
    const bool whole = parts.titleWidth <= end;
    if (!whole) {
        // The elision leaves the letter spacing of the last letters out of its sums: narrow
        // the target by what it overshot until the text fits.
        qreal target = std::max<qreal>(end, 0);
        for (;;) {
            parts.titleText = titleMetrics.elidedText(title, Qt::ElideRight, target);
            parts.titleWidth = titleMetrics.horizontalAdvance(parts.titleText);
            if (parts.titleWidth <= end || parts.titleText.isEmpty())
                break;
            // At least 0.5 comes off in each pass, so the loop ends even when the overshoot is
            // tiny. With end at 100 and an elided text 103 wide, the next target is 97.
            target -= std::max<qreal>(parts.titleWidth - end, 0.5);
            // With no width left to try, the title is dropped rather than drawn over the count or
            // the link.
            if (target <= 0) {
                parts.titleText.clear();
                parts.titleWidth = 0;
                break;
            }
        }
    }
    const qreal start = parts.titleWidth + 10;
    // A whole title can still use up the room: with end at 248, a title 240 wide puts start at
    // 250, and no hairline is set.
    if (whole && start < end)
        parts.hairline = QRectF(start, std::floor(h / 2), end - start, 1);
    return parts;
}

void SectionHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF size = this->size();
    const Parts parts = this->parts();

    const QFont title = titleFont();
    painter.setFont(title);
    painter.setPen(Palette::textSecondary());
    painter.drawText(QRectF(0, 0, parts.titleWidth + 1, size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, parts.titleText);

    if (parts.countRect) {
        painter.setFont(countFont());
        painter.setPen(Palette::textTertiary());
        painter.drawText(parts.countRect->adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(m_count));
    }
    if (parts.hairline)
        painter.fillRect(*parts.hairline, Palette::hairline());

    const QRectF options = optionsRect(size);
    painter.setFont(optionsFont());
    painter.setPen(m_hovering ? Palette::textSecondary() : Palette::textTertiary());
    // Widening by 8 on both sides gives the dots more room without moving their centre; clicks
    // still count only inside optionsRect itself.
    painter.drawText(QRectF(options.left() - 8, 0, options.width() + 16, size.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("•••"));
}

void SectionHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // toAlignedRect rounds outwards, so a link at y 1.5 with height 13 gets y 1 and height 14, and
    // none of it is cut off.
    if (m_removeButton)
        m_removeButton->setGeometry(
            removeLinkRect(size(), m_removeButton->sizeHint()).toAlignedRect());
}

bool SectionHeaderView::event(QEvent* event)
{
    // Activation can change while the pointer rests, with no enter or leave event to follow, so
    // the hover state is worked out afresh here.
    if (isActivationChange(event))
        setHovering(showsHover(this));
    return QWidget::event(event);
}

void SectionHeaderView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (hoverIsActive(this))
        setHovering(true);
}

void SectionHeaderView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void SectionHeaderView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void SectionHeaderView::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed during a left click sets the count to 0, so the left release that
    // follows does nothing.
    m_clickCount = event->button() == Qt::LeftButton ? 1 : 0;
}

void SectionHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so the first release of a double click sees 1
    // and the second sees 2.
    m_clickCount = event->button() == Qt::LeftButton ? 2 : 0;
}

void SectionHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int clicks = m_clickCount;
    // Cleared on every release, whichever button it was, so that one press cannot be acted on
    // twice.
    m_clickCount = 0;
    if (event->button() != Qt::LeftButton || clicks == 0)
        return;
    // The mark is tested before the double click, so clicking twice on it never renames the
    // section.
    const QRectF options = optionsRect(size());
    if (options.contains(event->position())) {
        popUpOptions(QPointF(options.left(), options.bottom() + 2).toPoint());
        return;
    }
    // The release must still be inside the row, so dragging off the header before letting go
    // cancels the rename.
    if (clicks >= 2 && rect().contains(event->position().toPoint()) && onRename)
        onRename();
}

void SectionHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    // The position is in the header's own coordinates, as popUpOptions expects; it does the
    // mapping to the screen.
    popUpOptions(event->pos());
}

QMenu* SectionHeaderView::makeOptionsMenu(QWidget* parent)
{
    // The parent owns the menu, but the items' work is tied to this header and is dropped if the
    // header is gone when its turn comes.
    auto* menu = new QMenu(parent);
    // Both ask first, and what they change rebuilds this header away.
    PopupMenus::addCallback(menu, QStringLiteral("Rename Section…"), this,
                            &SectionHeaderView::onRename);
    PopupMenus::addCallback(menu, QStringLiteral("Delete Section…"), this,
                            &SectionHeaderView::onDelete);
    return menu;
}

void SectionHeaderView::popUpOptions(const QPoint& topLeft)
{
    // Closing the earlier menu also schedules its deletion through popUpOnce. m_openMenu is a
    // QPointer, so it turns null by itself once the menu is deleted and needs no reset.
    if (m_openMenu)
        m_openMenu->close();
    QMenu* menu = makeOptionsMenu(this);
    m_openMenu = menu;
    PopupMenus::popUpOnce(menu, mapToGlobal(topLeft));
}

void SectionHeaderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fonts and colours are fetched anew at each paint, so a repaint is enough to pick up the
    // change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}
