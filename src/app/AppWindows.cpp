#include "AppWindows.h"

#include "dashboard/BoardStore.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetSettingsController.h"

namespace {

template <class Window> QWidget* deletingOnClose(Window* window)
{
    window->onClose = [window] { window->deleteLater(); };
    return window;
}

} // namespace

QWidget* AppWindows::widgetSettings(const WidgetSpec& spec,
                                    std::function<void(const WidgetConfig&)> onSave)
{
    const BoardStore* store = m_store;
    const QUuid id = spec.id;
    WidgetSettingsController::ConfigReader current;
    if (store) {
        current = [store, id]() -> std::optional<WidgetConfig> {
            const std::optional<WidgetSpec> stored = store->widget(id);
            if (!stored)
                return std::nullopt;
            return stored->config.value_or(WidgetConfig{});
        };
    }
    return deletingOnClose(new WidgetSettingsController(spec, std::move(onSave), current));
}

QWidget* AppWindows::sectionsWindow(BoardStore& store)
{
    return deletingOnClose(new SectionsWindowController(store));
}

QWidget* AppWindows::boardsWindow(BoardStore& store)
{
    return deletingOnClose(new ManageBoardsWindowController(store));
}

QWidget* AppWindows::headerSettings(const HeaderSettingsValues& values,
                                    std::function<void(HeaderSettingsValues)> onSave)
{
    HeaderStatusSettingsWindowController::Values start{
        values.enabled, values.display, values.refreshSeconds, values.pollenZIP, values.ambeeKey};
    auto receive = [onSave = std::move(onSave)](HeaderStatusSettingsWindowController::Values v) {
        if (onSave)
            onSave({v.enabled, v.display, v.refreshSeconds, v.pollenZIP, v.ambeeKey});
    };
    return deletingOnClose(new HeaderStatusSettingsWindowController(start, std::move(receive)));
}
