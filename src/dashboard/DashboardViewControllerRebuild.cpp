/*
 * Builds the dashboard's widgets from the store's active board. rebuild() empties the chrome and
 * content stacks, fills them again with header, tabs, notice and board content, settles the
 * layout, and then puts scroll position and focus back. updateTiles() is the lighter path: it
 * swaps single tiles in the grids that the last rebuild recorded in m_boards. setInteracting()
 * counts running interactions, and a rebuild asked for meanwhile is only noted and runs once the
 * count is back at zero. View callbacks that need the controller hold it through a QPointer, so
 * one that fires after its end does nothing.
 */
#include "DashboardViewController.h"

#include "dashboard/FileNoticeBanner.h"
#include "dashboard/WidgetFocusWindowController.h"

#include "dashboard/BoardSwitcherView.h"
#include "dashboard/BoardView.h"
#include "look/SectionHeaderView.h"
#include "look/TileView.h"
#include "look/Typography.h"
#include "platform/AppPreferences.h"

#include "dashboard/EmptyBoardView.h"
#include "dashboard/HeaderView.h"
#include "header/NetworkPopoverPresenter.h"
#include "header/StatusStripView.h"
#include "look/ChromeButton.h"
#include "widgets/desk/TimerStatusCenter.h"
#include "widgets/weathermaps/SeismicSeenStore.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QApplication>
#include <QScrollArea>
#include <algorithm>

// ---------------------------------------------------------------- rebuild

void DashboardViewController::clearStack(QVBoxLayout* stack)
{
    // takeAt() hands the item over and moves the rest up, so index 0 is right on each round and an
    // empty stack ends the loop with null.
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The inline player survives rebuilds while it runs.
            if (widget == m_inlineKioskView) {
                // Without a parent it is not deleted along with the document. setParent() also
                // hides it, which is why rebuild() calls show() after adding it again.
                widget->setParent(nullptr);
            } else {
                // A grid may be inside its own callback: it goes once that has returned.
                widget->hide();
                // Detaching takes the old view out of the tree at once, so a search such as
                // tileView() cannot find an outdated tile before the deferred deletion happens.
                widget->setParent(nullptr);
                widget->deleteLater();
            }
        }
        // Deleting a layout item that stands for a widget leaves the widget itself alone, so the
        // detached player survives this.
        delete item;
    }
}

// Must run after both stacks are filled and before the scroll position is restored: the scroll
// bar's maximum is only right once the document has its new height.
void DashboardViewController::settleLayout()
{
    // A layout shows new children only on a later turn; the grids need their width now.
    for (QVBoxLayout* stack : {m_chromeStack, m_stack}) {
        for (int i = 0; i < stack->count(); ++i) {
            if (QWidget* widget = stack->itemAt(i)->widget(); widget && m_root->isVisible())
                widget->show();
        }
    }
    // Grids fit their height to their width, which the layout gives them: two passes. Only
    // the containers' own layout requests are delivered now (the scroll area sizes the
    // document from them); the tiles' inner layouts settle on the next turn as usual.
    QWidget* const containers[] = {m_document, m_scrollView->viewport(), m_scrollView, m_root};
    for (int pass = 0; pass < 3; ++pass) {
        m_root->layout()->activate();
        m_stack->activate();
        // The list goes from the document outwards, so a layout request that one container passes
        // up to its parent can still be delivered in the same pass.
        for (QWidget* container : containers)
            QCoreApplication::sendPostedEvents(container, QEvent::LayoutRequest);
    }
}

void DashboardViewController::rebuild()
{
    // Rebuilding now would delete the views the user is working with. However many requests arrive
    // meanwhile, the single flag leads to one rebuild in setInteracting().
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
        // An open kiosk player stays only while its own board is active. Another kiosk board
        // closes it, and a board of a different kind ends the inline player as well. With no
        // active board, neither is touched.
        if (board->kind == BoardKind::kiosk) {
            if (m_kioskPlayer && m_kioskPlayerBoardID != board->id)
                closeKioskPlayer();
        } else {
            closeKioskPlayer();
            cancelInlineKiosk();
        }
    }

    int restoreY = 0;
    // A pending origin is used once and then dropped. Otherwise the present position is kept, and
    // it has to be read before the stacks are emptied because the scroll range shrinks with the
    // content.
    if (m_pendingScrollOrigin) {
        restoreY = m_pendingScrollOrigin->y();
        m_pendingScrollOrigin.reset();
    } else if (m_hasBuiltOnce) {
        restoreY = m_scrollView->verticalScrollBar()->value();
    }

    // The entries refer to grids that clearStack() is about to discard. makeSectionView() records
    // the new ones.
    m_boards.clear();
    // Painting stays off until the stacks are full again, so no half-built board is drawn. Any
    // return added before updates are switched back on would leave the document frozen and the
    // text offset override in place.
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
            // The first clock and the first moon in layout order supply the strip's settings. The
            // flag is set before the config is looked at, so a first clock without a config leaves
            // the defaults even if a second clock has zones.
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
    // The strip needs both the main switch and at least one segment. With the switch on and all
    // six segments off, no strip is made.
    const bool showsStatus = AppPreferences::showHeaderStatus() &&
                             (display.showsCity || display.showsTime || display.showsTemp ||
                              display.showsMoon || display.showsAir || display.showsNetwork);

    QPointer<DashboardViewController> self = this;
    // The controller is told even when no strip is shown, so it also learns that nothing is on
    // display.
    if (m_headerStatusController)
        m_headerStatusController->setShownSegments(showsStatus, display);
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
        // The last known status fills the new strip right away, so a rebuild does not leave it
        // waiting for the controller's next change.
        if (m_headerStatus)
            strip->update(*m_headerStatus);
    }
    // This is null when no strip is shown, and headerStatusChanged() checks for that before
    // updating it.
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
    header->addButton()->setEnabled(m_windows->offersWidgetGallery());
    // The step is relative, and the preference is read when the button is used, not when the
    // header is built. setWidgetTextOffset() keeps the sum in range.
    header->onTextSizeChange = [self](int step) {
        if (self)
            self->setWidgetTextOffset(AppPreferences::widgetTextOffset() + step);
    };
    m_headerView = header;
    m_chromeStack->addWidget(header);

    auto* tabs =
        new BoardSwitcherView(m_store->collection().boards, m_store->collection().activeBoardID,
                              [self]() -> std::optional<TimerStatusPill::Status> {
                                  return self ? self->m_windows->timerStatus() : std::nullopt;
                              });
    TimerStatusPill* pill = tabs->timerPill();
    // The pill is the context object, so the connection ends with it. Without that, each rebuild
    // would leave behind a connection to a deleted pill.
    connect(&TimerStatusCenter::shared(), &TimerStatusCenter::didChange, pill,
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

    // The notice outlives the banner: each rebuild makes a new banner for it until the user
    // dismisses it.
    if (m_fileNotice) {
        auto* banner = new FileNoticeBanner(*m_fileNotice);
        banner->onDismiss = [self] {
            if (!self)
                return;
            // Forgetting the notice keeps the next rebuild from showing it again. The banner is
            // deleted later because this callback is running from inside it.
            self->m_fileNotice.reset();
            if (self->m_fileNoticeBanner)
                self->m_fileNoticeBanner->deleteLater();
        };
        m_fileNoticeBanner = banner;
        m_chromeStack->addWidget(banner);
    }

    // The kind is checked before the sections, so a kiosk board without sections does not get the
    // empty-board view. A running inline player is put back; otherwise the editor is shown, and if
    // none is supplied only the footer remains.
    if (board && board->kind == BoardKind::kiosk) {
        if (m_inlineKioskActive && m_inlineKioskView) {
            m_inlineKioskView->setFixedHeight(inlineKioskHeight(m_root->height()));
            m_stack->addWidget(m_inlineKioskView);
            m_inlineKioskView->show();
        } else if (QWidget* editor = m_windows->kioskEditor(playlistOf(*board),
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
        empty->addButton()->setEnabled(m_windows->offersWidgetGallery());
        m_stack->addWidget(empty);
    } else {
        for (const DashboardSection& section : layout.sections)
            m_stack->addWidget(makeSectionView(section));
    }
    m_stack->addWidget(new FooterView);
    // The stretch takes up the spare height, so a short board stays at the top instead of being
    // spread over the window.
    m_stack->addStretch(1);
    // Restores what was set on entry. If there was no override, later font reads go to the
    // preferences again.
    Typography::setOffsetOverride(savedOffset);
    m_document->setUpdatesEnabled(true);

    settleLayout();
    QScrollBar* bar = m_scrollView->verticalScrollBar();
    // The new content may be shorter than the old: a saved position of 900 with a new maximum of
    // 400 ends at 400.
    bar->setValue(std::clamp(restoreY, 0, bar->maximum()));
    m_scrollView->horizontalScrollBar()->setValue(0);

    // The focus window has a tile of its own outside the two stacks, so it needs a new one made
    // separately.
    if (m_focusWindow) {
        if (const std::optional<WidgetSpec> spec = m_store->widget(m_focusWindow->widgetID()))
            m_focusWindow->setTile(makeTile(*spec, true), true);
    }
    restoreFocus();
    scheduleVisibilityUpdate();
    syncTimerStatusFromLayout();
    // The earthquake widgets' seen lists go with their widgets.
    QSet<QUuid> seismicWidgets;
    // Goes through the boards of the whole collection, not just the active one; otherwise
    // switching boards would drop the seen lists of widgets on the others.
    for (const DashboardBoard& board : m_store->collection().boards)
        for (const DashboardSection& section : board.layout.sections)
            for (const WidgetSpec& spec : section.widgets)
                if (spec.kind == WidgetKind::seismicPulse)
                    seismicWidgets.insert(spec.id);
    SeismicSeenStore::standard()->keepOnly(seismicWidgets);
    m_hasBuiltOnce = true;
    // Called last, so the listener finds the finished dashboard.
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
    // The callbacks keep the id, not the section: the section belongs to the layout copy in
    // rebuild(), which is gone by the time they fire.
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
    // Remembered so that updateTiles() can give the focus to the new tile when it replaces this
    // one.
    grid->onFocusedWidget = [self](QUuid id) {
        if (self)
            self->m_focusedWidgetID = id;
    };
    // A drag holds back rebuilds, which would otherwise delete the grid under the pointer.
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

// Returns the first tile with this id below the root, or null if there is none or the root does
// not exist yet. The focus window's tile is found only if that window is itself a child in this
// tree.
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

// Each call with true needs one with false. After true, true, false the depth is 1 and work is
// still held back; the next false brings it to 0 and releases it. A surplus false gives -1, is
// stored as 0, and cannot upset the next interaction.
void DashboardViewController::setInteracting(bool interacting)
{
    const int depth = m_interactionDepth + (interacting ? 1 : -1);
    m_interactionDepth = std::max(depth, 0);
    if (depth > 0)
        return;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        // A rebuild makes new tiles for the whole board, so the ids waiting for a single update
        // have nothing left to do.
        m_pendingDataIDs.clear();
        rebuild();
    } else if (!m_pendingDataIDs.isEmpty()) {
        // The set is emptied before the update starts, so ids added while it runs are kept for a
        // later round.
        const QSet<QUuid> ids = std::exchange(m_pendingDataIDs, {});
        updateTiles(ids);
    }
}

void DashboardViewController::updateTiles(const QSet<QUuid>& ids)
{
    // Kiosk boards have no grids here, so the new data goes to whichever players exist.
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
        // Covers widgets that have been removed as well as sections with no grid in the present
        // view.
        if (!grid)
            continue;
        TileView* tile = makeTile(*spec, false);
        grid->replaceTile(id, tile, tile->fixedHeight(), int(spec->span));
        replaced = true;
        // The focus sat on the tile just replaced. It is handed on only while the window is
        // active, so data arriving in the background does not move it.
        if (m_focusedWidgetID == id && m_root && m_root->window()->isActiveWindow())
            tile->setFocus(Qt::OtherFocusReason);
        if (m_focusWindow && m_focusWindow->widgetID() == id)
            m_focusWindow->setTile(makeTile(*spec, true), true);
    }
    if (replaced)
        scheduleVisibilityUpdate();
}
