/*
 * Opens the dashboard's secondary windows, brings open ones forward again and applies what they
 * save. A request first looks for a window already open; if there is none, it gets a new one,
 * mostly from m_owner.windows(), and hands it to presentWindow, which lists it in m_openWindows
 * and passes it to showWindow. A factory may return null, and then nothing opens. The QPointer
 * members fall back to null when their window is deleted, so the next request builds a new one.
 * Callbacks check a guarded pointer to the controller, because a window can outlast it.
 */
#include "DashboardWindowServices.h"

#include "dashboard/DashboardViewController.h"
#include "look/SettingsWindow.h"
#include "settings/ManagedListWindow.h"

#include "dashboard/CalendarAccessWindow.h"
#include "header/StatusStripView.h"
#include "platform/AppPreferences.h"
#include "platform/MeasurementSystem.h"
#include "platform/PreferenceKeys.h"
#include "platform/PreferenceSignals.h"
#include "platform/UserDefaults.h"
#include "services/CalendarService.h"
#include "services/CalendarSubscriptions.h"
#include "services/PollenSettings.h"
#include "services/WorkerPools.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

DashboardWindowServices::DashboardWindowServices(DashboardViewController& owner) : m_owner(owner) {}

// Serves new windows and ones brought forward again, so a reused window is centred anew. Callers
// that want a window left where the user put it raise it themselves.
void DashboardWindowServices::showWindow(QWidget* window)
{
    if (!window)
        return;
    // Transient for the main window as the window manager reads it, so that it stays above
    // the main window and with it, instead of falling behind.
    if (m_owner.root())
        SettingsWindow::makeTransient(window, m_owner.root()->window());
    // A settings window does its own centring; other windows are placed by the branch below.
    // Without a root view neither runs, and the position is left to the window system.
    if (auto* settings = qobject_cast<SettingsWindow*>(window); settings && m_owner.root()) {
        settings->center(m_owner.root()->window());
    } else if (m_owner.root()) {
        const QWidget* host = m_owner.root()->window();
        // The size has to be settled before the frame is measured, since the position is worked
        // out from it.
        window->adjustSize();
        // A window not yet shown has no frame to read, so the framed size is worked out with the
        // host's help. With a host frame of 1000 x 800 at (100, 100) the centre is (599, 499), and
        // a framed size of 400 x 300 puts the top left corner at (400, 350). move() places the
        // frame, not the content.
        QRect frame(QPoint(), SettingsWindow::framedSize(*window, host));
        frame.moveCenter(host->frameGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void DashboardWindowServices::presentWindow(QWidget* window, std::function<void()> onClose)
{
    if (!window)
        return;
    // Listed before it is shown, so that style changes, store changes and closeAll reach it from
    // the start. A window that is already listed goes to showWindow instead, which keeps it from
    // being entered twice.
    m_openWindows.emplace_back(window);
    QPointer<DashboardViewController> self = &m_owner;
    // Windows delete themselves on close; the list and the caller forget them then.
    QObject::connect(window, &QObject::destroyed, &m_owner, [self, this, window, onClose] {
        if (!self)
            return;
        // The entry may already be null or may still name the dying window, so both cases match.
        // The address is only compared, never used, as the window is being destroyed.
        std::erase_if(m_openWindows,
                      [&](const QPointer<QWidget>& w) { return !w || w.data() == window; });
        // Runs after the list has been updated, so a handler that opens another window finds it in
        // order.
        if (onClose)
            onClose();
    });
    showWindow(window);
}

void DashboardWindowServices::showBoards()
{
    if (m_manageBoardsWindow) {
        showWindow(m_manageBoardsWindow);
        return;
    }
    QWidget* window = m_owner.windows().boardsWindow(m_owner.store());
    if (!window)
        return;
    m_manageBoardsWindow = window;
    presentWindow(window);
}

// Looks the widget up in the store at the time of the call; an id with no widget opens nothing.
void DashboardWindowServices::presentSettings(const QUuid& id)
{
    if (const std::optional<WidgetSpec> spec = m_owner.store().widget(id))
        presentSettings(*spec);
}

void DashboardWindowServices::presentSettings(const WidgetSpec& spec)
{
    const QUuid id = spec.id;
    if (!TileFactory::hasSettings(spec.kind))
        return;
    // A template widget is edited through its definition, in the builder. When the config names
    // none, the builder receives an empty QString, which is still a set optional, unlike the
    // nullopt that the gallery passes for a new template.
    if (spec.kind == WidgetKind::template_) {
        const QString definition = spec.config && spec.config->template_
                                       ? spec.config->template_->definitionID
                                       : QString();
        presentTemplateBuilder(definition, id);
        return;
    }
    // Tested before the factory is called, so no second window is built for a widget that already
    // has one.
    if (raiseSettings(id))
        return;
    // The id and kind are copied out for the callback, because spec is a reference that may no
    // longer hold when the user saves.
    QPointer<DashboardViewController> self = &m_owner;
    const WidgetKind kind = spec.kind;
    presentSettingsWindow(
        id, m_owner.windows().widgetSettings(spec, [self, id, kind](const WidgetConfig& config) {
            if (!self)
                return;
            self->store().updateConfig(id, config);
            // A saved key is the shared one: every widget that reads it loads again.
            if (BrenitCredentials::readsSharedKey(kind))
                self->refreshBrenitWidgets(id);
        }));
}

// With a widgetID the builder counts as that widget's settings window and raiseSettings finds it
// again. Without one, as from the gallery, it is presented as an ordinary window.
void DashboardWindowServices::presentTemplateBuilder(const std::optional<QString>& editingID,
                                                     const std::optional<QUuid>& widgetID)
{
    if (widgetID && raiseSettings(*widgetID))
        return;
    QPointer<DashboardViewController> self = &m_owner;
    const bool hasWidget = widgetID.has_value();
    QWidget* window = m_owner.windows().templateBuilder(
        editingID, [self, hasWidget](const QString& definitionID, bool created) {
            if (!self)
                return;
            // A new definition needs a tile to show it, even when the builder was opened from a
            // widget. An existing one edited from a widget (created false, hasWidget true) already
            // has its tile, so the widgets using it are reloaded instead.
            if (created || !hasWidget)
                self->addTemplateWidget(definitionID);
            else
                self->reloadTemplateWidgets(definitionID);
        });
    if (widgetID)
        presentSettingsWindow(*widgetID, window);
    else
        presentWindow(window);
}

// Returns true when an open window was brought forward, and the caller then builds nothing.
bool DashboardWindowServices::raiseSettings(const QUuid& widgetID)
{
    // A window that has closed and waits to be deleted is not brought back.
    const QPointer<QWidget> open = m_settingsWindows.value(widgetID);
    // value() gives a null pointer for a widget without an entry. Qt counts a minimized window as
    // visible, so it passes this test and is restored below.
    if (!open || !open->isVisible())
        return false;
    // It stays where the user put it.
    if (open->isMinimized())
        open->showNormal();
    open->raise();
    open->activateWindow();
    return true;
}

void DashboardWindowServices::presentSettingsWindow(const QUuid& widgetID, QWidget* window)
{
    if (!window)
        return;
    // Entries whose window has been deleted are dropped here, since nothing clears them at closing
    // time. The insert then replaces an entry left for the same widget, such as a closed window
    // that still waits for deletion.
    m_settingsWindows.removeIf([](const std::pair<const QUuid&, QPointer<QWidget>&>& entry) {
        return entry.second.isNull();
    });
    m_settingsWindows.insert(widgetID, window);
    presentWindow(window);
}

void DashboardWindowServices::showWidgetGallery()
{
    // A gallery is built for one context, kiosk or ordinary, and is reused only while the active
    // board matches it. If it was opened with false and the board is now a kiosk (true), it is
    // closed and another is built.
    const bool kiosk = m_owner.store().isKioskBoardActive();
    if (m_widgetGallery) {
        if (m_galleryIsKiosk == kiosk) {
            showWindow(m_widgetGallery);
            return;
        }
        m_widgetGallery->close();
    }
    QPointer<DashboardViewController> self = &m_owner;
    DashboardWindows::GalleryCallbacks callbacks;
    callbacks.onAdd = [self](WidgetKind kind) {
        if (self)
            self->addWidget(kind);
    };
    callbacks.onAddTemplate = [self](const QString& id) {
        if (self)
            self->addTemplateWidget(id);
    };
    callbacks.onNewTemplate = [self] {
        if (self)
            self->presentTemplateBuilder(std::nullopt, std::nullopt);
    };
    callbacks.onManageSections = [self] {
        if (self)
            self->manageSections();
    };
    callbacks.onResetLayout = [self] {
        if (self)
            self->resetLayout();
    };
    QWidget* gallery =
        m_owner.windows().widgetGallery(m_owner.store(), kiosk, std::move(callbacks));
    if (!gallery)
        return;
    m_widgetGallery = gallery;
    // Kept beside the pointer because the next request compares against it; it means nothing while
    // m_widgetGallery is null.
    m_galleryIsKiosk = kiosk;
    presentWindow(gallery);
}

// presentWindow ignores null, so the factory's result needs no test here.
void DashboardWindowServices::manageSections()
{
    presentWindow(m_owner.windows().sectionsWindow(m_owner.store()));
}

// The dashboard is rebuilt, while the secondary windows only repaint. update() merely schedules
// the painting, so no window closes during the loop and the list can be walked directly, unlike in
// followStore.
void DashboardWindowServices::applyStyleChange()
{
    m_owner.rebuild();
    if (m_owner.root())
        m_owner.root()->update();
    for (const QPointer<QWidget>& window : m_openWindows) {
        if (window)
            window->update();
    }
}

void DashboardWindowServices::setWidgetTextOffset(int offset)
{
    // Offsets run from 0 to 2: 5 becomes 2 and -1 becomes 0. The comparison uses the clamped
    // value, so asking for 5 while 2 is in force writes, signals and rebuilds nothing.
    const int value = std::clamp(offset, 0, 2);
    if (value == AppPreferences::widgetTextOffset())
        return;
    // Stored before the signal goes out, so that listeners reading the preference get the new
    // value.
    UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, value);
    emit PreferenceSignals::instance().widgetTextPreferencesChanged();
    applyStyleChange();
}

void DashboardWindowServices::showHeaderSettings()
{
    if (m_headerSettingsWindow) {
        showWindow(m_headerSettingsWindow);
        return;
    }
    // The window pointer is still null during the read, so this flag is what stops a second
    // request from starting another read. The first one opens the window for both.
    if (m_headerSettingsLoading)
        return;
    // The pollen key lives in the keyring, which may be slow to answer: read it off the main
    // thread and open the window once it is known. The watcher belongs to the dashboard, so a
    // read that ends after the dashboard has gone reaches nothing.
    m_headerSettingsLoading = true;
    auto* watcher = new QFutureWatcher<std::optional<QString>>(&m_owner);
    // Connected before setFuture, so that a read which ends at once is not missed.
    QObject::connect(watcher, &QFutureWatcherBase::finished, &m_owner, [this, watcher] {
        watcher->deleteLater();
        const QFuture<std::optional<QString>> read = watcher->future();
        // Cleared before the window is opened, so later requests are accepted even if the factory
        // returns null.
        m_headerSettingsLoading = false;
        // result() may be taken only if the read left one. No result and no stored key both open
        // the window with an empty field.
        openHeaderSettings(read.resultCount() > 0 ? read.result().value_or(QString()) : QString());
    });
    watcher->setFuture(
        QtConcurrent::run(&WorkerPools::blocking(), [] { return PollenSettings::ambeeKey(); }));
}

void DashboardWindowServices::openHeaderSettings(const QString& ambeeKey)
{
    if (m_headerSettingsWindow)
        return;
    // The values are a snapshot taken as the window opens. The save callback keeps its own copy of
    // ambeeKey, to tell whether the user changed it.
    HeaderSettingsValues values;
    values.enabled = AppPreferences::showHeaderStatus();
    values.display = HeaderStatusSettings::display();
    values.refreshSeconds = HeaderStatusSettings::refreshSeconds();
    values.pollenZIP = PollenSettings::zip().value_or(QString());
    values.ambeeKey = ambeeKey;
    QPointer<DashboardViewController> self = &m_owner;
    QWidget* window = m_owner.windows().headerSettings(
        values, [self, this, ambeeKey](const HeaderSettingsValues& saved) {
            if (!self)
                return;
            UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus, saved.enabled);
            HeaderStatusSettings::setDisplay(saved.display);
            // Clamped before it is stored, so the setting stays within its limits whatever the
            // window hands back.
            UserDefaults::standard().setInteger(
                PreferenceKeys::headerRefreshSeconds,
                std::clamp(saved.refreshSeconds, HeaderStatusSettings::minimumRefreshSeconds,
                           HeaderStatusSettings::maximumRefreshSeconds));
            PollenSettings::setZip(saved.pollenZIP);
            // Only a key the user changed or removed is written, so one that could not be read
            // is never replaced by the empty field. An empty key deletes the item.
            if (saved.removeAmbeeKey || saved.ambeeKey != ambeeKey) {
                // Removal wins over any text still in the field. A key that came up empty and is
                // saved empty, with removal off, does not get this far.
                const QString key = saved.removeAmbeeKey ? QString() : saved.ambeeKey;
                // The write goes to the blocking pool like the read, and its future is what
                // pendingKeyWrite() returns.
                m_pendingKeyWrite = QtConcurrent::run(&WorkerPools::blocking(),
                                                      [key] { PollenSettings::setAmbeeKey(key); });
            }
            emit PreferenceSignals::instance().headerStatusPreferencesChanged();
            // Forgotten at once, so that a new request builds a window from the values just stored
            // instead of raising this one.
            m_headerSettingsWindow = nullptr;
            // The rebuild tells the header what it shows now, before it refreshes.
            self->rebuild();
            // Without a controller only the stored settings change. With one, the running interval
            // is set as well, within the controller's own limits.
            if (HeaderStatusController* controller = self->headerStatusController()) {
                controller->setRefreshInterval(
                    HeaderStatusController::clampedInterval(saved.refreshSeconds));
                self->refreshHeader();
            }
        });
    if (!window)
        return;
    m_headerSettingsWindow = window;
    presentWindow(window);
}

void DashboardWindowServices::showWelcome()
{
    if (m_onboardingController) {
        showWindow(m_onboardingController);
        return;
    }
    const OnboardingChoice selection = currentOnboardingSelection();
    // The flag is written when the assistant finishes or is closed, never as it opens: a crash
    // or a kill while it is open shows it again at the next start.
    QPointer<DashboardViewController> self = &m_owner;
    QWidget* window =
        m_owner.windows().onboarding(selection, [self](const OnboardingChoice& result) {
            // Written before the controller is checked, so finishing is recorded even if the
            // choices can no longer be applied.
            UserDefaults::standard().setBool(QString(PreferenceKeys::hasOnboarded), true);
            if (self)
                self->applyOnboarding(result);
        });
    if (!window)
        return;
    m_onboardingController = window;
    presentWindow(window, [self] {
        // Finishing closes the window too, so this covers both ways out.
        UserDefaults::standard().setBool(QString(PreferenceKeys::hasOnboarded), true);
        if (self && self->root())
            self->root()->window()->raise();
    });
}

// Builds the assistant's starting values from the current settings and boards, and changes nothing
// itself.
OnboardingChoice DashboardWindowServices::currentOnboardingSelection() const
{
    OnboardingChoice selection;
    // The detail text is filled only for the built-in default place; a stored place leaves it
    // empty.
    if (const std::optional<Place> home = HeaderStatusSettings::place()) {
        selection.place = *home;
    } else {
        selection.place = Place{QStringLiteral("Phoenix"), 33.4484, -112.074};
        selection.detail = QStringLiteral("Arizona, United States");
    }
    selection.celsius = HeaderStatusSettings::celsius().value_or(MeasurementSystem::usesCelsius());
    const AppTheme theme = AppTheme::current();
    // The choice starts as light or dark, so a system theme is resolved from the window colour: a
    // lightness of 30 gives dark, 128 gives light.
    selection.mode = theme == AppTheme::system
                         ? AppTheme(QGuiApplication::palette().window().color().lightness() < 128
                                        ? AppTheme::dark
                                        : AppTheme::light)
                         : theme;
    selection.variant = ThemeChoice::current();
    selection.headerEnabled = AppPreferences::showHeaderStatus();
    selection.headerDisplay = HeaderStatusSettings::display();
    const std::vector<DashboardBoard>& boards = m_owner.store().collection().boards;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (starter.isPresent(boards))
            selection.existingStarterBoards.push_back(starter);
    }
    // Boards that already exist start out selected, and they are also reported separately in
    // existingStarterBoards.
    selection.starterBoards = selection.existingStarterBoards;
    // Skips a board that is already selected, so an existing one is not listed twice.
    const auto addStarter = [&](StarterBoard starter) {
        if (std::find(selection.starterBoards.begin(), selection.starterBoards.end(), starter) ==
            selection.starterBoards.end())
            selection.starterBoards.push_back(starter);
    };
    // The today board is always proposed; the other three only on a fresh install that has not
    // been through the assistant. An older store that holds just the markets board therefore
    // starts with markets and today.
    addStarter(StarterBoard::today);
    if (m_owner.store().isFreshInstall() && !UserDefaults::standard()
                                                 .boolValue(QString(PreferenceKeys::hasOnboarded))
                                                 .value_or(false)) {
        addStarter(StarterBoard::markets);
        addStarter(StarterBoard::newsDesk);
        addStarter(StarterBoard::kiosk);
    }
    return selection;
}

void DashboardWindowServices::applyOnboarding(const OnboardingChoice& result)
{
    // Read before save() stores the new place, because applyOnboardingLocation needs the old one
    // as well.
    const std::optional<Place> previous = HeaderStatusSettings::place();
    AppTheme::setCurrent(result.mode);
    ThemeChoice::setCurrent(result.variant);
    const HeaderStatusDisplay& d = result.headerDisplay;
    // A header with none of these six parts has nothing to show, so it is stored as hidden:
    // headerEnabled true with all six off saves false.
    const bool anySegment =
        d.showsCity || d.showsTime || d.showsTemp || d.showsMoon || d.showsAir || d.showsNetwork;
    UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus,
                                     result.headerEnabled && anySegment);
    HeaderStatusSettings::setDisplay(result.headerDisplay);
    emit PreferenceSignals::instance().headerStatusPreferencesChanged();
    HeaderStatusSettings::save(result.place, result.celsius);
    m_owner.store().applyStarterBoards(result.starterBoards);
    m_owner.store().applyOnboardingLocation(result.place, result.celsius, previous);
    m_owner.headerFeed().setup(true);
    // Comes after the theme, boards and location are set, so that the rebuild takes them all in.
    applyStyleChange();
    if (m_owner.root())
        m_owner.root()->window()->raise();
    emit PreferenceSignals::instance().appearancePreferencesChanged();
}

void DashboardWindowServices::showDataWidgetsGuide()
{
    if (m_dataWidgetsGuide) {
        // One guide: its text is read again, and it stays where the user put it.
        m_owner.windows().reloadDataWidgetsGuide(m_dataWidgetsGuide);
        m_dataWidgetsGuide->show();
        m_dataWidgetsGuide->raise();
        m_dataWidgetsGuide->activateWindow();
        return;
    }
    QWidget* guide = m_owner.windows().dataWidgetsGuide();
    if (!guide)
        return;
    m_dataWidgetsGuide = guide;
    presentWindow(guide);
}

void DashboardWindowServices::showCalendarAccess(std::function<void(std::optional<bool>)> then)
{
    // The handler is queued before the open window is looked for, so a caller who arrives while it
    // is open shares its answer.
    if (then)
        m_calendarAnswers.push_back(std::move(then));
    if (m_calendarAccessWindow) {
        showWindow(m_calendarAccessWindow);
        return;
    }
    const CalendarService::Context context = CalendarService::Context::current();
    CalendarAccessWindow::Sources sources{ICalendarSource::calendars(context.locations),
                                          CalendarSubscriptions::addresses(),
                                          context.locations.subscriptions};
    auto* window = new CalendarAccessWindow(std::move(sources),
                                            m_owner.root() ? m_owner.root()->window() : nullptr);
    QPointer<DashboardViewController> self = &m_owner;
    auto answerAll = [self, this](std::optional<bool> answer) {
        if (!self)
            return;
        // The list is emptied before the handlers run. Each is thus called once: if two callers
        // wait and access is allowed, both get true, and the later close finds nobody left to
        // tell. A handler may also ask again, since its entry goes into the new list.
        for (auto& handler : std::exchange(m_calendarAnswers, {}))
            handler(answer);
    };
    window->onAnswer = [answerAll](bool allowed) { answerAll(allowed); };
    // Subscribing does not answer the waiting callers; they hear from onAnswer or when the window
    // closes.
    window->onSubscribed = [self] {
        if (self)
            self->store().requestCalendarAccess();
    };
    m_calendarAccessWindow = window;
    // Closed without an answer: whoever waits learns that nothing was decided.
    presentWindow(window, [answerAll] { answerAll(std::nullopt); });
}

void DashboardWindowServices::openDebugWindowIfRequested()
{
    if (!qEnvironmentVariableIsSet("PLAXA_DEBUG_WINDOW"))
        return;
    const QString value = qEnvironmentVariable("PLAXA_DEBUG_WINDOW");
    QPointer<DashboardViewController> self = &m_owner;
    // The controller is the timer's context object, so the call is dropped if the dashboard goes
    // within the two seconds.
    QTimer::singleShot(2000, &m_owner, [self, value] {
        if (self)
            self->openDebugWindow(value);
    });
}

// Takes "sections", "welcome" or the raw value of a widget kind; other names open nothing.
void DashboardWindowServices::openDebugWindow(const QString& name)
{
    if (name == QLatin1String("sections")) {
        manageSections();
        return;
    }
    if (name == QLatin1String("welcome")) {
        showWelcome();
        return;
    }
    const std::optional<WidgetKind> kind = WidgetKind::fromRawValue(name);
    if (!kind)
        return;
    // Returns a copy, so the result stays valid after the layout searched has gone, as with the
    // sample layout below.
    auto firstOfKind = [&](const DashboardLayout& layout) -> std::optional<WidgetSpec> {
        for (const DashboardSection& section : layout.sections)
            for (const WidgetSpec& spec : section.widgets)
                if (spec.kind == *kind)
                    return spec;
        return std::nullopt;
    };
    // Searches the active layout, then the first board, then the sample, so a kind that is on
    // neither board can still be opened if the sample has it.
    std::optional<WidgetSpec> found = firstOfKind(m_owner.store().layout());
    const auto& boards = m_owner.store().collection().boards;
    if (!found && !boards.empty())
        found = firstOfKind(boards.front().layout);
    if (!found)
        found = firstOfKind(DashboardLayout::sample());
    if (found)
        presentSettings(*found);
}

void DashboardWindowServices::closeAll()
{
    // Each window's destruction would edit the list while it is walked and run its close
    // handler on a controller half gone.
    for (const QPointer<QWidget>& window : std::exchange(m_openWindows, {})) {
        // Deleting one window may take along others that it owns, which leaves their pointers null
        // by the time the loop gets there.
        if (!window)
            continue;
        // Cuts the destroyed connection made in presentWindow before the delete sets it off.
        // Callers waiting on the calendar window are therefore not answered from here.
        QObject::disconnect(window, nullptr, &m_owner, nullptr);
        delete window.data();
    }
}

void DashboardWindowServices::followStore()
{
    // Walks a copy, so a window that opens or closes during the update cannot disturb the loop.
    // The cast passes over null entries and windows of other types.
    for (const QPointer<QWidget>& window : std::vector(m_openWindows)) {
        if (auto* list = qobject_cast<ManagedListWindow*>(window.data()))
            list->followStore();
    }
}
