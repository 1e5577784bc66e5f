#pragma once

#include "look/TileView.h"
#include "model/TaskListTypes.h"

#include <functional>
#include <vector>

class FlippedView;
class QScrollArea;
class TaskComposerView;
class TaskEmptyView;
class TaskRowView;

// A short to-do list on the board: add at the bottom, tick a row off or back on, delete it
// with the button that shows while the pointer is over it. The tile keeps its own copy and
// hands the whole list to onChange after every change; it is not rebuilt for them.
class TaskListTile final : public TileView {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const std::vector<TodoItem>&)>;
    TaskListTile(const TaskListConfig& config, ChangeHandler onChange, QWidget* parent = nullptr);

    const std::vector<TodoItem>& tasks() const { return m_tasks; }
    const std::vector<TaskRowView*>& rows() const { return m_rows; }
    TaskComposerView* composer() const { return m_composer; }
    TaskEmptyView* emptyView() const { return m_emptyView; }
    QScrollArea* rowsScroll() const { return m_scroll; }

    void addTask(const QString& title);
    void toggle(const QUuid& id);
    void remove(const QUuid& id);
    QString accessibilitySummary() const;

protected:
    void layoutContent(QRect rect) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void updateTrailing();
    void changed();

    std::vector<TodoItem> m_tasks;
    ChangeHandler m_onChange;
    QScrollArea* m_scroll = nullptr;
    FlippedView* m_document = nullptr;
    TaskEmptyView* m_emptyView = nullptr;
    TaskComposerView* m_composer = nullptr;
    std::vector<TaskRowView*> m_rows;
};
