/*
 * Draws the story panels of the phosphor look (the lead story, a stream row and the ask strip) and
 * supplies the tab texts. For each panel configure() stores the story and sets its accessible name
 * without asking for a repaint; draw() then works out every position from the widget's current
 * size and the stored values, and a click opens a link. The lead panel's draw() also records where
 * its thread area begins, which linkAt() reads later, so the click zones follow the last painting.
 */
#include "widgets/hackernews/PhosphorPanels.h"

#include "look/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace HNKit;
using namespace TextKit;

namespace HNTabText {

// The short names serve both the bracketed labels and the spoken summary. The switch has no
// default, so compilers that check enum switches can point out a tab added later; the empty return
// covers only values outside the enum.
QString name(HackerNewsTab tab)
{
    switch (tab) {
    case HackerNewsTab::front:
        return QStringLiteral("Front");
    case HackerNewsTab::new_:
        return QStringLiteral("New");
    case HackerNewsTab::ask:
        return QStringLiteral("Ask HN");
    case HackerNewsTab::show:
        return QStringLiteral("Show HN");
    case HackerNewsTab::best:
        return QStringLiteral("Best");
    }
    return {};
}

// The list's name as the lead panel shows it in front of the rank, such as "front_page  ·  rank 1
// of 20".
QString path(HackerNewsTab tab)
{
    switch (tab) {
    case HackerNewsTab::front:
        return QStringLiteral("front_page");
    case HackerNewsTab::new_:
        return QStringLiteral("new");
    case HackerNewsTab::ask:
        return QStringLiteral("ask");
    case HackerNewsTab::show:
        return QStringLiteral("show");
    case HackerNewsTab::best:
        return QStringLiteral("best");
    }
    return {};
}

} // namespace HNTabText

namespace {

// `format` must hold exactly one int conversion. With "%02d", 3 gives "03" and 100 gives "100", so
// the width is a minimum and not a limit.
QString rankText(const char* format, int rank)
{
    return QString::asprintf(format, rank);
}

// Only a count of exactly 1 takes the singular; zero reads "comments".
QString commentWord(const NewsItem& item, bool upper)
{
    const bool one = item.commentCount == 1;
    const QString word = one ? QStringLiteral("comment") : QStringLiteral("comments");
    return upper ? word.toUpper() : word;
}

// Pieces drawn one after another from x, each in its own colour; returns where they end.
qreal drawRun(QPainter& p, qreal x, qreal y, qreal h, const QFont& font, qreal kern,
              const std::vector<std::pair<QString, QColor>>& pieces)
{
    for (const auto& [text, color] : pieces) {
        // The box gets 2 of slack beyond the measured width, but x advances by the bare width, so
        // the pieces still join without a gap.
        const qreal w = textWidth(text, font, kern);
        drawText(p, text, QRectF(x, y, w + 2, h), styled(font, color, kern));
        x += w;
    }
    return x;
}

// Has to be given the same font, kern and pieces as drawRun(): callers subtract this width from a
// right edge to find where the run starts.
qreal runWidth(const QFont& font, qreal kern, const std::vector<std::pair<QString, QColor>>& pieces)
{
    qreal w = 0;
    for (const auto& piece : pieces)
        w += textWidth(piece.first, font, kern);
    return w;
}

} // namespace

PhosphorHeroView::PhosphorHeroView(QWidget* parent) : HNPanelView(parent) {}

void PhosphorHeroView::configure(const std::optional<NewsItem>& item,
                                 std::vector<HackerNewsComment> comments, HackerNewsTab tab,
                                 int rank, int totalItems)
{
    m_item = item;
    m_comments = std::move(comments);
    m_tab = tab;
    m_rank = rank;
    m_totalItems = totalItems;
    if (m_item) {
        setAccessibleName(m_item->title + QStringLiteral(". ") + count(m_item->points) +
                          QStringLiteral(" points, ") + count(m_item->commentCount) +
                          QStringLiteral(" comments. ") + domain(*m_item) + QLatin1Char('.'));
        setToolTip(QStringLiteral(
            "Click to open the story · click the comment tail to open the HN thread"));
    }
}

// The dashed rule of the last complete draw() divides the panel: on or below it a click goes to
// the discussion, above it to the story. The rule moves with the height of the title, so the
// border is not a fixed number.
QUrl PhosphorHeroView::linkAt(QPointF point) const
{
    if (!m_item)
        return {};
    return point.y() >= m_threadZoneY ? commentsURL(*m_item) : m_item->link;
}

void PhosphorHeroView::clicked(QPointF point)
{
    if (m_item)
        openLink(linkAt(point));
}

// Places the two tag lines between the rank and the counts. The fonts and kerns measured here
// repeat those draw() uses for the rank, the points and the comments; changing one place without
// the other lets the tags run into the figures. The comments are measured with the plural, which
// is at least as wide as the singular that may be drawn.
PhosphorHeroView::LeadTags PhosphorHeroView::leadTags() const
{
    LeadTags out;
    if (!m_item)
        return out;
    const NewsItem& item = *m_item;
    const qreal W = width(), m = margin(W);
    const bool wide = W >= 560;
    const qreal x2 =
        m + textWidth(rankText("#%02d", m_rank), bold(wide ? 36 : 30), -0.5) + (wide ? 14 : 10);
    // The tags give way to the counts where the hero is narrow: a count is never covered.
    out.countsLeft = W - m -
                     std::max(textWidth(count(item.points) + QStringLiteral(" PTS"),
                                        bold(wide ? 15.5 : 13), 0.4),
                              textWidth(count(item.commentCount) + QStringLiteral(" COMMENTS"),
                                        bold(wide ? 9.4 : 8.2), 0.4));
    // Leaves 6 before the counts. With countsLeft at 300 and x2 at 120, the room is 174, which is
    // below both caps of 180 and 220, so both lines get 174.
    const qreal tagRoom = std::max(out.countsLeft - 6 - x2, 0.0);
    const QString tag =
        m_tab == HackerNewsTab::front
            ? QStringLiteral("[ LEAD STORY ]")
            : QStringLiteral("[ ") + HNTabText::name(m_tab).toUpper() + QStringLiteral(" ]");
    const QStringList path{HNTabText::path(m_tab),
                           QStringLiteral("rank ") + QString::number(m_rank) +
                               QStringLiteral(" of ") + QString::number(m_totalItems)};
    // A line that yields no placed text is left out, so the result can hold fewer than two tags.
    for (const auto& placed :
         {placedPieces({tag}, {}, QRectF(x2, 42, std::min(180.0, tagRoom), 12),
                       styled(bold(8.6), orange(), 0.8)),
          placedPieces(path, QStringLiteral("  ·  "), QRectF(x2, 59, std::min(220.0, tagRoom), 12),
                       styled(regular(8.2), phosphorDim(), 0.3))})
        if (placed)
            out.tags.push_back(*placed);
    return out;
}

void PhosphorHeroView::draw(QPainter& p)
{
    // Cleared before the early returns, so a note from an earlier painting does not outlive the
    // state that called for it.
    m_threadNote.reset();
    const qreal W = width(), H = height();
    if (W <= 20 || H <= 40)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = margin(W);
    const bool wide = W >= 560;
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, W, H), 10, 10);
    p.fillPath(card, alpha(Qt::black, 0.34));
    // The clip rounds the header strip's upper corners to the card's shape, and is lifted again
    // before the text and the outline.
    p.save();
    p.setClipPath(card);
    p.fillRect(QRectF(0, 0, W, 26), alpha(phosphorGreen(), 0.055));
    p.fillRect(QRectF(0, 26, W, 1), alpha(phosphorGreen(), 0.12));
    p.restore();
    const QRectF outline = QRectF(0, 0, W, H).adjusted(0.5, 0.5, -0.5, -0.5);
    // Without a story only the empty frame is drawn, and the click border keeps its earlier value;
    // linkAt() returns before reading it in that case.
    if (!m_item) {
        strokeRounded(p, outline, 10, alpha(phosphorGreen(), 0.24));
        return;
    }
    const NewsItem& item = *m_item;
    const QString pointsText = count(item.points);
    const QString commentsText = count(item.commentCount);

    drawText(p, QStringLiteral("story_01.log"), QRectF(14, 7, 120, 12),
             styled(bold(8.4), alpha(phosphorBright(), 0.9), 0.4));
    const QFont headerFont = regular(8.2);
    // From 480 up the header has room for site, comments and points; below that only the points
    // remain.
    if (W >= 480) {
        QString site = domain(item);
        // A site of up to 28 characters is kept whole; a longer one becomes at most 27 plus the
        // ellipsis, so it never exceeds 28.
        if (site.size() > 28)
            site = site.left(27).trimmed() + QChar(0x2026);
        const std::vector<std::pair<QString, QColor>> pieces{
            {site, phosphorDim()},
            {QStringLiteral("  ·  "), phosphorFaint()},
            {commentsText + QLatin1Char(' ') + commentWord(item, false), phosphorGreen()},
            {QStringLiteral("  ·  "), phosphorFaint()},
            {pointsText + QStringLiteral(" pts"), orange()}};
        drawRun(p, W - 14 - runWidth(headerFont, 0.2, pieces), 7, 14, headerFont, 0.2, pieces);
    } else {
        const QString pts = pointsText + QStringLiteral(" pts");
        const qreal w = textWidth(pts, headerFont, 0.2);
        drawText(p, pts, QRectF(W - 14 - w, 7, w + 2, 14), styled(headerFont, orange(), 0.2));
    }

    const QString rank = rankText("#%02d", m_rank);
    const QFont rankFont = bold(wide ? 36 : 30);
    const qreal rw = textWidth(rank, rankFont, -0.5);
    drawText(p, rank, QRectF(m, 34, rw + 8, 46), styled(rankFont, orange(), -0.5));

    const qreal cw = wide ? 152 : 112;
    const qreal xc = W - m - cw;
    for (const PlacedText& tag : leadTags().tags)
        drawText(p, tag.text, tag.box, tag.style);

    drawText(p, pointsText + QStringLiteral(" PTS"), QRectF(xc, 38, cw, 18),
             styled(bold(wide ? 15.5 : 13), orange(), 0.4, Qt::AlignRight));
    drawText(p, commentsText + QLatin1Char(' ') + commentWord(item, true),
             QRectF(xc, wide ? 61 : 57, cw, 13),
             styled(bold(wide ? 9.4 : 8.2), phosphorGreen(), 0.4, Qt::AlignRight));

    // The size and line count set the title's height limit: from 600 up, 20.5 gives (26 + 2) * 2 =
    // 56; from 420, 16.5 gives (21 + 2) * 3 = 69; below that, 15 gives (19 + 2) * 3 = 63.
    const qreal s = W >= 600 ? 20.5 : (W >= 420 ? 16.5 : 15);
    const qreal tw = std::max(W - 2 * m, 40.0);
    const int lines = W >= 600 ? 2 : 3;
    const qreal limit = (std::ceil(1.25 * s) + 2) * lines;
    const TextStyle titleStyle =
        styled(bold(s), phosphorCream(), -0.2, Qt::AlignLeft, LineBreak::wordWrap, 2);
    // The measured height gets 6 of slack but stops at the limit, so a long title cannot push the
    // lines below it out of the card.
    const qreal th = std::min(std::ceil(textHeight(item.title, tw, titleStyle)) + 6, limit);
    drawText(p, item.title, QRectF(m, 88, tw, th), titleStyle);

    qreal ym = 88 + th + 8;
    // On wide panels the line under the title starts at 150 or lower: a title 32 high would put it
    // at 128 and is raised to 150, while a full 56 gives 152. Short and long titles thus leave the
    // lower half almost in place.
    if (W >= 600)
        ym = std::max(ym, 150.0);
    const QFont metaFont = regular(9);
    const QString by = QStringLiteral("by ") + item.author.value_or(QStringLiteral("hn"));
    const QString age = QStringLiteral("  ·  ") + ageLabel(item, shownAt()) + QStringLiteral("  ·  ");
    // Author and age take their measured widths in turn, and the domain gets what is left,
    // shortened at its tail or given no width at all.
    const qreal b = textWidth(by, metaFont, 0), d = textWidth(age, metaFont, 0);
    drawText(p, by, QRectF(m, ym, b + 4, 13), styled(metaFont, alpha(phosphorBright(), 0.82)));
    drawText(p, age, QRectF(m + b, ym, d + 4, 13), styled(metaFont, phosphorDim()));
    drawText(p, domain(item), QRectF(m + b + d, ym, std::max(W - m - (m + b + d), 0.0), 13),
             styled(metaFont, alpha(orange(), 0.9), 0, Qt::AlignLeft, LineBreak::tail));

    const qreal ys = ym + 20;
    drawText(p, QStringLiteral("SIGNAL"), QRectF(m, ys, 52, 11),
             styled(bold(7.6), phosphorDim(), 1));
    // Room for the bars between the "SIGNAL" and "MAX" captions. The bars carry no figure of the
    // story: their number and width come from the panel's width, their colours from their
    // position.
    const qreal x0 = wide ? 78 : 66;
    qreal a = W - m - 28 - x0;
    int n = 18;
    if (a < 50)
        a = 50;
    else
        n = a < 190 ? 18 : 24;
    // Bars share the room after n - 1 gaps of 3, rounded down. A room of 300 takes 24 bars: (300 -
    // 69) / 24 gives 9, and 285 is used. A room of 50 takes 18, where the gaps alone need 51, so
    // the floor of 2 applies.
    const qreal bw = std::max(std::floor((a - 3 * (n - 1)) / n), 2.0);
    for (int k = 0; k < n; ++k) {
        // Runs from 0 at the first bar to exactly 1 at the last, shading from green to orange; n
        // is at least 18, so the division is defined.
        const qreal t = qreal(k) / (n - 1);
        fillRounded(p, QRectF(x0 + k * (bw + 3), ys, bw, 10), std::min(bw / 2, 1.5),
                    QColor::fromRgbF(float(0.42 + 0.58 * t), float(0.92 - 0.34 * t),
                                     float(0.52 - 0.3 * t), 0.92f));
    }
    drawText(p, QStringLiteral("MAX"), QRectF(W - m - 30, ys, 30, 11),
             styled(bold(7.6), alpha(phosphorDim(), 0.85), 1, Qt::AlignRight));

    const qreal yd = ys + 21;
    // Dashes of 4 every 8, the last one cut short so that it does not pass the right margin.
    for (qreal x = m; x < W - m; x += 8)
        p.fillRect(QRectF(x, yd, std::min(W - m - x, 4.0), 1), alpha(phosphorGreen(), 0.18));
    // Stored for linkAt(): everything from this rule down opens the thread.
    m_threadZoneY = yd;

    const qreal yh = yd + 8;
    drawText(p, QStringLiteral("> tail -f comments"), QRectF(m, yh, 170, 12),
             styled(bold(8.6), orange(), 0.3));
    drawText(p, commentsText + QStringLiteral(" total"), QRectF(W - m - 90, yh, 90, 12),
             styled(regular(8), phosphorDim(), 0.2, Qt::AlignRight));

    const qreal bottom = H - 14;
    qreal top = yh + 17;
    if (bottom > top) {
        // No comments can mean two things, and the story's own count tells them apart: zero means
        // that nobody has written yet, any other value that the comments did not arrive.
        if (m_comments.empty()) {
            const QString message =
                item.commentCount == 0
                    ? QStringLiteral("> no comments yet")
                    : QStringLiteral("> thread loading failed — click to open on HN");
            m_threadNote = elidedLine(message, QRectF(m, top, W - 2 * m, 13),
                                      styled(regular(8.8), phosphorDim()));
            drawText(p, m_threadNote->text, m_threadNote->box, m_threadNote->style);
        } else {
            // The first comment is shown with at most one reply, the first later entry of depth 1.
            // When there is none, r stays null and the comment may use the room a reply would have
            // taken.
            const HackerNewsComment& c = m_comments.front();
            const HackerNewsComment* r = nullptr;
            for (std::size_t i = 1; i < m_comments.size() && !r; ++i) {
                if (m_comments[i].depth == 1)
                    r = &m_comments[i];
            }
            drawText(p, c.author, QRectF(m, top, 180, 13), styled(bold(9.3), phosphorBright()));
            top += 13;
            const TextStyle body = styled(regular(9.3), alpha(phosphorCream(), 0.86), 0,
                                          Qt::AlignLeft, LineBreak::wordWrap, 1.6);
            // The comment's height is capped at 30, or less for a short text, and never falls
            // below 13. With 60 left, a comment that has a reply gets (60 - 6) * 0.45 = 24.3, one
            // without gets 30.
            const qreal cap = std::min(30.0, std::ceil(textHeight(c.text, W - 2 * m, body)) + 2);
            const qreal hc =
                r ? std::max(std::min(bottom - top,
                                      std::min(std::max((bottom - top - 6) * 0.45, 13.0), cap)),
                             13.0)
                  : std::max(std::min(bottom - top, cap), 13.0);
            drawText(p, c.text, QRectF(m, top, W - 2 * m, hc), body);
            if (r) {
                top += hc + 5;
                // A reply needs 24: 12 for its author line and the rest for text. In the case of
                // 60 above, 30.7 remains and it is drawn; with 45 left the comment takes 17.55,
                // 22.45 remains and the reply is skipped.
                if (bottom >= top + 24) {
                    p.fillRect(QRectF(m + 5, top - 1, 1, bottom - top + 1),
                               alpha(phosphorGreen(), 0.26));
                    drawText(p, QStringLiteral("└─"), QRectF(m + 5, top, 20, 12),
                             styled(regular(8.6), phosphorDim()));
                    drawText(p, r->author, QRectF(m + 26, top - 1, 120, 12),
                             styled(bold(9), alpha(phosphorGreen(), 0.9)));
                    top += 12;
                    const qreal rw2 = std::max(W - 2 * m - 26, 40.0);
                    const TextStyle replyStyle = styled(regular(9), alpha(phosphorCream(), 0.64), 0,
                                                        Qt::AlignLeft, LineBreak::wordWrap, 1.5);
                    const qreal hr = std::min(std::max(bottom - top, 0.0),
                                              std::ceil(textHeight(r->text, rw2, replyStyle)) + 2);
                    // A strip of 8 or less would show only slices of letters, so the author line
                    // then stands alone.
                    if (hr > 8)
                        drawText(p, r->text, QRectF(m + 26, top, rw2, hr), replyStyle);
                }
            }
        }
    }
    // Drawn last, so that the edge lies over the content and shows the hover state unbroken.
    strokeRounded(p, outline, 10, alpha(phosphorGreen(), hovering() ? 0.42 : 0.24));
}

PhosphorStreamRowView::PhosphorStreamRowView(QWidget* parent) : HNPanelView(parent) {}

void PhosphorStreamRowView::configure(const std::optional<NewsItem>& item, int rank,
                                      qreal maxPoints, bool showsDivider)
{
    m_item = item;
    m_rank = rank;
    // Kept at 1 or more because barFill() divides by it, and a list whose stories all have no
    // points would pass zero.
    m_maxPoints = std::max(maxPoints, 1.0);
    m_showsDivider = showsDivider;
    if (m_item) {
        setAccessibleName(m_item->title + QStringLiteral(". ") + count(m_item->points) +
                          QStringLiteral(" points, ") + count(m_item->commentCount) +
                          QStringLiteral(" comments. ") + domain(*m_item) + QLatin1Char('.'));
        setToolTip(m_item->title);
    }
}

// The filled part of the points bar, relative to maxPoints: 50 of 200 fills 19.5 of the 78 units.
// A ratio up to 0.01, which includes missing points, draws nothing; above that the bar is at least
// 3 long, so 0.02 gives 3 and not 1.56. The left edge and height must match the track in draw().
std::optional<QRectF> PhosphorStreamRowView::barFill(qreal W) const
{
    if (!m_item)
        return std::nullopt;
    const qreal ratio = std::min(qreal(m_item->points.value_or(0)) / m_maxPoints, 1.0);
    if (ratio <= 0.01)
        return std::nullopt;
    return QRectF(W - 204, 34, std::max(78 * ratio, 3.0), 3);
}

void PhosphorStreamRowView::clicked(QPointF)
{
    if (m_item)
        openLink(m_item->link);
}

void PhosphorStreamRowView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    // The hover tint goes first so that it lies under the text, and it appears even on a row
    // without a story.
    if (hovering()) {
        fillRounded(p, QRectF(0, 1, W, H - 2), 6, alpha(phosphorGreen(), 0.065));
        strokeRounded(p, QRectF(0.5, 1.5, W - 1, H - 3), 6, alpha(phosphorGreen(), 0.3));
        fillRounded(p, QRectF(0, 6, 3, 30), 1.5, phosphorGreen());
    }
    if (!m_item)
        return;
    const NewsItem& item = *m_item;
    drawText(p, rankText("%02d", m_rank), QRectF(8, 6, 28, 15),
             styled(bold(10.4), alpha(phosphorGreen(), 0.95)));
    // The title runs from 42 to W - 232, which leaves 10 before the points column at W - 222.
    // Below a width of 314 the floor of 40 takes over.
    const qreal tw = std::max(W - 274, 40.0);
    drawText(p, item.title, QRectF(42, 4, tw, 16),
             styled(bold(11), alpha(phosphorCream(), 0.93), -0.1, Qt::AlignLeft, LineBreak::tail));
    const QString site = domain(item);
    // The site takes its own width, but no more than 55% of the title's or 60, whichever is
    // larger.
    const qreal dw = std::min(std::max(0.55 * tw, 60.0), textWidth(site, regular(8.2), 0.1));
    drawText(
        p, site, QRectF(42, 23, dw, 12),
        styled(regular(8.2), alpha(phosphorBright(), 0.78), 0.1, Qt::AlignLeft, LineBreak::tail));
    // Author and age start 4 after the site and end where the title ends. They are drawn only if
    // that leaves more than 20; otherwise hardly more than the ellipsis would show.
    if (W - 252 > dw + 46) {
        drawText(
            p,
            QStringLiteral("· ") + item.author.value_or(QStringLiteral("hn")) +
                QStringLiteral(" · ") + ageLabel(item, shownAt()),
            QRectF(dw + 46, 23, W - 232 - (dw + 46), 12),
            styled(regular(8.2), alpha(phosphorDim(), 0.9), 0.1, Qt::AlignLeft, LineBreak::tail));
    }
    // The figure, its caption and the bar track share the right edge W - 126; the comment figure
    // and its caption share W - 62. Move the parts of a column together.
    drawText(p, count(item.points), QRectF(W - 222, 4, 96, 16),
             styled(bold(12.4), orange(), 0, Qt::AlignRight));
    drawText(p, QStringLiteral("POINTS"), QRectF(W - 222, 21, 96, 10),
             styled(bold(6.8), alpha(phosphorDim(), 0.9), 0.9, Qt::AlignRight));
    fillRounded(p, QRectF(W - 204, 34, 78, 3), 1.5, alpha(phosphorGreen(), 0.1));
    if (const auto fill = barFill(W))
        fillRounded(p, *fill, 1.5, alpha(orange(), 0.86));
    drawText(p, count(item.commentCount), QRectF(W - 130, 5, 68, 14),
             styled(bold(11.4), phosphorGreen(), 0, Qt::AlignRight));
    drawText(p, QStringLiteral("COMMENTS"), QRectF(W - 138, 22, 76, 10),
             styled(bold(6.6), alpha(phosphorDim(), 0.9), 0.8, Qt::AlignRight));
    const qreal side = Symbols::side(8.5);
    // The box is built around its centre, at W - 12 and 16, so another symbol size keeps the arrow
    // in place.
    Symbols::paint(p, QRectF(W - 12 - side / 2, 16 - side / 2, side, side),
                   QStringLiteral("arrow.up.right"), 8.5, QFont::DemiBold,
                   alpha(phosphorDim(), 0.7));
    if (m_showsDivider)
        p.fillRect(QRectF(42, H - 6, W - 42, 1), alpha(phosphorGreen(), 0.075));
}

PhosphorAskStripView::PhosphorAskStripView(QWidget* parent) : HNPanelView(parent) {}

void PhosphorAskStripView::configure(const std::optional<NewsItem>& item,
                                     const QString& fallbackText)
{
    m_item = item;
    m_fallbackText = fallbackText;
    if (m_item)
        setAccessibleName(m_item->title + QStringLiteral(". ") + count(m_item->points) +
                          QStringLiteral(" points, ") + count(m_item->commentCount) +
                          QStringLiteral(" comments."));
}

void PhosphorAskStripView::clicked(QPointF)
{
    // Unlike the other panels, the strip still answers a click without a story, by opening the
    // site's home page.
    openLink(m_item ? m_item->link : siteHome());
}

void PhosphorAskStripView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    fillRounded(p, QRectF(rect()), 6, alpha(phosphorGreen(), hovering() ? 0.075 : 0.045));
    strokeRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6,
                  alpha(phosphorGreen(), hovering() ? 0.3 : 0.14));
    drawText(p, QStringLiteral(">"), QRectF(12, 7, 12, 13), styled(bold(9.2), orange()));
    // Without a story the fallback text takes the whole line after the prompt, and no label or
    // counts are drawn.
    if (!m_item) {
        drawText(p, m_fallbackText, QRectF(26, 7, W - 36, 13),
                 styled(regular(8.8), phosphorDim(), 0, Qt::AlignLeft, LineBreak::tail));
        return;
    }
    const NewsItem& item = *m_item;
    drawText(p, QStringLiteral("ask_hn:"), QRectF(26, 7, 64, 13),
             styled(bold(8.8), phosphorBright()));
    const QFont countFont = bold(8.4);
    const std::vector<std::pair<QString, QColor>> pieces{
        {count(item.points) + QStringLiteral(" pts"), orange()},
        {QStringLiteral("  ·  "), phosphorFaint()},
        {count(item.commentCount) + QStringLiteral(" c"), phosphorGreen()}};
    const qreal sw = textWidth(count(item.points) + QStringLiteral(" pts  ·  ") +
                                   count(item.commentCount) + QStringLiteral(" c"),
                               countFont, 0.1);
    // Left edge of the counts. The title's width is this value less 90, so it ends 10 before them.
    // Where the counts would start at 120 or less, the title has 30 or less, and the counts are
    // left out.
    const qreal xs = W - 10 - sw;
    drawText(p, QStringLiteral("“") + item.title + QStringLiteral("”"),
             QRectF(80, 7, std::max(W - 10 - sw - 90, 20.0), 13),
             styled(regular(8.8), alpha(phosphorCream(), 0.82), 0, Qt::AlignLeft, LineBreak::tail));
    if (xs > 120)
        drawRun(p, W - 10 - runWidth(countFont, 0.1, pieces), 7, 14, countFont, 0.1, pieces);
}
