#pragma once

#include "dashboard/BoardStore.h"
#include "dashboard/DashboardWindows.h"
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

// The main window's content: the header and the board tabs above a scrolling stack of the
// active board's sections, each a titled grid of tiles. It rebuilds everything on a layout
// change of the store and swaps single tiles on a data change, tells the store which widgets
// can be seen and pauses it while nobody can see the window, and owns the secondary windows
// it opens. Main thread only.
class DashboardViewController : public QObject, private TileHost {
    Q_OBJECT
public:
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
    BoardStore& store() { return *m_store; }

    // Run at the end of every rebuild (the application rebuilds its Boards menu).
    std::function<void()> onBoardsChanged;

    // What decides the pause; replaceable for tests. Empty when the view has no window.
    std::function<std::optional<Visibility::WindowState>()> windowState;

    // ---- content
    void rebuild();
    // Replaces the tiles of these widgets (a weather widget brings the clock tiles along).
    void updateTiles(const QSet<QUuid>& ids);
    // A drag or resize began (true) or ended (false); rebuilds and data changes wait for the
    // last one to end.
    void setInteracting(bool interacting);
    TileView* tileView(const QUuid& id) const;
    const QHash<QUuid, BoardView*>& boards() const { return m_boards; }
    QScrollArea* scrollArea() const { return m_scrollView; }
    QWidget* document() const { return m_document; }
    int interactionDepth() const { return m_interactionDepth; }
    int rebuildCount() const { return m_rebuildCount; }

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
    TileView* makeTile(const WidgetSpec& spec, bool focusCopy);
    // What the store and the window hold for the widget's tile, read once.
    TileRecord tileRecord(const WidgetSpec& spec) const;
    std::optional<SunTimes> weatherSunTimes() const;
    void refreshClockTiles();
    void syncTimerStatusFromLayout();
    void revealTimer(const QUuid& widgetID, const std::optional<QUuid>& boardID);
    void spotifyPlaybackChanged();

    // ---- focus panel
    void showFocus(const WidgetSpec& spec, qreal sourceWidth);
    void closeFocus(const std::optional<QUuid>& id);
    void restoreFocus();
    WidgetFocusWindowController* focusWindow() const;

    // ---- commands
    void switchBoard(const QUuid& id);
    void createBoard();
    void showBoards();
    void presentSettings(const QUuid& id);
    // The settings of a widget that may be on no board (the debug window's sample).
    void presentSettings(const WidgetSpec& spec);
    void presentTemplateBuilder(const std::optional<QString>& editingID,
                                const std::optional<QUuid>& widgetID);
    void showWidgetGallery();
    void addWidget(WidgetKind kind);
    void addTemplateWidget(const QString& definitionID);
    void reloadTemplateWidgets(const QString& definitionID);
    void manageSections();
    void resetLayout();
    void presentRenameSection(const QUuid& id);
    void presentDeleteSection(const QUuid& id);
    // Asks first; one click must not wipe a panel.
    void removeKioskPanel(const QUuid& id);
    KioskEditorCallbacks makeKioskCallbacks();
    DashboardWindows::TileProvider makeKioskTileProvider();
    void startKioskPlayer();
    void startInlineKiosk();
    void cancelInlineKiosk();
    // The inline player's height for a content view of that height.
    static int inlineKioskHeight(int viewHeight);
    // A kiosk board's panels: its widgets in reading order across its sections.
    static std::vector<WidgetSpec> playlistOf(const DashboardBoard& board);

    // ---- header status
    // What the header status controller fetches with; set before the view is first built.
    HeaderStatusController::Services headerServices = HeaderStatusController::Services::standard();
    HeaderStatusController* headerStatusController() const
    {
        return m_headerStatusController.get();
    }
    // The last record of the header capsule, handed to every new header.
    const std::optional<HeaderStatus>& headerStatus() const { return m_headerStatus; }
    StatusStripView* statusStrip() const;
    // The refresh-all command: every widget of the store, then the header, forced.
    void refreshAll();
    // The header's unforced refreshes, after its preferences changed.
    void refreshHeader();

    // ---- window services
    MenuSummary menuSummary() const;
    struct BoardMenuItem {
        QUuid id;
        QString name;
    };
    std::vector<BoardMenuItem> boardMenuItems() const;
    void applyStyleChange();
    void setWidgetTextOffset(int offset);
    // Opens once the pollen key has been read from the keyring.
    void showHeaderSettings();
    // The last write of the pollen key the header settings started.
    QFuture<void> pendingKeyWrite() const { return m_pendingKeyWrite; }
    void showWelcome();
    OnboardingChoice currentOnboardingSelection() const;
    void applyOnboarding(const OnboardingChoice& result);
    void showDataWidgetsGuide();
    // The calendar access window ("Connect Calendar", "Open Settings" and the calendar
    // service's own question all open it); `then` takes the answer, none when it closed
    // without one.
    void showCalendarAccess(std::function<void(std::optional<bool>)> then = {});
    QWidget* calendarAccessWindow() const { return m_calendarAccessWindow; }
    void openDebugWindowIfRequested();
    // The window PLAXA_DEBUG_WINDOW names ("sections", "welcome" or a widget kind's settings:
    // a widget of the active board, else of the first board, else of the sample layout).
    void openDebugWindow(const QString& name);
    void adoptBrenitCredentialsIfNeeded();
    void refreshBrenitWidgets(const std::optional<QUuid>& excluding);
    // Where the fleet credentials are kept; tests replace it.
    BrenitCredentials::Storage brenitStorage = BrenitCredentials::Storage::standard();

    // Open secondary windows, until they close.
    const std::vector<QPointer<QWidget>>& openWindows() const { return m_openWindows; }
    // The banner of the start's file notice while it shows.
    QWidget* fileNoticeBanner() const { return m_fileNoticeBanner; }

private slots:
    void spotifyPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);
    void prepareForSleep(bool sleeping);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The content view's size before a window gives it one.
    static constexpr int rootWidth = 1320;
    static constexpr int rootHeight = 900;

    void loadView();
    void viewDidLoad();
    void setupScrollView();
    void setupObservers();
    void watchWindow();
    QWidget* makeSectionView(const DashboardSection& section);
    void clearStack(QVBoxLayout* stack);
    void settleLayout();
    void presentWindow(QWidget* window, std::function<void()> onClose = {});
    void showWindow(QWidget* window);
    void reloadNowPlaying(const std::vector<QUuid>& ids);
    std::vector<QUuid> nowPlayingWidgets() const;
    void closeKioskPlayer();
    void setupHeaderStatus(bool saveDefaults);
    void openHeaderSettings(const QString& ambeeKey);
    void headerStatusChanged(const HeaderStatus& status, bool celsius);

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
    QWidget* m_chrome = nullptr;
    QVBoxLayout* m_chromeStack = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_document = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QHash<QUuid, BoardView*> m_boards;
    std::optional<QUuid> m_focusedWidgetID;
    int m_interactionDepth = 0;
    bool m_rebuildPending = false;
    QSet<QUuid> m_pendingDataIDs;
    Visibility::Debouncer m_visibility;
    bool m_hasBuiltOnce = false;
    int m_rebuildCount = 0;
    QPointer<QWidget> m_headerView;
    // The file notice of the start, shown above the board until dismissed.
    std::optional<QString> m_fileNotice;
    QPointer<QWidget> m_fileNoticeBanner;
    QPointer<StatusStripView> m_statusStrip;
    std::unique_ptr<HeaderStatusController> m_headerStatusController;
    std::optional<HeaderStatus> m_headerStatus;
    QPointer<QWidget> m_headerSettingsWindow;
    bool m_headerSettingsLoading = false;
    QFuture<void> m_pendingKeyWrite;
    QPointer<QWidget> m_onboardingController;
    QPointer<QWidget> m_dataWidgetsGuide;
    QPointer<QWidget> m_calendarAccessWindow;
    std::vector<std::function<void(std::optional<bool>)>> m_calendarAnswers;
    std::shared_ptr<CalendarAccessPrompt> m_calendarPrompt;
    QPointer<QWidget> m_widgetGallery;
    bool m_galleryIsKiosk = false;
    QPointer<QWidget> m_manageBoardsWindow;
    QPointer<WidgetFocusWindowController> m_focusWindow;
    QPointer<QWidget> m_kioskPlayer;
    std::optional<QUuid> m_kioskPlayerBoardID;
    QPointer<QWidget> m_inlineKioskView;
    bool m_inlineKioskActive = false;
    QHash<QUuid, QPoint> m_boardScrollOrigins;
    std::optional<QPoint> m_pendingScrollOrigin;
    std::vector<QPointer<QWidget>> m_openWindows;
    QPointer<QWidget> m_watchedWindow;
    bool m_loaded = false;
};
