#pragma once

#include "dashboard/DashboardWindows.h"
#include "kiosk/KioskEditorCallbacks.h"
#include "model/Dashboard.h"
#include "model/WidgetSpecification.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class DashboardViewController;
class QWidget;

// A kiosk board's playback: the full-screen player and the one that plays inside the board,
// and the callbacks of the board's playlist editor. Main thread only.
class KioskPlayback {
public:
    explicit KioskPlayback(DashboardViewController& owner);

    KioskEditorCallbacks makeCallbacks();
    // Preview copies of the board's tiles for the players.
    DashboardWindows::TileProvider makeTileProvider();
    void startPlayer();
    void closePlayer();
    void startInline();
    void cancelInline();
    // New data for panels the players show.
    void refreshPlayers(const QSet<QUuid>& ids);

    // The inline player's height for a content view of that height.
    static int inlineHeight(int viewHeight);
    // A kiosk board's panels: its widgets in reading order across its sections.
    static std::vector<WidgetSpec> playlistOf(const DashboardBoard& board);

    QWidget* player() const { return m_kioskPlayer; }
    const std::optional<QUuid>& playerBoardID() const { return m_kioskPlayerBoardID; }
    QWidget* inlineView() const { return m_inlineKioskView; }
    bool isInlineActive() const { return m_inlineKioskActive; }

private:
    // What a player plays: the active kiosk board's panels and settings.
    struct Playlist {
        QUuid boardID;
        std::vector<WidgetSpec> panels;
        KioskConfig config;
    };
    // None when the active board is no kiosk board, or (with a beep) has no panels.
    std::optional<Playlist> playableBoard();

    DashboardViewController& m_owner;
    QPointer<QWidget> m_kioskPlayer;
    std::optional<QUuid> m_kioskPlayerBoardID;
    QPointer<QWidget> m_inlineKioskView;
    bool m_inlineKioskActive = false;
};
