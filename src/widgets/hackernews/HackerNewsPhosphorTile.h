#pragma once

#include "widgets/hackernews/HackerNewsTileBase.h"
#include "widgets/hackernews/PhosphorPanels.h"

#include <array>
#include <optional>

// The Hacker News widget as a green phosphor terminal: a shell prompt and a status line, the
// tab bar, the lead story large, and from a canvas width of 1120 points a column of five
// ranked stories and an "Ask HN" strip, all under scanlines.
class HackerNewsPhosphorTile final : public HackerNewsTileBase {
    Q_OBJECT
public:
    HackerNewsPhosphorTile(const std::vector<NewsItem>& items, const HackerNewsConfig& config,
                           const QString& title, QWidget* parent = nullptr);

    PhosphorHeroView* hero() const { return m_hero; }
    const std::array<PhosphorStreamRowView*, 5>& streamRows() const { return m_rows; }
    PhosphorAskStripView* askStrip() const { return m_askStrip; }
    const std::vector<NewsItem>& streamItems() const { return m_streamItems; }
    const std::optional<NewsItem>& askItem() const { return m_askItem; }

    // Where everything goes in a canvas of a size with a tab bar of a required width.
    struct Frames {
        QRectF tabBar;
        bool compact = false;
        QRectF hero;
        std::array<std::optional<QRectF>, 5> rows; // none: hidden
        std::optional<QRectF> askStrip;
    };
    static Frames frames(QSizeF canvas, qreal tabBarWidth, std::size_t streamCount);
    static constexpr qreal wideCanvas = 1120;

protected:
    void layoutContent(QRect rect) override;
    void applyItems(std::size_t given) override;

private:
    void drawChrome(QPainter& painter, const QRectF& rect);

    PhosphorHeroView* m_hero;
    std::array<PhosphorStreamRowView*, 5> m_rows{};
    PhosphorAskStripView* m_askStrip;
    std::vector<NewsItem> m_streamItems;
    std::optional<NewsItem> m_askItem;
    qreal m_tabBarMinX = 0;
};
