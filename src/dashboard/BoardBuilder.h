#pragma once

#include "dashboard/TileFactory.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class BoardView;
class DashboardViewController;
class FooterView;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class StatusStripView;
class TileView;
struct DashboardSection;

// The content of the main window, built from the store: the header, the board tabs and the
// file notice above a scrolling stack of the active board's sections, each a titled grid of
// tiles. It rebuilds everything on a layout change and swaps single tiles on a data change,
// both held back while a drag or resize runs. Main thread only.
class BoardBuilder {
public:
    explicit BoardBuilder(DashboardViewController& owner);

    // Lays the chrome and the scrolling document into the root view.
    void setupScrollView(QWidget* root);

    void rebuild();
    // Replaces the tiles of these widgets (a weather widget brings the clock tiles along).
    void updateTiles(const QSet<QUuid>& ids);
    // The store's data changed: the tiles are replaced now, or once the interaction ended.
    void dataChanged(const QSet<QUuid>& ids);
    // A drag or resize began (true) or ended (false); rebuilds and data changes wait for the
    // last one to end.
    void setInteracting(bool interacting);
    // The widget's tile, built now if it was waiting to be.
    TileView* tileView(const QUuid& id);

    // A board's tiles are built in sight first: those below the visible area (and its
    // visibility margin) wait in placeholders of their height until the board has been painted,
    // then follow a few at a time; any that come into reach before that are built at once.
    // Builds the waiting tiles that lie in reach now.
    void buildTilesInReach();
    // Builds every waiting tile.
    void buildRemainingTiles();
    // The widgets whose tiles wait to be built.
    QList<QUuid> unbuiltTiles() const { return m_unbuilt.keys(); }
    // Gives the keyboard focus back to the tile that had it before the rebuild.
    void restoreFocus();

    // The board is left for another: it keeps its scroll position, the next build starts at
    // the one the other had, and no tile keeps the focus.
    void leaveBoard(const QUuid& from, const QUuid& to);
    // The board shows at the current scroll position when it is entered again.
    void rememberScrollOrigin(const QUuid& boardID);
    // The file notice of the start, shown above the board until dismissed.
    void setFileNotice(std::optional<QString> notice) { m_fileNotice = std::move(notice); }
    // The footer says again whether the layout is saved.
    void saveProblemChanged();

    const QHash<QUuid, BoardView*>& boards() const { return m_boards; }
    QScrollArea* scrollArea() const { return m_scrollView; }
    QWidget* document() const { return m_document; }
    int interactionDepth() const { return m_interactionDepth; }
    int rebuildCount() const { return m_rebuildCount; }
    StatusStripView* statusStrip() const;
    QWidget* fileNoticeBanner() const { return m_fileNoticeBanner; }

private:
    QWidget* makeSectionView(const DashboardSection& section);
    void clearStack(QVBoxLayout* stack);
    void settleLayout();
    void buildWaitingTile(const QUuid& id);
    void buildWaitingTiles(const QList<QUuid>& ids);
    void buildAfterPaint();
    void buildNextBatch(int generation);
    void restoreFocusOrder();

    DashboardViewController& m_owner;
    QWidget* m_chrome = nullptr;
    QVBoxLayout* m_chromeStack = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_document = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QHash<QUuid, BoardView*> m_boards;
    // What each tile on the board was built from; none: build it anew at the next change.
    QHash<QUuid, std::optional<TileFactory::Content>> m_built;
    // The tiles not built yet, by widget, with their section.
    QHash<QUuid, QUuid> m_unbuilt;
    // Counts rebuilds, so that a batch of waiting tiles meant for an earlier board stops.
    int m_generation = 0;
    QPointer<QObject> m_paintWatch;
    std::optional<QUuid> m_focusedWidgetID;
    int m_interactionDepth = 0;
    bool m_rebuildPending = false;
    QSet<QUuid> m_pendingDataIDs;
    bool m_hasBuiltOnce = false;
    int m_rebuildCount = 0;
    QPointer<QWidget> m_headerView;
    std::optional<QString> m_fileNotice;
    QPointer<QWidget> m_fileNoticeBanner;
    QPointer<StatusStripView> m_statusStrip;
    QPointer<FooterView> m_footer;
    QHash<QUuid, QPoint> m_boardScrollOrigins;
    std::optional<QPoint> m_pendingScrollOrigin;
};
