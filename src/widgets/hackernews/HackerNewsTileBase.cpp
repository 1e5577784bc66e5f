/*
 * Builds and stacks the layers of a Hacker News tile, keeps its stories, and offers derived looks
 * the shared backdrop and scanline drawing. New stories pass through showItems(), which replaces
 * the kept ones and hands over to the look's applyItems(). When placing, placeLayers() has to run
 * before placeTabBar(), since it sizes the canvas the bar sits in and decides whether the bar is
 * compact.
 */
#include "widgets/hackernews/HackerNewsTileBase.h"

#include "look/Palette.h"
#include "look/TileMetrics.h"
#include "widgets/hackernews/PhosphorPanels.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

// The order of the members matters: Qt puts a later sibling on top, so backdrop, canvas and
// overlay stack as they are created, and the canvas must exist before it can be the chrome's
// parent. The trailing text counts everything given: 30 stories read "30 stories" while 20 are
// kept.
HackerNewsTileBase::HackerNewsTileBase(const std::vector<NewsItem>& items,
                                       const HackerNewsConfig& config, const QString& title,
                                       HackerNewsTabBarView::Look look, QWidget* parent)
    : TileView(WidgetKind::pulse, title, QStringLiteral("flame.fill"),
               QString::number(items.size()) + QStringLiteral(" stories"), PaletteToken::pulse,
               TileMetrics::height(WidgetKind::pulse), parent),
      m_backdrop(new HNDrawingView(this)), m_canvas(new HNCanvasView(this)),
      m_chrome(new HNDrawingView(m_canvas)), m_overlay(new HNDrawingView(this)),
      m_items(items.begin(), items.begin() + std::ptrdiff_t(std::min(items.size(), maxStories))),
      m_tab(config.tab), m_tabBar(new HackerNewsTabBarView(
                             {HackerNewsTab::front, HackerNewsTab::new_, HackerNewsTab::ask,
                              HackerNewsTab::show, HackerNewsTab::best},
                             config.tab, look, m_canvas))
{
    // The QPointer turns null once the tile is destroyed, so a late choice is dropped instead of
    // reaching a dead object.
    QPointer<HackerNewsTileBase> self(this);
    m_tabBar->onSelect = [self](HackerNewsTab chosen) {
        if (self && self->onTabChange)
            self->onTabChange(chosen);
    };
}

bool HackerNewsTileBase::showItems(const std::vector<NewsItem>& items)
{
    // The kept counts are compared, not the given ones: going from 25 to 30 stories keeps 20 both
    // times and updates in place. A false return has changed nothing on the tile.
    const std::size_t kept = std::min(items.size(), maxStories);
    if (kept != m_items.size())
        return false;
    // The backdrop and the scanlines draw no story: only the chrome and the panels can change.
    HNChangedPixels changes;
    // The watches are set before the stories are replaced, and repaint() comes after applyItems(),
    // so the old and the new drawing lie on either side of the change.
    changes.watch(m_chrome, [chrome = m_chrome](QPainter& p) { chrome->draw(p); });
    for (HNPanelView* panel : findChildren<HNPanelView*>())
        changes.watch(panel, [panel](QPainter& p) { panel->draw(p); });
    m_items.assign(items.begin(), items.begin() + std::ptrdiff_t(kept));
    setTrailing(QString::number(items.size()) + QStringLiteral(" stories"));
    applyItems(items.size());
    changes.repaint();
    return true;
}

// One time is taken for all panels, so their ages are told from the same moment.
void HackerNewsTileBase::markPanelsShownNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (HNPanelView* panel : findChildren<HNPanelView*>())
        panel->setShownAt(now);
}

QSizeF HackerNewsTileBase::placeLayers(QRect rect)
{
    m_backdrop->setGeometry(rect);
    m_overlay->setGeometry(rect);
    m_canvas->setGeometry(rect.x() + 4, rect.y(), std::max(rect.width() - 8, 0), rect.height());
    m_chrome->setGeometry(0, 0, m_canvas->width(), m_canvas->height());
    m_backdrop->update();
    m_chrome->update();
    m_overlay->update();
    // Measured on the canvas, which is 8 narrower than the rectangle: 767 gives 759 and is
    // compact, 768 gives 760 and is not.
    m_tabBar->compact = m_canvas->width() < 760;
    return QSizeF(m_canvas->size());
}

void HackerNewsTileBase::placeTabBar(const QRectF& frame)
{
    m_tabBar->setGeometry(frame.toRect());
    // Setting `compact` repaints nothing by itself, and an unchanged geometry does not either, so
    // the repaint is asked for here.
    m_tabBar->update();
}

void HackerNewsTileBase::setSummary(const QString& lookSuffix, std::size_t given)
{
    setAccessibleName(
        QStringLiteral("Hacker News ") + HNTabText::name(m_tab) + lookSuffix +
        QStringLiteral(". ") + QString::number(given) + QStringLiteral(" stories. Lead story: ") +
        (m_items.empty() ? QStringLiteral("none") : m_items.front().title) + QLatin1Char('.'));
}

void HackerNewsTileBase::drawBackdrop(QPainter& painter, const QRectF& rect,
                                      const QColor (&stops)[3], const Glow& first,
                                      const Glow& second, const QColor& outline)
{
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 14, 14);
    painter.save();
    painter.setClipPath(path);
    QLinearGradient base(r.center().x(), r.top(), r.center().x(), r.bottom());
    base.setColorAt(0, stops[0]);
    base.setColorAt(0.55, stops[1]);
    base.setColorAt(1, stops[2]);
    painter.fillRect(r, base);
    for (const Glow& glow : {first, second}) {
        // Each glow fades to its own colour at zero alpha, so nothing is tinted beyond its radius.
        QRadialGradient g(glow.centre, glow.radius);
        g.setColorAt(0, glow.color);
        g.setColorAt(1, TextKit::alpha(glow.color, 0));
        painter.fillRect(r, g);
    }
    // The clip has to go before the outline is drawn: the pen is centred on the same path, and its
    // outer half would be cut off.
    painter.restore();
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// The clip stays set on the painter afterwards, so whatever is drawn later with it is confined to
// the same shape.
void HackerNewsTileBase::drawScanlineOverlay(QPainter& painter, const QRectF& rect, qreal alpha)
{
    QPainterPath clip;
    clip.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setClipPath(clip);
    HNKit::drawScanlines(painter, rect, alpha, 3);
}
