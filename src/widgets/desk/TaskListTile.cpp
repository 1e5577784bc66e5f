#include "TaskListTile.h"

#include "TaskViews.h"
#include "look/FlippedView.h"
#include "look/TileInteractive.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"

#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

TaskListTile::TaskListTile(const TaskListConfig& config, ChangeHandler onChange, QWidget* parent)
    : TileView(WidgetKind::tasks, QStringLiteral("Tasks"), QStringLiteral("checklist"), QString(),
               PaletteToken::tasks, TileMetrics::height(WidgetKind::tasks), parent),
      m_tasks(config.tasks), m_onChange(std::move(onChange))
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_document = new FlippedView;
    m_scroll->setWidget(m_document);
    // setWidget turns the fill on; the rows sit on the tile's own backdrop.
    m_document->setAutoFillBackground(false);
    // The scroll bar takes its own clicks instead of starting a drag of the tile.
    TileInteractive::mark(m_scroll->verticalScrollBar());
    m_emptyView = new TaskEmptyView(this);
    m_composer = new TaskComposerView(this);
    QPointer<TaskListTile> self = this;
    m_composer->onAdd = [self](const QString& title) {
        if (self)
            self->addTask(title);
    };
    rebuildRows();
    updateTrailing();
    setAccessibleName(accessibilitySummary());
}

void TaskListTile::changed()
{
    updateTrailing();
    if (m_onChange)
        m_onChange(m_tasks);
    setAccessibleName(accessibilitySummary());
}

void TaskListTile::addTask(const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    m_tasks.push_back(TodoItem{QUuid::createUuid(), trimmed, false});
    rebuildRows();
    changed();
    layoutContent(contentRect());
    // The new last row comes into view.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TaskListTile::toggle(const QUuid& id)
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [&](const TodoItem& t) { return t.id == id; });
    if (found == m_tasks.end())
        return;
    found->done = !found->done;
    TaskRowView* row = m_rows[std::size_t(found - m_tasks.begin())];
    const bool wasDone = row->item().done;
    row->setItem(*found);
    if (found->done && !wasDone)
        row->check()->burst();
    changed();
}

void TaskListTile::remove(const QUuid& id)
{
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                                    [&](const TodoItem& t) { return t.id == id; });
    if (found == m_tasks.end())
        return;
    m_tasks.erase(found);
    rebuildRows();
    changed();
}

void TaskListTile::rebuildRows()
{
    for (TaskRowView* row : m_rows)
        row->deleteLater();
    for (TaskRowView* row : m_rows)
        row->hide();
    m_rows.clear();
    QPointer<TaskListTile> self = this;
    for (const TodoItem& task : m_tasks) {
        auto* row = new TaskRowView(
            task, Palette::tasks(),
            [self](QUuid id) {
                if (self)
                    self->toggle(id);
            },
            [self](QUuid id) {
                if (self)
                    self->remove(id);
            },
            m_document);
        row->show();
        m_rows.push_back(row);
    }
    m_scroll->setVisible(!m_tasks.empty());
    m_emptyView->setVisible(m_tasks.empty());
    layoutContent(contentRect());
}

void TaskListTile::updateTrailing()
{
    const auto open = std::count_if(m_tasks.begin(), m_tasks.end(),
                                    [](const TodoItem& t) { return !t.done; });
    if (m_tasks.empty())
        setTrailing(QStringLiteral("No tasks"));
    else if (open > 0)
        setTrailing(QString::number(open) + QStringLiteral(" open"));
    else
        setTrailing(QStringLiteral("All done"));
}

QString TaskListTile::accessibilitySummary() const
{
    const auto open = std::count_if(m_tasks.begin(), m_tasks.end(),
                                    [](const TodoItem& t) { return !t.done; });
    if (m_tasks.empty())
        return QStringLiteral("Task list. No tasks yet.");
    if (open > 0)
        return QStringLiteral("Task list. %1 open of %2 tasks.").arg(open).arg(m_tasks.size());
    return QStringLiteral("Task list. All %1 tasks completed.").arg(m_tasks.size());
}

void TaskListTile::layoutContent(QRect r)
{
    m_composer->setGeometry(r.left(), r.top() + r.height() - 38, r.width(), 38);
    const int listHeight = std::max(0, (r.height() - 38 - 10) - 2);
    const QRect list(r.left(), r.top() + 2, r.width(), listHeight);
    m_scroll->setGeometry(list);
    m_emptyView->setGeometry(list);
    const int rowsHeight = TaskRowView::height * int(m_rows.size());
    const bool scrolls = rowsHeight > listHeight;
    const int barWidth = scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    const int dw = std::max(1, list.width() - barWidth);
    m_document->setGeometry(0, 0, dw, rowsHeight);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setGeometry(0, TaskRowView::height * int(i), dw, TaskRowView::height);
}

void TaskListTile::paintEvent(QPaintEvent* event)
{
    TileView::paintEvent(event);
    QPainter painter(this);
    TaskBackdrop::paint(painter, contentRect());
}
