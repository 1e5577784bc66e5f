#pragma once

#include "model/JsonCoder.h"

#include <QString>
#include <QUuid>

#include <vector>

// One task of a task list, identified by its id.
struct TodoItem {
    QUuid id;
    QString title;
    bool done = false;

    template <class V> void codec(V& v)
    {
        v.field("id", id);
        v.field("title", title);
        v.field("done", done);
    }
    bool operator==(const TodoItem&) const = default;
};

// The tasks of one task-list widget, in display order.
struct TaskListConfig {
    std::vector<TodoItem> tasks;

    // No tasks, for widgets without a task-list slot.
    static TaskListConfig defaultConfig() { return {}; }

    template <class V> void codec(V& v) { v.field("tasks", tasks, json::Default); }
    bool operator==(const TaskListConfig&) const = default;
};
