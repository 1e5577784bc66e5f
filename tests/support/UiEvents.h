#pragma once

#include "Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <string>

// Synthetic input for views, delivered the way the window system would deliver it.
namespace UiEvents {

inline void mouse(QWidget* widget, QEvent::Type type, QPointF pos,
                  Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease
                                         ? Qt::NoButton
                                         : (type == QEvent::MouseMove ? Qt::LeftButton : button);
    QMouseEvent event(type, pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, QPointF pos)
{
    mouse(widget, QEvent::MouseButtonPress, pos);
}
inline void move(QWidget* widget, QPointF pos)
{
    mouse(widget, QEvent::MouseMove, pos);
}
inline void release(QWidget* widget, QPointF pos)
{
    mouse(widget, QEvent::MouseButtonRelease, pos);
}
inline void click(QWidget* widget, QPointF pos)
{
    press(widget, pos);
    release(widget, pos);
}
inline void doubleClick(QWidget* widget, QPointF pos)
{
    press(widget, pos);
    release(widget, pos);
    mouse(widget, QEvent::MouseButtonDblClick, pos);
    release(widget, pos);
}

inline void enter(QWidget* widget, QPointF pos = {1, 1})
{
    QEnterEvent event(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &event);
}
inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// Whether the view took the key.
inline bool key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 1000)
{
    return Waiting::until(condition, timeoutMs);
}

// Shows the window and makes it the active one, so that views show hover states.
inline bool showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    return waitFor([window] { return window->isActiveWindow(); });
}

// Renders leave the view's own background out (they fill the window colour by default), so
// that what the view paints can be told from what it leaves alone.
inline void clearBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}

// Counts the paint events a widget receives and the area they cover, from its creation on
// (reset() starts over). Watches without taking the events.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    void reset()
    {
        count = 0;
        painted = QRegion();
    }
    int count = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// What a view and every view in it at the start paint from then on, in the view's coordinates:
// to see that new data repaints only the parts whose values changed.
class TreePaints : public QObject {
public:
    explicit TreePaints(QWidget* view) : m_view(view)
    {
        view->installEventFilter(this);
        for (QWidget* part : view->findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    QRegion painted;

    // Empty when the paints lie within `allowed` and reach `needed` (and there were none
    // when nothing is needed); otherwise what went wrong.
    std::string problem(const QRegion& allowed, const QRegion& needed) const
    {
        if (!painted.subtracted(allowed).isEmpty())
            return "painted beyond the change: " +
                   std::to_string(painted.boundingRect().width()) + "x" +
                   std::to_string(painted.boundingRect().height());
        if (needed.isEmpty() != painted.isEmpty())
            return needed.isEmpty() ? "painted with nothing changed" : "painted nothing";
        if (!needed.isEmpty() && !painted.intersects(needed))
            return "painted, but not where it changed";
        return {};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* part = static_cast<QWidget*>(watched);
            painted += static_cast<QPaintEvent*>(event)->region().translated(
                part->mapTo(m_view, QPoint(0, 0)));
        }
        return false;
    }

private:
    QWidget* m_view;
};

} // namespace UiEvents
