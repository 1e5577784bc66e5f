#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;

// Popup and context menus whose items ask the user first or rebuild the view that made the
// menu. Qt's menu code still runs, and writes into the menu, after an item's trigger has
// returned; a modal prompt inside the trigger runs a nested event loop in which the menu (or
// the view that owns it) can be deleted. An item's work therefore waits for the next turn of
// the event loop, when the menu has closed and its code has returned.
namespace PopupMenus {

// Runs `work` on the next turn of the event loop, if `context` still exists then.
void later(QObject* context, std::function<void()> work);

// Makes the item run `work` as `later` does when it is chosen. `work` must not use the menu
// or its items: a menu made for one showing is gone by then.
QAction* whenChosen(QAction* item, QObject* context, std::function<void()> work);

// Adds an item that runs `work` as `whenChosen` does.
QAction* addItem(QMenu* menu, const QString& title, QObject* context, std::function<void()> work);

// Adds an item that runs a copy of the owner's callback, if it has one then: the owner may be
// deleted while the callback runs (a prompt it opens, a rebuild it causes).
template <class Owner>
QAction* addCallback(QMenu* menu, const QString& title, Owner* owner,
                     std::function<void()> Owner::*callback)
{
    return addItem(menu, title, owner, [owner, callback] {
        if (const std::function<void()> run = owner->*callback)
            run();
    });
}

// Shows a menu made for this one showing; it is deleted once it has closed and returned.
void popUpOnce(QMenu* menu, const QPoint& globalPos);

} // namespace PopupMenus
