/*
 * Plays the active kiosk board either in a separate player or in one placed inside the dashboard,
 * and starting either one ends whatever played before. Both starts take a copy of the board's
 * panels and settings from playableBoard() and hand it to the window layer with a tile provider
 * and a finish callback. Playback ended from here goes through closePlayer() or cancelInline(),
 * playback ended by the player through the finish callback, and both routes reset the same
 * members. The callbacks hold the controller by a guarded pointer, so that a late call finds it
 * gone instead of using it.
 */
#include "KioskPlayback.h"

#include "dashboard/DashboardViewController.h"
#include "look/TileView.h"

#include <algorithm>

KioskPlayback::KioskPlayback(DashboardViewController& owner) : m_owner(owner) {}

KioskEditorCallbacks KioskPlayback::makeCallbacks()
{
    QPointer<DashboardViewController> self = &m_owner;
    // Checks the controller when the editor calls, not when the callback is made. The open
    // argument list lets one wrapper serve callbacks with no, one or two arguments.
    const auto guarded = [self](auto action) {
        return [self, action](auto... args) {
            if (self)
                action(*self, args...);
        };
    };
    KioskEditorCallbacks callbacks;
    // Left empty while the window cannot do it, so that the editor disables the button.
    if (m_owner.windows().offersKioskPlayer()) {
        callbacks.onStart = guarded([](DashboardViewController& c) { c.startKioskPlayer(); });
        callbacks.onPlayInline = guarded([](DashboardViewController& c) { c.startInlineKiosk(); });
    }
    if (m_owner.windows().offersWidgetGallery())
        callbacks.onAddPanel = guarded([](DashboardViewController& c) { c.showWidgetGallery(); });
    callbacks.onDefaultDuration = guarded([](DashboardViewController& c, qint64 seconds) {
        c.store().updateKioskDefaultDuration(seconds);
    });
    callbacks.onTransition = guarded(
        [](DashboardViewController& c, KioskTransition t) { c.store().updateKioskTransition(t); });
    callbacks.onLoops =
        guarded([](DashboardViewController& c, bool loops) { c.store().updateKioskLoops(loops); });
    callbacks.onMove = guarded([](DashboardViewController& c, QUuid id, int offset) {
        c.store().shiftWidget(id, offset);
    });
    callbacks.onRemove =
        guarded([](DashboardViewController& c, QUuid id) { c.removeKioskPanel(id); });
    callbacks.onConfigure =
        guarded([](DashboardViewController& c, QUuid id) { c.presentSettings(id); });
    callbacks.onDuration =
        guarded([](DashboardViewController& c, QUuid id, std::optional<qint64> seconds) {
            c.store().setKioskPanelDuration(id, seconds);
        });
    return callbacks;
}

DashboardWindows::TileProvider KioskPlayback::makeTileProvider()
{
    QPointer<DashboardViewController> self = &m_owner;
    return [self](const WidgetSpec& spec) -> TileView* {
        // The host lives only for this call. That is enough, because a loading record leads
        // makePlaceholder() to the skeleton, which is handed no host.
        if (!self) {
            struct NoWindow : TileHost {
                QObject* guard() override { return nullptr; }
            } host;
            TileRecord loading;
            loading.state = LoadState::loading();
            return TileFactory::makePlaceholder(spec, loading, host);
        }
        TileView* tile = self->makeTile(spec, false);
        tile->onRemove = nullptr;
        tile->onConfigure = nullptr;
        tile->onEnlarge = nullptr;
        tile->enablePreviewMode();
        return tile;
    };
}

int KioskPlayback::inlineHeight(int viewHeight)
{
    // A view height of 1000 gives 650; 700 would give 350 and is raised to 460; 1400 would give
    // 1050 and is cut to 1000.
    return std::clamp(viewHeight - 350, 460, 1000);
}

std::vector<WidgetSpec> KioskPlayback::playlistOf(const DashboardBoard& board)
{
    std::vector<WidgetSpec> panels;
    for (const DashboardSection& section : board.layout.sections)
        panels.insert(panels.end(), section.widgets.begin(), section.widgets.end());
    return panels;
}

void KioskPlayback::closePlayer()
{
    if (!m_kioskPlayer)
        return;
    // The members are cleared before the stop and the close, so code that runs during either
    // already finds no player here.
    QWidget* player = m_kioskPlayer;
    m_kioskPlayer = nullptr;
    m_kioskPlayerBoardID.reset();
    m_owner.windows().stopKioskPlayer(player);
    player->close();
}

void KioskPlayback::startPlayer()
{
    // Asked before anything is stopped, so a board that cannot play leaves running playback alone.
    const std::optional<Playlist> playlist = playableBoard();
    if (!playlist)
        return;
    cancelInline();
    closePlayer();
    QPointer<DashboardViewController> self = &m_owner;
    QWidget* player = m_owner.windows().kioskPlayer(
        playlist->panels, playlist->config, makeTileProvider(), [self, this] {
            if (!self)
                return;
            m_kioskPlayer = nullptr;
            m_kioskPlayerBoardID.reset();
            if (self->root()) {
                self->root()->window()->raise();
                self->root()->window()->activateWindow();
            }
        });
    // Without a player the members stay as closePlayer() left them, and no board counts as
    // playing.
    if (!player)
        return;
    m_kioskPlayer = player;
    m_kioskPlayerBoardID = playlist->boardID;
}

void KioskPlayback::startInline()
{
    const std::optional<Playlist> playlist = playableBoard();
    if (!playlist)
        return;
    closePlayer();
    cancelInline();
    QPointer<DashboardViewController> self = &m_owner;
    QWidget* player = m_owner.windows().inlineKioskPlayer(
        playlist->panels, playlist->config, makeTileProvider(), [self, this] {
            // cancelInline() clears the flag, so a finish that arrives after a cancel, or a second
            // one, does not rebuild the board again.
            if (!self || !m_inlineKioskActive)
                return;
            cancelInline();
            self->rebuild();
            if (self->root())
                self->root()->window()->setFocus();
        });
    if (!player)
        return;
    player->setFixedHeight(inlineHeight(m_owner.root() ? m_owner.root()->height()
                                                       : DashboardViewController::rootHeight));
    // Set before the rebuild, which can then find the view through inlineView() and
    // isInlineActive(). Playback and focus follow once the rebuild is done.
    m_inlineKioskView = player;
    m_inlineKioskActive = true;
    m_owner.rebuild();
    m_owner.windows().startKioskPlayer(player);
    player->setFocus();
}

void KioskPlayback::cancelInline()
{
    if (m_inlineKioskView) {
        m_owner.windows().stopKioskPlayer(m_inlineKioskView);
        // A view inside a parent is left to that parent; one without would have no owner. Deletion
        // is deferred because this also runs inside the player's own finish callback.
        if (!m_inlineKioskView->parent())
            m_inlineKioskView->deleteLater();
    }
    m_inlineKioskView = nullptr;
    m_inlineKioskActive = false;
}

void KioskPlayback::refreshPlayers(const QSet<QUuid>& ids)
{
    if (m_kioskPlayer)
        m_owner.windows().refreshKioskPlayer(m_kioskPlayer, ids);
    if (m_inlineKioskView)
        m_owner.windows().refreshKioskPlayer(m_inlineKioskView, ids);
}

std::optional<KioskPlayback::Playlist> KioskPlayback::playableBoard()
{
    const DashboardBoard* board = m_owner.store().activeBoard();
    if (!board || board->kind != BoardKind::kiosk)
        return std::nullopt;
    Playlist playlist{board->id, playlistOf(*board), board->kiosk.value_or(KioskConfig{})};
    if (playlist.panels.empty()) {
        m_owner.prompts().beep();
        return std::nullopt;
    }
    return playlist;
}
