/*
 * Lays out and paints the terminal look of the front page. applyItems divides the stories among
 * the hero, the five rows and the Ask HN strip, and layoutContent then places those views with the
 * pure geometry from frames. The prompt and status line are not widgets: drawChrome paints them on
 * the chrome layer, using the tab bar edge that layoutContent stored. Stories therefore have to be
 * applied before a layout, and a layout has to run before the prompt knows its room.
 */
#include "widgets/hackernews/HackerNewsPhosphorTile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

using namespace HNKit;
using namespace TextKit;

namespace {

// The front tab has a spelling of its own; the other tabs use their path after two dashes.
QString tabFlag(HackerNewsTab tab)
{
    return tab == HackerNewsTab::front ? QStringLiteral("--front-page")
                                       : QStringLiteral("--") + HNTabText::path(tab);
}

} // namespace

HackerNewsPhosphorTile::HackerNewsPhosphorTile(const std::vector<NewsItem>& items,
                                               const HackerNewsConfig& config, const QString& title,
                                               QWidget* parent)
    : HackerNewsTileBase(items, config, title, HackerNewsTabBarView::Look::phosphor, parent),
      m_hero(new PhosphorHeroView(canvas()))
{
    // All five rows exist from the start, whatever the story count; layoutContent shows or hides
    // them and applyItems fills or clears them.
    for (auto& row : m_rows)
        row = new PhosphorStreamRowView(canvas());
    m_askStrip = new PhosphorAskStripView(canvas());

    // The paint blocks are stored in other views, so they hold a guarded pointer and draw nothing
    // once the tile is gone.
    QPointer<HackerNewsPhosphorTile> self(this);
    m_backdrop->drawBlock = [self](QPainter& p, const QRectF& r) {
        if (!self)
            return;
        const QColor stops[3] = {QColor::fromRgbF(0.031f, 0.086f, 0.059f),
                                 QColor::fromRgbF(0.016f, 0.051f, 0.031f),
                                 QColor::fromRgbF(0.008f, 0.024f, 0.016f)};
        drawBackdrop(p, r, stops, {{340, 56}, 600, alpha(phosphorGreen(), 0.075)},
                     {{1296, 356}, 480, alpha(orange(), 0.055)}, alpha(phosphorGreen(), 0.22));
    };
    m_chrome->drawBlock = [self](QPainter& p, const QRectF& r) {
        if (self)
            self->drawChrome(p, r);
    };
    m_overlay->drawBlock = [self](QPainter& p, const QRectF& r) {
        if (!self)
            return;
        p.save();
        drawScanlineOverlay(p, r, 0.16);
        // Darkens the outer 14 percent at either side and leaves the middle clear: on a width of
        // 1000 points the shade fades out at 140 and starts again at 860.
        QLinearGradient shade(0, 0, r.width(), 0);
        shade.setColorAt(0, alpha(Qt::black, 0.35));
        shade.setColorAt(0.14, alpha(Qt::black, 0));
        shade.setColorAt(0.86, alpha(Qt::black, 0));
        shade.setColorAt(1, alpha(Qt::black, 0.42));
        p.fillRect(r, shade);
        p.restore();
    };
    // Comes last because it configures the hero, rows and strip created above. A virtual call made
    // inside a constructor runs this class's own version.
    applyItems(items.size());
}

// Splits the list by position: index 0 goes to the hero, indices 1 to 5 to the rows, and the strip
// searches what is left. With 20 stories the search for an Ask HN post covers indices 6 to 19. An
// empty list clears all the panels.
void HackerNewsPhosphorTile::applyItems(std::size_t given)
{
    markPanelsShownNow();
    m_streamItems.clear();
    m_askItem.reset();
    const auto& all = items();
    const std::optional<NewsItem> lead =
        all.empty() ? std::nullopt : std::optional<NewsItem>(all.front());
    m_hero->configure(lead,
                      lead ? lead->hnComments.value_or(std::vector<HackerNewsComment>{})
                           : std::vector<HackerNewsComment>{},
                      tab(), 1, int(all.size()));
    for (std::size_t i = 1; i < all.size() && m_streamItems.size() < 5; ++i)
        m_streamItems.push_back(all[i]);

    // Guards against a duplicate: a later story whose ID is already in a row is not offered again
    // in the strip. A story without an ID cannot be compared and is judged by its title alone.
    QStringList rowIDs;
    for (const auto& item : m_streamItems) {
        if (item.hnID)
            rowIDs << *item.hnID;
    }
    for (std::size_t i = 1 + m_streamItems.size(); i < all.size(); ++i) {
        const NewsItem& item = all[i];
        if (item.title.toLower().startsWith(QLatin1String("ask hn")) &&
            (!item.hnID || !rowIDs.contains(*item.hnID))) {
            m_askItem = item;
            break;
        }
    }

    // Starts at 1, so the rows receive a positive scale even when no story has points. The lead
    // counts too, so the rows are measured against the whole list.
    qreal maxPoints = 1;
    for (const auto& item : all) {
        if (item.points)
            maxPoints = std::max(maxPoints, qreal(*item.points));
    }
    // Ranks begin at 2 because the hero holds rank 1. The last argument is true for each filled
    // row except the final one: with three stream stories it is true, true, false. Rows past the
    // end get an empty item, which replaces a story left from an earlier list.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (i < m_streamItems.size())
            m_rows[i]->configure(m_streamItems[i], int(i) + 2, maxPoints,
                                 i + 1 != m_streamItems.size());
        else
            m_rows[i]->configure(std::nullopt, int(i) + 2, maxPoints, false);
    }
    m_askStrip->configure(m_askItem, siteHost() + QStringLiteral("/front — ") +
                                         QString::number(all.size()) +
                                         QStringLiteral(" stories loaded"));
    setSummary(QString(), given);
}

// Depends on its arguments alone. For a canvas of 1200 by 400 the side column is 528 wide, the
// hero 652 wide and 324 high, and the rows start at x 672 with tops at 58, 108, 158, 208 and 258.
// The strip spans 336 to 362 and so ends level with the hero, above the status line that starts at
// 368.
HackerNewsPhosphorTile::Frames HackerNewsPhosphorTile::frames(QSizeF canvas, qreal tabBarWidth,
                                                              std::size_t streamCount)
{
    const qreal W = canvas.width(), H = canvas.height();
    Frames f;
    f.compact = W < 760;
    // The tab bar sits against the right edge; a canvas narrower than the bar gives it the full
    // width from zero.
    const qreal w = std::min(W, tabBarWidth);
    f.tabBar = QRectF(std::max(W - w, 0.0), 2, w, 22);
    const qreal hh = std::max(H - 76, 160.0);
    if (W >= wideCanvas) {
        // The column stops growing at 632, reached at a canvas width of about 1436; beyond that
        // the hero takes all the extra width.
        const qreal s = std::clamp(0.44 * W, 460.0, 632.0);
        f.hero = QRectF(0, 38, W - s - 20, hh);
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            if (i < streamCount)
                f.rows[i] = QRectF(W - s, 58 + 50 * qreal(i), s, 50);
        }
        f.askStrip = QRectF(W - s, H - 64, s, 26);
    } else {
        f.hero = QRectF(0, 38, W, hh);
    }
    return f;
}

void HackerNewsPhosphorTile::layoutContent(QRect rect)
{
    const QSizeF size = placeLayers(rect);
    const Frames f = frames(size, tabBar()->requiredWidth(), m_streamItems.size());
    placeTabBar(f.tabBar);
    // Kept for drawChrome, which must end the prompt before the tab bar.
    m_tabBarMinX = f.tabBar.left();
    m_hero->setGeometry(f.hero.toRect());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setVisible(f.rows[i].has_value());
        if (f.rows[i])
            m_rows[i]->setGeometry(f.rows[i]->toRect());
    }
    m_askStrip->setVisible(f.askStrip.has_value());
    if (f.askStrip)
        m_askStrip->setGeometry(f.askStrip->toRect());
}

void HackerNewsPhosphorTile::drawChrome(QPainter& p, const QRectF& rect)
{
    const qreal W = rect.width(), H = rect.height();
    // Room for the prompt, with a gap of 14 points before the tab bar. It is zero when the tab bar
    // fills the canvas, and then no prompt is drawn.
    const qreal A = std::max(m_tabBarMinX - 14, 0.0);
    const QFont promptFont = bold(9.8), plain = regular(9.8);
    const QString prompt = QStringLiteral("hn@frontpage"), sep = QStringLiteral(":~$");
    const QString longCommand = QStringLiteral(" top -live ") + tabFlag(tab());
    const QString shortCommand = QStringLiteral(" top -live");
    const qreal pw = textWidth(prompt, promptFont, 0), sw = textWidth(sep, plain, 0);
    const qreal c1 = textWidth(longCommand, plain, 0), c2 = textWidth(shortCommand, plain, 0);
    std::optional<qreal> cursor;
    const auto promptAndSeparator = [&] {
        drawText(p, prompt, QRectF(0, 4, pw + 2, 14), styled(promptFont, phosphorBright()));
        drawText(p, sep, QRectF(pw, 4, sw + 2, 14), styled(plain, alpha(phosphorGreen(), 0.55)));
    };
    const QColor commandColor = alpha(phosphorCream(), 0.9);
    // Tries the widest form first: the command with its tab flag, the command alone, the bare
    // prompt, and last a prompt cut at the tail. Each branch also sets where the cursor goes, and
    // with 20 points or less there is neither text nor cursor.
    if (A >= pw + sw + c1) {
        promptAndSeparator();
        drawText(p, longCommand, QRectF(pw + sw, 4, c1 + 2, 14), styled(plain, commandColor));
        cursor = pw + sw + c1 + 2;
    } else if (A >= pw + sw + c2) {
        promptAndSeparator();
        drawText(p, shortCommand, QRectF(pw + sw, 4, c2 + 2, 14), styled(plain, commandColor));
        cursor = pw + sw + c2 + 2;
    } else if (A >= pw + sw) {
        promptAndSeparator();
        cursor = pw + sw + 2;
    } else if (A > 20) {
        drawText(p, prompt + sep, QRectF(0, 4, A, 14),
                 styled(promptFont, phosphorBright(), 0, Qt::AlignLeft, LineBreak::tail));
        cursor = std::min(pw + sw + 2, A);
    }
    // The cursor is 7 wide and must end more than 4 points before the tab bar. With the bar at
    // 300, a cursor at 288 is drawn and one at 289 is not.
    if (cursor && m_tabBarMinX - 4 > *cursor + 7)
        p.fillRect(QRectF(*cursor, 5, 7, 12), alpha(phosphorGreen(), 0.82));

    p.fillRect(QRectF(0, H - 32, W, 1), alpha(phosphorGreen(), 0.12));
    const qreal y0 = H - 24;
    QPainterPath badge;
    badge.addRoundedRect(QRectF(0, y0, 56, 16), 2, 2);
    p.fillPath(badge, orange());
    drawText(p, QStringLiteral("NORMAL"), QRectF(0, y0 + 2.5, 56, 11),
             styled(bold(7.4), QColor::fromRgbF(0.106f, 0.059f, 0.031f), 0.8, Qt::AlignHCenter));
    // Right limit for the text that runs from the left. A wide canvas keeps 214 points free for
    // the terminal note, which starts at W - 210; a narrow one keeps 16 for the block at the edge.
    const qreal R = W >= 760 ? W - 214 : W - 16;
    qreal x = 66;
    if (R > 106) {
        const QString location = QStringLiteral("hn://") + HNTabText::path(tab());
        drawText(p, location, QRectF(66, y0, 140, 13),
                 styled(bold(8.4), alpha(phosphorBright(), 0.88), 0.2));
        x = 66 + textWidth(location, bold(8.4), 0.2) + 18;
    }
    const auto [points, comments] = totals(items());
    const std::vector<std::pair<QString, TextStyle>> counters{
        {QString::number(items().size()) + QStringLiteral(" stories"),
         styled(regular(8.4), phosphorDim(), 0.2)},
        {grouped(points) + QStringLiteral(" pts"), styled(bold(8.4), alpha(orange(), 0.92), 0.2)},
        {grouped(comments) + QStringLiteral(" comments"),
         styled(regular(8.4), phosphorGreen(), 0.2)}};
    // Stops at the first counter that does not fit, so a shorter one further on never takes its
    // place. With a limit of 384, a counter 90 wide at x 300 would end at 390 and is dropped with
    // those after it.
    for (const auto& [text, st] : counters) {
        const qreal w = textWidth(text, st.font, 0.2);
        if (x + w > R)
            break;
        drawText(p, text, QRectF(x, y0, w + 2, 13), st);
        x += w + 14;
    }
    if (W >= 760)
        drawText(p, QStringLiteral("utf-8  ·  80x24  ·  live"), QRectF(W - 210, y0, 190, 13),
                 styled(regular(8.2), alpha(phosphorDim(), 0.88), 0.2, Qt::AlignRight));
    p.fillRect(QRectF(W - 7, y0, 7, 12), alpha(phosphorGreen(), 0.8));
}
