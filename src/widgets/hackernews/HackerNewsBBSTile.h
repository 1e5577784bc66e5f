#pragma once

#include "widgets/hackernews/BBSPanels.h"
#include "widgets/hackernews/HackerNewsTileBase.h"

#include <optional>

// The Hacker News widget as a retro bulletin board: a node line, a function-key legend and a
// modem line around the tab bar and up to three framed panels (the lead story, the listing
// from 980 points of canvas and the live thread from 740), under scanlines.
class HackerNewsBBSTile final : public HackerNewsTileBase {
    Q_OBJECT
public:
    HackerNewsBBSTile(const std::vector<NewsItem>& items, const HackerNewsConfig& config,
                      const QString& title, QWidget* parent = nullptr);

    BBSLeadPanelView* leadPanel() const { return m_lead; }
    BBSBoardPanelView* boardPanel() const { return m_board; }
    BBSThreadPanelView* threadPanel() const { return m_thread; }

    struct Frames {
        QRectF tabBar;
        QRectF lead;
        std::optional<QRectF> board, thread; // none: hidden
    };
    static Frames frames(QSizeF canvas, qreal tabBarWidth);

protected:
    void layoutContent(QRect rect) override;
    void applyItems(std::size_t given) override;

private:
    void drawChrome(QPainter& painter, const QRectF& rect);

    BBSLeadPanelView* m_lead;
    BBSBoardPanelView* m_board;
    BBSThreadPanelView* m_thread;
    qreal m_tabBarEndX = 0;
};
