#include "DashboardViewController.h"

#include "look/BackgroundView.h"
#include "look/SectionHeaderView.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "platform/AppPreferences.h"
#include "platform/PreferenceKeys.h"
#include "platform/PreferenceSignals.h"
#include "platform/UserDefaults.h"
#include "dashboard/BoardSwitcherView.h"
#include "dashboard/BoardView.h"

#include "dashboard/EmptyBoardView.h"
#include "dashboard/HeaderView.h"
#include "dashboard/WidgetFocusWindowController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

const QString hasOnboardedKey = QStringLiteral("PlaxaHasOnboarded");
constexpr int rootWidth = 1320;
constexpr int rootHeight = 900;

const Place& fallbackPlace()
{
    static const Place place{QStringLiteral("San Francisco"), 37.7749, -122.4194};
    return place;
}

bool localeIsMetric()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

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
    windowState = [this]() -> std::optional<Visibility::WindowState> {
        if (!m_root)
            return std::nullopt;
        QWidget* window = m_root->window();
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
    m_store->onLayoutChange = nullptr;
    m_store->onDataChange = nullptr;
    if (m_focusWindow)
        m_focusWindow->close();
    delete m_focusWindow.data();
    closeKioskPlayer();
    for (const QPointer<QWidget>& window : m_openWindows)
        delete window.data();
    if (m_root && !m_root->parent())
        delete m_root.data();
}

QWidget* DashboardViewController::view()
{
    if (!m_loaded) {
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
    setupScrollView();
    setupObservers();

    QPointer<DashboardViewController> self = this;
    m_store->onLayoutChange = [self] {
        if (self)
            self->rebuild();
    };
    m_store->onDataChange = [self](const QSet<QUuid>& ids) {
        if (!self)
            return;
        if (self->m_interactionDepth <= 0)
            self->updateTiles(ids);
        else
            self->m_pendingDataIDs.unite(ids);
    };

    const bool awaitingOnboarding =
        m_store->isFreshInstall() &&
        !UserDefaults::standard().boolValue(hasOnboardedKey).value_or(false);
    setupHeaderStatus(!awaitingOnboarding);
    rebuild();
    m_store->start();
    updatePausedState();
    later(this, [this] { updateVisibility(); });
    openDebugWindowIfRequested();
    if (awaitingOnboarding)
        QTimer::singleShot(800, this, [this] { showWelcome(); });
}

void DashboardViewController::setupScrollView()
{
    auto* rootLayout = new QVBoxLayout(m_root);
    rootLayout->setContentsMargins(0, 8, 0, 0);
    rootLayout->setSpacing(12);

    m_chrome = new QWidget(m_root);
    m_chromeStack = new QVBoxLayout(m_chrome);
    m_chromeStack->setContentsMargins(26, 0, 26, 0);
    m_chromeStack->setSpacing(16);
    rootLayout->addWidget(m_chrome);

    m_scrollView = new QScrollArea(m_root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setAutoFillBackground(false);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    m_document = new QWidget;
    m_document->setAutoFillBackground(false);
    m_stack = new QVBoxLayout(m_document);
    m_stack->setContentsMargins(26, 0, 26, 30);
    m_stack->setSpacing(26);
    m_scrollView->setWidget(m_document);
    rootLayout->addWidget(m_scrollView, 1);
}

void DashboardViewController::setupObservers()
{
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { viewportChanged(); });
    m_scrollView->viewport()->installEventFilter(this);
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
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
}

bool DashboardViewController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        if (watched == m_root)
            watchWindow();
        if (watched == m_watchedWindow)
            updatePausedState();
        break;
    case QEvent::WinIdChange:
        if (watched == m_watchedWindow) {
            if (QWindow* handle = m_watchedWindow->windowHandle())
                handle->installEventFilter(this);
        }
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        if (watched == m_watchedWindow ||
            watched == (m_watchedWindow ? m_watchedWindow->windowHandle() : nullptr))
            updatePausedState();
        break;
    case QEvent::Resize:
        if (watched == m_scrollView->viewport() || watched == m_watchedWindow)
            viewportChanged();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- rebuild

void DashboardViewController::clearStack(QVBoxLayout* stack)
{
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The inline player survives rebuilds while it runs.
            if (widget == m_inlineKioskView) {
                widget->setParent(nullptr);
            } else {
                // A grid may be inside its own callback: it goes once that has returned.
                widget->hide();
                widget->setParent(nullptr);
                widget->deleteLater();
            }
        }
        delete item;
    }
}

void DashboardViewController::settleLayout()
{
    // A layout shows new children only on a later turn; the grids need their width now.
    for (QVBoxLayout* stack : {m_chromeStack, m_stack}) {
        for (int i = 0; i < stack->count(); ++i) {
            if (QWidget* widget = stack->itemAt(i)->widget(); widget && m_root->isVisible())
                widget->show();
        }
    }
    // Grids fit their height to their width, which the layout gives them: two passes.
    for (int pass = 0; pass < 3; ++pass) {
        m_root->layout()->activate();
        m_stack->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void DashboardViewController::rebuild()
{
    if (m_interactionDepth > 0) {
        m_rebuildPending = true;
        return;
    }
    if (!m_root)
        return;
    ++m_rebuildCount;
    adoptBrenitCredentialsIfNeeded();

    const DashboardBoard* board = m_store->activeBoard();
    if (board) {
        if (board->kind == BoardKind::kiosk) {
            if (m_kioskPlayer && m_kioskPlayerBoardID != board->id)
                closeKioskPlayer();
        } else {
            closeKioskPlayer();
            cancelInlineKiosk();
        }
    }

    int restoreY = 0;
    if (m_pendingScrollOrigin) {
        restoreY = m_pendingScrollOrigin->y();
        m_pendingScrollOrigin.reset();
    } else if (m_hasBuiltOnce) {
        restoreY = m_scrollView->verticalScrollBar()->value();
    }

    m_boards.clear();
    m_document->setUpdatesEnabled(false);
    // Every font and tile height of the new content reads the widget text offset: it is read
    // from the preferences once, here, instead of once per font.
    const std::optional<int> savedOffset = Typography::offsetOverride();
    if (!savedOffset)
        Typography::setOffsetOverride(AppPreferences::widgetTextOffset());
    clearStack(m_stack);
    clearStack(m_chromeStack);

    const DashboardLayout layout = m_store->layout();
    ClockConfig clockConfig;
    MoonConfig moonConfig;
    bool clockSeen = false, moonSeen = false;
    for (const DashboardSection& section : layout.sections) {
        for (const WidgetSpec& spec : section.widgets) {
            if (spec.kind == WidgetKind::clock && !clockSeen) {
                clockSeen = true;
                if (spec.config && spec.config->clock)
                    clockConfig.zones = spec.config->clock->zones;
            }
            if (spec.kind == WidgetKind::moon && !moonSeen) {
                moonSeen = true;
                if (spec.config && spec.config->moon)
                    moonConfig = *spec.config->moon;
            }
        }
    }
    const HeaderStatusDisplay display = HeaderStatusSettings::display();
    const bool showsStatus = AppPreferences::showHeaderStatus() &&
                             (display.showsCity || display.showsTime || display.showsTemp ||
                              display.showsMoon || display.showsAir || display.showsNetwork);

    QPointer<DashboardViewController> self = this;
    QWidget* strip =
        showsStatus ? m_windows->headerStatusStrip(display, clockConfig, moonConfig) : nullptr;
    auto* header = new HeaderView(strip);
    header->onRefresh = [self] {
        if (self)
            self->m_store->refreshAll();
    };
    header->onAdd = [self](QWidget*) {
        if (self)
            self->showWidgetGallery();
    };
    header->onTextSizeChange = [self](int step) {
        if (self)
            self->setWidgetTextOffset(AppPreferences::widgetTextOffset() + step);
    };
    m_headerView = header;
    m_chromeStack->addWidget(header);

    auto* tabs =
        new BoardSwitcherView(m_store->collection().boards, m_store->collection().activeBoardID);
    tabs->onSelectBoard = [self](QUuid id) {
        if (self)
            self->switchBoard(id);
    };
    tabs->onNewBoard = [self] {
        if (self)
            self->createBoard();
    };
    tabs->onNewKioskBoard = [self] {
        if (self)
            self->m_store->addKioskBoard(QStringLiteral("Kiosk"));
    };
    tabs->onDuplicateBoard = [self] {
        if (self)
            self->m_store->duplicateBoard(self->m_store->collection().activeBoardID);
    };
    tabs->onManageBoards = [self] {
        if (self)
            self->showBoards();
    };
    tabs->onTimerTap = [self](QUuid widgetID, std::optional<QUuid> boardID) {
        if (self)
            self->revealTimer(widgetID, boardID);
    };
    m_chromeStack->addWidget(tabs);

    if (board && board->kind == BoardKind::kiosk) {
        if (m_inlineKioskActive && m_inlineKioskView) {
            m_inlineKioskView->setFixedHeight(inlineKioskHeight(m_root->height()));
            m_stack->addWidget(m_inlineKioskView);
            m_inlineKioskView->show();
        } else if (QWidget* editor = m_windows->kioskEditor(m_store->activeWidgets(),
                                                            board->kiosk.value_or(KioskConfig{}),
                                                            makeKioskCallbacks())) {
            m_stack->addWidget(editor);
        }
    } else if (layout.sections.empty()) {
        auto* empty = new EmptyBoardView;
        empty->onAdd = [self](QWidget*) {
            if (self)
                self->showWidgetGallery();
        };
        m_stack->addWidget(empty);
    } else {
        for (const DashboardSection& section : layout.sections)
            m_stack->addWidget(makeSectionView(section));
    }
    m_stack->addWidget(new FooterView);
    m_stack->addStretch(1);
    Typography::setOffsetOverride(savedOffset);
    m_document->setUpdatesEnabled(true);

    settleLayout();
    QScrollBar* bar = m_scrollView->verticalScrollBar();
    bar->setValue(std::clamp(restoreY, 0, bar->maximum()));
    m_scrollView->horizontalScrollBar()->setValue(0);

    if (m_focusWindow) {
        if (const std::optional<WidgetSpec> spec = m_store->widget(m_focusWindow->widgetID()))
            m_focusWindow->setTile(makeTile(*spec, true), true);
    }
    restoreFocus();
    scheduleVisibilityUpdate();
    syncTimerStatusFromLayout();
    m_hasBuiltOnce = true;
    if (onBoardsChanged)
        onBoardsChanged();
}

QWidget* DashboardViewController::makeSectionView(const DashboardSection& section)
{
    auto* view = new QWidget;
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    QPointer<DashboardViewController> self = this;
    const QUuid sectionID = section.id;
    auto* header = new SectionHeaderView(section.title, int(section.widgets.size()));
    header->onRemove = [self, sectionID] {
        if (self)
            self->presentDeleteSection(sectionID);
    };
    header->onDelete = header->onRemove;
    header->onRename = [self, sectionID] {
        if (self)
            self->presentRenameSection(sectionID);
    };
    stack->addWidget(header);

    auto* grid = new BoardView(16, 16);
    m_boards.insert(sectionID, grid);
    grid->onDropWidget = [self, sectionID](QUuid id, int index) {
        if (self)
            self->m_store->moveWidget(id, sectionID, index);
    };
    grid->onShiftWidget = [self](QUuid id, int offset) {
        if (self)
            self->m_store->shiftWidget(id, offset);
    };
    grid->onMoveWidgetInBoard = [self](QUuid id, int offset) {
        if (self)
            self->m_store->moveWidgetInBoard(id, offset);
    };
    grid->onResizeWidget = [self](QUuid id, int span) {
        if (self)
            self->m_store->updateSpan(id, span);
    };
    grid->onFocusedWidget = [self](QUuid id) {
        if (self)
            self->m_focusedWidgetID = id;
    };
    grid->onDraggingChanged = [self](bool dragging) {
        if (self)
            self->setInteracting(dragging);
    };

    std::vector<BoardView::Item> items;
    items.reserve(section.widgets.size());
    for (const WidgetSpec& spec : section.widgets) {
        TileView* tile = makeTile(spec, false);
        items.push_back({spec.id, tile, int(spec.span), tile->fixedHeight()});
    }
    grid->setItems(std::move(items));
    stack->addWidget(grid);
    return view;
}

TileView* DashboardViewController::tileView(const QUuid& id) const
{
    if (!m_root)
        return nullptr;
    // Depth first, in child order.
    std::function<TileView*(QObject*)> search = [&](QObject* object) -> TileView* {
        auto* tile = qobject_cast<TileView*>(object);
        if (tile && tile->dragIdentifier == id)
            return tile;
        for (QObject* child : object->children()) {
            if (child->isWidgetType()) {
                if (TileView* found = search(child))
                    return found;
            }
        }
        return nullptr;
    };
    return search(m_root);
}

void DashboardViewController::setInteracting(bool interacting)
{
    const int depth = m_interactionDepth + (interacting ? 1 : -1);
    m_interactionDepth = std::max(depth, 0);
    if (depth > 0)
        return;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        m_pendingDataIDs.clear();
        rebuild();
    } else if (!m_pendingDataIDs.isEmpty()) {
        const QSet<QUuid> ids = std::exchange(m_pendingDataIDs, {});
        updateTiles(ids);
    }
}

void DashboardViewController::updateTiles(const QSet<QUuid>& ids)
{
    if (m_store->isKioskBoardActive()) {
        if (m_kioskPlayer)
            m_windows->refreshKioskPlayer(m_kioskPlayer, ids);
        if (m_inlineKioskView)
            m_windows->refreshKioskPlayer(m_inlineKioskView, ids);
        return;
    }
    QSet<QUuid> working = ids;
    for (const QUuid& id : ids) {
        const std::optional<WidgetSpec> spec = m_store->widget(id);
        if (!spec)
            continue;
        if (spec->kind == WidgetKind::weather) {
            for (const WidgetSpec& widget : m_store->activeWidgets()) {
                if (widget.kind == WidgetKind::clock)
                    working.insert(widget.id);
            }
        }
        break;
    }

    bool replaced = false;
    for (const QUuid& id : std::as_const(working)) {
        const std::optional<WidgetSpec> spec = m_store->widget(id);
        const std::optional<QUuid> section = spec ? m_store->sectionID(id) : std::nullopt;
        BoardView* grid = section ? m_boards.value(*section) : nullptr;
        if (!grid)
            continue;
        TileView* tile = makeTile(*spec, false);
        grid->replaceTile(id, tile, tile->fixedHeight(), int(spec->span));
        replaced = true;
        if (m_focusedWidgetID == id && m_root && m_root->window()->isActiveWindow())
            tile->setFocus(Qt::OtherFocusReason);
        if (m_focusWindow && m_focusWindow->widgetID() == id)
            m_focusWindow->setTile(makeTile(*spec, true), true);
    }
    if (replaced)
        scheduleVisibilityUpdate();
}

// ---------------------------------------------------------------- visibility and pausing

QSet<QUuid> DashboardViewController::visibleWidgets() const
{
    if (m_store->isKioskBoardActive()) {
        QSet<QUuid> all;
        for (const WidgetSpec& spec : m_store->activeWidgets())
            all.insert(spec.id);
        return all;
    }
    if (m_boards.isEmpty())
        return {};
    const QWidget* viewport = m_scrollView->viewport();
    const QRectF visible(m_scrollView->horizontalScrollBar()->value(),
                         m_scrollView->verticalScrollBar()->value(), viewport->width(),
                         viewport->height());
    std::vector<Visibility::GridFrames> grids;
    grids.reserve(m_boards.size());
    for (BoardView* grid : m_boards) {
        Visibility::GridFrames frames;
        frames.origin = grid->mapTo(m_document, QPoint(0, 0));
        for (const BoardView::Item& item : grid->items()) {
            const auto it = grid->itemFrames().constFind(item.id);
            if (it != grid->itemFrames().constEnd())
                frames.frames.emplace_back(item.id, *it);
        }
        grids.push_back(std::move(frames));
    }
    return Visibility::visibleWidgets(visible, grids);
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
    m_boardScrollOrigins.insert(m_store->collection().activeBoardID,
                                QPoint(m_scrollView->horizontalScrollBar()->value(),
                                       m_scrollView->verticalScrollBar()->value()));
    scheduleVisibilityUpdate();
}

void DashboardViewController::updatePausedState()
{
    const std::optional<Visibility::WindowState> state = windowState ? windowState() : std::nullopt;
    if (!state)
        return;
    Visibility::applyPause(*m_store, Visibility::shouldPause(*state));
}

void DashboardViewController::appDidResignActive()
{
    m_store->setPaused(true);
}

void DashboardViewController::appDidBecomeActive()
{
    updatePausedState();
    viewportChanged();
    later(this, [this] { updatePausedState(); });
}

void DashboardViewController::systemDidWake()
{
    appDidBecomeActive();
}

void DashboardViewController::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        systemDidWake();
}

// ---------------------------------------------------------------- tiles

TileView* DashboardViewController::makeTile(const WidgetSpec& spec, bool focusCopy)
{
    return TileFactory::makeTile(spec, focusCopy, *this);
}

const WidgetPayload* DashboardViewController::payload(const QUuid& id) const
{
    return m_store->payload(id);
}

LoadState DashboardViewController::state(const QUuid& id) const
{
    return m_store->state(id);
}

std::optional<QDateTime> DashboardViewController::staleSince(const QUuid& id) const
{
    return m_store->staleSince(id);
}

std::optional<QDateTime> DashboardViewController::lastUpdated(const QUuid& id) const
{
    return m_store->lastUpdated(id);
}

std::optional<QUuid> DashboardViewController::activeBoardID() const
{
    return m_store->collection().activeBoardID;
}

std::optional<TemplatePresentation>
DashboardViewController::templateDefinition(const QString& id) const
{
    return m_windows->templateDefinition(id);
}

void DashboardViewController::removeWidget(const WidgetSpec& spec)
{
    closeFocus(spec.id);
    m_store->remove(spec.id);
}

void DashboardViewController::enlargeWidget(const WidgetSpec& spec, qreal sourceWidth)
{
    showFocus(spec, sourceWidth);
}

void DashboardViewController::requestCalendarAccess()
{
    later(this, [this] { m_store->requestCalendarAccess(); });
}

void DashboardViewController::playerCommandSent(const QUuid& id)
{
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
    if (interface == QLatin1String("org.mpris.MediaPlayer2.Player"))
        spotifyPlaybackChanged();
}

std::optional<SunTimes> DashboardViewController::weatherSunTimes() const
{
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind != WidgetKind::weather)
            continue;
        const WidgetPayload* data = m_store->payload(spec.id);
        if (const auto* weather = data ? std::get_if<WeatherSnapshot>(&data->value) : nullptr)
            return SunTimes{weather->sunrise, weather->sunset, QTimeZone::systemTimeZone()};
    }
    return std::nullopt;
}

void DashboardViewController::refreshClockTiles()
{
    QSet<QUuid> clocks;
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind == WidgetKind::clock)
            clocks.insert(spec.id);
    }
    if (clocks.isEmpty())
        return;
    if (m_interactionDepth > 0)
        m_pendingDataIDs.unite(clocks);
    else
        updateTiles(clocks);
}

void DashboardViewController::syncTimerStatusFromLayout()
{
    QSet<QUuid> active;
    for (const DashboardBoard& board : m_store->collection().boards) {
        for (const DashboardSection& section : board.layout.sections) {
            for (const WidgetSpec& spec : section.widgets) {
                if (spec.kind != WidgetKind::timer || !spec.config || !spec.config->timer)
                    continue;
                const TimerConfig& timer = *spec.config->timer;
                const bool running = timer.endDate.has_value() || timer.alarmActive ||
                                     (timer.pausedRemaining && *timer.pausedRemaining > 0);
                if (!running)
                    continue;
                active.insert(spec.id);
                m_windows->syncTimer(spec.id, board.id, timer);
            }
        }
    }
    if (const std::optional<QUuid> shown = m_windows->timerStatusWidget()) {
        if (!active.contains(*shown))
            m_windows->clearTimer(*shown);
    }
}

void DashboardViewController::revealTimer(const QUuid& widgetID,
                                          const std::optional<QUuid>& boardID)
{
    if (boardID && *boardID != m_store->collection().activeBoardID)
        switchBoard(*boardID);
    QPointer<DashboardViewController> self = this;
    later(this, [self, widgetID] {
        if (!self)
            return;
        TileView* tile = self->tileView(widgetID);
        if (!tile)
            return;
        const int top = tile->mapTo(self->m_document, QPoint(0, 0)).y();
        QScrollBar* bar = self->m_scrollView->verticalScrollBar();
        bar->setValue(std::clamp(top - 64, 0, bar->maximum()));
    });
}

// ---------------------------------------------------------------- focus panel

WidgetFocusWindowController* DashboardViewController::focusWindow() const
{
    return m_focusWindow;
}

void DashboardViewController::showFocus(const WidgetSpec& spec, qreal sourceWidth)
{
    closeFocus(std::nullopt);
    const qreal width = sourceWidth > 120 ? sourceWidth : 460;
    TileView* copy = makeTile(spec, true);
    auto* controller = new WidgetFocusWindowController(spec.id, spec.kind, copy, width,
                                                       m_root ? m_root->window() : nullptr);
    QPointer<DashboardViewController> self = this;
    QPointer<WidgetFocusWindowController> weak = controller;
    controller->onClose = [self, weak] {
        if (self && self->m_focusWindow == weak)
            self->m_focusWindow = nullptr;
        if (weak)
            weak->deleteLater();
    };
    m_focusWindow = controller;
    controller->showWindow();
}

void DashboardViewController::closeFocus(const std::optional<QUuid>& id)
{
    if (!m_focusWindow)
        return;
    if (id && m_focusWindow->widgetID() != *id)
        return;
    WidgetFocusWindowController* controller = m_focusWindow;
    m_focusWindow = nullptr;
    controller->close();
}

void DashboardViewController::restoreFocus()
{
    if (!m_focusedWidgetID)
        return;
    QPointer<DashboardViewController> self = this;
    later(this, [self] {
        if (!self || !self->m_focusedWidgetID || !self->m_root ||
            !self->m_root->window()->isActiveWindow())
            return;
        if (TileView* tile = self->tileView(*self->m_focusedWidgetID))
            tile->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------- commands

void DashboardViewController::switchBoard(const QUuid& id)
{
    const DashboardCollection& all = m_store->collection();
    if (id == all.activeBoardID)
        return;
    if (std::none_of(all.boards.begin(), all.boards.end(),
                     [&](const DashboardBoard& b) { return b.id == id; }))
        return;
    closeKioskPlayer();
    cancelInlineKiosk();
    m_boardScrollOrigins.insert(all.activeBoardID,
                                QPoint(0, m_scrollView->verticalScrollBar()->value()));
    m_pendingScrollOrigin = m_boardScrollOrigins.value(id, QPoint(0, 0));
    m_focusedWidgetID.reset();
    closeFocus(std::nullopt);
    m_store->selectBoard(id);
}

void DashboardViewController::createBoard()
{
    if (m_root) {
        m_root->window()->raise();
        m_root->window()->activateWindow();
    }
    const std::optional<QString> answer = m_prompts->askText(
        m_root,
        {QStringLiteral("New Board"),
         QStringLiteral("Boards keep their own sections and widgets. Give this one a name."),
         QStringLiteral("Create"), QStringLiteral("Board name"), QString()});
    if (!answer)
        return;
    QString name = answer->trimmed();
    if (name.isEmpty())
        name = QStringLiteral("New Board");
    m_store->addBoard(name, DashboardLayout{});
}

void DashboardViewController::showWindow(QWidget* window)
{
    if (!window)
        return;
    if (m_root) {
        const QRect host = m_root->window()->frameGeometry();
        window->adjustSize();
        QRect frame = window->frameGeometry();
        frame.moveCenter(host.center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void DashboardViewController::presentWindow(QWidget* window, std::function<void()> onClose)
{
    if (!window)
        return;
    m_openWindows.emplace_back(window);
    QPointer<DashboardViewController> self = this;
    // Windows delete themselves on close; the list and the caller forget them then.
    connect(window, &QObject::destroyed, this, [self, window, onClose] {
        if (!self)
            return;
        std::erase_if(self->m_openWindows,
                      [&](const QPointer<QWidget>& w) { return !w || w.data() == window; });
        if (onClose)
            onClose();
    });
    showWindow(window);
}

void DashboardViewController::showBoards()
{
    if (m_manageBoardsWindow) {
        showWindow(m_manageBoardsWindow);
        return;
    }
    QWidget* window = m_windows->boardsWindow(*m_store);
    if (!window)
        return;
    m_manageBoardsWindow = window;
    presentWindow(window);
}

void DashboardViewController::presentSettings(const QUuid& id)
{
    const std::optional<WidgetSpec> spec = m_store->widget(id);
    if (!spec || !TileFactory::hasSettings(spec->kind))
        return;
    if (spec->kind == WidgetKind::template_) {
        const QString definition = spec->config && spec->config->template_
                                       ? spec->config->template_->definitionID
                                       : QString();
        presentTemplateBuilder(definition, id);
        return;
    }
    QPointer<DashboardViewController> self = this;
    const WidgetKind kind = spec->kind;
    presentWindow(m_windows->widgetSettings(*spec, [self, id, kind](const WidgetConfig& config) {
        if (!self)
            return;
        self->m_store->updateConfig(id, config);
        if (BrenitCredentials::isFleetServerKind(kind))
            self->refreshBrenitWidgets(id);
    }));
}

void DashboardViewController::presentTemplateBuilder(const std::optional<QString>& editingID,
                                                     const std::optional<QUuid>& widgetID)
{
    QPointer<DashboardViewController> self = this;
    const bool hasWidget = widgetID.has_value();
    presentWindow(m_windows->templateBuilder(
        editingID, [self, hasWidget](const QString& definitionID, bool created) {
            if (!self)
                return;
            if (created || !hasWidget)
                self->addTemplateWidget(definitionID);
            else
                self->reloadTemplateWidgets(definitionID);
        }));
}

void DashboardViewController::showWidgetGallery()
{
    const bool kiosk = m_store->isKioskBoardActive();
    if (m_widgetGallery) {
        if (m_galleryIsKiosk == kiosk) {
            showWindow(m_widgetGallery);
            return;
        }
        m_widgetGallery->close();
    }
    QPointer<DashboardViewController> self = this;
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
        if (self) {
            self->closeFocus(std::nullopt);
            self->m_store->reset();
        }
    };
    QWidget* gallery = m_windows->widgetGallery(*m_store, kiosk, std::move(callbacks));
    if (!gallery)
        return;
    m_widgetGallery = gallery;
    m_galleryIsKiosk = kiosk;
    presentWindow(gallery);
}

void DashboardViewController::addWidget(WidgetKind kind)
{
    std::optional<WidgetConfig> config;
    // Place-based kinds start at the header's home place, air quality among them.
    const bool placeKind = kind == WidgetKind::weather || kind == WidgetKind::yearPlaxa ||
                           kind == WidgetKind::overhead || kind == WidgetKind::aurora ||
                           kind == WidgetKind::almanac || kind == WidgetKind::radar ||
                           kind == WidgetKind::air;
    if (placeKind) {
        if (const std::optional<Place> home = HeaderStatusSettings::place()) {
            config = WidgetConfig{};
            config->place = *home;
            config->usesCelsius = HeaderStatusSettings::celsius();
        }
    }
    if (BrenitCredentials::isFleetServerKind(kind))
        adoptBrenitCredentialsIfNeeded();
    const std::optional<QUuid> id = m_store->add(kind, config, std::nullopt);
    const bool opensSettings = kind == WidgetKind::horoscope || kind == WidgetKind::tarot ||
                               kind == WidgetKind::crypto || kind == WidgetKind::currency ||
                               kind == WidgetKind::custom || kind == WidgetKind::web ||
                               kind == WidgetKind::spotifySearch;
    if (id && opensSettings) {
        const QUuid added = *id;
        later(this, [this, added] { presentSettings(added); });
    }
}

void DashboardViewController::addTemplateWidget(const QString& definitionID)
{
    WidgetConfig config;
    config.template_ = TemplateConfig{definitionID};
    std::optional<qint64> span;
    if (m_windows->templateDefinition(definitionID))
        span = std::clamp<qint64>(m_windows->templateSpan(definitionID).value_or(6), 2, 12);
    m_store->add(WidgetKind::template_, config, span);
}

void DashboardViewController::reloadTemplateWidgets(const QString& definitionID)
{
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (spec.kind != WidgetKind::template_)
            continue;
        const QString id = spec.config && spec.config->template_
                               ? spec.config->template_->definitionID
                               : QString();
        if (id != definitionID)
            continue;
        const std::optional<WidgetSpec> current = m_store->widget(spec.id);
        if (current && current->refreshInterval() > 0)
            m_store->loadNow(*current);
    }
}

void DashboardViewController::manageSections()
{
    presentWindow(m_windows->sectionsWindow(*m_store));
}

void DashboardViewController::resetLayout()
{
    closeFocus(std::nullopt);
    m_store->reset();
}

void DashboardViewController::presentRenameSection(const QUuid& id)
{
    const DashboardLayout layout = m_store->layout();
    const auto section = std::find_if(layout.sections.begin(), layout.sections.end(),
                                      [&](const DashboardSection& s) { return s.id == id; });
    if (section == layout.sections.end())
        return;
    if (m_root)
        m_root->window()->raise();
    const std::optional<QString> title = m_prompts->askText(
        m_root, {QStringLiteral("Rename Section"),
                 QStringLiteral("Give this section a name that matches what you keep in it."),
                 QStringLiteral("Rename"), QString(), section->title});
    if (title)
        m_store->renameSection(id, *title);
}

void DashboardViewController::presentDeleteSection(const QUuid& id)
{
    const DashboardLayout layout = m_store->layout();
    const auto section = std::find_if(layout.sections.begin(), layout.sections.end(),
                                      [&](const DashboardSection& s) { return s.id == id; });
    if (section == layout.sections.end())
        return;
    const std::size_t count = section->widgets.size();
    if (count == 0) {
        m_store->deleteSection(id);
        return;
    }
    if (m_root)
        m_root->window()->raise();
    const QString message = QStringLiteral("Delete “") + section->title + QStringLiteral("”?");
    const QString informative = QStringLiteral("This removes the section and its ") +
                                QString::number(count) + QStringLiteral(" widget") +
                                (count == 1 ? QString() : QStringLiteral("s")) +
                                QStringLiteral(".");
    if (m_prompts->confirm(m_root, message, informative, QStringLiteral("Delete")))
        m_store->deleteSection(id);
}

KioskEditorCallbacks DashboardViewController::makeKioskCallbacks()
{
    QPointer<DashboardViewController> self = this;
    const auto guarded = [self](auto action) {
        return [self, action](auto... args) {
            if (self)
                action(*self, args...);
        };
    };
    KioskEditorCallbacks callbacks;
    callbacks.onStart = guarded([](DashboardViewController& c) { c.startKioskPlayer(); });
    callbacks.onPlayInline = guarded([](DashboardViewController& c) { c.startInlineKiosk(); });
    callbacks.onAddPanel = guarded([](DashboardViewController& c) { c.showWidgetGallery(); });
    callbacks.onDefaultDuration = guarded([](DashboardViewController& c, qint64 seconds) {
        c.m_store->updateKioskDefaultDuration(seconds);
    });
    callbacks.onTransition = guarded(
        [](DashboardViewController& c, KioskTransition t) { c.m_store->updateKioskTransition(t); });
    callbacks.onLoops =
        guarded([](DashboardViewController& c, bool loops) { c.m_store->updateKioskLoops(loops); });
    callbacks.onMove = guarded([](DashboardViewController& c, QUuid id, int offset) {
        c.m_store->shiftWidget(id, offset);
    });
    callbacks.onRemove =
        guarded([](DashboardViewController& c, QUuid id) { c.m_store->remove(id); });
    callbacks.onConfigure =
        guarded([](DashboardViewController& c, QUuid id) { c.presentSettings(id); });
    callbacks.onDuration =
        guarded([](DashboardViewController& c, QUuid id, std::optional<qint64> seconds) {
            c.m_store->setKioskPanelDuration(id, seconds);
        });
    return callbacks;
}

DashboardWindows::TileProvider DashboardViewController::makeKioskTileProvider()
{
    QPointer<DashboardViewController> self = this;
    return [self](const WidgetSpec& spec) -> TileView* {
        if (!self) {
            struct NoData : TileHost {
                QObject object;
                QObject* guard() override { return &object; }
                const WidgetPayload* payload(const QUuid&) const override { return nullptr; }
                LoadState state(const QUuid&) const override { return LoadState::loading(); }
                std::optional<QDateTime> staleSince(const QUuid&) const override { return {}; }
                std::optional<QDateTime> lastUpdated(const QUuid&) const override { return {}; }
            } host;
            return TileFactory::makePlaceholder(spec, host);
        }
        TileView* tile = self->makeTile(spec, false);
        tile->onRemove = nullptr;
        tile->onConfigure = nullptr;
        tile->onEnlarge = nullptr;
        tile->enablePreviewMode();
        return tile;
    };
}

int DashboardViewController::inlineKioskHeight(int viewHeight)
{
    return std::clamp(viewHeight - 350, 460, 1000);
}

void DashboardViewController::closeKioskPlayer()
{
    if (!m_kioskPlayer)
        return;
    QWidget* player = m_kioskPlayer;
    m_kioskPlayer = nullptr;
    m_kioskPlayerBoardID.reset();
    m_windows->stopKioskPlayer(player);
    player->close();
}

void DashboardViewController::startKioskPlayer()
{
    const DashboardBoard* board = m_store->activeBoard();
    if (!board || board->kind != BoardKind::kiosk)
        return;
    std::vector<WidgetSpec> panels;
    for (const DashboardSection& section : board->layout.sections)
        panels.insert(panels.end(), section.widgets.begin(), section.widgets.end());
    if (panels.empty()) {
        m_prompts->beep();
        return;
    }
    const QUuid boardID = board->id;
    const KioskConfig config = board->kiosk.value_or(KioskConfig{});
    cancelInlineKiosk();
    closeKioskPlayer();
    QPointer<DashboardViewController> self = this;
    QWidget* player = m_windows->kioskPlayer(panels, config, makeKioskTileProvider(), [self] {
        if (!self)
            return;
        self->m_kioskPlayer = nullptr;
        self->m_kioskPlayerBoardID.reset();
        if (self->m_root) {
            self->m_root->window()->raise();
            self->m_root->window()->activateWindow();
        }
    });
    if (!player)
        return;
    m_kioskPlayer = player;
    m_kioskPlayerBoardID = boardID;
}

void DashboardViewController::startInlineKiosk()
{
    const DashboardBoard* board = m_store->activeBoard();
    if (!board || board->kind != BoardKind::kiosk)
        return;
    std::vector<WidgetSpec> panels;
    for (const DashboardSection& section : board->layout.sections)
        panels.insert(panels.end(), section.widgets.begin(), section.widgets.end());
    if (panels.empty()) {
        m_prompts->beep();
        return;
    }
    const KioskConfig config = board->kiosk.value_or(KioskConfig{});
    closeKioskPlayer();
    cancelInlineKiosk();
    QPointer<DashboardViewController> self = this;
    QWidget* player = m_windows->inlineKioskPlayer(panels, config, makeKioskTileProvider(), [self] {
        if (!self || !self->m_inlineKioskActive)
            return;
        self->cancelInlineKiosk();
        self->rebuild();
        if (self->m_root)
            self->m_root->window()->setFocus();
    });
    if (!player)
        return;
    player->setFixedHeight(inlineKioskHeight(m_root ? m_root->height() : rootHeight));
    m_inlineKioskView = player;
    m_inlineKioskActive = true;
    rebuild();
    m_windows->startKioskPlayer(player);
    player->setFocus();
}

void DashboardViewController::cancelInlineKiosk()
{
    if (m_inlineKioskView) {
        m_windows->stopKioskPlayer(m_inlineKioskView);
        if (!m_inlineKioskView->parent())
            m_inlineKioskView->deleteLater();
    }
    m_inlineKioskView = nullptr;
    m_inlineKioskActive = false;
}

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

void DashboardViewController::applyStyleChange()
{
    rebuild();
    if (m_root)
        m_root->update();
    for (const QPointer<QWidget>& window : m_openWindows) {
        if (window)
            window->update();
    }
}

void DashboardViewController::setWidgetTextOffset(int offset)
{
    const int value = std::clamp(offset, 0, 2);
    if (value == AppPreferences::widgetTextOffset())
        return;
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
    HeaderSettingsValues values;
    values.enabled = AppPreferences::showHeaderStatus();
    values.display = HeaderStatusSettings::display();
    values.refreshSeconds = HeaderStatusSettings::refreshSeconds();
    QPointer<DashboardViewController> self = this;
    QWidget* window = m_windows->headerSettings(values, [self](const HeaderSettingsValues& saved) {
        if (!self)
            return;
        UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus, saved.enabled);
        HeaderStatusSettings::setDisplay(saved.display);
        UserDefaults::standard().setInteger(
            PreferenceKeys::headerRefreshSeconds,
            std::clamp(saved.refreshSeconds, HeaderStatusSettings::minimumRefreshSeconds,
                       HeaderStatusSettings::maximumRefreshSeconds));
        emit PreferenceSignals::instance().headerStatusPreferencesChanged();
        self->m_headerSettingsWindow = nullptr;
        self->rebuild();
    });
    if (!window)
        return;
    m_headerSettingsWindow = window;
    presentWindow(window);
}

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
    const Place place = stored ? *stored : weatherConfig.place.value_or(fallbackPlace());
    const bool celsius = HeaderStatusSettings::celsius().value_or(
        weatherConfig.usesCelsius.value_or(localeIsMetric()));
    if (saveDefaults || stored)
        HeaderStatusSettings::save(place, celsius);
    // The live header status comes from the header strip once it is part of the build.
}

void DashboardViewController::showWelcome()
{
    if (m_onboardingController) {
        showWindow(m_onboardingController);
        return;
    }
    const OnboardingChoice selection = currentOnboardingSelection();
    UserDefaults::standard().setBool(hasOnboardedKey, true);
    QPointer<DashboardViewController> self = this;
    QWidget* window = m_windows->onboarding(selection, [self](const OnboardingChoice& result) {
        if (self)
            self->applyOnboarding(result);
    });
    if (!window)
        return;
    m_onboardingController = window;
    presentWindow(window, [self] {
        UserDefaults::standard().setBool(hasOnboardedKey, true);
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
        selection.place = Place{QStringLiteral("Phoenix"), 33.4484, -112.074};
        selection.detail = QStringLiteral("Arizona, United States");
    }
    selection.celsius = HeaderStatusSettings::celsius().value_or(localeIsMetric());
    const AppTheme theme = AppTheme::current();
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
    selection.starterBoards = selection.existingStarterBoards;
    const auto addStarter = [&](StarterBoard starter) {
        if (std::find(selection.starterBoards.begin(), selection.starterBoards.end(), starter) ==
            selection.starterBoards.end())
            selection.starterBoards.push_back(starter);
    };
    addStarter(StarterBoard::today);
    if (m_store->isFreshInstall() &&
        !UserDefaults::standard().boolValue(hasOnboardedKey).value_or(false)) {
        addStarter(StarterBoard::markets);
        addStarter(StarterBoard::newsDesk);
        addStarter(StarterBoard::kiosk);
    }
    return selection;
}

void DashboardViewController::applyOnboarding(const OnboardingChoice& result)
{
    const std::optional<Place> previous = HeaderStatusSettings::place();
    AppTheme::setCurrent(result.mode);
    ThemeChoice::setCurrent(result.variant);
    const HeaderStatusDisplay& d = result.headerDisplay;
    const bool anySegment =
        d.showsCity || d.showsTime || d.showsTemp || d.showsMoon || d.showsAir || d.showsNetwork;
    UserDefaults::standard().setBool(PreferenceKeys::showHeaderStatus,
                                     result.headerEnabled && anySegment);
    HeaderStatusSettings::setDisplay(result.headerDisplay);
    emit PreferenceSignals::instance().headerStatusPreferencesChanged();
    HeaderStatusSettings::save(result.place, result.celsius);
    m_store->applyStarterBoards(result.starterBoards);
    m_store->applyOnboardingLocation(result.place, result.celsius, previous);
    setupHeaderStatus(true);
    applyStyleChange();
    if (m_root)
        m_root->window()->raise();
    emit PreferenceSignals::instance().appearancePreferencesChanged();
}

void DashboardViewController::showDataWidgetsGuide()
{
    if (m_dataWidgetsGuide) {
        showWindow(m_dataWidgetsGuide);
        return;
    }
    QWidget* guide = m_windows->dataWidgetsGuide();
    if (!guide)
        return;
    m_dataWidgetsGuide = guide;
    presentWindow(guide);
}

void DashboardViewController::openDebugWindowIfRequested()
{
    if (!qEnvironmentVariableIsSet("PLAXA_DEBUG_WINDOW"))
        return;
    const QString value = qEnvironmentVariable("PLAXA_DEBUG_WINDOW");
    QPointer<DashboardViewController> self = this;
    QTimer::singleShot(2000, this, [self, value] {
        if (!self)
            return;
        if (value == QLatin1String("sections")) {
            self->manageSections();
        } else if (value == QLatin1String("welcome")) {
            self->showWelcome();
        } else if (const std::optional<WidgetKind> kind = WidgetKind::fromRawValue(value)) {
            for (const WidgetSpec& spec : self->m_store->activeWidgets()) {
                if (spec.kind == *kind) {
                    self->presentSettings(spec.id);
                    break;
                }
            }
        }
    });
}

void DashboardViewController::adoptBrenitCredentialsIfNeeded()
{
    BrenitCredentials::adoptIfNeeded(m_store->activeWidgets(), brenitStorage);
}

void DashboardViewController::refreshBrenitWidgets(const std::optional<QUuid>& excluding)
{
    for (const WidgetSpec& spec : m_store->activeWidgets()) {
        if (!BrenitCredentials::isFleetServerKind(spec.kind) || spec.id == excluding)
            continue;
        const std::optional<WidgetSpec> current = m_store->widget(spec.id);
        if (current && current->refreshInterval() > 0)
            m_store->loadNow(*current);
    }
}
