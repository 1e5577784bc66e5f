#pragma once

#include "SeismicSeenStore.h"
#include "look/TileView.h"
#include "model/SeismicTypes.h"

#include <QSet>
#include <QUuid>

#include <memory>

class AnimationVisibilityMonitor;
class QLabel;
class SeismicHoverCardView;
class SeismicMapView;
class SeismicSummaryView;
class SeismicTickerView;

// The earthquake widget: a world map with a marker per event, the summary card over its top,
// a ticker of four events over its bottom and a hover card. Events this widget has not shown
// before ripple once; the newest pulses while the tile can be seen.
class SeismicPulseTile final : public TileView {
    Q_OBJECT
public:
    // Records the shown events in `seen` (a gallery preview passes an in-memory store).
    SeismicPulseTile(const QUuid& widgetID, const SeismicSnapshot& snapshot,
                     const SeismicConfig& config,
                     std::shared_ptr<SeismicSeenStore> seen = SeismicSeenStore::standard(),
                     QWidget* parent = nullptr);
    ~SeismicPulseTile() override;

    static std::vector<SeismicEvent> ordered(const std::vector<SeismicEvent>& events,
                                             SeismicSort sort);
    static std::optional<QString> newestEventID(const std::vector<SeismicEvent>& events);
    static QString feedLabel(SeismicFeed feed);

    const QSet<QString>& newEventIDs() const { return m_newEventIDs; }
    SeismicMapView* mapView() const { return m_mapView; }
    SeismicTickerView* tickerView() const { return m_tickerView; }
    SeismicSummaryView* summaryView() const { return m_summaryView; }
    SeismicHoverCardView* hoverCard() const { return m_hoverCard; }
    QLabel* emptyLabel() const { return m_emptyLabel; }
    // Shows a new reading of the same feed in place, repainting only the markers, rings and
    // pieces of the panels that change; events new to this widget ripple as on a tile built
    // for the reading. False for another feed, or when the feed turns quiet or stops being
    // so, which needs a tile of its own.
    bool showSnapshot(const SeismicSnapshot& snapshot);
    // Places the hover card for an event at a point in tile coordinates.
    void showHover(const SeismicEvent& event, const QPointF& point);
    void hideHover();

protected:
    void layoutContent(QRect rect) override;

private:
    static QString accessibleNameFor(const SeismicSnapshot& snapshot);

    QUuid m_widgetID;
    std::shared_ptr<SeismicSeenStore> m_seen;
    SeismicSnapshot m_snapshot;
    SeismicConfig m_config;
    QSet<QString> m_newEventIDs;
    SeismicMapView* m_mapView;
    SeismicSummaryView* m_summaryView;
    SeismicTickerView* m_tickerView;
    QLabel* m_emptyLabel;
    SeismicHoverCardView* m_hoverCard;
    QRectF m_contentRect;
    std::unique_ptr<AnimationVisibilityMonitor> m_monitor;
};
