/*
 * Carries out the commands on boards, widgets, sections and kiosk playlists, and opens the
 * secondary windows that lead to them. Commands look up their target in the store, ask through
 * m_prompts where a name or a confirmation is needed, and then change the store. Windows come from
 * m_windows, which may hand back null; presentWindow records them in m_openWindows and passes them
 * on to showWindow. Their callbacks reach the controller through a QPointer and do nothing once it
 * is gone. The full player and the inline one exclude each other: starting either ends both first,
 * and so does switching boards.
 */
#include "DashboardViewController.h"

#include "dashboard/WidgetFocusWindowController.h"

#include "look/KindLooks.h"
#include "look/SettingsWindow.h"
#include "look/TileView.h"

#include <QTimer>

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------- commands

void DashboardViewController::switchBoard(const QUuid& id)
{
    const DashboardCollection& all = m_store->collection();
    if (id == all.activeBoardID)
        return;
    // An unknown id leaves before anything is torn down, so the players, the focus panel and the
    // scroll position stay as they are.
    if (std::none_of(all.boards.begin(), all.boards.end(),
                     [&](const DashboardBoard& b) { return b.id == id; }))
        return;
    closeKioskPlayer();
    cancelInlineKiosk();
    // Must run before selectBoard, while the scroll bar still shows the board being left. Leaving
    // a board at 420 stores (0, 420) under its id, and coming back makes that the pending origin;
    // a board not left before starts at (0, 0).
    m_boardScrollOrigins.insert(all.activeBoardID,
                                QPoint(0, m_scrollView->verticalScrollBar()->value()));
    m_pendingScrollOrigin = m_boardScrollOrigins.value(id, QPoint(0, 0));
    m_focusedWidgetID.reset();
    closeFocus(std::nullopt);
    m_store->selectBoard(id);
}

void DashboardViewController::createBoard()
{
    // The main window comes forward first, so that the question does not open over a window hidden
    // behind others.
    if (m_root) {
        m_root->window()->raise();
        m_root->window()->activateWindow();
    }
    const std::optional<QString> answer = m_prompts->askText(
        m_root,
        {QStringLiteral("New Board"),
         QStringLiteral("Boards keep their own sections and widgets. Give this one a name."),
         QStringLiteral("Create"), QStringLiteral("Board name"), QString()});
    // No answer means cancelled and adds nothing. An answer of blanks only is still an answer: it
    // trims to nothing and the board is called "New Board".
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
    // Transient for the main window (a child window of it), so that the window manager keeps
    // it above the main window and with it, instead of letting it fall behind.
    if (m_root) {
        QWidget* host = m_root->window();
        // setParent hides a widget and resets its flags, so it is skipped for a window that
        // already belongs to the host. The host itself must not become its own parent.
        if (window != host && window->parentWidget() != host) {
            Qt::WindowFlags flags = window->windowFlags();
            // Dialogs keep their type; other types become Qt::Window, because a child without a
            // window type would be embedded in the host. Flags outside the type mask, such as
            // hints, are kept.
            if ((flags & Qt::WindowType_Mask) != Qt::Dialog)
                flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
            window->setParent(host, flags);
        }
    }
    if (auto* settings = qobject_cast<SettingsWindow*>(window); settings && m_root) {
        settings->center(m_root->window());
    } else if (m_root) {
        const QRect host = m_root->window()->frameGeometry();
        // Sized before it is measured, since centring needs the final size. A frame 400 wide over
        // a host 1320 wide at x = 100 lands at x = 560.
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
        // QPointers to the window are already null when destroyed is emitted, hence the test for
        // null entries. The captured raw pointer serves only as an address to compare and must not
        // be dereferenced, as the widget part is gone by then.
        std::erase_if(self->m_openWindows,
                      [&](const QPointer<QWidget>& w) { return !w || w.data() == window; });
        // Runs after the list was swept, so the caller's code no longer finds the window in it.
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
    if (const std::optional<WidgetSpec> spec = m_store->widget(id))
        presentSettings(*spec);
}

void DashboardViewController::presentSettings(const WidgetSpec& spec)
{
    const QUuid id = spec.id;
    // Comes before the template branch, so a kind without settings opens nothing at all, whichever
    // way it was asked for.
    if (!TileFactory::hasSettings(spec.kind))
        return;
    // A template widget is set up in the template builder. Passing the widget's id along makes a
    // saved edit reload the existing widgets instead of adding another.
    if (spec.kind == WidgetKind::template_) {
        const QString definition = spec.config && spec.config->template_
                                       ? spec.config->template_->definitionID
                                       : QString();
        presentTemplateBuilder(definition, id);
        return;
    }
    QPointer<DashboardViewController> self = this;
    const WidgetKind kind = spec.kind;
    // The callback holds id and kind by value, because it runs when the user saves, long after the
    // caller's spec may have gone.
    presentWindow(m_windows->widgetSettings(spec, [self, id, kind](const WidgetConfig& config) {
        if (!self)
            return;
        self->m_store->updateConfig(id, config);
        // A saved key is the shared one: every widget that reads it loads again.
        if (BrenitCredentials::readsSharedKey(kind))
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
            // A new definition gets a widget in any case. An edited one gets a widget only if the
            // builder was opened without one; opened from a widget, the edit reloads the widgets
            // that already use the definition.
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
        // A gallery is built for either kiosk or ordinary boards. One that fits the active board
        // is brought forward; otherwise it is closed and a new one built.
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
        if (self)
            self->resetLayout();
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
    // Only kinds that start at the home place get a config here. With no home place set, config
    // stays empty and the store receives none.
    if (KindLooks::of(kind).startsAtHomePlace) {
        if (const std::optional<Place> home = HeaderStatusSettings::place()) {
            config = WidgetConfig{};
            config->place = *home;
            config->usesCelsius = HeaderStatusSettings::celsius();
        }
    }
    // Done before add, so that the new widget does not enter the store ahead of the credentials.
    if (BrenitCredentials::isFleetServerKind(kind))
        adoptBrenitCredentialsIfNeeded();
    const std::optional<QUuid> id = m_store->add(kind, config, std::nullopt);
    if (id && KindLooks::of(kind).opensSettingsWhenAdded) {
        const QUuid added = *id;
        // Opens the settings from the event loop, after the caller, such as the gallery's
        // callback, has returned. The timer is dropped if the controller dies first, and
        // presentSettings looks the id up again, so a widget removed in between opens nothing.
        QTimer::singleShot(0, this, [this, added] { presentSettings(added); });
    }
}

void DashboardViewController::addTemplateWidget(const QString& definitionID)
{
    WidgetConfig config;
    config.template_ = TemplateConfig{definitionID};
    std::optional<qint64> span;
    // Only a known definition gives a span; otherwise the store gets none. A definition without a
    // span of its own counts as 6, and the limits turn 1 into 2 and 20 into 12.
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
        // Read again by id, because an earlier load in this loop may have changed the store. A
        // widget that has gone, or whose interval is zero or less, is not loaded.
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
    // Closed before the question below, so the focus panel is gone even if the user then declines.
    closeFocus(std::nullopt);
    // One click must not wipe a playlist.
    if (m_store->isKioskBoardActive()) {
        if (m_root)
            m_root->window()->raise();
        if (!m_prompts->confirm(m_root, QStringLiteral("Reset the playlist?"),
                                QStringLiteral("The ready-made panels and the default kiosk "
                                               "settings take the place of this playlist."),
                                QStringLiteral("Reset")))
            return;
    }
    m_store->reset();
}

void DashboardViewController::removeKioskPanel(const QUuid& id)
{
    const std::optional<WidgetSpec> spec = m_store->widget(id);
    if (!spec)
        return;
    if (m_root)
        m_root->window()->raise();
    const QString message =
        QStringLiteral("Remove “") + spec->kind.title() + QStringLiteral("” from the playlist?");
    if (m_prompts->confirm(m_root, message,
                           QStringLiteral("The panel leaves the board together with its data."),
                           QStringLiteral("Remove")))
        m_store->remove(id);
}

void DashboardViewController::presentRenameSection(const QUuid& id)
{
    // A copy, not a view into the store: the iterator found below stays valid while the prompt is
    // open, even if the layout changes meanwhile. The change itself then goes by id.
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
    // Unlike in createBoard, the text is neither trimmed nor replaced here; the store gets it as
    // typed.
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
    // An empty section holds nothing to lose, so it goes without a question.
    if (count == 0) {
        m_store->deleteSection(id);
        return;
    }
    if (m_root)
        m_root->window()->raise();
    const QString message = QStringLiteral("Delete “") + section->title + QStringLiteral("”?");
    // One widget reads "its 1 widget.", three read "its 3 widgets."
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
    // Wraps an action so that it runs only while the controller exists and receives it as its
    // first argument. A call of onMove(id, -1) thus becomes action(*self, id, -1), which ends in
    // shiftWidget(id, -1).
    const auto guarded = [self](auto action) {
        return [self, action](auto... args) {
            if (self)
                action(*self, args...);
        };
    };
    KioskEditorCallbacks callbacks;
    // Left empty while the window cannot do it, so that the editor disables the button.
    if (m_windows->offersKioskPlayer()) {
        callbacks.onStart = guarded([](DashboardViewController& c) { c.startKioskPlayer(); });
        callbacks.onPlayInline = guarded([](DashboardViewController& c) { c.startInlineKiosk(); });
    }
    // The same rule holds here: without a gallery the callback stays empty.
    if (m_windows->offersWidgetGallery())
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
        guarded([](DashboardViewController& c, QUuid id) { c.removeKioskPanel(id); });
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
        // A player may ask for a tile after the controller has gone. It still gets a widget, a
        // placeholder in the loading state, rather than null.
        if (!self) {
            struct NoWindow : TileHost {
                QObject* guard() override { return nullptr; }
            } host;
            TileRecord loading;
            loading.state = LoadState::loading();
            return TileFactory::makePlaceholder(spec, loading, host);
        }
        TileView* tile = self->makeTile(spec, false);
        // A panel in a player is for viewing only, so the tile's ways to remove, configure or
        // enlarge it are taken away.
        tile->onRemove = nullptr;
        tile->onConfigure = nullptr;
        tile->onEnlarge = nullptr;
        tile->enablePreviewMode();
        return tile;
    };
}

int DashboardViewController::inlineKioskHeight(int viewHeight)
{
    // Leaves 350 pixels for the rest of the content, within limits: a view height of 900 gives
    // 550, 700 gives 460 instead of 350, and 1500 gives 1000 instead of 1150.
    return std::clamp(viewHeight - 350, 460, 1000);
}

std::vector<WidgetSpec> DashboardViewController::playlistOf(const DashboardBoard& board)
{
    std::vector<WidgetSpec> panels;
    // Sections follow one another in layout order, and an empty one adds nothing: [a, b], [], [c]
    // gives a, b, c.
    for (const DashboardSection& section : board.layout.sections)
        panels.insert(panels.end(), section.widgets.begin(), section.widgets.end());
    return panels;
}

void DashboardViewController::closeKioskPlayer()
{
    if (!m_kioskPlayer)
        return;
    // The fields are cleared before the player is stopped and closed, because closing may run its
    // callback or lead back here; a second call then returns at the check above.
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
    const std::vector<WidgetSpec> panels = playlistOf(*board);
    // Checked before the running players are ended, so an empty playlist only beeps and leaves
    // them alone.
    if (panels.empty()) {
        m_prompts->beep();
        return;
    }
    const QUuid boardID = board->id;
    // Panels, id and config are all copied out before the players are ended, so nothing below
    // depends on the pointer into the store. A board without a kiosk config plays with the
    // defaults.
    const KioskConfig config = board->kiosk.value_or(KioskConfig{});
    cancelInlineKiosk();
    closeKioskPlayer();
    QPointer<DashboardViewController> self = this;
    QWidget* player = m_windows->kioskPlayer(panels, config, makeKioskTileProvider(), [self] {
        if (!self)
            return;
        // Only the bookkeeping is undone here; the player is already ending by itself and must not
        // be closed again.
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
    const std::vector<WidgetSpec> panels = playlistOf(*board);
    if (panels.empty()) {
        m_prompts->beep();
        return;
    }
    const KioskConfig config = board->kiosk.value_or(KioskConfig{});
    closeKioskPlayer();
    cancelInlineKiosk();
    QPointer<DashboardViewController> self = this;
    QWidget* player = m_windows->inlineKioskPlayer(panels, config, makeKioskTileProvider(), [self] {
        // After cancelInlineKiosk the flag is false, so a late call from a cancelled player does
        // not rebuild the board.
        if (!self || !self->m_inlineKioskActive)
            return;
        // Must come before rebuild, which would otherwise still find the player active.
        self->cancelInlineKiosk();
        self->rebuild();
        if (self->m_root)
            self->m_root->window()->setFocus();
    });
    if (!player)
        return;
    // Before the content view exists, rootHeight stands in for its height: 900 gives a player 550
    // high.
    player->setFixedHeight(inlineKioskHeight(m_root ? m_root->height() : rootHeight));
    // View and flag are set before the rebuild so that it finds them. Playback starts and the
    // focus moves only afterwards, when the content has been laid out anew.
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
        // Without a parent nobody else would delete the player; with one, Qt deletes it along with
        // the parent. deleteLater rather than delete, because this can run inside the player's own
        // callback.
        if (!m_inlineKioskView->parent())
            m_inlineKioskView->deleteLater();
    }
    // Cleared in every case, so calling this with no inline player does no harm. The board is not
    // rebuilt here; that is left to the caller.
    m_inlineKioskView = nullptr;
    m_inlineKioskActive = false;
}
