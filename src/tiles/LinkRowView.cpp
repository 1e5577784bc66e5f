/*
 * Turns mouse and accessibility input on a row into one activate() call, and opens the row's link
 * with it. A press arms the row, and a release of the left button inside it fires. Screen readers
 * come in through a process-wide factory that wraps each row in an accessible interface, whose
 * press action reaches accessibilityPerformPress() without going through the mouse events.
 */
#include "LinkRowView.h"

#include "look/HoverButton.h"
#include "look/Palette.h"
#include "look/TileInteractive.h"
#include "look/UrlOpener.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Gives a row's accessible press action to the row.
class RowAccessible : public QAccessibleWidget {
public:
    RowAccessible(ClickableRow* row, QAccessible::Role role) : QAccessibleWidget(row, role) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Only a clickable row offers the press, listed first so that it comes before the actions
        // every widget has.
        if (static_cast<ClickableRow*>(widget())->isClickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            static_cast<ClickableRow*>(widget())->accessibilityPerformPress();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// The factory is given nothing but the object, so the row carries its role in a dynamic property
// under this name.
constexpr const char* roleProperty = "vantobelRowRole";

QAccessibleInterface* rowFactory(const QString&, QObject* object)
{
    // Asked about every object of the process, QtWebEngine's internal ones too, some of which
    // carry no usable type information: only the meta object is asked.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* row = qobject_cast<ClickableRow*>(object);
    // Null leaves the object to Qt's other factories, so other widgets keep their usual interface.
    if (!row)
        return nullptr;
    const auto role = static_cast<QAccessible::Role>(row->property(roleProperty).toInt());
    return new RowAccessible(row, role);
}

} // namespace

ClickableRow::ClickableRow(bool clickable, bool acceptsFirstMouse, QAccessible::Role role,
                           QWidget* parent)
    : QWidget(parent), m_clickable(clickable), m_acceptsFirstMouse(acceptsFirstMouse)
{
    // One factory serves every row in the process, so the static initialiser installs it with the
    // first row built and never again.
    static const bool installed = [] {
        QAccessible::installFactory(&rowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Must be set before anything asks for the row's interface: the factory reads the role once,
    // when it creates that interface.
    setProperty(roleProperty, int(role));
    if (clickable) {
        TileInteractive::mark(this);
        setCursor(Qt::PointingHandCursor);
    }
}

void ClickableRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Repaints only on a real change of state, and leaveEvent() does the same.
    if (hoverIsActive(this) && !m_hovering) {
        m_hovering = true;
        update();
    }
}

void ClickableRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hovering) {
        m_hovering = false;
        update();
    }
}

// Each press decides anew, so pressing the right button while the left is held disarms the row.
void ClickableRow::mousePressEvent(QMouseEvent* event)
{
    // The press only arms the click: the release decides, and a press never starts a drag.
    m_armed = m_clickable && event->button() == Qt::LeftButton &&
              (m_acceptsFirstMouse || window()->isActiveWindow());
    event->accept();
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared before activate() runs, so one press gives at most one click, whatever
    // activate() sets off.
    const bool armed = m_armed;
    m_armed = false;
    event->accept();
    if (armed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void ClickableRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours are fetched while painting, so a repaint is enough to follow a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

// The base is initialised before the member, so it reads `link` before the move empties it.
LinkRowView::LinkRowView(std::optional<QUrl> link, bool acceptsFirstMouse, QWidget* parent)
    : ClickableRow(link.has_value(), acceptsFirstMouse,
                   link ? QAccessible::Link : QAccessible::StaticText, parent),
      m_link(std::move(link))
{
}

bool LinkRowView::accessibilityPerformPress()
{
    if (!m_link)
        return false;
    // True means the link was handed on, not that it opened.
    activate();
    return true;
}

void LinkRowView::activate()
{
    if (m_link)
        UrlOpener::open(*m_link);
}

void LinkRowView::setLink(const QUrl& link)
{
    // A row built without a link ignores the call, which keeps its role and its cursor in step
    // with what it does.
    if (m_link)
        m_link = link;
}

QRectF LinkRowView::hoverRect(const QSizeF& size)
{
    return {QPointF(0, 0), size};
}

QRectF LinkRowView::hairlineRect(const QSizeF& size)
{
    return {0, size.height() - 1, size.width(), 1};
}

void LinkRowView::paintBackground(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        QPainterPath path;
        path.addRoundedRect(hoverRect(size()), hoverRadius, hoverRadius);
        painter.fillPath(path, Palette::rowHover());
    }
    // Drawn after the hover fill so the line stays visible across it.
    painter.fillRect(hairlineRect(size()), Palette::hairline());
    painter.restore();
}
