#pragma once

#include "UiEvents.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

// A shown window whose scroll area holds one view far below the fold, to check that a view
// out of sight stops its timers. It owns the view.
class ScrolledHost {
public:
    ScrolledHost(QWidget* view, int viewHeight)
    {
        m_area.resize(420, 300);
        m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        content->setFixedSize(400, fold + viewHeight);
        view->setParent(content);
        view->setGeometry(0, fold, 400, viewHeight);
        view->show();
        m_area.setWidget(content);
        m_area.show();
    }

    // Whether the window came up (it is exposed) within a second.
    bool shown()
    {
        return UiEvents::waitFor(
            [this] { return m_area.windowHandle() && m_area.windowHandle()->isExposed(); });
    }

    // Scrolls the view into sight or out of it.
    void scroll(bool viewInSight)
    {
        QScrollBar* bar = m_area.verticalScrollBar();
        bar->setValue(viewInSight ? bar->maximum() : 0);
        QCoreApplication::processEvents();
    }

    QWidget* window() { return &m_area; }

private:
    static constexpr int fold = 2000;
    QScrollArea m_area;
};
