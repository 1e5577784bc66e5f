#pragma once

#include "look/TileView.h"
#include "model/HackerNewsTypes.h"
#include "model/NewsTypes.h"
#include "widgets/hackernews/HNKit.h"
#include "widgets/hackernews/HackerNewsTabBarView.h"

#include <functional>
#include <vector>

// What both Hacker News looks share: the first 20 stories, the tab, the layers (a backdrop,
// a canvas holding the chrome, the tab bar and the panels, and an overlay above everything,
// the drawn layers letting clicks through) and the tab bar, whose choice is reported once
// and shows when the owner builds a new tile.
class HackerNewsTileBase : public TileView {
    Q_OBJECT
public:
    static constexpr std::size_t maxStories = 20;

    const std::vector<NewsItem>& items() const { return m_items; }
    HackerNewsTab tab() const { return m_tab; }
    HackerNewsTabBarView* tabBar() const { return m_tabBar; }
    HNCanvasView* canvas() const { return m_canvas; }

    // Reports a tab chosen in the tab bar.
    std::function<void(HackerNewsTab)> onTabChange;

    // Shows new stories on the tile as it stands: each panel and the chrome repaint only where
    // their drawing changes. False when the number of stories differs, which lays the tile out
    // anew.
    bool showItems(const std::vector<NewsItem>& items);

protected:
    // Gives the look's panels the stories kept, `given` being how many came; the panels'
    // ages are told from now on.
    virtual void applyItems(std::size_t given) = 0;
    void markPanelsShownNow();

    HackerNewsTileBase(const std::vector<NewsItem>& items, const HackerNewsConfig& config,
                       const QString& title, HackerNewsTabBarView::Look look, QWidget* parent);

    // The content rectangle split into the layers, the tab bar compact below 760 points of
    // canvas; returns the canvas size.
    QSizeF placeLayers(QRect rect);
    void placeTabBar(const QRectF& frame);
    // "Hacker News Front<suffix>. 12 stories. Lead story: …."
    void setSummary(const QString& lookSuffix, std::size_t given);
    // The backdrop's vertical gradient and two glows (centres in the backdrop's coordinates),
    // clipped to its rounded shape, and its outline.
    struct Glow {
        QPointF centre;
        qreal radius;
        QColor color;
    };
    static void drawBackdrop(QPainter& painter, const QRectF& rect, const QColor (&stops)[3],
                             const Glow& first, const Glow& second, const QColor& outline);

    // Scanlines over the whole layer, inside its rounded shape.
    static void drawScanlineOverlay(QPainter& painter, const QRectF& rect, qreal alpha);

    HNDrawingView* m_backdrop;
    HNCanvasView* m_canvas;
    HNDrawingView* m_chrome;
    HNDrawingView* m_overlay;

private:
    std::vector<NewsItem> m_items;
    HackerNewsTab m_tab;
    HackerNewsTabBarView* m_tabBar;
};
