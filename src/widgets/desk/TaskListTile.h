#pragma once

#include "look/TileView.h"
#include "model/TaskListTypes.h"

#include <functional>
#include <vector>

class QAbstractScrollArea;
class TaskComposerView;
class TaskEmptyView;
class TaskRowView;

// A short to-do list on the board: add at the bottom, tick a row off or back on, delete it
// with the button that shows while the pointer is over it. The tile keeps its own copy and
// hands the whole list to onChange after every change; it is not rebuilt for them.
//
// However long the list, the tile holds row views only for the rows its area can show: they
// are moved and given other tasks as the list scrolls, so a list of a hundred thousand tasks
// costs about what a list of ten does.
class TaskListTile final : public TileView {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const std::vector<TodoItem>&)>;
    TaskListTile(const TaskListConfig& config, ChangeHandler onChange, QWidget* parent = nullptr);

    const std::vector<TodoItem>& tasks() const { return m_tasks; }
    // The rows on show, top to bottom: rows()[k] shows tasks()[firstShownRow() + k].
    const std::vector<TaskRowView*>& rows() const { return m_rows; }
    std::size_t firstShownRow() const { return m_firstRow; }
    // The row showing the task at this index, or none while it is scrolled out of view.
    TaskRowView* rowFor(std::size_t index) const;
    TaskComposerView* composer() const { return m_composer; }
    TaskEmptyView* emptyView() const { return m_emptyView; }
    QAbstractScrollArea* rowsScroll() const { return m_scroll; }

    void addTask(const QString& title);
    void toggle(const QUuid& id);
    void remove(const QUuid& id);
    QString accessibilitySummary() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    // Sets the scroll range and gives the row views the tasks now in view.
    void placeRows();
    void updateTrailing();
    void changed();

    std::vector<TodoItem> m_tasks;
    ChangeHandler m_onChange;
    QAbstractScrollArea* m_scroll = nullptr;
    int m_listHeight = 0;
    int m_rowWidth = 1;
    std::size_t m_firstRow = 0;
    TaskEmptyView* m_emptyView = nullptr;
    TaskComposerView* m_composer = nullptr;
    std::vector<TaskRowView*> m_rows;
};
