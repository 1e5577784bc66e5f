#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One key of the desktop's settings, read through "gsettings get" without blocking: the
// program runs while the event loop goes on. `done` is called exactly once on a later turn
// of the loop, with what gsettings printed, or nothing when it is missing, fails or takes
// longer than `timeoutMs`; never when `context` is destroyed first. Main thread only.
namespace GSettings {

void get(const QString& schema, const QString& key, QObject* context,
         std::function<void(std::optional<QString>)> done, int timeoutMs = 2000);

} // namespace GSettings
