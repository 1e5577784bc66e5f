#include "AppWindows.h"

#include "app/DataWidgetWindows.h"

#include "dashboard/BoardStore.h"
#include "services/PollenSettings.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetSettingsController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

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
    auto* window = new HeaderStatusSettingsWindowController(start, std::move(receive));
    // The keychain answers off the main thread; the window only learns whether a key exists.
    QPointer<HeaderStatusSettingsWindowController> target = window;
    QtConcurrent::run([] {
        return PollenSettings::ambeeKey().has_value();
    }).then(QtFuture::Launch::Sync, [target](bool stored) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, stored] {
                if (target && stored)
                    target->setKeyStored(true);
            },
            Qt::QueuedConnection);
    });
    return deletingOnClose(window);
}

std::optional<TemplatePresentation> AppWindows::templateDefinition(const QString& id)
{
    return DataWidgetWindows::templateDefinition(id);
}

std::optional<qint64> AppWindows::templateSpan(const QString& id)
{
    return DataWidgetWindows::templateSpan(id);
}

QWidget* AppWindows::templateBuilder(std::optional<QString> editingID,
                                     std::function<void(QString, bool)> onSave)
{
    return DataWidgetWindows::templateBuilder(std::move(editingID), std::move(onSave));
}
