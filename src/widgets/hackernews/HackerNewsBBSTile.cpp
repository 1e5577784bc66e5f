/*
 * Builds the bulletin-board tile: three panels for the lead story, the listing and the thread,
 * between painted layers for the backdrop, the chrome and the scanlines. applyItems hands the kept
 * stories to the panels, while layoutContent asks frames which panels fit the width and places
 * them. The chrome is drawn straight from items() and tab() at paint time, and it also needs the
 * tab bar's end that layoutContent stores.
 */
#include "widgets/hackernews/HackerNewsBBSTile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <array>
#include <cmath>

using namespace HNKit;
using namespace TextKit;

namespace {

qreal nearest(qreal x)
{
    return std::round(x);
}

} // namespace

HackerNewsBBSTile::HackerNewsBBSTile(const std::vector<NewsItem>& items,
                                     const HackerNewsConfig& config, const QString& title,
                                     QWidget* parent)
    : HackerNewsTileBase(items, config, title, HackerNewsTabBarView::Look::bbs, parent),
      m_lead(new BBSLeadPanelView(canvas())), m_board(new BBSBoardPanelView(canvas())),
      m_thread(new BBSThreadPanelView(canvas()))
{
    // The layers' blocks hold a weak pointer and check it first, so one that runs after the tile
    // is gone draws nothing.
    QPointer<HackerNewsBBSTile> self(this);
    m_backdrop->drawBlock = [self](QPainter& p, const QRectF& rect) {
        if (!self)
            return;
        const QColor stops[3] = {QColor::fromRgbF(0.082f, 0.063f, 0.043f),
                                 QColor::fromRgbF(0.043f, 0.031f, 0.024f),
                                 QColor::fromRgbF(0.024f, 0.016f, 0.012f)};
        drawBackdrop(p, rect, stops, {{1298, 24}, 520, alpha(orange(), 0.065)},
                     {{170, 386}, 420, alpha(bbsCyan(), 0.035)}, alpha(bbsAmber(), 0.18));
        // Dots 1.2 points wide sit on a 16-point grid that starts 12 inside the edge and stops 6
        // short of the far one. At width 100 the left edges are reckoned from x = 12.5, 28.5 and
        // so on to 92.5, six columns.
        const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(Qt::white, 0.035));
        for (qreal y = r.top() + 12; y < r.bottom() - 6; y += 16)
            for (qreal x = r.left() + 12; x < r.right() - 6; x += 16)
                p.drawEllipse(QRectF(x - 0.6, y - 0.6, 1.2, 1.2));
    };
    m_chrome->drawBlock = [self](QPainter& p, const QRectF& r) {
        if (self)
            self->drawChrome(p, r);
    };
    m_overlay->drawBlock = [self](QPainter& p, const QRectF& r) {
        if (!self)
            return;
        p.save();
        drawScanlineOverlay(p, r, 0.12);
        p.restore();
    };

    // Uses the constructor's own argument, which hides the items() accessor here: the count handed
    // in, not the count kept.
    applyItems(items.size());
}

// Feeds all three panels from the stories the base class holds; the given count goes only into the
// summary. With no stories the lead and the thread get an empty optional, so both have to cope
// without one.
void HackerNewsBBSTile::applyItems(std::size_t given)
{
    markPanelsShownNow();
    const auto& kept = this->items();
    const std::optional<NewsItem> lead =
        kept.empty() ? std::nullopt : std::optional<NewsItem>(kept.front());
    m_lead->configure(lead, tab(), 1, int(kept.size()));
    m_board->configure(kept, tab());
    // A lead whose comments are missing is passed on with an empty list, the same as one that has
    // none.
    m_thread->configure(lead, lead ? lead->hnComments.value_or(std::vector<HackerNewsComment>{})
                                   : std::vector<HackerNewsComment>{});
    setSummary(QStringLiteral(" in BBS style"), given);
}

// Works out the layout from sizes alone, touching no widget. A panel left unset in the result is
// one that does not fit, and layoutContent hides it; the lead is set at every width.
HackerNewsBBSTile::Frames HackerNewsBBSTile::frames(QSizeF canvas, qreal tabBarWidth)
{
    const qreal W = canvas.width(), H = canvas.height();
    Frames f;
    f.tabBar = QRectF(0, 1, std::min(W, tabBarWidth), 21);
    // From a height of 236 up, the panels end at H − 30, where the key row starts: H = 300 gives P
    // = 240, and 30 + 240 = 270. Below that P stays at 176 and the panels reach past that line.
    const qreal P = std::max(H - 76, 160.0) + 16;
    if (W >= 1260) {
        const qreal L = std::clamp(nearest(0.36 * W), 420.0, 518.0);
        const qreal T = std::clamp(nearest(0.222 * W), 286.0, 320.0);
        // The listing takes what the two clamped columns and two gaps of 12 leave: W = 1300 gives
        // L = 468, T = 289 and a listing of 519, and the thread, starting at 1011, ends exactly at
        // 1300.
        const qreal listing = W - L - T - 24;
        f.lead = QRectF(0, 30, L, P);
        f.board = QRectF(L + 12, 30, listing, P);
        f.thread = QRectF(L + 12 + listing + 12, 30, T, P);
    } else if (W >= 980) {
        const qreal L = std::clamp(nearest(0.42 * W), 410.0, 500.0);
        f.lead = QRectF(0, 30, L, P);
        f.board = QRectF(L + 12, 30, W - L - 12, P);
    } else if (W >= 740) {
        // At this width the thread is kept and the listing dropped. W = 800 would give a thread of
        // 272, which is raised to 286, leaving the lead 502.
        const qreal T = std::clamp(nearest(0.34 * W), 286.0, 320.0);
        f.lead = QRectF(0, 30, W - 12 - T, P);
        f.thread = QRectF(W - T, 30, T, P);
    } else {
        f.lead = QRectF(0, 30, W, P);
    }
    return f;
}

void HackerNewsBBSTile::layoutContent(QRect rect)
{
    const QSizeF size = placeLayers(rect);
    const Frames f = frames(size, tabBar()->requiredWidth());
    placeTabBar(f.tabBar);
    // The bar starts at x = 0, so its width is also its right end. drawChrome measures the room
    // for the header text from it.
    m_tabBarEndX = f.tabBar.width();
    m_lead->setGeometry(f.lead.toRect());
    m_board->setVisible(f.board.has_value());
    if (f.board)
        m_board->setGeometry(f.board->toRect());
    m_thread->setVisible(f.thread.has_value());
    if (f.thread)
        m_thread->setGeometry(f.thread->toRect());
}

void HackerNewsBBSTile::drawChrome(QPainter& p, const QRectF& rect)
{
    const qreal W = rect.width(), H = rect.height();
    const QString stories = QString::number(items().size());
    // The header line needs 260 points beside the tab bar. With 300 free it gets 290, keeping a
    // gap of 10, and it never grows wider than 420.
    if (W - m_tabBarEndX >= 260) {
        const qreal w = std::min(420.0, W - m_tabBarEndX - 10);
        drawText(p,
                 QStringLiteral("NODE 01  ·  ") + stories +
                     QStringLiteral(" STORIES  ·  SYSOP: guest"),
                 QRectF(W - w, 6, w, 12),
                 styled(regular(8.2), alpha(bbsAmber(), 0.62), 0.3, Qt::AlignRight));
    }

    struct Key {
        const char* cap;
        const char* label;
        HackerNewsTab tab;
    };
    const std::array<Key, 5> keys{{{"F1", "FRONT", HackerNewsTab::front},
                                   {"F2", "NEW", HackerNewsTab::new_},
                                   {"F3", "ASK", HackerNewsTab::ask},
                                   {"F4", "SHOW", HackerNewsTab::show},
                                   {"F5", "BEST", HackerNewsTab::best}}};
    const qreal y = H - 30;
    qreal x = 0;
    for (const Key& key : keys) {
        const QString label = QString::fromLatin1(key.label);
        const qreal w = textWidth(label, bold(7.6), 0.5);
        // Stops at the first key that would reach into the right-hand 150 points, so a narrow tile
        // shows the leading keys without gaps. x then stands after the last key drawn, and the
        // status text starts from there.
        if (x + w + 28 + 14 > W - 150)
            break;
        const bool selected = key.tab == tab();
        QPainterPath cap;
        cap.addRoundedRect(QRectF(x, y, 22, 15), 2, 2);
        if (selected) {
            p.fillPath(cap, orange());
        } else {
            p.fillPath(cap, alpha(bbsCream(), 0.08));
            p.setPen(QPen(alpha(bbsAmber(), 0.28), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(cap);
        }
        drawText(p, QString::fromLatin1(key.cap), QRectF(x, y + 3, 22, 10),
                 styled(bold(7), selected ? BBS::selectedInk() : alpha(bbsAmber(), 0.7), 0.4,
                        Qt::AlignHCenter));
        drawText(p, label, QRectF(x + 28, y + 3, w + 4, 10),
                 styled(bold(7.6), alpha(bbsCream(), selected ? 0.9 : 0.42), 0.5));
        x += w + 28 + 14;
    }

    // R keeps the right-hand 190 points free for the line speed text and the block cursor. With x
    // = 300, W = 900 and an online label 50 wide, s is 322, t is 388 and the status gets a = 322.
    const qreal s = x + 22, ty = H - 27, R = W - 190;
    const QString online = QStringLiteral("● ONLINE");
    const qreal o = textWidth(online, bold(7.8), 0.5);
    const auto [points, comments] = totals(items());
    const QString head = QStringLiteral("SYSOP: guest  ·  ") + stories +
                         QStringLiteral(" STORIES  ·  ") + grouped(points) + QStringLiteral(" PTS");
    const QString full = head + QStringLiteral("  ·  ") + grouped(comments) + QStringLiteral(" C");
    if (R > s + o + 14 + 80) {
        drawText(p, online, QRectF(s, ty, o + 4, 11),
                 styled(bold(7.8), alpha(bbsGreen(), 0.9), 0.5));
        const qreal t = s + o + 16, a = R - t;
        if (a > 60) {
            // The comments total is the first thing to go when room is short; if the shorter text
            // is still too wide, its tail is cut.
            const QString status = a < textWidth(full, regular(7.8), 0.3) ? head : full;
            drawText(
                p, status, QRectF(t, ty, a, 11),
                styled(regular(7.8), alpha(bbsAmber(), 0.62), 0.3, Qt::AlignLeft, LineBreak::tail));
        }
    }
    if (W >= 620) {
        const QFont font = regular(7.8);
        const std::array<std::pair<QString, QColor>, 3> pieces{
            {{QStringLiteral("300 BAUD"), alpha(bbsAmber(), 0.6)},
             {QStringLiteral("  ·  "), alpha(bbsDim(), 0.5)},
             {QStringLiteral("8N1"), alpha(bbsAmber(), 0.6)}}};
        // The pieces differ in colour, so each is drawn on its own. Their widths are summed first
        // to make the row end at W − 18; measuring and drawing must use the same font and spacing,
        // or the pieces drift apart.
        qreal total = 0;
        for (const auto& piece : pieces)
            total += textWidth(piece.first, font, 0.3);
        qreal px = W - 18 - total;
        for (const auto& [text, color] : pieces) {
            const qreal w = textWidth(text, font, 0.3);
            drawText(p, text, QRectF(px, H - 27, w + 2, 11), styled(font, color, 0.3));
            px += w;
        }
    }
    p.fillRect(QRectF(W - 12, H - 27, 6, 11), alpha(orange(), 0.85));
    p.fillRect(QRectF(0, H - 6, W, 2), alpha(bbsAmber(), 0.1));
    // Painted after the faint full-width bar so that it lies on top. Its length is a fixed share
    // of the width, 340 of 1000, and follows no data.
    p.fillRect(QRectF(0, H - 6, 0.34 * W, 2), alpha(orange(), 0.6));
}
