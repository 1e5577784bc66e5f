/*
 * Fills the dashboard's view with the active board and keeps it in step with the store. A rebuild
 * discards the old views and makes new ones, with a placeholder where a tile's height is known
 * beforehand; placeholders within reach of the sight become tiles before the rebuild returns, the
 * rest in small batches after a first paint. New data takes a lighter path that changes single
 * tiles, in place where it can. Both are held back while an interaction such as a drag runs, and
 * are made up for when it ends. The scroll view must be set up before anything else here is used.
 */
#include "BoardBuilder.h"

#include "dashboard/BoardSwitcherView.h"
#include "dashboard/BoardView.h"
#include "dashboard/DashboardViewController.h"
#include "dashboard/EmptyBoardView.h"
#include "dashboard/FileNoticeBanner.h"
#include "dashboard/FirstPaintWatch.h"
#include "dashboard/HeaderView.h"
#include "dashboard/TileFactory.h"
#include "dashboard/Visibility.h"
#include "dashboard/WidgetFocusWindowController.h"
#include "header/NetworkPopoverPresenter.h"
#include "header/StatusStripView.h"
#include "look/ChromeButton.h"
#include "look/KindLooks.h"
#include "look/SectionHeaderView.h"
#include "look/TileView.h"
#include "look/TransientScrollBarStyle.h"
#include "platform/AppPreferences.h"
#include "widgets/desk/TimerStatusCenter.h"
#include "widgets/weathermaps/SeismicSeenStore.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// How many waiting tiles are built on one turn of the event loop, so that input and paints
// still come through between them.
constexpr int tilesPerTurn = 6;

} // namespace

// Keeps a reference to the owner, so the builder must not be used once the owner is gone;
// callbacks that may run later check a QPointer to it first.
BoardBuilder::BoardBuilder(DashboardViewController& owner) : m_owner(owner) {}

// The header and tabs go into a part of their own above the scroll area, so they stay put while
// the board scrolls. Later rebuilds only empty and refill the two stacks made here.
void BoardBuilder::setupScrollView(QWidget* root)
{
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 8, 0, 0);
    rootLayout->setSpacing(12);

    m_chrome = new QWidget(root);
    m_chromeStack = new QVBoxLayout(m_chrome);
    m_chromeStack->setContentsMargins(26, 0, 26, 0);
    m_chromeStack->setSpacing(16);
    rootLayout->addWidget(m_chrome);

    m_scrollView = new QScrollArea(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    // Nothing fills the area or its viewport, so the board's background shows through. No
    // style sheet: one here would put every tile of every rebuild under the style-sheet
    // style as it is added.
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setAutoFillBackground(false);
    // A thin bar over the board that shows itself while it scrolls; the board keeps its width.
    m_scrollView->verticalScrollBar()->setStyle(TransientScrollBarStyle::shared());
    // No Tab stop of its own, where it would show nothing, nor a click's focus taken from the
    // tile: Page Up and Down reach it from the focused tile, which passes them on.
    m_scrollView->setFocusPolicy(Qt::NoFocus);

    // Made without a parent: setWidget() below hands it to the scroll area, which owns it from
    // then on.
    m_document = new QWidget;
    m_document->setAutoFillBackground(false);
    m_stack = new QVBoxLayout(m_document);
    m_stack->setContentsMargins(26, 0, 26, 30);
    m_stack->setSpacing(26);
    m_scrollView->setWidget(m_document);
    // setWidget turns the document's fill on again, which would lay a flat window colour with
    // a hard edge over the board's background under the header.
    m_document->setAutoFillBackground(false);
    rootLayout->addWidget(m_scrollView, 1);
}

// ---------------------------------------------------------------- rebuild

void BoardBuilder::clearStack(QVBoxLayout* stack)
{
    // takeAt() gives up the layout item, which must be deleted here, but not its widget. An item
    // without a widget, such as the stretch at the end of the board, is simply deleted.
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The inline player survives rebuilds while it runs.
            if (widget == m_owner.kioskPlayback().inlineView()) {
                // Only taken out of the view, not deleted: rebuild() puts the same widget back
                // while the inline player is active.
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

// Runs once the stacks are filled and before the scroll position is set, because the scroll bar's
// maximum comes from the document height worked out here.
void BoardBuilder::settleLayout()
{
    // A layout shows new children only on a later turn; the grids need their width now.
    for (QVBoxLayout* stack : {m_chromeStack, m_stack}) {
        for (int i = 0; i < stack->count(); ++i) {
            if (QWidget* widget = stack->itemAt(i)->widget(); widget && m_owner.root()->isVisible())
                widget->show();
        }
    }
    // Grids fit their height to their width, which the layout gives them: two passes. Only
    // the containers' own layout requests are delivered now (the scroll area sizes the
    // document from them); the tiles' inner layouts settle on the next turn as usual.
    QWidget* const root = m_owner.root();
    QWidget* const containers[] = {m_document, m_scrollView->viewport(), m_scrollView, root};
    for (int pass = 0; pass < 3; ++pass) {
        root->layout()->activate();
        m_stack->activate();
        for (QWidget* container : containers)
            QCoreApplication::sendPostedEvents(container, QEvent::LayoutRequest);
    }
}

// Makes the whole view anew from the store. The order matters: the scroll position is read before
// the old views go, and set again only after the new layout has its size.
void BoardBuilder::rebuild()
{
    // Replacing the views now would take away the tile being dragged. The request is only noted,
    // however often it comes, and setInteracting() carries it out once at the end.
    if (m_interactionDepth > 0) {
        m_rebuildPending = true;
        return;
    }
    QWidget* const root = m_owner.root();
    if (!root)
        return;
    ++m_rebuildCount;
    m_owner.adoptBrenitCredentialsIfNeeded();

    BoardStore& store = m_owner.store();
    DashboardWindows& windows = m_owner.windows();
    KioskPlayback& kiosk = m_owner.kioskPlayback();
    const DashboardBoard* board = store.activeBoard();
    if (board) {
        // A player may go on only on the kiosk board it was started for; any other board that
        // becomes active closes it, and a board of another kind ends inline playback too.
        if (board->kind == BoardKind::kiosk) {
            if (kiosk.player() && kiosk.playerBoardID() != board->id)
                kiosk.closePlayer();
        } else {
            kiosk.closePlayer();
            kiosk.cancelInline();
        }
    }

    int restoreY = 0;
    // The origin left by leaveBoard() goes first and is used up, so the next rebuild of the same
    // board keeps the place the user has scrolled to since. The very first build starts at the
    // top.
    if (m_pendingScrollOrigin) {
        restoreY = m_pendingScrollOrigin->y();
        m_pendingScrollOrigin.reset();
    } else if (m_hasBuiltOnce) {
        restoreY = m_scrollView->verticalScrollBar()->value();
    }

    // These describe the views about to go. The grids are only deleted later, so a pointer kept
    // here would soon dangle.
    m_boards.clear();
    m_built.clear();
    m_unbuilt.clear();
    // A batch still queued for the old board carries the old number, and buildNextBatch() drops it
    // when the two differ.
    ++m_generation;
    // Deleted at once rather than later, so that a paint of the old board can no longer start a
    // batch. Nothing happens when the watch is already gone.
    delete m_paintWatch.data();
    // Held until the new views are in, so that the half-filled board is not painted.
    m_document->setUpdatesEnabled(false);
    clearStack(m_stack);
    clearStack(m_chromeStack);

    const DashboardLayout layout = store.layout();
    ClockConfig clockConfig;
    MoonConfig moonConfig;
    bool clockSeen = false, moonSeen = false;
    for (const DashboardSection& section : layout.sections) {
        for (const WidgetSpec& spec : section.widgets) {
            // The first clock and the first moon widget of the board set up the header's strip.
            // The flag is set before the config is looked at, so a first clock without one leaves
            // the defaults, even if a second clock has zones.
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
    // The strip needs the setting itself and at least one segment switched on; with all six off it
    // is left out rather than shown empty.
    const bool showsStatus = AppPreferences::showHeaderStatus() &&
                             (display.showsCity || display.showsTime || display.showsTemp ||
                              display.showsMoon || display.showsAir || display.showsNetwork);

    QPointer<DashboardViewController> self = &m_owner;
    // Told even when no strip is shown, so that the controller knows nothing is on display.
    if (HeaderStatusController* status = m_owner.headerStatusController())
        status->setShownSegments(showsStatus, display);
    StatusStripView* strip = nullptr;
    if (showsStatus) {
        strip = new StatusStripView;
        strip->ipDetails = std::make_shared<NetworkPopoverPresenter>();
        strip->setDisplay(display);
        strip->clockConfig = clockConfig;
        strip->moonConfig = moonConfig;
        strip->onCustomize = [self] {
            if (self)
                self->showHeaderSettings();
        };
        // A new strip starts with the last known status instead of staying blank until the next
        // one comes in.
        if (const std::optional<HeaderStatus>& status = m_owner.headerStatus())
            strip->update(*status);
    }
    m_statusStrip = strip;
    auto* header = new HeaderView(strip);
    header->onRefresh = [self] {
        if (self)
            self->refreshAll();
    };
    header->onAdd = [self](QWidget*) {
        if (self)
            self->showWidgetGallery();
    };
    header->addButton()->setEnabled(windows.offersWidgetGallery());
    header->onTextSizeChange = [self](int step) {
        if (self)
            self->setWidgetTextOffset(AppPreferences::widgetTextOffset() + step);
    };
    m_headerView = header;
    m_chromeStack->addWidget(header);

    auto* tabs =
        new BoardSwitcherView(store.collection().boards, store.collection().activeBoardID,
                              [self]() -> std::optional<TimerStatusPill::Status> {
                                  return self ? self->windows().timerStatus() : std::nullopt;
                              });
    TimerStatusPill* pill = tabs->timerPill();
    // The pill is the context object, so the connection ends with it; each rebuild makes a new
    // pill and a new connection.
    QObject::connect(&TimerStatusCenter::shared(), &TimerStatusCenter::didChange, pill,
                     [pill] { pill->refreshFromCenter(); });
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
            self->store().addKioskBoard(QStringLiteral("Kiosk"));
    };
    tabs->onDuplicateBoard = [self] {
        if (self)
            self->store().duplicateBoard(self->store().collection().activeBoardID);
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

    // The notice itself outlives the banner, so each rebuild shows it again until the user
    // dismisses it.
    if (m_fileNotice) {
        auto* banner = new FileNoticeBanner(*m_fileNotice);
        banner->onDismiss = [self, this] {
            if (!self)
                return;
            // Forgotten first, or the next rebuild would bring the banner back. The banner goes
            // later, since this runs inside its own callback.
            m_fileNotice.reset();
            if (m_fileNoticeBanner)
                m_fileNoticeBanner->deleteLater();
        };
        m_fileNoticeBanner = banner;
        m_chromeStack->addWidget(banner);
    }

    if (board && board->kind == BoardKind::kiosk) {
        // The inline view is the one clearStack() spared. Its height depends on the view's, so it
        // is worked out again on each rebuild.
        if (QWidget* inlineView = kiosk.inlineView(); kiosk.isInlineActive() && inlineView) {
            inlineView->setFixedHeight(KioskPlayback::inlineHeight(root->height()));
            m_stack->addWidget(inlineView);
            inlineView->show();
        } else if (QWidget* editor = windows.kioskEditor(KioskPlayback::playlistOf(*board),
                                                         board->kiosk.value_or(KioskConfig{}),
                                                         kiosk.makeCallbacks())) {
            m_stack->addWidget(editor);
        }
    } else if (layout.sections.empty()) {
        auto* empty = new EmptyBoardView;
        empty->onAdd = [self](QWidget*) {
            if (self)
                self->showWidgetGallery();
        };
        empty->addButton()->setEnabled(windows.offersWidgetGallery());
        m_stack->addWidget(empty);
    } else {
        for (const DashboardSection& section : layout.sections)
            m_stack->addWidget(makeSectionView(section));
    }
    auto* footer = new FooterView;
    footer->setSaveProblem(store.saveProblem());
    m_footer = footer;
    m_stack->addWidget(footer);
    m_stack->addStretch(1);
    m_document->setUpdatesEnabled(true);

    settleLayout();
    // Must follow settleLayout(), since before it the maximum still belongs to the old content. A
    // place remembered at 900 on a board that now scrolls only to 640 becomes 640.
    QScrollBar* bar = m_scrollView->verticalScrollBar();
    bar->setValue(std::clamp(restoreY, 0, bar->maximum()));
    m_scrollView->horizontalScrollBar()->setValue(0);
    // Needs the scroll bar at its final value, which tells it how far down the sight reaches. What
    // it leaves waiting is built after a paint.
    buildTilesInReach();
    if (!m_unbuilt.isEmpty())
        buildAfterPaint();

    // The enlarged copy gets a new tile as well, since its widget's settings may have changed. If
    // the widget is no longer found, the window keeps the tile it has.
    if (WidgetFocusWindowController* focus = m_owner.focusWindow()) {
        if (const std::optional<WidgetSpec> spec = store.widget(focus->widgetID()))
            focus->setTile(m_owner.makeTile(*spec, true), true);
    }
    restoreFocus();
    m_owner.scheduleVisibilityUpdate();
    m_owner.syncTimerStatusFromLayout();
    // The earthquake widgets' seen lists go with their widgets.
    QSet<QUuid> seismicWidgets;
    // Goes through all boards, not just the active one: keepOnly() with the active board's widgets
    // alone would leave out those on the other boards.
    for (const DashboardBoard& board : store.collection().boards)
        for (const DashboardSection& section : board.layout.sections)
            for (const WidgetSpec& spec : section.widgets)
                if (spec.kind == WidgetKind::seismicPulse)
                    seismicWidgets.insert(spec.id);
    SeismicSeenStore::standard()->keepOnly(seismicWidgets);
    m_hasBuiltOnce = true;
    if (m_owner.onBoardsChanged)
        m_owner.onBoardsChanged();
}

// Makes a section's header and grid, and enters the grid in m_boards, where later updates look it
// up by section. The callbacks keep ids instead of references into the layout, which may be
// replaced while the views still stand.
QWidget* BoardBuilder::makeSectionView(const DashboardSection& section)
{
    auto* view = new QWidget;
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    QPointer<DashboardViewController> self = &m_owner;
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
            self->store().moveWidget(id, sectionID, index);
    };
    grid->onShiftWidget = [self](QUuid id, int offset) {
        if (self)
            self->store().shiftWidget(id, offset);
    };
    grid->onMoveWidgetInBoard = [self](QUuid id, int offset) {
        if (self)
            self->store().moveWidgetInBoard(id, offset);
    };
    grid->onResizeWidget = [self](QUuid id, int span) {
        if (self)
            self->store().updateSpan(id, span);
    };
    // Remembered by id, not by pointer, so that the focus can return to the widget after its tile
    // has been replaced.
    grid->onFocusedWidget = [self, this](QUuid id) {
        if (self)
            m_focusedWidgetID = id;
    };
    grid->onDraggingChanged = [self](bool dragging) {
        if (self)
            self->setInteracting(dragging);
    };

    std::vector<BoardView::Item> items;
    items.reserve(section.widgets.size());
    for (const WidgetSpec& spec : section.widgets) {
        // Where the height is known without the tile, its building can wait until the grid
        // knows whether the tile is in sight.
        if (const std::optional<qreal> height = TileFactory::heightBeforeBuilding(spec)) {
            m_unbuilt.insert(spec.id, sectionID);
            items.push_back({spec.id, new PendingTileView, int(spec.span), *height});
            continue;
        }
        const TileRecord record = m_owner.tileRecord(spec);
        TileView* tile = m_owner.makeTile(spec, record, false);
        // Kept from the same record the tile was made with; updateTiles() compares new data with
        // it to see whether the tile must change at all.
        m_built.insert(spec.id, TileFactory::contentOf(spec, record));
        items.push_back({spec.id, tile, int(spec.span), tile->fixedHeight()});
    }
    grid->setItems(std::move(items));
    stack->addWidget(grid);
    return view;
}

// Finds the tile in the view by its widget's id, building it first if it still waits, so a caller
// gets a real tile even for a widget far out of sight. Null when the board has no such tile.
TileView* BoardBuilder::tileView(const QUuid& id)
{
    QWidget* const root = m_owner.root();
    if (!root)
        return nullptr;
    if (m_unbuilt.contains(id))
        buildWaitingTiles({id});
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
    return search(root);
}

// Interactions may nest: two starts give a depth of 2, the first end brings it to 1 and returns,
// and only the second lets the held-back work run. An end without a start leaves the depth at 0,
// not below.
void BoardBuilder::setInteracting(bool interacting)
{
    const int depth = m_interactionDepth + (interacting ? 1 : -1);
    m_interactionDepth = std::max(depth, 0);
    if (depth > 0)
        return;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        // The rebuild takes fresh records for its tiles, so updating them one by one afterwards
        // would be work done twice.
        m_pendingDataIDs.clear();
        rebuild();
    } else if (!m_pendingDataIDs.isEmpty()) {
        // Emptied before the update runs, so that ids arriving meanwhile go into a new set and are
        // not lost.
        const QSet<QUuid> ids = std::exchange(m_pendingDataIDs, {});
        updateTiles(ids);
    }
}

namespace {

// The tile a grid shows for a widget, if it is a tile.
TileView* shownTile(const BoardView& grid, const QUuid& id)
{
    // A widget still waiting has no real tile to give; updateTiles() then takes the path that
    // builds one.
    for (const BoardView::Item& item : grid.items()) {
        if (item.id == id)
            return qobject_cast<TileView*>(item.view);
    }
    return nullptr;
}

// A tile whose widget, load state and presentation stay may take new data in place; a kind
// that draws its fetch time takes the new one with it.
bool onlyPayloadDiffers(const TileFactory::Content& before, const TileFactory::Content& after)
{
    // The old content takes over the two fields that may differ and is then compared as a whole,
    // so a difference in any other compared field means a new tile. An empty payload on either
    // side does too, as the tile then changes between having data and having none.
    TileFactory::Content same = before;
    same.payload = after.payload;
    same.fetchTime = after.fetchTime;
    return same == after && !before.payload.isEmpty() && !after.payload.isEmpty();
}

} // namespace

// Brings the tiles of the given widgets up to date by the cheapest of three ways: new times only,
// new values on the standing tile, or a new tile in its place. Ids that are not on a grid of the
// board are passed over.
void BoardBuilder::updateTiles(const QSet<QUuid>& ids)
{
    BoardStore& store = m_owner.store();
    // A kiosk board has no grids to update, so the ids go to its players instead.
    if (store.isKioskBoardActive()) {
        m_owner.kioskPlayback().refreshPlayers(ids);
        return;
    }
    // A change to a weather widget also touches the clocks of the active board, so they are looked
    // at as well. One weather widget is enough to add them all, hence the break. The copy is
    // needed because the set grows while `ids` is walked.
    QSet<QUuid> working = ids;
    for (const QUuid& id : ids) {
        const std::optional<WidgetSpec> spec = store.widget(id);
        if (!spec || spec->kind != WidgetKind::weather)
            continue;
        for (const WidgetSpec& widget : store.activeWidgets()) {
            if (widget.kind == WidgetKind::clock)
                working.insert(widget.id);
        }
        break;
    }

    bool replaced = false;
    for (const QUuid& id : std::as_const(working)) {
        const std::optional<WidgetSpec> spec = store.widget(id);
        const std::optional<QUuid> section = spec ? store.sectionID(id) : std::nullopt;
        BoardView* grid = section ? m_boards.value(*section) : nullptr;
        if (!grid)
            continue;
        const TileRecord record = m_owner.tileRecord(*spec);
        std::optional<TileFactory::Content> content = TileFactory::contentOf(*spec, record);
        const auto built = m_built.constFind(id);
        TileView* shown = shownTile(*grid, id);
        // The inner optional is compared too: a tile whose content could not be told is never
        // taken as unchanged, because `content` must hold a value here.
        if (shown && content && built != m_built.constEnd() && *built == content) {
            // The same data again: the tile stays, and paints only if the age or the stale
            // mark it shows has moved on.
            TileFactory::applyTimes(shown, *spec, record);
            continue;
        }
        WidgetFocusWindowController* focus = m_owner.focusWindow();
        if (shown && content && built != m_built.constEnd() && *built &&
            onlyPayloadDiffers(**built, *content) &&
            TileFactory::updateInPlace(*shown, *spec, record, false)) {
            // New values on the tile as it stands: only what changed repaints. The enlarged
            // copy is updated the same way, so that what its user opened there stays open.
            m_built.insert(id, std::move(content));
            TileFactory::applyTimes(shown, *spec, record);
            // The enlarged copy is a separate tile and may refuse the update even though the one
            // on the board took it; only then is it made anew.
            if (focus && focus->widgetID() == id) {
                if (focus->tile() && TileFactory::updateInPlace(*focus->tile(), *spec, record, true))
                    TileFactory::applyTimes(focus->tile(), *spec, record);
                else
                    focus->setTile(m_owner.makeTile(*spec, true), true);
            }
            continue;
        }
        // Also the way for a widget still waiting: its data came before its turn, so it is built
        // now and struck from the waiting list, or a later batch would build it a second time.
        TileView* tile = m_owner.makeTile(*spec, record, false);
        m_built.insert(id, std::move(content));
        m_unbuilt.remove(id);
        grid->replaceTile(id, tile, tile->fixedHeight(), int(spec->span));
        replaced = true;
        // The focus went with the old tile and is given to the new one, but only in the active
        // window.
        QWidget* const root = m_owner.root();
        if (m_focusedWidgetID == id && root && root->window()->isActiveWindow())
            tile->setFocus(Qt::OtherFocusReason);
        if (focus && focus->widgetID() == id)
            focus->setTile(m_owner.makeTile(*spec, true), true);
    }
    // Done once after the loop, however many tiles were replaced. Updates in place add no widgets,
    // so they leave the Tab order as it was.
    if (replaced) {
        restoreFocusOrder();
        m_owner.scheduleVisibilityUpdate();
    }
}

// ---------------------------------------------------------------- tiles built later

void BoardBuilder::saveProblemChanged()
{
    if (m_footer)
        m_footer->setSaveProblem(m_owner.store().saveProblem());
}

// Builds the waiting tiles from the top of the board down to a margin below the sight. Rows above
// the sight count as well, so a board restored far down builds all that lies over it.
void BoardBuilder::buildTilesInReach()
{
    QWidget* const root = m_owner.root();
    if (m_unbuilt.isEmpty() || !root)
        return;
    // The board is measured from the heights its layouts give (every part of it has a fixed
    // height), not from where its widgets stand: a view not shown yet, or being shown, has not
    // laid its children out (the layouts count hidden widgets as empty). Grids lie one under
    // another and tiles keep their heights at any width, so this holds at any width. Before
    // the view is shown, the sight is taken as the whole view.
    const qreal sight = root->isVisible() ? m_scrollView->viewport()->height() : root->height();
    // In the coordinates of the document: scrolled to 200 with a viewport 800 high, it is 1000
    // plus the margin.
    const qreal reachBottom =
        m_scrollView->verticalScrollBar()->value() + sight + Visibility::margin;
    const auto laidOutHeight = [](const QWidget* widget) {
        return std::clamp(widget->sizeHint().height(), widget->minimumHeight(),
                          widget->maximumHeight());
    };
    QList<QUuid> due;
    qreal sectionTop = m_stack->contentsMargins().top();
    for (int i = 0; i < m_stack->count() && sectionTop < reachBottom; ++i) {
        QWidget* widget = m_stack->itemAt(i)->widget();
        if (!widget)
            continue;
        QLayout* parts = widget->layout();
        // A part without a layout of its own cannot be a section; only its height counts, to place
        // what follows.
        if (!parts) {
            sectionTop += laidOutHeight(widget) + m_stack->spacing();
            continue;
        }
        const BoardView* grid = nullptr;
        qreal gridTop = 0;
        qreal partTop = sectionTop + parts->contentsMargins().top();
        for (int j = 0; j < parts->count(); ++j) {
            const QWidget* part = parts->itemAt(j)->widget();
            if (!part)
                continue;
            if (const auto* found = qobject_cast<const BoardView*>(part)) {
                grid = found;
                gridTop = partTop;
            }
            partTop += laidOutHeight(part) + parts->spacing();
        }
        // The loop added a spacing after the last part too, which is taken off again. With a
        // header 30 high, a grid of 400, 10 between them and a section starting at 0, the sum is
        // 450, less 10 is 440, and 26 more puts the next section at 466.
        sectionTop =
            partTop - parts->spacing() + parts->contentsMargins().bottom() + m_stack->spacing();
        if (!grid)
            continue;
        // Row by row, as the grid places them at any width.
        qreal rowTop = gridTop;
        // The width passed in only has to be wide enough to split the items into rows; only the
        // heights are used from them.
        for (const BoardView::Row& row : grid->rows(BoardView::columnCount * 100)) {
            if (rowTop >= reachBottom)
                break;
            qreal rowHeight = 0;
            for (const BoardView::Entry& entry : row) {
                // The tallest tile sets the height of its row, so waiting and finished tiles count
                // alike.
                rowHeight = std::max(rowHeight, entry.item.height);
                if (m_unbuilt.contains(entry.item.id))
                    due.push_back(entry.item.id);
            }
            rowTop += rowHeight + grid->rowSpacing();
        }
    }
    // Collected first and built only now, because building replaces items in the very grids walked
    // above.
    buildWaitingTiles(due);
}

// Builds all that still waits in one go, in the board's order. A batch queued earlier then finds
// nothing waiting and ends.
void BoardBuilder::buildRemainingTiles()
{
    QList<QUuid> all;
    for (const DashboardSection& section : m_owner.store().activeLayout().sections) {
        if (const BoardView* grid = m_boards.value(section.id)) {
            for (const BoardView::Item& item : grid->items())
                if (m_unbuilt.contains(item.id))
                    all.push_back(item.id);
        }
    }
    buildWaitingTiles(all);
    // Whatever the layout no longer names has nothing to wait for.
    m_unbuilt.clear();
}

void BoardBuilder::buildWaitingTile(const QUuid& id)
{
    const auto waiting = m_unbuilt.constFind(id);
    if (waiting == m_unbuilt.constEnd())
        return;
    // The grid is looked up before the erase, which ends the iterator's validity. The entry goes
    // even when the widget or its grid is no longer there, so that the batches do not come back to
    // it.
    BoardView* grid = m_boards.value(*waiting);
    m_unbuilt.erase(waiting);
    const std::optional<WidgetSpec> spec = m_owner.store().widget(id);
    if (!grid || !spec)
        return;
    const TileRecord record = m_owner.tileRecord(*spec);
    TileView* tile = m_owner.makeTile(*spec, record, false);
    m_built.insert(id, TileFactory::contentOf(*spec, record));
    grid->replaceTile(id, tile, tile->fixedHeight(), int(spec->span));
}

void BoardBuilder::buildWaitingTiles(const QList<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    // The Tab order and the visibility are put right once for the whole list instead of once per
    // tile.
    for (const QUuid& id : ids)
        buildWaitingTile(id);
    restoreFocusOrder();
    m_owner.scheduleVisibilityUpdate();
}

// Leaves the tiles out of reach until the board has been painted, so that they do not delay its
// first frame. rebuild() calls it only when some still wait.
void BoardBuilder::buildAfterPaint()
{
    // Copied now, so that the callback can tell whether the board it was made for is still the
    // current one.
    const int generation = m_generation;
    auto* watch =
        new FirstPaintWatch([this, self = QPointer<DashboardViewController>(&m_owner), generation] {
            if (self)
                buildNextBatch(generation);
        });
    m_paintWatch = watch;
    // The grids are watched beside the document, as a paint event goes to the widget that is
    // painted and not to its parent.
    m_document->installEventFilter(watch);
    for (BoardView* grid : std::as_const(m_boards))
        grid->installEventFilter(watch);
    // Goes with the board it waits for.
    watch->setParent(m_document);
}

// Builds up to six waiting tiles in the board's order and queues itself for the rest: 14 tiles
// take three turns, of 6, 6 and 2.
void BoardBuilder::buildNextBatch(int generation)
{
    if (generation != m_generation || m_unbuilt.isEmpty())
        return;
    QList<QUuid> batch;
    for (const DashboardSection& section : m_owner.store().activeLayout().sections) {
        const BoardView* grid = m_boards.value(section.id);
        if (!grid)
            continue;
        for (const BoardView::Item& item : grid->items()) {
            if (batch.size() < tilesPerTurn && m_unbuilt.contains(item.id))
                batch.push_back(item.id);
        }
    }
    // Tiles still wait, but no grid of the layout shows them, so no later turn could build them
    // either. Clearing the list ends the chain.
    if (batch.isEmpty()) {
        m_unbuilt.clear();
        return;
    }
    buildWaitingTiles(batch);
    if (!m_unbuilt.isEmpty()) {
        QPointer<DashboardViewController> self = &m_owner;
        // Even at zero delay the timer goes through the event loop, which gets its turn before the
        // next batch. The owner as context stops the call if it is deleted first.
        QTimer::singleShot(0, &m_owner, [this, self, generation] {
            if (self)
                buildNextBatch(generation);
        });
    }
}

void BoardBuilder::restoreFocusOrder()
{
    // A widget added to a window joins the end of its focus chain, so a tile built after the
    // rest would be reached last by Tab. The chain is put back in the board's order: the
    // header of each section, then its tiles, each with its own widgets in their own order.
    std::vector<QWidget*> order;
    // Follows the focus chain from a widget through its own descendants and stops at the first one
    // outside it. Widgets that take no focus are passed over.
    const auto collect = [&order](QWidget* root) {
        QWidget* widget = root;
        do {
            if (widget->focusPolicy() != Qt::NoFocus)
                order.push_back(widget);
            widget = widget->nextInFocusChain();
        } while (widget && widget != root && root->isAncestorOf(widget));
    };
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget* widget = m_stack->itemAt(i)->widget();
        if (!widget)
            continue;
        QLayout* parts = widget->layout();
        // A section is known by a grid directly under it. Its grid is walked by items, because a
        // replaced tile is a late child of the grid though it keeps its place among the items.
        const bool section =
            parts && widget->findChild<BoardView*>(QString(), Qt::FindDirectChildrenOnly);
        if (!section) {
            collect(widget);
            continue;
        }
        for (int j = 0; j < parts->count(); ++j) {
            QWidget* part = parts->itemAt(j)->widget();
            if (auto* grid = qobject_cast<BoardView*>(part)) {
                for (const BoardView::Item& item : grid->items())
                    if (item.view)
                        collect(item.view);
            } else if (part) {
                collect(part);
            }
        }
    }
    // Only pairs out of order are moved. With A, B, C wanted and A, C, B in the chain, B is put
    // after A, and then C already follows B and is left alone.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget* next = order[i - 1]->nextInFocusChain();
        while (next && next != order[i] && next->focusPolicy() == Qt::NoFocus &&
               next != order[i - 1])
            next = next->nextInFocusChain();
        if (next != order[i])
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// Gives the focus back to the widget that had it before the rebuild, on a later turn when the new
// tiles stand.
void BoardBuilder::restoreFocus()
{
    if (!m_focusedWidgetID)
        return;
    QPointer<DashboardViewController> self = &m_owner;
    QTimer::singleShot(0, &m_owner, [self, this] {
        // Asked again here, since the widget may have been forgotten, or the window may have lost
        // its active state, between the call and this turn.
        if (!self || !m_focusedWidgetID || !self->root() ||
            !self->root()->window()->isActiveWindow())
            return;
        if (TileView* tile = tileView(*m_focusedWidgetID))
            tile->setFocus(Qt::OtherFocusReason);
    });
}

void BoardBuilder::dataChanged(const QSet<QUuid>& ids)
{
    // During an interaction the ids are only gathered; as a set, a widget whose data changes
    // several times is updated once when it ends.
    if (m_interactionDepth <= 0)
        updateTiles(ids);
    else
        m_pendingDataIDs.unite(ids);
}

// To be called while the old board is still shown, because its scroll position is read from the
// bar here. The next rebuild() takes up the position of the new board, or the top if it was never
// left before.
void BoardBuilder::leaveBoard(const QUuid& from, const QUuid& to)
{
    m_boardScrollOrigins.insert(from, QPoint(0, m_scrollView->verticalScrollBar()->value()));
    m_pendingScrollOrigin = m_boardScrollOrigins.value(to, QPoint(0, 0));
    // The widget belongs to the board being left; kept, it would have the next rebuild look for it
    // on the new board.
    m_focusedWidgetID.reset();
}

// Stores the position without leaving the board; leaveBoard() reads it when that board is the one
// being entered.
void BoardBuilder::rememberScrollOrigin(const QUuid& boardID)
{
    m_boardScrollOrigins.insert(boardID, QPoint(m_scrollView->horizontalScrollBar()->value(),
                                                m_scrollView->verticalScrollBar()->value()));
}

// Null while the header shows no status. A rebuild replaces the strip, so the pointer should not
// be kept across one.
StatusStripView* BoardBuilder::statusStrip() const
{
    return m_statusStrip;
}
