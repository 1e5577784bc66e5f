#pragma once

#include "look/TileView.h"
#include "model/NewsTickerTypes.h"
#include "model/NewsTypes.h"

#include <QTimer>
#include <QVariantAnimation>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationVisibilityMonitor;
class NewsChannelPill;
class NewsFrontBriefRow;
class NewsFrontHeroView;
class NewsFrontLatestRow;
class NewsFrontProgressView;
class NewsWireBackdrop;
class NewsWireBadge;
class NewsWireHairline;
class NewsWireText;

// The news wire: a rotating front page of one channel's stories. The lead story, from 760
// points a column of briefs and from 1060 a column of the latest stories, and a footer with
// further titles, a countdown and a progress bar. Every period (15 s to an hour) the next
// story leads; the clock stands still while the pointer is over the tile and stops while the
// tile cannot be seen. A channel pill hands its channel to the owner, which builds a new tile.
class NewsTickerTile final : public TileView {
    Q_OBJECT
public:
    NewsTickerTile(const std::vector<NewsItem>& items, const NewsTickerConfig& config,
                   std::function<void(NewsChannel)> onChannelChange, QWidget* parent = nullptr);
    ~NewsTickerTile() override;

    enum class Arrangement { leadOnly, twoColumns, threeColumns };
    static Arrangement arrangement(qreal insetWidth, int briefCount, int rest);

    // The header row: the badge and every pill against the right edge where all fit, else
    // the pills that fit whole from the left edge, the selected one always among them. The
    // tile first tries the pills' compact form, closer together, so that every channel shows.
    struct HeaderFrames {
        std::optional<QRectF> badge;
        std::vector<std::optional<QRectF>> pills;
    };
    static constexpr qreal pillGap = 5;
    static constexpr qreal compactPillGap = 3;
    static HeaderFrames headerFrames(const QRectF& row, qreal badgeWidth,
                                     const std::vector<qreal>& pillWidths, std::size_t selected,
                                     qreal gap = pillGap);

    const NewsTickerConfig& config() const { return m_config; }
    std::size_t currentIndex() const { return m_currentIndex; }
    int briefCount() const;
    int latestCount() const;
    qreal period() const;
    qreal elapsed() const { return m_elapsed; }
    bool paused() const { return m_paused; }
    bool tickerRunning() const { return m_timer.isActive(); }

    NewsFrontHeroView* hero() const { return m_hero; }
    const std::array<NewsFrontBriefRow*, 3>& briefRows() const { return m_briefRows; }
    const std::array<NewsFrontLatestRow*, 5>& latestRows() const { return m_latestRows; }
    const std::vector<NewsChannelPill*>& pills() const { return m_pills; }
    const NewsWireText* tickerCaption() const { return m_tickerCaption; }
    NewsWireBadge* liveTag() const { return m_liveTag; }
    QString tickerText() const;
    QString countdownText() const;
    QString briefCountText() const;
    qreal progress() const;

    // One half-second step of the rotation clock (what the timer runs).
    void tick();

    // New stories of the same channel on the tile as it stands: the story on show stays on
    // show, the rotation's clock runs on, and only the views whose story changed are painted
    // again. False when the page would take another shape (fewer than two stories, or other
    // counts of briefs and latest stories): the tile is built anew.
    bool showItems(const std::vector<NewsItem>& items);

protected:
    void layoutContent(QRect rect) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showStory(std::size_t index, bool animated);
    // Puts the page led by the story at `index` on the views; with `onlyChanged` a view whose
    // story is the one it shows keeps its picture and paints nothing.
    void fillPage(std::size_t index, bool onlyChanged);
    void startTicker(bool visible);
    void updateCountdown();

    std::vector<NewsItem> m_items;
    NewsTickerConfig m_config;
    std::function<void(NewsChannel)> m_onChannelChange;
    QColor m_accent;
    NewsWireBackdrop* m_backdrop;
    NewsWireBadge* m_liveTag;
    NewsFrontHeroView* m_hero;
    NewsWireText* m_briefCaption;
    NewsWireText* m_briefCount;
    NewsWireText* m_latestCaption;
    NewsWireText* m_latestCount;
    std::array<NewsFrontBriefRow*, 3> m_briefRows{};
    std::array<NewsFrontLatestRow*, 5> m_latestRows{};
    NewsWireHairline* m_footerDivider;
    NewsWireText* m_tickerCaption;
    NewsWireText* m_tickerLabel;
    NewsWireText* m_countdown;
    NewsFrontProgressView* m_progress;
    std::vector<NewsChannelPill*> m_pills;
    std::size_t m_currentIndex = 0;
    QTimer m_timer;
    QVariantAnimation m_fadeIn;
    qreal m_elapsed = 0;
    bool m_paused = false;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};
