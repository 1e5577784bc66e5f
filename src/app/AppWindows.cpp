/*
 * Builds the settings, gallery, guide, onboarding and kiosk widgets and hands each back as a plain
 * QWidget, so a caller can work without the concrete classes. Where a window has its own value
 * structs, the caller's values are copied into them on the way in and back out in the callback
 * that reports the result. Windows that pass through deletingOnClose delete themselves once
 * closed, so a caller must not keep a bare pointer past that. The kiosk widgets do not take that
 * path; their start, stop and refresh calls first find the player view behind the widget they are
 * given.
 */
#include "AppWindows.h"

#include "app/DataWidgetWindows.h"

#include "dashboard/BoardStore.h"
#include "datawidgets/TemplateStore.h"
#include "gallery/DataWidgetsGuideWindowController.h"
#include "gallery/WidgetGalleryWindowController.h"
#include "kiosk/KioskEditorView.h"
#include "kiosk/KioskPlayerView.h"
#include "kiosk/KioskPlayerWindowController.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/DisplaySleepInhibitor.h"
#include "services/PollenSettings.h"
#include "services/WorkerPools.h"
#include "settings/HeaderStatusSettingsWindowController.h"
#include "settings/ManageBoardsWindowController.h"
#include "settings/SectionsWindowController.h"
#include "settings/WidgetSettingsController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Takes the concrete type because onClose is a member of each window class, not of QWidget. It
// assigns onClose, replacing a handler set earlier. deleteLater leaves the window alive until
// control is back in the event loop, so the code that called onClose can still finish using it.
template <class Window> QWidget* deletingOnClose(Window* window)
{
    window->onClose = [window] { window->deleteLater(); };
    return window;
}

} // namespace

QWidget* AppWindows::widgetSettings(const WidgetSpec& spec,
                                    std::function<void(const WidgetConfig&)> onSave)
{
    // May be null; the reader below then stays an empty function. Otherwise the reader keeps this
    // bare pointer, so the store has to outlive the window.
    const BoardStore* store = m_store;
    const QUuid id = spec.id;
    WidgetSettingsController::ConfigReader current;
    if (store) {
        // Looks the widget up by id on every call instead of keeping the passed spec, so it gives
        // the configuration stored at that moment. No value means the widget is gone from the
        // store; a widget that has no configuration of its own gives a default one.
        current = [store, id]() -> std::optional<WidgetConfig> {
            const std::optional<WidgetSpec> stored = store->widget(id);
            if (!stored)
                return std::nullopt;
            return stored->config.value_or(WidgetConfig{});
        };
    }
    return deletingOnClose(new WidgetSettingsController(spec, std::move(onSave), current));
}

// Reuses the window that is already showing, in which case the store argument is not looked at.
// The caller has to show a new one.
QWidget* AppWindows::sectionsWindow(BoardStore& store)
{
    // A closed window is only waiting to be deleted: it is not handed out again.
    if (m_sectionsWindow && m_sectionsWindow->isVisible())
        return m_sectionsWindow;
    m_sectionsWindow = deletingOnClose(new SectionsWindowController(store));
    return m_sectionsWindow;
}

QWidget* AppWindows::boardsWindow(BoardStore& store)
{
    return deletingOnClose(new ManageBoardsWindowController(store));
}

QWidget* AppWindows::headerSettings(const HeaderSettingsValues& values,
                                    std::function<void(HeaderSettingsValues)> onSave)
{
    // Filled by position, so the order here must follow the struct's fields. removeKey has no
    // starting value from the caller; it only travels back, in the save callback.
    HeaderStatusSettingsWindowController::Values start{
        values.enabled, values.display, values.refreshSeconds, values.pollenZIP, values.ambeeKey};
    auto receive = [onSave = std::move(onSave)](HeaderStatusSettingsWindowController::Values v) {
        if (onSave)
            onSave({v.enabled, v.display, v.refreshSeconds, v.pollenZIP, v.ambeeKey, v.removeKey});
    };
    auto* window = new HeaderStatusSettingsWindowController(start, std::move(receive));
    // The keychain answers off the main thread; the window only learns whether a key exists.
    QPointer<HeaderStatusSettingsWindowController> target = window;
    // Only whether a key exists leaves the worker, not the key itself.
    QtConcurrent::run(&WorkerPools::blocking(), [] {
        return PollenSettings::ambeeKey().has_value();
    }).then(QtFuture::Launch::Sync, [target](bool stored) {
        // With Launch::Sync the continuation may run on the worker thread, so the result is queued
        // to the application object's thread before the window is touched.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, stored] {
                // Tested only here, on the window's own thread: the user may have closed the
                // window while the lookup ran. Without a stored key the window is left as it was.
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

QWidget* AppWindows::widgetGallery(BoardStore& store, bool kioskContext, GalleryCallbacks callbacks)
{
    // The gallery only reads samples; the store outlives every window it opens.
    const BoardStore* samples = &store;
    WidgetGalleryWindowController::Samples source;
    source.forKind = [samples](WidgetKind kind) { return samples->samplePayload(kind); };
    source.forTemplate = [samples](const QString& id) {
        return samples->sampleTemplatePayload(id);
    };
    // Moved over by position; swapping two entries of the same type would still compile and
    // connect the wrong action.
    WidgetGalleryWindowController::Callbacks actions{
        std::move(callbacks.onAdd), std::move(callbacks.onAddTemplate),
        std::move(callbacks.onNewTemplate), std::move(callbacks.onManageSections),
        std::move(callbacks.onResetLayout)};
    return deletingOnClose(
        new WidgetGalleryWindowController(std::move(source), kioskContext, std::move(actions)));
}

QWidget* AppWindows::dataWidgetsGuide()
{
    // The web engine starts here, when the guide first opens.
    return deletingOnClose(
        new DataWidgetsGuideWindowController(TemplateStore::shared().directory()));
}

void AppWindows::reloadDataWidgetsGuide(QWidget* guide)
{
    // The cast gives null for a null pointer or another kind of widget, and the call then does
    // nothing.
    if (auto* window = qobject_cast<DataWidgetsGuideWindowController*>(guide))
        window->reload();
}

namespace {

QSet<StarterBoard> starterSet(const std::vector<StarterBoard>& list)
{
    return QSet<StarterBoard>(list.begin(), list.end());
}

// Walks allCases instead of the set, because a QSet has no dependable order. A set holding the
// third and the first case always comes back as first, third.
std::vector<StarterBoard> starterList(const QSet<StarterBoard>& set)
{
    std::vector<StarterBoard> list;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (set.contains(starter))
            list.push_back(starter);
    }
    return list;
}

} // namespace

QWidget* AppWindows::onboarding(const OnboardingChoice& choice,
                                std::function<void(OnboardingChoice)> onFinish)
{
    // detail and existingStarterBoards only go in: the finish callback does not copy them back, so
    // they hold their defaults in the choice the caller receives.
    OnboardingSelection selection;
    selection.place = choice.place;
    selection.detail = choice.detail;
    selection.celsius = choice.celsius;
    selection.mode = choice.mode;
    selection.variant = choice.variant;
    selection.headerEnabled = choice.headerEnabled;
    selection.headerDisplay = choice.headerDisplay;
    selection.starterBoards = starterSet(choice.starterBoards);
    selection.existingStarterBoards = starterSet(choice.existingStarterBoards);
    auto finish = [onFinish = std::move(onFinish)](const OnboardingResult& result) {
        if (!onFinish)
            return;
        OnboardingChoice out;
        out.place = result.place;
        out.celsius = result.celsius;
        // The result names these two differently: theme comes back as mode, and choice as variant.
        out.mode = result.theme;
        out.variant = result.choice;
        out.headerEnabled = result.headerEnabled;
        out.headerDisplay = result.headerDisplay;
        out.starterBoards = starterList(result.starterBoards);
        onFinish(out);
    };
    return deletingOnClose(new OnboardingWindowController(selection, std::move(finish)));
}

// ---------------------------------------------------------------- kiosk

namespace {

// The player inside a full-screen window or shown inline.
KioskPlayerView* kioskPlayerView(QWidget* player)
{
    // A full-screen window reaches its view through its controller, which may be null. Any other
    // widget, or null, also ends as null, which the three calls at the end of the file treat as
    // nothing to do.
    if (auto* window = qobject_cast<KioskWindow*>(player))
        return window->controller() ? window->controller()->playerView() : nullptr;
    return qobject_cast<KioskPlayerView*>(player);
}

} // namespace

// Gets no parent and no deletion on close here, so its lifetime is left to the caller.
QWidget* AppWindows::kioskEditor(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                                 KioskEditorCallbacks callbacks)
{
    return new KioskEditorView(panels, config, std::move(callbacks));
}

// Returns null when the player has already closed by the time show returns, so the caller must
// check before using it.
QWidget* AppWindows::kioskPlayer(const std::vector<WidgetSpec>& panels, const KioskConfig& config,
                                 TileProvider tiles, std::function<void()> onClose)
{
    auto* controller = new KioskPlayerWindowController(
        panels, config, std::move(tiles), std::move(onClose), DisplaySleepInhibitor::screenSaver(),
        kioskClock ? kioskClock : KioskPlayerView::steadyClock());
    // Taken before show and held weakly, since the window may be gone when show returns. The test
    // below looks at the window first and asks the controller only if it still exists.
    QPointer<KioskWindow> window = controller->window();
    controller->show();
    return window && !controller->didClose() ? window.data() : nullptr;
}

// The same view without a window or controller around it: no display sleep inhibitor is handed
// over, and onClose is set on the view directly.
QWidget* AppWindows::inlineKioskPlayer(const std::vector<WidgetSpec>& panels,
                                       const KioskConfig& config, TileProvider tiles,
                                       std::function<void()> onClose)
{
    auto* player = new KioskPlayerView(panels, config, std::move(tiles),
                                       kioskClock ? kioskClock : KioskPlayerView::steadyClock());
    player->onClose = std::move(onClose);
    return player;
}

void AppWindows::startKioskPlayer(QWidget* player)
{
    if (KioskPlayerView* view = kioskPlayerView(player))
        view->start();
}

void AppWindows::stopKioskPlayer(QWidget* player)
{
    if (KioskPlayerView* view = kioskPlayerView(player))
        view->stop();
}

void AppWindows::refreshKioskPlayer(QWidget* player, const QSet<QUuid>& ids)
{
    if (KioskPlayerView* view = kioskPlayerView(player))
        view->refreshData(ids);
}
