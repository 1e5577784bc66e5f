/*
 * Paints and handles input for the pieces of a to-do list: check box, row, add button, entry
 * field, empty placeholder and backdrop. A row holds a copy of its task, and a click does not
 * alter that copy: the row sends the task's id to its callback and changes when setItem() is
 * called. The composer likewise only hands a title to onAdd. Child parts sit at fixed pixel
 * offsets, worked out again on resize. The check box's burst runs on a timer, but its progress
 * comes from the clock and not from counted ticks.
 */
#include "TaskViews.h"

#include "DeskPainting.h"
#include "look/AccessibleRole.h"
#include "look/Fonts.h"
#include "look/IconButton.h"
#include "look/Palette.h"
#include "look/SymbolView.h"
#include "look/Symbols.h"
#include "look/TileTextField.h"
#include "look/Typography.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// Sets the opacity outright instead of scaling it, so a colour already translucent loses its own
// alpha.
QColor alpha(QColor color, double a)
{
    color.setAlphaF(float(a));
    return color;
}

} // namespace

// ---- TaskCheckView ----

TaskCheckView::TaskCheckView(bool done, const QColor& accent, QWidget* parent)
    : QWidget(parent), isDone(done), m_accent(accent)
{
    // Clicks fall through to the row, which does the toggling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_burstTimer.setInterval(16);
    connect(&m_burstTimer, &QTimer::timeout, this, [this] {
        if (!m_burstStarted || DeskAnimationClock::now() - *m_burstStarted >= burstSeconds) {
            m_burstTimer.stop();
            m_burstStarted.reset();
        }
        // Also runs on the final tick, to wipe the last dots once the start time is gone.
        update();
    });
}

void TaskCheckView::burst()
{
    m_burstStarted = DeskAnimationClock::now();
    m_burstTimer.start();
    update();
}

void TaskCheckView::stopBurst()
{
    m_burstTimer.stop();
    m_burstStarted.reset();
    update();
}

std::optional<qreal> TaskCheckView::burstRadius() const
{
    if (!m_burstStarted)
        return std::nullopt;
    // Capped at 1 because a tick can come late: 0.275 s in, t is 0.5 and the radius 12; past 0.55
    // s it stays 17.
    const double t = std::min((DeskAnimationClock::now() - *m_burstStarted) / burstSeconds, 1.0);
    return 7 + 10 * t;
}

void TaskCheckView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(box, 5.5, 5.5);
    if (isDone) {
        painter.fillPath(path, m_accent);
        QPainterPath tick;
        // In the row's 22 px square the box spans 2 to 20, and the tick runs through (7.2, 11.2),
        // (10.2, 14.6) and (15.2, 7.2).
        tick.moveTo(box.left() + 5.2, box.center().y() + 0.2);
        tick.lineTo(box.center().x() - 0.8, box.bottom() - 5.4);
        tick.lineTo(box.right() - 4.8, box.top() + 5.2);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    } else {
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.035f));
        painter.setPen(QPen(alpha(m_accent, 0.42), 1.4));
        painter.drawPath(path);
    }
    if (const std::optional<qreal> r = burstRadius()) {
        // Turns the radius back into progress for the fade: radius 12 gives 0.5 and an opacity of
        // 0.45.
        const double t = (*r - 7) / 10;
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(m_accent, 0.9 * (1 - t)));
        const QPointF c = QRectF(rect()).center();
        for (int k = 0; k < 6; ++k) {
            // The six dots stand 60 degrees apart, the ring turned by 0.35 radians, about 20
            // degrees.
            const double theta = 0.35 + k * std::numbers::pi / 3;
            painter.drawEllipse(QPointF(c.x() + *r * std::cos(theta), c.y() + *r * std::sin(theta)),
                                1.2, 1.2);
        }
    }
}

// ---- TaskRowView ----

TaskRowView::TaskRowView(const TodoItem& item, const QColor& accent,
                         std::function<void(QUuid)> onToggle, std::function<void(QUuid)> onDelete,
                         QWidget* parent)
    : QWidget(parent), m_item(item), m_accent(accent), m_onToggle(std::move(onToggle))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_check = new TaskCheckView(item.done, accent, this);
    m_delete = new IconButton(QStringLiteral("xmark"), QStringLiteral("Delete task"), this);
    m_delete->setToolTip(QStringLiteral("Delete task"));
    m_delete->hide();
    QPointer<TaskRowView> self = this;
    // The id is read at the click, not captured at construction, since setItem() can give the row
    // another task.
    m_delete->onClick = [self, onDelete = std::move(onDelete)] {
        if (self && onDelete)
            onDelete(self->m_item.id);
    };
    m_title.font = Typography::body(12, QFont::Medium);
    setAccessibleRole(this, QAccessible::Button);
    updateTexts();
}

void TaskRowView::setItem(const TodoItem& item)
{
    m_item = item;
    m_check->isDone = item.done;
    m_check->update();
    updateTexts();
    relayout();
}

void TaskRowView::updateTexts()
{
    m_title.text = m_item.title;
    m_title.color = m_item.done ? PaletteToken::textTertiary : PaletteToken::textPrimary;
    QFont font = Typography::body(12, QFont::Medium);
    font.setStrikeOut(m_item.done);
    m_title.font = font;
    setAccessibleName(
        m_item.title + QStringLiteral(". ") +
        (m_item.done ? QStringLiteral("Completed.") : QStringLiteral("Not completed.")));
    setAccessibleDescription(m_item.done ? QStringLiteral("Activate to mark incomplete.")
                                         : QStringLiteral("Activate to complete."));
    update();
}

void TaskRowView::relayout()
{
    const qreal w = width();
    m_check->setGeometry(4, 7, 22, 22);
    // At a width of 300 the title is 256 wide and ends at 292; on hover it shrinks to 236 and ends
    // at 272, 6 px before the button at 278.
    m_title.frame = QRectF(36, 9, std::max(0.0, w - 44 - (m_hovering ? 20 : 0)), 18);
    m_delete->setGeometry(int(w) - 22, 9, 18, 18);
    update();
}

void TaskRowView::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_delete->setVisible(hovering);
    relayout();
}

void TaskRowView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void TaskRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void TaskRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void TaskRowView::mousePressEvent(QMouseEvent* event)
{
    // Qt passes an ignored press on to the parent widget; accepting it keeps the press, and so the
    // release, with this row.
    event->accept();
}

void TaskRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click. Only the id goes out; m_item changes later
    // through setItem().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onToggle)
        m_onToggle(m_item.id);
}

void TaskRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(-2, 1, 2, -1), 7, 7);
        painter.fillPath(path, alpha(m_accent, 0.045));
    }
    m_title.paint(painter);
}

// ---- TaskAddCircleButton ----

TaskAddCircleButton::TaskAddCircleButton(QWidget* parent) : HoverButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Add task"));
}

void TaskAddCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the 1 px outline wholly inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(alpha(Palette::tasks(), isHovering() ? 1.0 : 0.88));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.drawEllipse(r);
    Symbols::paint(painter, QRectF((width() - 12) / 2.0, (height() - 12) / 2.0, 12, 12),
                   QStringLiteral("plus"), 11, QFont::Bold, Qt::white);
}

// ---- TaskComposerView ----

TaskComposerView::TaskComposerView(QWidget* parent) : QWidget(parent)
{
    m_field = makeTileTextField(this);
    m_field->setPlaceholderText(QStringLiteral("Add a task…"));
    m_field->setFont(Typography::body(12));
    m_field->setAccessibleName(QStringLiteral("New task"));
    m_field->installEventFilter(this);
    // Return and the add button share commit(), so both trim the title and refuse a blank one
    // alike.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { commit(); });

    m_add = new TaskAddCircleButton(this);
    QPointer<TaskComposerView> self = this;
    m_add->onClick = [self] {
        if (self)
            self->commit();
    };
}

void TaskComposerView::commit()
{
    const QString title = m_field->text().trimmed();
    if (title.isEmpty())
        return;
    if (onAdd)
        onAdd(title);
    m_field->clear();
    m_field->setFocus(Qt::OtherFocusReason);
    update();
}

bool TaskComposerView::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events go to the line edit, not to this view, so they are watched here to redraw the
    // border.
    if (watched == m_field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TaskComposerView::mousePressEvent(QMouseEvent* event)
{
    // A press on the padding around the field starts typing, as if the field filled the whole box.
    m_field->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TaskComposerView::resizeEvent(QResizeEvent*)
{
    const int h = height();
    m_add->setGeometry(width() - 32, (h - 26) / 2, 26, 26);
    // At 300 by 38 the field covers x 12 to 260 and the button 268 to 294; the max keeps a very
    // narrow view from giving a negative width.
    m_field->setGeometry(12, (h - 22) / 2, std::max(0, width() - 52), 22);
}

void TaskComposerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.fillPath(path, Palette::inputFill());
    painter.setPen(QPen(alpha(Palette::tasks(), m_focused ? 0.58 : 0.24), 1));
    painter.drawPath(path);
}

// ---- TaskEmptyView ----

TaskEmptyView::TaskEmptyView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon = makeSymbol(QStringLiteral("checkmark.circle"), 30, QFont::Thin,
                        alpha(Palette::tasks(), 0.34), this);
    m_title = PaintedText(QStringLiteral("Clear slate."), Typography::body(13, QFont::DemiBold),
                          PaletteToken::textSecondary, Qt::AlignHCenter);
    m_subtitle = PaintedText(QStringLiteral("Add your first task below."), Typography::body(10.5),
                             PaletteToken::textTertiary, Qt::AlignHCenter);
}

void TaskEmptyView::resizeEvent(QResizeEvent*)
{
    const qreal w = width();
    // 73 is the block's least height: 32 icon, 6 gap, 18 title, 3 gap, 14 subtitle. A view 200
    // high starts it at 63.5; below 81 the top margin stays at 4.
    const qreal top = std::max(4.0, (height() - 73) / 2.0);
    m_icon->setGeometry(int(w / 2 - 16), int(top), 32, 32);
    // The lines take their fonts' height, so a larger text is never cut.
    m_title.frame = QRectF(0, top + 32 + 6, w, std::max(18.0, m_title.naturalHeight()));
    m_subtitle.frame =
        QRectF(0, m_title.frame.bottom() + 3, w, std::max(14.0, m_subtitle.naturalHeight()));
}

void TaskEmptyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_title.paint(painter);
    m_subtitle.paint(painter);
}

// ---- TaskBackdrop ----

void TaskBackdrop::paint(QPainter& painter, const QRectF& rect)
{
    // The caller's painter comes back with its hints, pen and clip as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tasks = Palette::tasks();
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, alpha(tasks, 0.065));
    fill.setColorAt(0.5, alpha(tasks, 0.012));
    fill.setColorAt(1, Qt::transparent);
    painter.fillPath(path, fill);
    const qreal w = rect.width();
    const qreal h = rect.height();
    // For a 300 by 200 area at the origin the oval spans x -60 to 195 and y -100 to 140, so its
    // centre (67.5, 20) lights the upper left.
    const QRectF oval(rect.left() - 0.2 * w, rect.top() - 0.5 * h, 0.85 * w, 1.2 * h);
    QRadialGradient glow(oval.center(), std::max(oval.width(), oval.height()) / 2);
    glow.setColorAt(0, alpha(tasks, 0.055));
    glow.setColorAt(1, Qt::transparent);
    // The inner save keeps the clip to the glow; left in place it would cut the outer half of the
    // border's stroke.
    painter.save();
    painter.setClipPath(path);
    QPainterPath ovalPath;
    ovalPath.addEllipse(oval);
    painter.fillPath(ovalPath, glow);
    painter.restore();
    // alpha() replaces the opacity, so the hairline's own alpha is multiplied in to get 70 % of
    // it.
    painter.setPen(QPen(alpha(Palette::hairline(), 0.7 * Palette::hairline().alphaF()), 1));
    painter.drawPath(path);
    painter.restore();
}
