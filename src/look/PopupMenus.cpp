#include "PopupMenus.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <utility>

void PopupMenus::later(QObject* context, std::function<void()> work)
{
    QTimer::singleShot(0, context, [work = std::move(work)] {
        if (work)
            work();
    });
}

QAction* PopupMenus::whenChosen(QAction* item, QObject* context, std::function<void()> work)
{
    QObject::connect(item, &QAction::triggered, context,
                     [context, work = std::move(work)] { later(context, work); });
    return item;
}

QAction* PopupMenus::addItem(QMenu* menu, const QString& title, QObject* context,
                             std::function<void()> work)
{
    return whenChosen(menu->addAction(title), context, std::move(work));
}

void PopupMenus::popUpOnce(QMenu* menu, const QPoint& globalPos)
{
    // Posted while the menu's own code runs, so it is handled once that has returned; no item
    // runs a nested event loop before then.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(globalPos);
}
