#pragma once

#include "model/KioskConfig.h"

#include <QUuid>

#include <functional>
#include <optional>

// The playlist editor's ten actions on the window and the store. An empty onStart,
// onPlayInline or onAddPanel means the window cannot do it: its button is then disabled.
struct KioskEditorCallbacks {
    std::function<void()> onStart;
    std::function<void()> onPlayInline;
    std::function<void()> onAddPanel;
    std::function<void(qint64)> onDefaultDuration;
    std::function<void(KioskTransition)> onTransition;
    std::function<void(bool)> onLoops;
    std::function<void(QUuid, int)> onMove;
    std::function<void(QUuid)> onRemove;
    std::function<void(QUuid)> onConfigure;
    std::function<void(QUuid, std::optional<qint64>)> onDuration;
};
