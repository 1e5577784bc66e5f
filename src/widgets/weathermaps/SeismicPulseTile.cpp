/*
 * Builds the earthquake tile and keeps its map, summary card, ticker, empty message and hover card
 * in step with one snapshot. The constructor and showSnapshot take the same path: the seen store
 * says which identifiers are new, the ticker gets the events sorted by the configured order, and
 * the map gets them in feed order with the newest and the new ones named. Hover reports from the
 * map and the ticker meet in one callback that turns their points into tile coordinates for
 * showHover. That method places the card inside the rectangle layoutContent last stored, so a
 * layout has to come first.
 */
#include "SeismicPulseTile.h"

#include "SeismicMapView.h"
#include "SeismicPanels.h"
#include "look/AnimationVisibilityMonitor.h"
#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "look/Typography.h"
#include "look/UrlOpener.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>

#include <algorithm>

// Siblings stack in the order they are created, so the map, made first, lies under the panels and
// the hover card lies on top. The body has to use m_seen, since `seen` has been moved from.
SeismicPulseTile::SeismicPulseTile(const QUuid& widgetID, const SeismicSnapshot& snapshot,
                                   const SeismicConfig& config,
                                   std::shared_ptr<SeismicSeenStore> seen, QWidget* parent)
    : TileView(WidgetKind::seismicPulse, QStringLiteral("Seismic Pulse"),
               QStringLiteral("waveform.path.ecg"),
               feedLabel(snapshot.feed) + QStringLiteral(" · USGS"),
               Palette::token(PaletteToken::seismic), TileMetrics::height(WidgetKind::seismicPulse),
               parent),
      m_widgetID(widgetID), m_seen(std::move(seen)), m_snapshot(snapshot), m_config(config), m_mapView(new SeismicMapView(this)),
      m_summaryView(new SeismicSummaryView(this)), m_tickerView(new SeismicTickerView(this)),
      m_emptyLabel(new QLabel(QStringLiteral("All quiet — no earthquakes in this window."), this)),
      m_hoverCard(new SeismicHoverCardView(this))
{
    const std::optional<QString> newest = newestEventID(snapshot.events);
    // Asking also records the events, so this may run only once per reading: a second call would
    // find nothing new. Without a store nothing ripples.
    if (m_seen)
        m_newEventIDs = m_seen->consumeNewEvents(snapshot.events, widgetID, snapshot.feed);

    m_emptyLabel->setFont(Typography::body(12, QFont::Medium));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    QPalette labelPalette = m_emptyLabel->palette();
    labelPalette.setColor(QPalette::WindowText, SeismicPalette::textSecondary());
    m_emptyLabel->setPalette(labelPalette);
    // The label lies over the map, which would otherwise get no pointer events beneath it.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hoverCard->hide();

    m_summaryView->snapshot = snapshot;
    m_tickerView->events = ordered(snapshot.events, config.sort);
    m_tickerView->hoverIndex.reset();
    // Ticker and message exclude each other. showSnapshot does not switch them, which is why it
    // refuses a reading that goes from some events to none or back.
    m_tickerView->setVisible(!snapshot.events.empty());
    m_emptyLabel->setVisible(snapshot.events.empty());

    const auto open = [](const QUrl& url) { UrlOpener::open(url); };
    m_tickerView->onOpen = open;
    m_mapView->onOpen = open;
    // The callbacks can outlive the tile; the guarded pointer turns null when it is destroyed, and
    // they then do nothing.
    QPointer<SeismicPulseTile> self = this;
    // Makes a callback for one child view. The view's position is read at each report, so it
    // follows later layouts: with the ticker at x = 8, its local x = 10 becomes 18 in the tile.
    const auto hover = [self](QWidget* from) {
        return [self, from](const std::optional<SeismicEvent>& event,
                            const std::optional<QPointF>& point) {
            if (!self)
                return;
            if (!event || !point) {
                self->hideHover();
                return;
            }
            self->showHover(*event, *point + QPointF(from->pos()));
        };
    };
    m_mapView->onHoverEvent = hover(m_mapView);
    m_tickerView->onHoverEvent = hover(m_tickerView);
    m_mapView->configure(snapshot.events, newest, m_newEventIDs);
    setAccessibleName(accessibleNameFor(snapshot));

    // The rings animate only while the tile can be seen.
    m_monitor = std::make_unique<AnimationVisibilityMonitor>(this, [self](bool visible) {
        if (self)
            self->m_mapView->rippleView()->setOnScreen(visible);
    });
}

// Defined here because the unique_ptr needs the complete AnimationVisibilityMonitor to delete it;
// the header only declares that class.
SeismicPulseTile::~SeismicPulseTile() = default;

QString SeismicPulseTile::accessibleNameFor(const SeismicSnapshot& snapshot)
{
    return QStringLiteral("Seismic Pulse. ") + QString::number(snapshot.events.size()) +
           QStringLiteral(" earthquakes from USGS.");
}

bool SeismicPulseTile::showSnapshot(const SeismicSnapshot& s)
{
    // Refuse before touching the seen store: consuming the events here would leave the tile built
    // in place of this one with nothing new to ripple.
    if (s.feed != m_snapshot.feed || s.events.empty() != m_snapshot.events.empty())
        return false;
    // As a tile built for the reading would: what is new since the last one ripples.
    m_newEventIDs =
        m_seen ? m_seen->consumeNewEvents(s.events, m_widgetID, s.feed) : QSet<QString>();
    m_snapshot = s;
    m_summaryView->showSnapshot(s);
    m_tickerView->showEvents(ordered(s.events, m_config.sort));
    m_mapView->showEvents(s.events, newestEventID(s.events), m_newEventIDs);
    setAccessibleName(accessibleNameFor(s));
    return true;
}

QString SeismicPulseTile::feedLabel(SeismicFeed feed)
{
    switch (feed) {
    case SeismicFeed::m25Day:
        return QStringLiteral("M2.5+ · 24H");
    case SeismicFeed::m10Day:
        return QStringLiteral("M1.0+ · 24H");
    case SeismicFeed::m45Week:
        return QStringLiteral("M4.5+ · 7D");
    case SeismicFeed::significantWeek:
        break;
    }
    // Outside the switch, so that every path returns a label.
    return QStringLiteral("Significant · 7D");
}

std::vector<SeismicEvent> SeismicPulseTile::ordered(const std::vector<SeismicEvent>& events,
                                                    SeismicSort sort)
{
    std::vector<SeismicEvent> out = events;
    if (sort == SeismicSort::newest) {
        std::stable_sort(out.begin(), out.end(), [](const SeismicEvent& a, const SeismicEvent& b) {
            return a.time > b.time;
        });
    } else {
        // Equal magnitudes go newest first: M5.0 at 10:00, M5.0 at 12:00 and M4.7 at 13:00 come
        // out as 12:00, 10:00, 13:00. Events equal in both keep their feed order, as the sort is
        // stable.
        std::stable_sort(out.begin(), out.end(), [](const SeismicEvent& a, const SeismicEvent& b) {
            if (a.magnitude != b.magnitude)
                return a.magnitude > b.magnitude;
            return a.time > b.time;
        });
    }
    return out;
}

std::optional<QString> SeismicPulseTile::newestEventID(const std::vector<SeismicEvent>& events)
{
    const std::vector<SeismicEvent> byTime = ordered(events, SeismicSort::newest);
    if (byTime.empty())
        return std::nullopt;
    return byTime.front().id;
}

void SeismicPulseTile::layoutContent(QRect rect)
{
    const QRectF r = rect;
    // Kept for showHover, which measures its margins from it.
    m_contentRect = r;
    m_mapView->setGeometry(rect);
    m_summaryView->setGeometry(
        QRectF(r.left() + 8, r.top() + 8, std::max(r.width() - 16, 0.0), 40).toRect());
    // In a content area from 0 to 300 the ticker spans 244 to 292. A width under 16 gives an empty
    // rectangle rather than a negative one.
    m_tickerView->setGeometry(
        QRectF(r.left() + 8, r.bottom() - 8 - 48, std::max(r.width() - 16, 0.0), 48).toRect());
    // Up to three lines, so a narrow tile wraps the message rather than cut it.
    const double emptyHeight = 3 * std::ceil(QFontMetricsF(m_emptyLabel->font()).lineSpacing());
    m_emptyLabel->setGeometry(QRectF(r.left() + 20, r.center().y() - emptyHeight / 2,
                                     std::max(r.width() - 40, 0.0), emptyHeight)
                                  .toRect());
}

void SeismicPulseTile::hideHover()
{
    m_hoverCard->hide();
    m_hoverCard->event.reset();
    m_hoverCard->update();
}

void SeismicPulseTile::showHover(const SeismicEvent& event, const QPointF& p)
{
    const QRectF c = m_contentRect;
    // Also true before the first layout, when the rectangle is still empty. The card stays as it
    // was.
    if (c.width() <= 30)
        return;
    // Never wider than the content less its margins, however narrow the tile.
    const double w = std::min(std::clamp(c.width() * 0.42, 210.0, 264.0), c.width() - 12);
    // The height depends on the width, because the place may wrap. Content 400 wide gives a card
    // of 210 (168 raised to the minimum), 600 gives 252, and 200 gives 188.
    const double h = SeismicHoverCardView::cardHeight(event, w);
    m_hoverCard->event = event;
    // Centred on the point, then pushed inside the 6-pixel margins. The width limit above keeps
    // the two bounds from crossing. For a point at 20 and a card of 210, x goes from -85 to 6 and
    // the arrow sits at 14.
    double x = std::max(p.x() - w / 2, c.left() + 6);
    x = std::min(x, c.right() - 6 - w);
    const double above = p.y() - h - 6;
    const double below = p.y() + 8;
    double y = 0;
    bool down = true;
    // Above is preferred. With content from 0 to 300 and a card 100 high, a point at y = 150 puts
    // it at 44; a point at 80 would need -26, so the card goes below at 88 with its arrow up.
    if (above >= c.top() + 4) {
        y = above;
    } else if (below + h <= c.bottom() - 4) {
        y = below;
        down = false;
    } else {
        // Neither side has room. As `above` is already less than the top margin here, the card
        // ends up at that margin and may cover the point.
        y = std::max(std::min(c.bottom() - 4 - h, above), c.top() + 4);
    }
    m_hoverCard->arrowDown = down;
    m_hoverCard->arrowX = p.x() - x;
    m_hoverCard->setGeometry(QRectF(x, y, w, h).toRect());
    m_hoverCard->show();
    m_hoverCard->raise();
    m_hoverCard->update();
}
