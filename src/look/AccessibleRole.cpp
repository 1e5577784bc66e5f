#include "AccessibleRole.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* roleProperty = "vantobelAccessibleRole";

// A scroll area read as Qt reads it: the viewport, then the container of each scroll bar
// while the bar shows, then a shown corner widget. Every index is checked against that list
// as it stands at the call.
class ScrollAreaAccessible final : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList all = children();
        if (index < 0 || index >= all.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(all.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(children().indexOf(static_cast<QWidget*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!area() || !area()->isVisible())
            return nullptr;
        for (QWidget* widget : children()) {
            if (QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(widget);
        }
        return nullptr;
    }

private:
    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }

    QWidgetList children() const
    {
        QWidgetList all;
        QAbstractScrollArea* const scrollArea = area();
        if (!scrollArea)
            return all;
        if (QWidget* viewport = scrollArea->viewport())
            all.append(viewport);
        for (const QScrollBar* bar :
             {scrollArea->horizontalScrollBar(), scrollArea->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                all.append(bar->parentWidget());
        }
        if (QWidget* corner = scrollArea->cornerWidget(); corner && corner->isVisible())
            all.append(corner);
        return all;
    }
};

QAccessibleInterface* appFactory(const QString& className, QObject* object)
{
    // Asked about every object of the process, QtWebEngine's internal ones too: only the meta
    // object and the class name Qt passes are read until they name one of ours.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QVariant role = widget->property(roleProperty);
    if (role.isValid())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    // Qt is asked class by class from the most derived: answering at these two names takes
    // over only the areas Qt would give its plain scroll-area interface, and leaves the text
    // fields, item views and the like their own.
    if (className == QLatin1String("QScrollArea") ||
        className == QLatin1String("QAbstractScrollArea")) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(object))
            return new ScrollAreaAccessible(area);
    }
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(&appFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    installAccessibleFactory();
    widget->setProperty(roleProperty, static_cast<int>(role));
}
