/*
 * Provides the services around the dashboard: menu data, style changes, header settings, the
 * header status, the welcome assistant, calendar access and a debug window. The header settings
 * and the assistant store their answers in the preferences and then rebuild the dashboard, which
 * reads them back. setupHeaderStatus() creates the controller whose changes pass through
 * headerStatusChanged() to the store, the strip and the clock tiles. Settings, assistant, guide
 * and calendar windows are remembered in members, so a second request brings the open one forward
 * instead of making another.
 */
#include "DashboardViewController.h"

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

#include <QGuiApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The last resort of setupHeaderStatus(), used when neither the preferences nor a weather widget
// name a place. The static object lives until the program ends, so the returned reference stays
// valid.
const Place& fallbackPlace()
{
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

} // namespace

// ---------------------------------------------------------------- window services

MenuSummary DashboardViewController::menuSummary() const
{
    return buildMenuSummary(
        m_store->activeWidgets(), [this](const QUuid& id) { return m_store->payload(id); },
        [this](const QUuid& id) { return m_store->staleSince(id); });
}

std::vector<DashboardViewController::BoardMenuItem> DashboardViewController::boardMenuItems() const
{
    std::vector<BoardMenuItem> items;
    for (const DashboardBoard& board : m_store->collection().boards)
        items.push_back({board.id, board.name});
    return items;
}

// The rebuild gives the dashboard new tiles in the new style, while the root and the other open
// windows are kept and only need repainting. During an interaction the rebuild waits, but the
// repainting is still requested.
void DashboardViewController::applyStyleChange()
{
    rebuild();
    if (m_root)
        m_root->update();
    for (const QPointer<QWidget>& window : m_openWindows) {
        // An entry turns null when its window has been destroyed.
        if (window)
            window->update();
    }
}

void DashboardViewController::setWidgetTextOffset(int offset)
{
    // Offsets run from 0 to 2. At 2, one step up asks for 3, is cut back to 2, equals the stored
    // value and ends here without a write or a rebuild.
    const int value = std::clamp(offset, 0, 2);
    if (value == AppPreferences::widgetTextOffset())
        return;
    // Has to be stored before the rebuild below, which reads the offset back from the preferences.
    UserDefaults::standard().setInteger(PreferenceKeys::widgetTextOffset, value);
    emit PreferenceSignals::instance().widgetTextPreferencesChanged();
    applyStyleChange();
}

void DashboardViewController::showHeaderSettings()
{
    if (m_headerSettingsWindow) {
        showWindow(m_headerSettingsWindow);
        return;
    }
    // A read is already under way and will open the window, so a second click must not start
    // another.
    if (m_headerSettingsLoading)
        return;
    // The pollen key lives in the keyring, which may be slow to answer: read it off the main
    // thread and open the window once it is known.
    m_headerSettingsLoading = true;
    QPointer<DashboardViewController> self = this;
    // The continuation gets the controller as its context, so it runs in the controller's thread,
    // where the window may be created, and not in the worker that read the key.
    QtConcurrent::run([] {
        return PollenSettings::ambeeKey();
    }).then(this, [self](const std::optional<QString>& key) {
        if (!self)
            return;
        self->m_headerSettingsLoading = false;
        self->openHeaderSettings(key.value_or(QString()));
    });
}

void DashboardViewController::openHeaderSettings(const QString& ambeeKey)
{
    // Checked again because time has passed since showHeaderSettings() looked.
    if (m_headerSettingsWindow)
        return;
    HeaderSettingsValues values;
    values.enabled = AppPreferences::showHeaderStatus();
    values.display = HeaderStatusSettings::display();
    values.refreshSeconds = HeaderStatusSettings::refreshSeconds();
    values.pollenZIP = PollenSettings::zip().value_or(QString());
    values.ambeeKey = ambeeKey;
    QPointer<DashboardViewController> self = this;
    QWidget* window =
        m_windows->headerSettings(values, [self, ambeeKey](const HeaderSettingsValues& saved) {
            if (!self)
                return;
            UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus, saved.enabled);
            HeaderStatusSettings::setDisplay(saved.display);
            // The interval is limited before it is stored, so the preference stays within the
            // allowed range whatever the window returns.
            UserDefaults::standard().setInteger(
                PreferenceKeys::headerRefreshSeconds,
                std::clamp(saved.refreshSeconds, HeaderStatusSettings::minimumRefreshSeconds,
                           HeaderStatusSettings::maximumRefreshSeconds));
            PollenSettings::setZip(saved.pollenZIP);
            // Only a key the user changed or removed is written, so one that could not be read
            // is never replaced by the empty field. An empty key deletes the item.
            if (saved.removeAmbeeKey || saved.ambeeKey != ambeeKey) {
                const QString key = saved.removeAmbeeKey ? QString() : saved.ambeeKey;
                // The task copies the key and does not use the controller, so it can finish
                // without it. Like the read, it stays off the main thread because the keyring may
                // be slow.
                self->m_pendingKeyWrite =
                    QtConcurrent::run([key] { PollenSettings::setAmbeeKey(key); });
            }
            emit PreferenceSignals::instance().headerStatusPreferencesChanged();
            // Forgotten here so that the next request builds a window from the values just saved
            // instead of raising this one.
            self->m_headerSettingsWindow = nullptr;
            // The rebuild tells the header what it shows now, before it refreshes.
            self->rebuild();
            if (HeaderStatusController* controller = self->m_headerStatusController.get()) {
                controller->setRefreshInterval(
                    HeaderStatusController::clampedInterval(saved.refreshSeconds));
                self->refreshHeader();
            }
        });
    // Without a window the member stays empty, and the next request tries again.
    if (!window)
        return;
    m_headerSettingsWindow = window;
    presentWindow(window);
}

// Replaces the header's controller with one for the current place and unit. Call it again after
// either changes, since both are fixed when the controller is made.
void DashboardViewController::setupHeaderStatus(bool saveDefaults)
{
    const std::optional<Place> stored = HeaderStatusSettings::place();
    std::optional<WidgetSpec> firstWeather;
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind == WidgetKind::weather) {
            firstWeather = spec;
            break;
        }
    }
    const WidgetConfig weatherConfig =
        firstWeather && firstWeather->config ? *firstWeather->config : WidgetConfig{};
    // A stored place wins, then that of the first weather widget on the active board, then the
    // fallback. With nothing stored and a widget set to Oslo, the header shows Oslo.
    const Place place = stored ? *stored : weatherConfig.place.value_or(fallbackPlace());
    // A unit is stored only when someone chose it: the locale's is read again at each start.
    const std::optional<bool> chosen = HeaderStatusSettings::celsius()
                                           ? HeaderStatusSettings::celsius()
                                           : weatherConfig.usesCelsius;
    const bool celsius = chosen.value_or(MeasurementSystem::usesCelsius());
    // With no stored place and saveDefaults false, the derived place is used but not written, so a
    // later call can still take it from a different weather widget.
    if (saveDefaults || stored)
        HeaderStatusSettings::save(place, chosen);

    // The old controller is stopped before it is replaced, so it does not go on working beside the
    // new one.
    if (m_headerStatusController)
        m_headerStatusController->stop();
    m_headerStatusController = std::make_unique<HeaderStatusController>(
        place, celsius, HeaderStatusSettings::refreshSeconds(), headerServices);
    QPointer<DashboardViewController> self = this;
    // The handler is set before start(), so the first change is not missed. It carries the unit
    // chosen above and passes it on with each status.
    m_headerStatusController->onChange = [self, celsius](const HeaderStatus& status) {
        if (self)
            self->headerStatusChanged(status, celsius);
    };
    m_headerStatus = m_headerStatusController->status();
    m_headerStatusController->start();
}

void DashboardViewController::headerStatusChanged(const HeaderStatus& status, bool celsius)
{
    // Copied before m_headerStatus is overwritten, because the comparison at the end needs the old
    // sun times.
    const std::optional<WeatherSnapshot> previous =
        m_headerStatus ? m_headerStatus->weather : std::nullopt;
    m_headerStatus = status;
    if (status.weather) {
        m_store->setHeaderWeather(BoardStore::HeaderWeather{
            Place{status.placeName, status.latitude, status.longitude}, *status.weather, celsius});
    } else {
        // Clears the store's copy, so an older reading does not stay behind as the header's
        // weather.
        m_store->setHeaderWeather(std::nullopt);
    }
    m_store->patchTemperatureMaps();
    if (m_statusStrip)
        m_statusStrip->update(status);
    const auto sunrise = [](const std::optional<WeatherSnapshot>& w) {
        return w ? w->sunrise : std::nullopt;
    };
    const auto sunset = [](const std::optional<WeatherSnapshot>& w) {
        return w ? w->sunset : std::nullopt;
    };
    // Missing weather counts as a missing time, so weather that appears or goes away is noticed
    // too. From none to a sunrise of 06:10 refreshes the clock tiles; a change in temperature
    // alone does not.
    if (sunrise(previous) != sunrise(status.weather) || sunset(previous) != sunset(status.weather))
        refreshClockTiles();
}

StatusStripView* DashboardViewController::statusStrip() const
{
    return m_statusStrip;
}

void DashboardViewController::refreshAll()
{
    m_store->refreshAll();
    if (m_headerStatusController) {
        m_headerStatusController->refresh(true);
        m_headerStatusController->refreshNetwork(true);
    }
}

void DashboardViewController::refreshHeader()
{
    if (m_headerStatusController) {
        m_headerStatusController->refresh(false);
        m_headerStatusController->refreshNetwork(false);
    }
}

void DashboardViewController::showWelcome()
{
    if (m_onboardingController) {
        showWindow(m_onboardingController);
        return;
    }
    const OnboardingChoice selection = currentOnboardingSelection();
    // The flag is written when the assistant finishes or is closed, never as it opens: a crash
    // or a kill while it is open shows it again at the next start.
    QPointer<DashboardViewController> self = this;
    QWidget* window = m_windows->onboarding(selection, [self](const OnboardingChoice& result) {
        // Written before the check on the controller, so finishing the assistant counts even if
        // the controller is gone.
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
        if (self && self->m_root)
            self->m_root->window()->raise();
    });
}

OnboardingChoice DashboardViewController::currentOnboardingSelection() const
{
    OnboardingChoice selection;
    if (const std::optional<Place> home = HeaderStatusSettings::place()) {
        selection.place = *home;
    } else {
        // Only the assistant's suggestion while no place is stored. Nothing is saved until
        // applyOnboarding() receives the result.
        selection.place = Place{QStringLiteral("Phoenix"), 33.4484, -112.074};
        selection.detail = QStringLiteral("Arizona, United States");
    }
    selection.celsius = HeaderStatusSettings::celsius().value_or(MeasurementSystem::usesCelsius());
    const AppTheme theme = AppTheme::current();
    // The assistant is given a definite mode, so the system setting is resolved through the window
    // colour. Lightness runs from 0 to 255: a background of 30 gives dark, one of 240 gives light.
    selection.mode = theme == AppTheme::system
                         ? AppTheme(QGuiApplication::palette().window().color().lightness() < 128
                                        ? AppTheme::dark
                                        : AppTheme::light)
                         : theme;
    selection.variant = ThemeChoice::current();
    selection.headerEnabled = AppPreferences::showHeaderStatus();
    selection.headerDisplay = HeaderStatusSettings::display();
    const std::vector<DashboardBoard>& boards = m_store->collection().boards;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (starter.isPresent(boards))
            selection.existingStarterBoards.push_back(starter);
    }
    // The selection starts with the starter boards that already exist, and addStarter() skips
    // those in the list, so none is entered twice.
    selection.starterBoards = selection.existingStarterBoards;
    const auto addStarter = [&](StarterBoard starter) {
        if (std::find(selection.starterBoards.begin(), selection.starterBoards.end(), starter) ==
            selection.starterBoards.end())
            selection.starterBoards.push_back(starter);
    };
    addStarter(StarterBoard::today);
    // The larger set is offered only on a fresh install that has not been through the assistant; a
    // missing flag counts as not done. With no boards yet, that selects today, markets, newsDesk
    // and kiosk. An older setup that has only markets gets markets and today.
    if (m_store->isFreshInstall() && !UserDefaults::standard()
                                          .boolValue(QString(PreferenceKeys::hasOnboarded))
                                          .value_or(false)) {
        addStarter(StarterBoard::markets);
        addStarter(StarterBoard::newsDesk);
        addStarter(StarterBoard::kiosk);
    }
    return selection;
}

// Applies the assistant's answers. The order matters: preferences first, then the boards, then the
// header controller, and the rebuild after all of these because it reads from them.
void DashboardViewController::applyOnboarding(const OnboardingChoice& result)
{
    // Read before the new place is saved, since the store is given the old one as well when it
    // applies the location.
    const std::optional<Place> previous = HeaderStatusSettings::place();
    AppTheme::setCurrent(result.mode);
    ThemeChoice::setCurrent(result.variant);
    const HeaderStatusDisplay& d = result.headerDisplay;
    // A header with no segment selected is stored as switched off: enabled with all six false
    // gives false.
    const bool anySegment =
        d.showsCity || d.showsTime || d.showsTemp || d.showsMoon || d.showsAir || d.showsNetwork;
    UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus,
                                     result.headerEnabled && anySegment);
    HeaderStatusSettings::setDisplay(result.headerDisplay);
    emit PreferenceSignals::instance().headerStatusPreferencesChanged();
    // setupHeaderStatus() below prefers the stored place and unit, so saving later would start the
    // header with the old ones.
    HeaderStatusSettings::save(result.place, result.celsius);
    m_store->applyStarterBoards(result.starterBoards);
    m_store->applyOnboardingLocation(result.place, result.celsius, previous);
    // Comes before the style change so that the rebuild passes the shown segments to the new
    // controller, not to the one being replaced.
    setupHeaderStatus(true);
    applyStyleChange();
    if (m_root)
        m_root->window()->raise();
    emit PreferenceSignals::instance().appearancePreferencesChanged();
}

void DashboardViewController::showDataWidgetsGuide()
{
    if (m_dataWidgetsGuide) {
        // One guide: its text is read again, and it stays where the user put it.
        m_windows->reloadDataWidgetsGuide(m_dataWidgetsGuide);
        m_dataWidgetsGuide->show();
        m_dataWidgetsGuide->raise();
        m_dataWidgetsGuide->activateWindow();
        return;
    }
    QWidget* guide = m_windows->dataWidgetsGuide();
    if (!guide)
        return;
    m_dataWidgetsGuide = guide;
    presentWindow(guide);
}

// Handlers wait in a list. A request made while the window is open joins it and shares that
// window's answer; an empty handler only opens the window or brings it forward.
void DashboardViewController::showCalendarAccess(std::function<void(std::optional<bool>)> then)
{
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
    auto* window = new CalendarAccessWindow(std::move(sources));
    QPointer<DashboardViewController> self = this;
    auto answerAll = [self](std::optional<bool> answer) {
        if (!self)
            return;
        // The list is emptied before the handlers run, so each is called once per request. With
        // two waiting and the answer true, both get true; when the window then closes, the second
        // call finds no one left to tell. A handler that asks again lands in the new list.
        for (auto& handler : std::exchange(self->m_calendarAnswers, {}))
            handler(answer);
    };
    window->onAnswer = [answerAll](bool allowed) { answerAll(allowed); };
    window->onSubscribed = [self] {
        if (self)
            self->m_store->requestCalendarAccess();
    };
    m_calendarAccessWindow = window;
    // Closed without an answer: whoever waits learns that nothing was decided.
    presentWindow(window, [answerAll] { answerAll(std::nullopt); });
}

void DashboardViewController::openDebugWindowIfRequested()
{
    if (!qEnvironmentVariableIsSet("PLAXA_DEBUG_WINDOW"))
        return;
    const QString value = qEnvironmentVariable("PLAXA_DEBUG_WINDOW");
    QPointer<DashboardViewController> self = this;
    // The controller is the timer's context, so the call is dropped if the controller goes away
    // within the two seconds.
    QTimer::singleShot(2000, this, [self, value] {
        if (self)
            self->openDebugWindow(value);
    });
}

// Accepts "sections", "welcome" or the raw value of a widget kind, which opens the settings for a
// widget of that kind. An unknown name opens nothing.
void DashboardViewController::openDebugWindow(const QString& name)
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
    auto firstOfKind = [&](const DashboardLayout& layout) -> std::optional<WidgetSpec> {
        for (const DashboardSection& section : layout.sections)
            for (const WidgetSpec& spec : section.widgets)
                if (spec.kind == *kind)
                    return spec;
        return std::nullopt;
    };
    // Looks on the active board, then on the first board, then in the sample layout, so settings
    // can open for a kind the user has not placed. A widget found only on an inactive third board
    // is not used; the sample supplies one if it has that kind.
    std::optional<WidgetSpec> found = firstOfKind(m_store->layout());
    const auto& boards = m_store->collection().boards;
    if (!found && !boards.empty())
        found = firstOfKind(boards.front().layout);
    if (!found)
        found = firstOfKind(DashboardLayout::sample());
    if (found)
        presentSettings(*found);
}

// Called early in rebuild(), so the active board's widgets have been handled before their tiles
// are made.
void DashboardViewController::adoptBrenitCredentialsIfNeeded()
{
    BrenitCredentials::adoptIfNeeded(m_store->activeWidgets(), brenitStorage);
}

void DashboardViewController::refreshBrenitWidgets(const std::optional<QUuid>& excluding)
{
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        // An empty optional equals no id, so calling this without an exclusion skips no widget on
        // that account.
        if (!BrenitCredentials::readsSharedKey(spec.kind) || spec.id == excluding)
            continue;
        // Looked up again by id, so the load uses the widget as the store holds it now and skips
        // one that has since gone. A refresh interval of 0 also means it is not loaded here.
        const std::optional<WidgetSpec> current = m_store->widget(spec.id);
        if (current && current->refreshInterval() > 0)
            m_store->loadNow(*current);
    }
}
