/*
 * Keeps a to-do list in memory and shows it through a small pool of row views. Adding, toggling
 * and removing edit m_tasks first, then refresh the views, then go through changed(), which
 * updates the header text and accessible name and passes the list to the handler. Scrolling and
 * resizing both end in placeRows(), which maps the scroll offset to a first task and reassigns the
 * views from there. Rows call back with a task's id, not its index, since a view's task changes as
 * the list scrolls.
 */
#include "TaskListTile.h"

#include "TaskViews.h"
#include "look/Palette.h"
#include "look/TileInteractive.h"
#include "look/TileMetrics.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <climits>

TaskListTile::TaskListTile(const TaskListConfig& config, ChangeHandler onChange, QWidget* parent)
    : TileView(WidgetKind::tasks, QStringLiteral("Tasks"), QStringLiteral("checklist"), QString(),
               PaletteToken::tasks, TileMetrics::height(WidgetKind::tasks), parent),
      m_tasks(config.tasks), m_onChange(std::move(onChange))
{
    m_scroll = new QAbstractScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    // The scroll bar takes its own clicks instead of starting a drag of the tile.
    TileInteractive::mark(m_scroll->verticalScrollBar());
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeRows(); });
    m_emptyView = new TaskEmptyView(this);
    m_composer = new TaskComposerView(this);
    // Callbacks held by child views go through a QPointer, so one that arrives after the tile is
    // gone does nothing.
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
    // The id is a fresh UUID, so two tasks with the same title stay distinct for toggle() and
    // remove().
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
    const auto found =
        std::find_if(m_tasks.begin(), m_tasks.end(), [&](const TodoItem& t) { return t.id == id; });
    if (found == m_tasks.end())
        return;
    found->done = !found->done;
    // A task scrolled out of view has no row; its state still changes and is reported.
    if (TaskRowView* row = rowFor(std::size_t(found - m_tasks.begin()))) {
        // Read before setItem() overwrites it, so the burst plays on completion and not on
        // reopening.
        const bool wasDone = row->item().done;
        row->setItem(*found);
        if (found->done && !wasDone)
            row->check()->burst();
    }
    changed();
}

void TaskListTile::remove(const QUuid& id)
{
    const auto found =
        std::find_if(m_tasks.begin(), m_tasks.end(), [&](const TodoItem& t) { return t.id == id; });
    if (found == m_tasks.end())
        return;
    m_tasks.erase(found);
    rebuildRows();
    changed();
}

TaskRowView* TaskListTile::rowFor(std::size_t index) const
{
    if (index < m_firstRow || index - m_firstRow >= m_rows.size())
        return nullptr;
    return m_rows[index - m_firstRow];
}

void TaskListTile::rebuildRows()
{
    m_scroll->setVisible(!m_tasks.empty());
    m_emptyView->setVisible(m_tasks.empty());
    layoutContent(contentRect());
}

void TaskListTile::placeRows()
{
    const qint64 total = qint64(TaskRowView::height) * qint64(m_tasks.size());
    QScrollBar* bar = m_scroll->verticalScrollBar();
    {
        // The range is set before the rows are placed, without placing them twice.
        const QSignalBlocker blocker(bar);
        // Scroll values are ints, so the 64-bit height is clamped; a list shorter than the area
        // gets range 0 and offset 0.
        bar->setRange(0, int(std::clamp<qint64>(total - m_listHeight, 0, INT_MAX)));
        bar->setPageStep(std::max(1, m_listHeight));
        bar->setSingleStep(TaskRowView::height);
    }
    // Read after setRange(), which pulls the value back when a removal shortens the list.
    const int offset = bar->value();
    // With rows 36 px high, offset 50 gives first row 1, whose top is then 36 - 50 = -14.
    m_firstRow = std::min(std::size_t(offset / TaskRowView::height), m_tasks.size());
    // One more than fit, for the row cut at the top and the one cut at the bottom.
    const std::size_t fit = std::size_t(m_listHeight / TaskRowView::height) + 2;
    // A 200 px area gets 200 / 36 + 2 = 7 rows: at offset 35 their tops run from -35 to 181, and
    // all seven show.
    const std::size_t shown = std::min(fit, m_tasks.size() - m_firstRow);

    while (m_rows.size() > shown) {
        TaskRowView* row = m_rows.back();
        m_rows.pop_back();
        row->hide();
        // The delete click that led here may come from this row's own button, so the row must
        // outlive the call.
        row->deleteLater();
    }
    QPointer<TaskListTile> self = this;
    for (std::size_t k = 0; k < shown; ++k) {
        const TodoItem& task = m_tasks[m_firstRow + k];
        if (k == m_rows.size()) {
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
                m_scroll->viewport());
            m_rows.push_back(row);
            row->show();
        } else if (!(m_rows[k]->item() == task)) {
            // A row that now shows another task does not finish the last one's burst.
            if (m_rows[k]->item().id != task.id)
                m_rows[k]->check()->stopBurst();
            m_rows[k]->setItem(task);
        }
        const qint64 top = qint64(TaskRowView::height) * qint64(m_firstRow + k) - offset;
        m_rows[k]->setGeometry(0, int(top), m_rowWidth, TaskRowView::height);
    }
}

void TaskListTile::updateTrailing()
{
    const auto open =
        std::count_if(m_tasks.begin(), m_tasks.end(), [](const TodoItem& t) { return !t.done; });
    // Tested first, since an empty list also has no open tasks and would read as all done.
    if (m_tasks.empty())
        setTrailing(QStringLiteral("No tasks"));
    else if (open > 0)
        setTrailing(QString::number(open) + QStringLiteral(" open"));
    else
        setTrailing(QStringLiteral("All done"));
}

QString TaskListTile::accessibilitySummary() const
{
    const auto open =
        std::count_if(m_tasks.begin(), m_tasks.end(), [](const TodoItem& t) { return !t.done; });
    if (m_tasks.empty())
        return QStringLiteral("Task list. No tasks yet.");
    if (open > 0)
        return QStringLiteral("Task list. %1 open of %2 tasks.").arg(open).arg(m_tasks.size());
    return QStringLiteral("Task list. All %1 tasks completed.").arg(m_tasks.size());
}

void TaskListTile::layoutContent(QRect r)
{
    m_composer->setGeometry(r.left(), r.top() + r.height() - 38, r.width(), 38);
    // The composer takes the bottom 38 px, with a gap of 10 above it and 2 above the list: a
    // height of 250 leaves 200 for the rows.
    const int listHeight = std::max(0, (r.height() - 38 - 10) - 2);
    const QRect list(r.left(), r.top() + 2, r.width(), listHeight);
    m_scroll->setGeometry(list);
    m_emptyView->setGeometry(list);
    // placeRows() reads this and m_rowWidth, so both are set before it is called.
    m_listHeight = listHeight;
    const qint64 rowsHeight = qint64(TaskRowView::height) * qint64(m_tasks.size());
    // Six rows need 216 px, so in a 200 px list they scroll and give up the bar's width; five need
    // 180 and keep the full width.
    const bool scrolls = rowsHeight > listHeight;
    const int barWidth = scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    m_rowWidth = std::max(1, list.width() - barWidth);
    placeRows();
}

void TaskListTile::paintEvent(QPaintEvent* event)
{
    // The base paints first; the backdrop then lies over it, beneath the child widgets.
    TileView::paintEvent(event);
    QPainter painter(this);
    TaskBackdrop::paint(painter, contentRect());
}
