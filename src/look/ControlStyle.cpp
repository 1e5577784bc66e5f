#include "ControlStyle.h"

#include "look/Palette.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QIconEngine>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>

#include <cmath>
#include <optional>

namespace {

constexpr qreal indicatorRadius = 4;
constexpr int indicatorSize = 16;

QColor accentOf(const QStyleOption* option)
{
    return option->palette.color(QPalette::Active, QPalette::Highlight);
}

bool isOn(const QStyleOption* option, QStyle::StateFlag flag)
{
    return option->state.testFlag(flag);
}

// A rounded field or capsule inside `rect`, its stroke on whole pixels.
void paintField(QPainter* painter, const QRectF& rect, const QColor& fill, const QColor& stroke,
                qreal radius, qreal strokeWidth = 1)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal inset = strokeWidth / 2;
    const QRectF shape = rect.adjusted(inset, inset, -inset, -inset);
    painter->setPen(stroke.alpha() > 0 ? QPen(stroke, strokeWidth) : QPen(Qt::NoPen));
    painter->setBrush(fill);
    painter->drawRoundedRect(shape, radius, radius);
    painter->restore();
}

// A field's stroke: the highlight colour while it has the keyboard focus.
void paintFieldFor(QPainter* painter, const QStyleOption* option, const QColor& fill)
{
    const bool focused = isOn(option, QStyle::State_HasFocus);
    const QColor stroke = focused ? accentOf(option) : Palette::controlStroke();
    paintField(painter, QRectF(option->rect), fill, stroke, ControlStyle::fieldRadius,
               focused ? 1.5 : 1);
}

// The keyboard focus of a button or box: a ring in the highlight colour. Two pixels on whole
// pixels, so that it stays sharp at scales 1 and 2.
constexpr qreal focusRingWidth = 2;

bool hasKeyboardFocus(const QStyleOption* option)
{
    return isOn(option, QStyle::State_HasFocus) && isOn(option, QStyle::State_Enabled);
}

QColor dimmed(QColor colour, const QStyleOption* option)
{
    if (!isOn(option, QStyle::State_Enabled))
        colour.setAlphaF(colour.alphaF() * 0.45);
    return colour;
}

// A small chevron pointing down (or up) in the middle of `rect`.
void paintChevron(QPainter* painter, const QRectF& rect, bool up, const QColor& colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = rect.center();
    const qreal dx = 3.5, dy = up ? -2 : 2;
    QPainterPath path;
    path.moveTo(c.x() - dx, c.y() - dy);
    path.lineTo(c.x(), c.y() + dy);
    path.lineTo(c.x() + dx, c.y() - dy);
    painter->drawPath(path);
    painter->restore();
}

// A rectangle rounded only on the sides where `left` and `right` say, for the ends of a row of
// segments.
QPainterPath roundedOnEnds(const QRectF& r, qreal radius, bool left, bool right)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    if (!left)
        path = path.united([&] {
            QPainterPath square;
            square.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
            return square;
        }());
    if (!right)
        path = path.united([&] {
            QPainterPath square;
            square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
            return square;
        }());
    return path.simplified();
}

// The option with its text roles set to one colour, for the base style to draw a label in.
template <typename Option> Option withTextColour(const Option& option, const QColor& colour)
{
    Option copy = option;
    for (const auto role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
        copy.palette.setColor(role, colour);
    return copy;
}

QColor textFor(const QStyleOption* option, bool onHighlight)
{
    if (!isOn(option, QStyle::State_Enabled))
        return Palette::textTertiary();
    return onHighlight ? option->palette.color(QPalette::Active, QPalette::HighlightedText)
                       : Palette::textPrimary();
}

// A standard icon asked of the base style the first time it is drawn or measured.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
        : m_style(style), m_which(which)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredStandardIcon(m_style, m_which);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon& icon()
    {
        if (!m_icon && m_style)
            m_icon = m_style->standardIcon(m_which);
        if (!m_icon)
            m_icon = QIcon();
        return *m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QIcon> m_icon;
};

} // namespace

ControlStyle::ControlStyle() = default;

QIcon ControlStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if ((standardIcon == SP_ToolBarHorizontalExtensionButton ||
         standardIcon == SP_ToolBarVerticalExtensionButton) &&
        !option)
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon));
    return TransientScrollBarStyle::standardIcon(standardIcon, option, widget);
}

void ControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // A field without a frame (inside a spin box or a tile) lies on what holds it.
        if (frame && frame->lineWidth > 0)
            paintFieldFor(painter, option, dimmed(Palette::inputFill(), option));
        return;
    }
    case PE_FrameLineEdit:
        paintFieldFor(painter, option, Qt::transparent);
        return;
    case PE_PanelButtonCommand: {
        const bool pressed = isOn(option, State_Sunken) || isOn(option, State_On);
        const bool hover = isOn(option, State_MouseOver) && isOn(option, State_Enabled);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool isDefault =
            button && button->features.testFlag(QStyleOptionButton::DefaultButton);
        QColor fill =
            isDefault ? accentOf(option)
                      : (hover || pressed ? Palette::controlFillHover() : Palette::controlFill());
        if (isDefault && (hover || pressed))
            fill = fill.lighter(pressed ? 90 : 110);
        const QRectF capsule(option->rect);
        if (hasKeyboardFocus(option)) {
            paintField(painter, capsule, fill, accentOf(option), fieldRadius, focusRingWidth);
            // On the default button's highlight fill, a line of the label's colour inside the
            // ring tells the ring from the fill.
            if (isDefault)
                paintField(painter,
                           capsule.adjusted(focusRingWidth, focusRingWidth, -focusRingWidth,
                                            -focusRingWidth),
                           Qt::transparent, option->palette.color(QPalette::HighlightedText),
                           fieldRadius - focusRingWidth);
            return;
        }
        const QColor stroke = isDefault ? Qt::transparent : Palette::controlStroke();
        paintField(painter, capsule, dimmed(fill, option), stroke, fieldRadius);
        return;
    }
    case PE_FrameButtonBevel:
    case PE_FrameDefaultButton:
        return; // the capsule is the whole button
    case PE_IndicatorCheckBox: {
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = isOn(option, State_On), partial = isOn(option, State_NoChange);
        if (on || partial) {
            paintField(painter, box, dimmed(accentOf(option), option), Qt::transparent,
                       indicatorRadius);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(
                QPen(dimmed(Qt::white, option), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const qreal w = box.width(), h = box.height();
            QPainterPath mark;
            if (partial) {
                mark.moveTo(box.left() + 0.28 * w, box.center().y());
                mark.lineTo(box.right() - 0.28 * w, box.center().y());
            } else {
                mark.moveTo(box.left() + 0.26 * w, box.top() + 0.53 * h);
                mark.lineTo(box.left() + 0.43 * w, box.top() + 0.70 * h);
                mark.lineTo(box.left() + 0.75 * w, box.top() + 0.32 * h);
            }
            painter->drawPath(mark);
            painter->restore();
        } else {
            const bool focused = isOn(option, State_HasFocus);
            paintField(painter, box, dimmed(Palette::inputFill(), option),
                       focused ? accentOf(option) : Palette::controlStroke(), indicatorRadius);
        }
        return;
    }
    case PE_IndicatorRadioButton: {
        const QRectF disc = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = std::min(disc.width(), disc.height()) / 2;
        if (isOn(option, State_On)) {
            paintField(painter, disc, dimmed(accentOf(option), option), Qt::transparent, radius);
            const qreal dot = radius * 0.42;
            paintField(painter, QRectF(disc.center() - QPointF(dot, dot), QSizeF(2 * dot, 2 * dot)),
                       dimmed(Qt::white, option), Qt::transparent, dot);
        } else {
            const bool focused = isOn(option, State_HasFocus);
            paintField(painter, disc, dimmed(Palette::inputFill(), option),
                       focused ? accentOf(option) : Palette::controlStroke(), radius);
        }
        return;
    }
    case PE_FrameFocusRect:
        // A box's label takes the ring: the box itself is drawn to its edges.
        if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
            if (hasKeyboardFocus(option))
                paintField(painter, QRectF(option->rect), Qt::transparent, accentOf(option), 5,
                           focusRingWidth);
            return;
        }
        // Buttons and pop-ups show it in their own stroke.
        if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget))
            return;
        break;
    case PE_FrameTabBarBase:
        // Segments stand on their own track, without the base style's rule under them.
        return;
    case PE_PanelMenu:
    case PE_FrameMenu: {
        QColor fill = Palette::window();
        fill.setAlphaF(1); // a pop-up window is opaque
        if (element == PE_PanelMenu)
            painter->fillRect(option->rect, fill);
        painter->save();
        painter->setPen(Palette::controlStroke());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    default:
        break;
    }
    TransientScrollBarStyle::drawPrimitive(element, option, painter, widget);
}

void ControlStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    // Menu rows (menus and the lists of pop-ups): a rounded highlight under the row the pointer
    // is on, text in the palette's colours, separators as hairlines.
    if (element == CE_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                const QRectF r(option->rect);
                painter->fillRect(QRectF(r.left() + 8, std::floor(r.center().y()),
                                         std::max(r.width() - 16, 0.0), 1),
                                  Palette::controlStroke());
                return;
            }
            const bool selected = isOn(option, State_Selected) && isOn(option, State_Enabled);
            if (selected)
                paintField(painter, QRectF(option->rect).adjusted(4, 1, -4, -1), accentOf(option),
                           Qt::transparent, 5);
            QStyleOptionMenuItem copy = withTextColour(*item, textFor(option, selected));
            copy.state &= ~State_Selected;
            TransientScrollBarStyle::drawControl(element, &copy, painter, widget);
            return;
        }
    }
    // A tab bar is a segmented control: one rounded track, the chosen segment filled with the
    // highlight colour.
    if (element == CE_TabBarTabShape) {
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            using P = QStyleOptionTab::TabPosition;
            const bool first = tab->position == P::Beginning || tab->position == P::OnlyOneTab;
            const bool last = tab->position == P::End || tab->position == P::OnlyOneTab;
            const bool rtl = option->direction == Qt::RightToLeft;
            const bool roundLeft = rtl ? last : first;
            const bool roundRight = rtl ? first : last;
            const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
            const bool hover = isOn(option, State_MouseOver) && isOn(option, State_Enabled);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(Palette::controlStroke(), 1));
            painter->setBrush(
                dimmed(hover ? Palette::controlFillHover() : Palette::controlFill(), option));
            painter->drawPath(roundedOnEnds(r, fieldRadius, roundLeft, roundRight));
            if (isOn(option, State_Selected)) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(dimmed(accentOf(option), option));
                const QRectF inner = r.adjusted(2, 2, -2, -2);
                painter->drawRoundedRect(inner, fieldRadius - 2, fieldRadius - 2);
            }
            painter->restore();
            return;
        }
    }
    if (element == CE_TabBarTabLabel) {
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const QStyleOptionTab copy =
                withTextColour(*tab, textFor(option, isOn(option, State_Selected)));
            TransientScrollBarStyle::drawControl(element, &copy, painter, widget);
            return;
        }
    }
    if (element == CE_PushButtonLabel) {
        // The default button's label stands on the highlight colour.
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            button && button->features.testFlag(QStyleOptionButton::DefaultButton)) {
            QStyleOptionButton copy = *button;
            copy.palette.setColor(QPalette::ButtonText,
                                  option->palette.color(QPalette::HighlightedText));
            TransientScrollBarStyle::drawControl(element, &copy, painter, widget);
            return;
        }
    }
    TransientScrollBarStyle::drawControl(element, option, painter, widget);
}

void ControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    switch (control) {
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        const bool hover = isOn(option, State_MouseOver) && isOn(option, State_Enabled);
        const QColor fill = combo->editable ? Palette::inputFill()
                            : hover         ? Palette::controlFillHover()
                                            : Palette::controlFill();
        if (combo->frame)
            paintFieldFor(painter, option, dimmed(fill, option));
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        paintChevron(painter, QRectF(arrow), false, dimmed(Palette::textSecondary(), option));
        return;
    }
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        if (spin->frame)
            paintFieldFor(painter, option, dimmed(Palette::inputFill(), option));
        if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
            return;
        const auto enabled = [&](QAbstractSpinBox::StepEnabledFlag flag) {
            return isOn(option, State_Enabled) && spin->stepEnabled.testFlag(flag);
        };
        const QColor on = Palette::textSecondary();
        QColor off = on;
        off.setAlphaF(on.alphaF() * 0.35);
        const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
        const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
        paintChevron(painter, QRectF(up).translated(0, 1), true,
                     enabled(QAbstractSpinBox::StepUpEnabled) ? on : off);
        paintChevron(painter, QRectF(down).translated(0, -1), false,
                     enabled(QAbstractSpinBox::StepDownEnabled) ? on : off);
        return;
    }
    default:
        break;
    }
    TransientScrollBarStyle::drawComplexControl(control, option, painter, widget);
}

int ControlStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return indicatorSize;
    default:
        return TransientScrollBarStyle::pixelMetric(metric, option, widget);
    }
}

void ControlStyle::polish(QWidget* widget)
{
    TransientScrollBarStyle::polish(widget);
    // Buttons, pop-ups and boxes answer the pointer.
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTabBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void ControlStyle::unpolish(QWidget* widget)
{
    TransientScrollBarStyle::unpolish(widget);
}
