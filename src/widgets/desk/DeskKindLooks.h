#pragma once

#include "model/TaskListTypes.h"

#include <vector>

// Adds the looks of the desk kinds: calculator, timer and tasks.
void registerDeskKindLooks();

// The sample tasks an empty list previews with.
const std::vector<TodoItem>& deskDemoTasks();
