/*
 * Holds one child view at a time; a null view leaves the widget empty at the given size.
 */
#include "PreviewController.h"

#include "header/PopoverBackgroundView.h"

PreviewController::PreviewController(QWidget* parent) : QWidget(parent) {}

void PreviewController::setContentView(QWidget* view, const QSize& preferredContentSize)
{
    // The old view is deleted first, so the new one must be a different object.
    delete m_content;
    m_content = view;
    m_preferredSize = preferredContentSize;
    resize(preferredContentSize);
    if (view) {
        view->setParent(this);
        view->setGeometry(QRect(QPoint(0, 0), preferredContentSize));
        view->show();
    }
}
