/*
 * Draws a row of equal text buttons with a pill behind the chosen one and turns a click into a
 * change of selection. The child buttons draw their own titles, while the parent paints the track
 * and the pill beneath them, so a new selection repaints both. The path runs from a button's
 * onClick through pick(), which stores the index, restyles the titles and ends in the subclass's
 * picked().
 */
#include "SegmentedPicker.h"

#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "tiles/PaintedText.h"
#include "tiles/TileRichText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

PickerSegment::PickerSegment(const QString& title, PaletteToken accent, QWidget* parent)
    : HoverButton(parent), m_accent(accent)
{
    setText(title);
    setAccessibleName(title);
}

void PickerSegment::setSelected(bool selected)
{
    // An equal value is not skipped, because changeEvent() relies on this repaint to bring the
    // titles into a new palette.
    m_selected = selected;
    update();
}

QFont PickerSegment::titleFont() const
{
    // The segments' titles keep their size whatever the widget text offset.
    return Fonts::font(FontDesign::plain, 9.5, m_selected ? QFont::DemiBold : QFont::Medium);
}

QColor PickerSegment::titleColor() const
{
    return m_selected ? Palette::color(m_accent) : Palette::textSecondary();
}

void PickerSegment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = titleFont();
    painter.setFont(font);
    painter.setPen(titleColor());
    const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, qreal(width()));
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

SegmentedPicker::SegmentedPicker(const QStringList& titles, int selected, PaletteToken accent,
                                 const QString& accessibleLabel, QWidget* parent)
    : QWidget(parent), m_selected(selected)
{
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new PickerSegment(titles[i], accent, this);
        button->onClick = [this, i] { pick(i); };
        m_buttons.push_back(button);
    }
    updateTitles();
    setAccessibleRole(this, QAccessible::Grouping);
    setAccessibleName(accessibleLabel);
}

void SegmentedPicker::pick(int index)
{
    if (index < 0 || index >= int(m_buttons.size()) || index == m_selected)
        return;
    // The index is stored before picked() runs, so an override that reads selectedIndex() gets the
    // new one.
    m_selected = index;
    updateTitles();
    update();
    picked(index);
}

void SegmentedPicker::updateTitles()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(int(i) == m_selected);
}

QRectF SegmentedPicker::segmentRect(const QSizeF& size, int count, int index)
{
    // A width of 230 over 5 segments gives 46 each, so index 2 starts at 92. Without segments the
    // width is 0 rather than a division by zero.
    const qreal segment = count > 0 ? size.width() / count : 0;
    return {index * segment, 0, segment, size.height()};
}

QRectF SegmentedPicker::pillRect(const QSizeF& size, int count, int index)
{
    const qreal segment = count > 0 ? size.width() / count : 0;
    // The pill sits 2 points inside its segment on every side: in the same 230-point row, index 2
    // runs from 94 to 136.
    return {index * segment + 2, 2, segment - 4, size.height() - 4};
}

void SegmentedPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i)
        m_buttons[std::size_t(i)]->setGeometry(pixelRect(segmentRect(size(), count, i)));
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    // The half-point inset keeps the 1-point outline inside the widget, where its outer half would
    // otherwise be clipped.
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(track, Palette::controlFill());
    painter.setPen(QPen(Palette::controlStroke(), 1));
    painter.drawPath(track);

    const int count = int(m_buttons.size());
    if (m_selected >= 0 && m_selected < count) {
        QPainterPath pill;
        pill.addRoundedRect(pillRect(size(), count, m_selected), 6, 6);
        painter.fillPath(pill, Palette::tileFill());
        // The pen set for the track is still active, so the pill gets the same outline.
        painter.drawPath(pill);
    }
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateTitles();
        update();
    }
}
