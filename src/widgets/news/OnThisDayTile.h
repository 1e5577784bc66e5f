#pragma once

#include "look/TileInteractive.h"
#include "look/TileView.h"
#include "model/OnThisDayTypes.h"

#include "tiles/ShownPicture.h"

#include <QImage>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnimationVisibilityMonitor;
class NewsWireText;

// The picture of the shown event, filling its square; a placeholder without one.
class HistoryHeroView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit HistoryHeroView(const OnThisDaySnapshot::Item* item, QWidget* parent = nullptr);
    // Shows another event; animated, the old picture fades out and the new one in.
    void setItem(const OnThisDaySnapshot::Item* item, bool animated = false);
    // The picture as it is kept (at the size it was last shown at); none without one.
    std::optional<QImage> image() const
    {
        return m_picture.isNull() ? std::nullopt : std::optional<QImage>(m_picture.kept());
    }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void apply(const OnThisDaySnapshot::Item* item);

    ShownPicture m_picture;
    QVariantAnimation m_fade;
    qreal m_opacity = 1;
    const OnThisDaySnapshot::Item* m_pending = nullptr;
};

// The other events along a rail, oldest first; a click on a column opens its event.
class HistoryTimelineView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit HistoryTimelineView(std::vector<OnThisDaySnapshot::Item> items,
                                 QWidget* parent = nullptr);
    const std::vector<OnThisDaySnapshot::Item>& items() const { return m_items; }
    // The title beside its year: without a leading "<year> ".
    static QString shownTitle(const OnThisDaySnapshot::Item& item);
    std::function<void(int)> onOpen;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<OnThisDaySnapshot::Item> m_items;
};

// One dot per event; a click on a dot shows its event.
class HistoryPagerView final : public QWidget, public TileInteractive {
    Q_OBJECT
public:
    explicit HistoryPagerView(QWidget* parent = nullptr);
    int count() const { return m_count; }
    void setCount(int count);
    int activeIndex() const { return m_active; }
    void setActiveIndex(int index);
    // The dot under an x, clamped to the dots.
    int indexAt(qreal x) const;
    std::function<void(int)> onSelect;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_count = 0;
    int m_active = 0;
};

// On This Day: one event at a time (picture, year, title, sentence, summary and a link cue),
// a year timeline of the others and pager dots. The shown event advances every 18 seconds
// while the tile can be seen and the pointer is not over it.
class OnThisDayTile final : public TileView {
    Q_OBJECT
public:
    explicit OnThisDayTile(const OnThisDaySnapshot& snapshot, QWidget* parent = nullptr);
    ~OnThisDayTile() override;

    // Keeps the tile for the same day's events fetched again, painting nothing and keeping
    // the event on show and its rotation; false for other events, which change every part.
    bool showSnapshot(const OnThisDaySnapshot& snapshot);

    static constexpr int rotationSeconds = 18;

    int currentIndex() const { return m_currentIndex; }
    const std::vector<OnThisDaySnapshot::Item>& currentOthers() const { return m_others; }
    HistoryHeroView* hero() const { return m_hero; }
    HistoryTimelineView* timeline() const { return m_timeline; }
    HistoryPagerView* pager() const { return m_pager; }
    QString titleText() const;
    NewsWireText* titleLabel() const { return m_title; }
    NewsWireText* linkLabel() const { return m_link; }
    QString yearText() const;
    bool timerRunning() const { return m_timer.isActive(); }
    // The picture's side in a content rectangle.
    static qreal pictureSide(QSizeF content);

    // Whether the tile is on screen now; tests replace it.
    std::function<bool()> canRotate;
    // What the rotation timer runs every 18 seconds.
    void rotationTick();

protected:
    void layoutContent(QRect rect) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showHero(int index);
    void startTimer();
    void rebuildTimeline(std::vector<OnThisDaySnapshot::Item> others);
    void open(const std::optional<QUrl>& link) const;

    OnThisDaySnapshot m_snapshot;
    int m_layoutOffset;
    QWidget* m_backdrop;
    HistoryHeroView* m_hero;
    NewsWireText* m_year;
    NewsWireText* m_title;
    NewsWireText* m_event;
    NewsWireText* m_summary;
    NewsWireText* m_link;
    NewsWireText* m_caption;
    HistoryTimelineView* m_timeline = nullptr;
    HistoryPagerView* m_pager;
    int m_currentIndex = 0;
    std::vector<OnThisDaySnapshot::Item> m_others;
    QTimer m_timer;
    bool m_hovering = false;
    bool m_visible = false;
    std::unique_ptr<AnimationVisibilityMonitor> m_visibility;
};
