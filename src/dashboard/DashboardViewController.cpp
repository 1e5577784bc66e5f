/*
 * Ties the board, the header, the focus panel, the kiosk and the services to one BoardStore. The
 * first call of view() builds the widgets, hooks up the events and sets the store's callbacks
 * before it starts the store. After that, store announcements flow to the board, while scrolling,
 * resizing and window events flow back to the store as the set of visible widgets and the paused
 * state. Tiles are built from a record collected from the store at that moment. Delayed work is
 * bound to the controller, so it lapses when the controller is destroyed.
 */
#include "DashboardViewController.h"

#include "dashboard/BoardView.h"
#include "dashboard/CalendarAccessPrompt.h"
#include "look/BackgroundView.h"
#include "look/TileView.h"
#include "model/KindRegistry.h"
#include "platform/PreferenceKeys.h"
#include "platform/SystemTimeZone.h"
#include "platform/UserDefaults.h"
#include "services/CalendarService.h"

#include "dashboard/WidgetFocusWindowController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// Runs on the next turn of the event loop, while the controller lives.
template <class F> void later(QObject* context, F&& f)
{
    QTimer::singleShot(0, context, std::forward<F>(f));
}

} // namespace

DashboardViewController::DashboardViewController(std::unique_ptr<BoardStore> store,
                                                 std::unique_ptr<DashboardWindows> windows,
                                                 std::unique_ptr<DashboardPrompts> prompts,
                                                 QObject* parent)
    : QObject(parent), m_store(std::move(store)),
      m_windows(windows ? std::move(windows) : std::make_unique<DashboardWindows>()),
      m_prompts(prompts ? std::move(prompts) : std::make_unique<DashboardPrompts>()),
      m_visibility([this] { updateVisibility(); })
{
    // Kept as a replaceable function, so another source of the window's state can be set in its
    // place. It answers nothing until there is a root view in a native window.
    windowState = [this]() -> std::optional<Visibility::WindowState> {
        if (!m_root)
            return std::nullopt;
        QWidget* window = m_root->window();
        // Qt creates the native handle late, so null is normal before the window is first shown.
        QWindow* handle = window->windowHandle();
        if (!handle)
            return std::nullopt;
        Visibility::WindowState state;
        state.applicationActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        state.visible = window->isVisible();
        state.minimized = window->isMinimized();
        state.exposed = handle->isExposed();
        return state;
    };
}

DashboardViewController::~DashboardViewController()
{
    // A worker waiting for the calendar question must not outlive the window.
    if (m_calendarPrompt)
        m_calendarPrompt->close();
    // The store's callbacks go before the panels close, so a change made while closing cannot
    // rebuild a board that is being torn down.
    m_store->onLayoutChange = nullptr;
    m_store->onDataChange = nullptr;
    m_store->onSaveProblemChange = nullptr;
    if (m_focusWindow)
        m_focusWindow->close();
    // If close() has already run onClose, the pointer is null by now, the delete does nothing and
    // deleteLater frees the panel. If the pointer is still set, the panel is freed here.
    delete m_focusWindow.data();
    m_kiosk.closePlayer();
    m_services.closeAll();
    // A root placed in a window belongs to its parent, which deletes it; only a root without a
    // parent is deleted here.
    if (m_root && !m_root->parent())
        delete m_root.data();
}

QWidget* DashboardViewController::view()
{
    if (!m_loaded) {
        // Set before the building starts, so a call to view() from within viewDidLoad() gets the
        // root made so far instead of building a second one. It is never reset, so the view is
        // built once per controller.
        m_loaded = true;
        loadView();
        viewDidLoad();
    }
    return m_root;
}

void DashboardViewController::loadView()
{
    m_root = new BackgroundView;
    m_root->resize(rootWidth, rootHeight);
}

void DashboardViewController::viewDidLoad()
{
    // Has to come before setupObservers(), which connects to the scroll area's scroll bar and
    // viewport.
    m_board.setupScrollView(m_root);
    setupObservers();

    QPointer<DashboardViewController> guard = this;
    // The asker waits for an answer, so the callback is run even when the controller is gone, with
    // nullopt for "not answered".
    m_calendarPrompt =
        CalendarAccessPrompt::install([guard](std::function<void(std::optional<bool>)> then) {
            if (guard)
                guard->showCalendarAccess(std::move(then));
            else
                then(std::nullopt);
        });

    QPointer<DashboardViewController> self = this;
    m_store->onLayoutChange = [self] {
        if (!self)
            return;
        // The board is rebuilt first, so the services follow a layout that is already on screen.
        self->rebuild();
        self->m_services.followStore();
    };
    m_store->onDataChange = [self](const QSet<QUuid>& ids) {
        if (!self)
            return;
        self->m_board.dataChanged(ids);
        emit self->loadProgressed();
    };
    m_store->onSaveProblemChange = [self] {
        if (!self)
            return;
        self->m_board.saveProblemChanged();
        emit self->saveProblemChanged();
    };

    // Both conditions are needed: a fresh install whose onboarding flag is true gets no welcome.
    // An unset flag counts as false, so a first start gives true here; the header is then set up
    // with false and the welcome appears after 800 ms.
    const bool awaitingOnboarding =
        m_store->isFreshInstall() &&
        !UserDefaults::standard().boolValue(QString(PreferenceKeys::hasOnboarded)).value_or(false);
    m_header.setup(!awaitingOnboarding);
    m_board.setFileNotice(m_store->takeFileNotice());
    // Comes before rebuild(), so the first tiles already find the payloads that need no loading.
    // start() follows once the callbacks and the tiles are in place to receive its results.
    m_store->computeLocalPayloads();
    rebuild();
    m_store->start();
    updatePausedState();
    // view() has not returned yet, so the root may still be outside its window and without its
    // final size. The visible tiles are measured on the next turn instead.
    later(this, [this] { updateVisibility(); });
    openDebugWindowIfRequested();
    if (awaitingOnboarding)
        QTimer::singleShot(800, this, [this] { showWelcome(); });
}

void DashboardViewController::setupObservers()
{
    connect(scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { viewportChanged(); });
    scrollArea()->viewport()->installEventFilter(this);
    // The root's Show and ParentChange events are what lead to watchWindow(), as the window is not
    // known yet at this point.
    m_root->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    appDidBecomeActive();
                else
                    appDidResignActive();
            });

    // The music player's playback changes, and the machine waking from sleep.
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // The slot is looked up by its text at run time. Renaming spotifyPropertiesChanged or
        // changing its parameter types still compiles, but the signal no longer arrives.
        session.connect(QStringLiteral("org.mpris.MediaPlayer2.spotify"),
                        QStringLiteral("/org/mpris/MediaPlayer2"),
                        QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(spotifyPropertiesChanged(QString, QVariantMap, QStringList)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(QStringLiteral("org.freedesktop.login1"),
                       QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"),
                       QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    }
}

// Moves the event filter to the window that holds the root now. Without a parent the root is its
// own window. Calling it again for the same window does nothing.
void DashboardViewController::watchWindow()
{
    if (!m_root)
        return;
    QWidget* window = m_root->window();
    if (window == m_watchedWindow)
        return;
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        if (QWindow* handle = m_watchedWindow->windowHandle())
            handle->removeEventFilter(this);
    }
    m_watchedWindow = window;
    window->installEventFilter(this);
    // The handle may not exist yet; eventFilter() then adds the filter when WinIdChange reports a
    // native window.
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
}

// Only observes: the base class's result is returned, so the events go on to their receivers.
bool DashboardViewController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        // Must run before the next test, which then compares with the window just found rather
        // than the previous one.
        if (watched == m_root)
            watchWindow();
        if (watched == m_watchedWindow)
            updatePausedState();
        break;
    case QEvent::WinIdChange:
        if (watched == m_watchedWindow) {
            // A new native window comes with a new handle that has no filter. Without this, its
            // Expose events would be missed and the paused state could go stale.
            if (QWindow* handle = m_watchedWindow->windowHandle())
                handle->installEventFilter(this);
        }
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        // Expose is sent to the native handle, the other two to the widget, so both are accepted.
        // Without a handle the comparison is with nullptr, which watched never is.
        if (watched == m_watchedWindow ||
            watched == (m_watchedWindow ? m_watchedWindow->windowHandle() : nullptr))
            updatePausedState();
        break;
    case QEvent::Resize:
        if (watched == scrollArea()->viewport() || watched == m_watchedWindow)
            viewportChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- visibility and pausing

QSet<QUuid> DashboardViewController::visibleWidgets() const
{
    // On a kiosk board the scroll position says nothing about what is shown, so every widget of
    // the board counts as visible.
    if (m_store->isKioskBoardActive()) {
        QSet<QUuid> all;
        for (const WidgetSpec& spec : m_store->activeWidgets())
            all.insert(spec.id);
        return all;
    }
    const QHash<QUuid, BoardView*>& boards = m_board.boards();
    if (boards.isEmpty())
        return {};
    const QScrollArea* scrollView = m_board.scrollArea();
    const QWidget* viewport = scrollView->viewport();
    // The viewport in the document's coordinates: scrolled down by 300 in a viewport 800 wide and
    // 600 high, it spans y from 300 to 900. The grid origins below are mapped to the same
    // document, so the two can be compared.
    const QRectF visible(scrollView->horizontalScrollBar()->value(),
                         scrollView->verticalScrollBar()->value(), viewport->width(),
                         viewport->height());
    std::vector<Visibility::GridFrames> grids;
    grids.reserve(boards.size());
    for (BoardView* grid : boards) {
        Visibility::GridFrames frames;
        frames.origin = grid->mapTo(m_board.document(), QPoint(0, 0));
        for (const BoardView::Item& item : grid->items()) {
            const auto it = grid->itemFrames().constFind(item.id);
            // An item that has not been laid out has no frame; it is left out and so not reported
            // as visible.
            if (it != grid->itemFrames().constEnd())
                frames.frames.emplace_back(item.id, *it);
        }
        grids.push_back(std::move(frames));
    }
    QSet<QUuid> inSightOnly;
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        // Kinds flagged in the registry are collected apart, so that Visibility::visibleWidgets
        // can tell them from the rest.
        if (KindRegistry::descriptor(spec.kind).sampledInSight)
            inSightOnly.insert(spec.id);
    }
    return Visibility::visibleWidgets(visible, grids, inSightOnly);
}

void DashboardViewController::updateVisibility()
{
    m_store->setVisible(visibleWidgets());
}

void DashboardViewController::scheduleVisibilityUpdate()
{
    m_visibility.schedule();
}

void DashboardViewController::viewportChanged()
{
    // Tiles that scroll or grow into reach before their turn are built before they are seen.
    m_board.buildTilesInReach();
    // Stored under the active board's id, so each board keeps its own scroll position.
    m_board.rememberScrollOrigin(m_store->collection().activeBoardID);
    scheduleVisibilityUpdate();
}

// An unknown window state leaves the pause as it is: before the native window exists there is
// nothing to judge by.
void DashboardViewController::updatePausedState()
{
    const std::optional<Visibility::WindowState> state = windowState ? windowState() : std::nullopt;
    if (!state)
        return;
    Visibility::applyPause(*m_store, Visibility::shouldPause(*state));
}

// Pauses without consulting the window. Coming back does consult it, since an active application
// may still have its window minimized.
void DashboardViewController::appDidResignActive()
{
    m_store->setPaused(true);
}

void DashboardViewController::appDidBecomeActive()
{
    updatePausedState();
    viewportChanged();
    // Checked again on the next turn, because the window's own state can change slightly after the
    // application's.
    later(this, [this] { updatePausedState(); });
}

void DashboardViewController::systemDidWake()
{
    appDidBecomeActive();
}

void DashboardViewController::prepareForSleep(bool sleeping)
{
    // The signal comes twice: with true before the machine sleeps, which is ignored, and with
    // false after it wakes.
    if (!sleeping)
        systemDidWake();
}

// ---------------------------------------------------------------- tiles

TileView* DashboardViewController::makeTile(const WidgetSpec& spec, bool focusCopy)
{
    return TileFactory::makeTile(spec, tileRecord(spec), focusCopy, *this);
}

TileView* DashboardViewController::makeTile(const WidgetSpec& spec, const TileRecord& record,
                                            bool focusCopy)
{
    return TileFactory::makeTile(spec, record, focusCopy, *this);
}

// A snapshot of what the store knows now. The payload is null for a widget that has not loaded,
// and the template definition is looked up only for widgets with a template config.
TileRecord DashboardViewController::tileRecord(const WidgetSpec& spec) const
{
    TileRecord record;
    record.payload = m_store->payload(spec.id);
    record.state = m_store->state(spec.id);
    record.staleSince = m_store->staleSince(spec.id);
    record.lastUpdated = m_store->lastUpdated(spec.id);
    if (spec.config && spec.config->template_)
        record.definition = m_windows->templateDefinition(spec.config->template_->definitionID);
    record.boardID = m_store->collection().activeBoardID;
    record.sunTimes = weatherSunTimes();
    return record;
}

void DashboardViewController::removeWidget(const WidgetSpec& spec)
{
    // Closed before the removal, so no focus copy stays open for a widget that is gone. A panel
    // showing another widget is left open.
    closeFocus(spec.id);
    m_store->remove(spec.id);
}

void DashboardViewController::enlargeWidget(const WidgetSpec& spec, qreal sourceWidth)
{
    showFocus(spec, sourceWidth);
}

void DashboardViewController::requestCalendarAccess()
{
    QPointer<DashboardViewController> self = this;
    // Put off by one turn so that the event which asked is finished before the question appears.
    later(this, [self] {
        if (!self)
            return;
        self->showCalendarAccess([self](std::optional<bool> answer) {
            // No answer leaves the authorization as it was. With an answer, the status is set
            // before the store is told, so the reload already sees it.
            if (!self || !answer)
                return;
            CalendarService::setAuthorizationStatus(
                *answer ? CalendarService::AuthorizationStatus::authorized
                        : CalendarService::AuthorizationStatus::denied);
            // The calendar widgets load again with the answer.
            self->m_store->requestCalendarAccess();
        });
    });
}

void DashboardViewController::playerCommandSent(const QUuid& id)
{
    // The player needs a moment to act on the command; loading at once could show the state from
    // before it.
    QTimer::singleShot(350, this, [this, id] { m_store->retry(id); });
}

std::vector<QUuid> DashboardViewController::nowPlayingWidgets() const
{
    std::vector<QUuid> ids;
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind == WidgetKind::nowPlaying)
            ids.push_back(spec.id);
    }
    return ids;
}

void DashboardViewController::reloadNowPlaying(const std::vector<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        // The ids may have been collected 400 ms earlier, so each is looked up again and skipped
        // if its widget is gone. Widgets without a refresh interval are skipped too.
        const std::optional<WidgetSpec> spec = m_store->widget(id);
        if (spec && spec->refreshInterval() > 0)
            m_store->loadNow(*spec);
    }
}

void DashboardViewController::musicPlayed()
{
    const std::vector<QUuid> ids = nowPlayingWidgets();
    if (ids.empty())
        return;
    QTimer::singleShot(400, this, [this, ids] { reloadNowPlaying(ids); });
}

void DashboardViewController::spotifyPlaybackChanged()
{
    // Playback changes are ignored while the application is inactive, as the store is paused then.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    reloadNowPlaying(nowPlayingWidgets());
}

void DashboardViewController::spotifyPropertiesChanged(const QString& interface,
                                                       const QVariantMap& changed,
                                                       const QStringList& invalidated)
{
    Q_UNUSED(changed);
    Q_UNUSED(invalidated);
    // PropertiesChanged is sent for every interface of the player's object; only the playback
    // interface matters here.
    if (interface == QLatin1String("org.mpris.MediaPlayer2.Player"))
        spotifyPlaybackChanged();
}

std::optional<SunTimes> DashboardViewController::weatherSunTimes() const
{
    // The header's own weather comes first: it is the home place's.
    const std::optional<HeaderStatus>& header = m_header.status();
    // One of the two times is enough. If the header's weather has neither, the search goes on to
    // the board's weather widgets.
    if (header && header->weather && (header->weather->sunrise || header->weather->sunset)) {
        const WeatherSnapshot& weather = *header->weather;
        return SunTimes{weather.sunrise, weather.sunset, weatherTimeZone(weather)};
    }
    // Asked for every tile a board builds: the layout is walked where it is, not copied.
    for (const DashboardSection& section : m_store->activeLayout().sections) {
        for (const WidgetSpec& spec : section.widgets) {
            if (spec.kind != WidgetKind::weather)
                continue;
            const WidgetPayload* data = m_store->payload(spec.id);
            // get_if gives null for a payload of another type. The first weather widget that holds
            // a snapshot decides: if the first has not loaded and the second has, the second's
            // times are used, with the system's time zone.
            if (const auto* weather = data ? std::get_if<WeatherSnapshot>(&data->value) : nullptr)
                return SunTimes{weather->sunrise, weather->sunset, SystemTimeZone::zone()};
        }
    }
    return std::nullopt;
}

// Tells the board directly that these tiles changed; the store is not asked to load anything.
void DashboardViewController::refreshClockTiles()
{
    QSet<QUuid> clocks;
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind == WidgetKind::clock)
            clocks.insert(spec.id);
    }
    if (clocks.isEmpty())
        return;
    m_board.dataChanged(clocks);
}

void DashboardViewController::syncTimerStatusFromLayout()
{
    QSet<QUuid> active;
    // Goes through all boards, not just the active one, so a timer keeps its status while another
    // board is shown.
    for (const DashboardBoard& board : m_store->collection().boards) {
        for (const DashboardSection& section : board.layout.sections) {
            for (const WidgetSpec& spec : section.widgets) {
                if (spec.kind != WidgetKind::timer || !spec.config || !spec.config->timer)
                    continue;
                const TimerConfig& timer = *spec.config->timer;
                // A timer counts as running with an end date, with its alarm active, or paused
                // with time left. Paused with 90 remaining counts; with 0 remaining and neither of
                // the others, it does not.
                const bool running = timer.endDate.has_value() || timer.alarmActive ||
                                     (timer.pausedRemaining && *timer.pausedRemaining > 0);
                if (!running)
                    continue;
                active.insert(spec.id);
                m_windows->syncTimer(spec.id, board.id, timer);
            }
        }
    }
    // The status may still show a timer that has since stopped or been deleted; it is cleared when
    // the walk above did not find it running.
    if (const std::optional<QUuid> shown = m_windows->timerStatusWidget()) {
        if (!active.contains(*shown))
            m_windows->clearTimer(*shown);
    }
}

// ---------------------------------------------------------------- focus panel

WidgetFocusWindowController* DashboardViewController::focusWindow() const
{
    return m_focusWindow;
}

void DashboardViewController::showFocus(const WidgetSpec& spec, qreal sourceWidth)
{
    // Only one panel is open at a time, so whichever is open closes first.
    closeFocus(std::nullopt);
    // A source of 120 or less is too narrow to scale from and gives 460; a source of 300 stays
    // 300.
    const qreal width = sourceWidth > 120 ? sourceWidth : 460;
    TileView* copy = makeTile(spec, true);
    auto* controller = new WidgetFocusWindowController(spec.id, spec.kind, copy, width,
                                                       m_root ? m_root->window() : nullptr);
    QPointer<DashboardViewController> self = this;
    QPointer<WidgetFocusWindowController> weak = controller;
    controller->onClose = [self, weak] {
        // Cleared only if this panel is still the current one, so the late closing of an old panel
        // cannot drop a newer one.
        if (self && self->m_focusWindow == weak)
            self->m_focusWindow = nullptr;
        if (weak)
            weak->deleteLater();
    };
    m_focusWindow = controller;
    controller->showWindow();
}

// Without an id any open panel closes; with an id, only the panel of that widget.
void DashboardViewController::closeFocus(const std::optional<QUuid>& id)
{
    if (!m_focusWindow)
        return;
    if (id && m_focusWindow->widgetID() != *id)
        return;
    WidgetFocusWindowController* controller = m_focusWindow;
    // Cleared before close(), so a nested closeFocus() returns at once, and onClose finds no match
    // and only schedules the deletion.
    m_focusWindow = nullptr;
    controller->close();
}

// ---------------------------------------------------------------- header status and menus

void DashboardViewController::refreshAll()
{
    m_store->refreshAll();
    m_header.refresh(true);
}

MenuSummary DashboardViewController::menuSummary() const
{
    // The summary asks for payloads and stale times through these functions and so does not depend
    // on the store. They capture this and are meant for use during the call.
    return buildMenuSummary(
        m_store->activeWidgets(), [this](const QUuid& id) { return m_store->payload(id); },
        [this](const QUuid& id) { return m_store->staleSince(id); });
}

std::vector<DashboardViewController::BoardMenuItem> DashboardViewController::boardMenuItems() const
{
    std::vector<BoardMenuItem> items;
    // The menu keeps the collection's board order.
    for (const DashboardBoard& board : m_store->collection().boards)
        items.push_back({board.id, board.name});
    return items;
}
