#pragma once

#include "dashboard/BoardBuilder.h"
#include "dashboard/BoardStore.h"
#include "dashboard/DashboardCommands.h"
#include "dashboard/DashboardWindowServices.h"
#include "dashboard/DashboardWindows.h"
#include "dashboard/HeaderStatusFeed.h"
#include "dashboard/KioskPlayback.h"
#include "dashboard/TileFactory.h"
#include "dashboard/Visibility.h"
#include "dashboard/WindowServices.h"
#include "header/HeaderStatusController.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BoardView;
class CalendarAccessPrompt;
class StatusStripView;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class WidgetFocusWindowController;

// The main window's content and the wiring of its parts: the board it builds from the store,
// the commands that edit it, the kiosk playback, the secondary windows and the header status.
// It tells the store which widgets can be seen and pauses it while nobody can see the window,
// answers the tiles' actions and keeps the focus panel. Main thread only.
class DashboardViewController : public QObject, private TileHost {
    Q_OBJECT
public:
    // The content view's size before a window gives it one.
    static constexpr int rootWidth = 1320;
    static constexpr int rootHeight = 900;

    // The controller owns the store. Without windows or prompts it uses the defaults, which
    // open no window of a subsystem that is not part of the build.
    explicit DashboardViewController(std::unique_ptr<BoardStore> store,
                                     std::unique_ptr<DashboardWindows> windows = nullptr,
                                     std::unique_ptr<DashboardPrompts> prompts = nullptr,
                                     QObject* parent = nullptr);
    ~DashboardViewController() override;

    // The content view; the first call builds it and starts the dashboard (store callbacks,
    // first build, scheduler, pause state). Whoever installs it may take ownership.
    QWidget* view();
    // The content view as built so far, without building it.
    QWidget* root() const { return m_root; }
    BoardStore& store() { return *m_store; }
    DashboardWindows& windows() { return *m_windows; }
    DashboardPrompts& prompts() { return *m_prompts; }

    // The parts.
    BoardBuilder& boardBuilder() { return m_board; }
    DashboardCommands& commands() { return m_commands; }
    KioskPlayback& kioskPlayback() { return m_kiosk; }
    DashboardWindowServices& windowServices() { return m_services; }
    HeaderStatusFeed& headerFeed() { return m_header; }

    // Run at the end of every rebuild (the application rebuilds its Boards menu).
    std::function<void()> onBoardsChanged;

    // What decides the pause; replaceable for tests. Empty when the view has no window.
    std::function<std::optional<Visibility::WindowState>()> windowState;

    // ---- content
    void rebuild() { m_board.rebuild(); }
    // Replaces the tiles of these widgets (a weather widget brings the clock tiles along).
    void updateTiles(const QSet<QUuid>& ids) { m_board.updateTiles(ids); }
    // A drag or resize began (true) or ended (false); rebuilds and data changes wait for the
    // last one to end.
    void setInteracting(bool interacting) { m_board.setInteracting(interacting); }
    // The widget's tile, built now if it was still waiting to be.
    TileView* tileView(const QUuid& id) { return m_board.tileView(id); }
    const QHash<QUuid, BoardView*>& boards() const { return m_board.boards(); }
    QScrollArea* scrollArea() const { return m_board.scrollArea(); }
    QWidget* document() const { return m_board.document(); }
    int interactionDepth() const { return m_board.interactionDepth(); }
    int rebuildCount() const { return m_board.rebuildCount(); }

    // ---- visibility and pausing
    void updateVisibility();
    void scheduleVisibilityUpdate();
    bool isVisibilityUpdatePending() const { return m_visibility.isPending(); }
    // The visible widgets as the store would be told now.
    QSet<QUuid> visibleWidgets() const;
    void updatePausedState();
    void viewportChanged();
    void appDidBecomeActive();
    void appDidResignActive();
    void systemDidWake();

    // ---- tiles
    TileView* makeTile(const WidgetSpec& spec, const TileRecord& record, bool focusCopy);
    TileView* makeTile(const WidgetSpec& spec, bool focusCopy);
    // What the store and the window hold for the widget's tile, read once.
    TileRecord tileRecord(const WidgetSpec& spec) const;
    std::optional<SunTimes> weatherSunTimes() const;
    void refreshClockTiles();
    void syncTimerStatusFromLayout();
    void revealTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID)
    {
        m_commands.revealTimer(widgetID, boardID);
    }
    void spotifyPlaybackChanged();

    // ---- focus panel
    void showFocus(const WidgetSpec& spec, qreal sourceWidth);
    void closeFocus(const std::optional<QUuid>& id);
    void restoreFocus() { m_board.restoreFocus(); }
    WidgetFocusWindowController* focusWindow() const;

    // ---- commands
    void switchBoard(const QUuid& id) { m_commands.switchBoard(id); }
    void createBoard() { m_commands.createBoard(); }
    void showBoards() { m_services.showBoards(); }
    void presentSettings(const QUuid& id) { m_services.presentSettings(id); }
    // The settings of a widget that may be on no board (the debug window's sample).
    void presentSettings(const WidgetSpec& spec) { m_services.presentSettings(spec); }
    void presentTemplateBuilder(const std::optional<QString>& editingID,
                                const std::optional<QUuid>& widgetID)
    {
        m_services.presentTemplateBuilder(editingID, widgetID);
    }
    void showWidgetGallery() { m_services.showWidgetGallery(); }
    void addWidget(WidgetKind kind) { m_commands.addWidget(kind); }
    void addTemplateWidget(const QString& definitionID)
    {
        m_commands.addTemplateWidget(definitionID);
    }
    void reloadTemplateWidgets(const QString& definitionID)
    {
        m_commands.reloadTemplateWidgets(definitionID);
    }
    void manageSections() { m_services.manageSections(); }
    void resetLayout() { m_commands.resetLayout(); }
    void presentRenameSection(const QUuid& id) { m_commands.presentRenameSection(id); }
    void presentDeleteSection(const QUuid& id) { m_commands.presentDeleteSection(id); }
    // Asks first; one click must not wipe a panel.
    void removeKioskPanel(const QUuid& id) { m_commands.removeKioskPanel(id); }
    KioskEditorCallbacks makeKioskCallbacks() { return m_kiosk.makeCallbacks(); }
    DashboardWindows::TileProvider makeKioskTileProvider() { return m_kiosk.makeTileProvider(); }
    void startKioskPlayer() { m_kiosk.startPlayer(); }
    void startInlineKiosk() { m_kiosk.startInline(); }
    void cancelInlineKiosk() { m_kiosk.cancelInline(); }
    // The inline player's height for a content view of that height.
    static int inlineKioskHeight(int viewHeight) { return KioskPlayback::inlineHeight(viewHeight); }
    // A kiosk board's panels: its widgets in reading order across its sections.
    static std::vector<WidgetSpec> playlistOf(const DashboardBoard& board)
    {
        return KioskPlayback::playlistOf(board);
    }

    // ---- header status
    // What the header status controller fetches with; set before the view is first built.
    HeaderStatusController::Services headerServices = HeaderStatusController::Services::standard();
    HeaderStatusController* headerStatusController() const { return m_header.controller(); }
    // The last record of the header capsule, handed to every new header.
    const std::optional<HeaderStatus>& headerStatus() const { return m_header.status(); }
    StatusStripView* statusStrip() const { return m_board.statusStrip(); }
    // The refresh-all command: every widget of the store, then the header, forced.
    void refreshAll();
    // The header's unforced refreshes, after its preferences changed.
    void refreshHeader() { m_header.refresh(false); }

    // ---- window services
    MenuSummary menuSummary() const;
    struct BoardMenuItem {
        QUuid id;
        QString name;
    };
    std::vector<BoardMenuItem> boardMenuItems() const;
    void applyStyleChange() { m_services.applyStyleChange(); }
    void setWidgetTextOffset(int offset) { m_services.setWidgetTextOffset(offset); }
    // Opens once the pollen key has been read from the keyring.
    void showHeaderSettings() { m_services.showHeaderSettings(); }
    // The last write of the pollen key the header settings started.
    QFuture<void> pendingKeyWrite() const { return m_services.pendingKeyWrite(); }
    void showWelcome() { m_services.showWelcome(); }
    OnboardingChoice currentOnboardingSelection() const
    {
        return m_services.currentOnboardingSelection();
    }
    void applyOnboarding(const OnboardingChoice& result) { m_services.applyOnboarding(result); }
    void showDataWidgetsGuide() { m_services.showDataWidgetsGuide(); }
    // The calendar access window ("Connect Calendar", "Open Settings" and the calendar
    // service's own question all open it); `then` takes the answer, none when it closed
    // without one.
    void showCalendarAccess(std::function<void(std::optional<bool>)> then = {})
    {
        m_services.showCalendarAccess(std::move(then));
    }
    QWidget* calendarAccessWindow() const { return m_services.calendarAccessWindow(); }
    void openDebugWindowIfRequested() { m_services.openDebugWindowIfRequested(); }
    // The window PLAXA_DEBUG_WINDOW names ("sections", "welcome" or a widget kind's settings:
    // a widget of the active board, else of the first board, else of the sample layout).
    void openDebugWindow(const QString& name) { m_services.openDebugWindow(name); }
    void adoptBrenitCredentialsIfNeeded() { m_commands.adoptBrenitCredentialsIfNeeded(); }
    void refreshBrenitWidgets(const std::optional<QUuid>& excluding)
    {
        m_commands.refreshBrenitWidgets(excluding);
    }
    // Where the fleet credentials are kept; tests replace it.
    BrenitCredentials::Storage brenitStorage = BrenitCredentials::Storage::standard();

    // Open secondary windows, until they close.
    const std::vector<QPointer<QWidget>>& openWindows() const { return m_services.openWindows(); }
    // The banner of the start's file notice while it shows.
    QWidget* fileNoticeBanner() const { return m_board.fileNoticeBanner(); }

signals:
    // The store's data for some widgets changed (a load ended among them), or a refresh of
    // the header ended.
    void loadProgressed();
    // The store's saveProblem() changed.
    void saveProblemChanged();

private slots:
    void spotifyPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void prepareForSleep(bool sleeping);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadView();
    void viewDidLoad();
    void setupObservers();
    void watchWindow();
    void reloadNowPlaying(const std::vector<QUuid>& ids);
    std::vector<QUuid> nowPlayingWidgets() const;

    // TileHost
    QObject* guard() override { return this; }
    void removeWidget(const WidgetSpec& spec) override;
    void enlargeWidget(const WidgetSpec& spec, qreal sourceWidth) override;
    void configureWidget(const QUuid& id) override { presentSettings(id); }
    void retry(const QUuid& id) override { m_store->retry(id); }
    void requestCalendarAccess() override;
    void playerCommandSent(const QUuid& id) override;
    void musicPlayed() override;
    void setStockRange(const QUuid& id, StockRange r) override { m_store->setStockRange(id, r); }
    void selectCryptoSymbol(const QUuid& id, const QString& s) override
    {
        m_store->selectCryptoSymbol(id, s);
    }
    void setCryptoRange(const QUuid& id, CryptoRange r) override { m_store->setCryptoRange(id, r); }
    void setCurrencyPeriod(const QUuid& id, CurrencyPeriod p) override
    {
        m_store->setCurrencyPeriod(id, p);
    }
    void setCurrencySpotlight(const QUuid& id, const QString& c) override
    {
        m_store->setCurrencySpotlight(id, c);
    }
    void updateHackerNewsTab(const QUuid& id, HackerNewsTab t) override
    {
        m_store->updateHackerNewsTab(id, t);
    }
    void setYearPlaxaYear(const QUuid& id, qint64 y) override { m_store->setYearPlaxaYear(id, y); }
    void updateWordOfDay(const QUuid& id, std::optional<WordLanguage> l,
                         std::optional<qint64> o) override
    {
        m_store->updateWordOfDay(id, l, o);
    }
    void updateNewsTicker(const QUuid& id, NewsChannel c) override
    {
        m_store->updateNewsTicker(id, c);
    }
    void updateFortuneCookie(const QUuid& id, qint64 o) override
    {
        m_store->updateFortuneCookie(id, o);
    }
    void persistTimer(const QUuid& id, const TimerConfig& c) override
    {
        m_store->persistTimer(id, c);
    }
    void persistTasks(const QUuid& id, const std::vector<TodoItem>& t) override
    {
        m_store->persistTasks(id, t);
    }
    void persistGeoIPHistory(const QUuid& id, const std::vector<GeoIPHistoryEntry>& h) override
    {
        m_store->persistGeoIPHistory(id, h);
    }
    void updateConfig(const QUuid& id, const WidgetConfig& c) override
    {
        m_store->updateConfig(id, c);
    }

    std::unique_ptr<BoardStore> m_store;
    std::unique_ptr<DashboardWindows> m_windows;
    std::unique_ptr<DashboardPrompts> m_prompts;

    QPointer<QWidget> m_root;
    Visibility::Debouncer m_visibility;
    // The parts, gone before the store they use.
    BoardBuilder m_board{*this};
    DashboardCommands m_commands{*this};
    KioskPlayback m_kiosk{*this};
    DashboardWindowServices m_services{*this};
    HeaderStatusFeed m_header{*this};
    std::shared_ptr<CalendarAccessPrompt> m_calendarPrompt;
    QPointer<WidgetFocusWindowController> m_focusWindow;
    QPointer<QWidget> m_watchedWindow;
    bool m_loaded = false;
};
