/*
 * Paints three terminal-style news panels: a lead story, a ten-row board and a comment thread.
 * Each panel keeps what configure() hands it, and draw() lays everything out from box(), top to
 * bottom, so a block's position often follows from the height of the one before it. Button, row,
 * title and byline geometry comes from const helpers, and the mouse handlers read the button and
 * row helpers too, so hit areas match what is painted. One exception is m_threadStartY, which the
 * lead panel's draw() writes and linkAt() reads, so links there depend on the last paint.
 */
#include "widgets/hackernews/BBSPanels.h"

#include "widgets/hackernews/PhosphorPanels.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace HNKit;
using namespace TextKit;

namespace BBS {
// At 62% opacity, whatever lies behind the panel still shows through the fill.
QColor panelBG()
{
    return QColor::fromRgbF(0.051f, 0.039f, 0.027f, 0.62f);
}
QColor border()
{
    return alpha(bbsAmber(), 0.34);
}
// The dark ink for text on an orange fill: the open button and the first board row.
QColor selectedInk()
{
    return QColor::fromRgbF(0.106f, 0.059f, 0.031f, 1.0f);
}
} // namespace BBS

namespace BBSText {

QString listName(HackerNewsTab tab)
{
    switch (tab) {
    case HackerNewsTab::front:
        return QStringLiteral("FRONT PAGE");
    case HackerNewsTab::new_:
        return QStringLiteral("NEW STORIES");
    case HackerNewsTab::ask:
        return QStringLiteral("ASK HN");
    case HackerNewsTab::show:
        return QStringLiteral("SHOW HN");
    case HackerNewsTab::best:
        return QStringLiteral("BEST STORIES");
    }
    // Reached only by a tab value outside the five cases above.
    return {};
}

QString leadTag(HackerNewsTab tab)
{
    return tab == HackerNewsTab::front
               ? QStringLiteral("[ FRONT PAGE ]")
               : QStringLiteral("[ ") + HNTabText::name(tab).toUpper() + QStringLiteral(" ]");
}

} // namespace BBSText

namespace {

// buttonRects() measures this text and draw() paints it, so sharing one constant keeps the button
// wide enough for its label.
const QString openLabel = QStringLiteral("OPEN STORY ↗");

// An unknown count compares unequal to 1 and so takes the plural, as zero does.
QString commentWord(const NewsItem& item)
{
    return item.commentCount == 1 ? QStringLiteral("COMMENT") : QStringLiteral("COMMENTS");
}

// Starts at index 1 because the front comment is painted on its own above the reply. The pointer
// refers into the given vector, so it holds only until that vector changes; null means there is no
// entry of depth 1.
const HackerNewsComment* firstReply(const std::vector<HackerNewsComment>& comments)
{
    for (std::size_t i = 1; i < comments.size(); ++i) {
        if (comments[i].depth == 1)
            return &comments[i];
    }
    return nullptr;
}

} // namespace

// The 8 points above and below leave room for the title plates, which rise 5 points over the top
// edge, and for the corner brackets. The half point at the sides keeps the outline inside the
// widget.
QRectF BBSPanelView::box() const
{
    return QRectF(rect()).adjusted(0.5, 8, -0.5, -8);
}

// Draws the top edge in pieces, leaving 8 points free on both sides of each plate, so that the
// line doesn't run through the title or the tag. The title starts 14 points in, so the first piece
// is 6 points long.
void BBSPanelView::drawFrame(QPainter& p, const QString& t, const QString& g) const
{
    const QRectF b = box();
    p.fillRect(b, BBS::panelBG());
    // The 4 extra points give 2 on each side of the title, which is why its text is drawn from
    // T.left() + 2.
    const qreal tw = textWidth(t, bold(8.4), 0.8) + 4;
    const qreal gw = textWidth(g, regular(7.6), 0.5) + 4;
    const QRectF T(b.left() + 14, b.top() - 5, tw, 11);
    const QRectF G(b.right() - 14 - gw, b.top() - 5, gw, 11);
    const QColor line = BBS::border();
    // In a narrow panel the tag plate gives way to the title.
    const bool showsTag = G.left() >= T.right() + 8;
    p.fillRect(QRectF(b.left(), b.top(), std::max(T.left() - 8 - b.left(), 0.0), 1), line);
    if (showsTag) {
        // With the plates only 8 to 16 points apart, the two gaps use up the space and this width
        // would be negative; the max turns it into an empty piece.
        p.fillRect(QRectF(T.right() + 8, b.top(), std::max(G.left() - 8 - (T.right() + 8), 0.0), 1),
                   line);
        p.fillRect(QRectF(G.right() + 8, b.top(), std::max(b.right() - (G.right() + 8), 0.0), 1),
                   line);
    } else {
        p.fillRect(QRectF(T.right() + 8, b.top(), std::max(b.right() - (T.right() + 8), 0.0), 1),
                   line);
    }
    p.fillRect(QRectF(b.left(), b.top(), 1, b.height()), line);
    p.fillRect(QRectF(b.right() - 1, b.top(), 1, b.height()), line);
    p.fillRect(QRectF(b.left(), b.bottom() - 1, b.width(), 1), line);
    drawText(p, t, QRectF(T.left() + 2, T.top(), T.width(), 11), styled(bold(8.4), orange(), 0.8));
    if (showsTag)
        drawText(p, g, QRectF(G.left(), G.top() + 0.5, G.width(), 10),
                 styled(regular(7.6), alpha(bbsCream(), 0.4), 0.5, Qt::AlignRight));
    drawCornerBrackets(p, b.adjusted(-0.5, -0.5, 0.5, 0.5), 9, orange(), 1.4);
}

BBSLeadPanelView::BBSLeadPanelView(QWidget* parent) : BBSPanelView(parent) {}

void BBSLeadPanelView::configure(const std::optional<NewsItem>& item, HackerNewsTab tab, int rank,
                                 int totalItems)
{
    m_item = item;
    // An item without a loaded thread gives an empty list, so draw() tests only for emptiness and
    // shows a note instead.
    m_comments = item ? item->hnComments.value_or(std::vector<HackerNewsComment>{})
                      : std::vector<HackerNewsComment>{};
    m_tab = tab;
    m_rank = rank;
    m_totalItems = totalItems;
    if (m_item)
        setAccessibleName(QStringLiteral("Lead story. ") + m_item->title + QStringLiteral(". ") +
                          count(m_item->points) + QStringLiteral(" points, ") +
                          count(m_item->commentCount) + QStringLiteral(" comments."));
}

// Splits the row at the panel's foot into two buttons with 8 points between them. It first tries
// the preferred widths, then smaller type, then a shorter comments label. hovered() calls this
// without an item too, so the labels must cope with an empty number.
BBSLeadPanelView::Buttons BBSLeadPanelView::buttonRects() const
{
    const QRectF b = box();
    const qreal x0 = b.left() + pad();
    const qreal a = b.width() - 2 * pad() - 8;
    // The open button takes 52% of the room, kept between 104 and 142, and the comments button the
    // rest but at least 96. With a = 300, 156 is cut to 142 and 158 remain; with a = 180 the
    // minimums add up to 200, so the preferred split fails and the search below takes over.
    const qreal ow = std::min(std::max(0.52 * a, 104.0), 142.0);
    const qreal cw = std::max(a - ow, 96.0);
    const QString number = m_item ? count(m_item->commentCount) : QString();
    const QString labels[] = {m_item ? number + QLatin1Char(' ') + commentWord(*m_item) : number,
                              number + QStringLiteral(" C")};
    const auto made = [&](qreal open, qreal comments, const QString& label, qreal size,
                          qreal kern) {
        return Buttons{QRectF(x0, b.bottom() - 34, open, 20),
                       QRectF(x0 + open + 8, b.bottom() - 34, comments, 20), label, bold(size),
                       kern};
    };
    // The least room beside a text inside its button.
    constexpr qreal inset = 6;
    struct Face {
        qreal size, kern;
    };
    constexpr Face faces[] = {{8.2, 0.7}, {8.2, 0.3}, {7.6, 0.3}, {7, 0.3}};
    const qreal labelNeed = textWidth(labels[0], bold(faces[0].size), faces[0].kern) + 2 * inset;
    if (ow + cw <= a && labelNeed <= cw)
        return made(ow, cw, labels[0], faces[0].size, faces[0].kern);
    // The label is the outer loop, so the full word is tried in every face before it shrinks to
    // "C": smaller type is preferred to a shorter text.
    for (const QString& label : labels) {
        for (const Face& face : faces) {
            const qreal need = textWidth(label, bold(face.size), face.kern) + 2 * inset;
            // The open button gives up width to the comments label, but not below what its own
            // text needs in this face. The comments button then gets a - open, which is at least
            // its need once the test below passes.
            const qreal open =
                std::max(textWidth(openLabel, bold(face.size), face.kern) + 2 * inset,
                         std::min(ow, a - need));
            if (open + need <= a)
                return made(open, a - open, label, face.size, face.kern);
        }
    }
    // No combination fits, so both buttons share the room evenly in the smallest face; the max
    // keeps the widths from going negative in a tiny panel.
    const qreal half = std::max(a / 2, 0.0);
    return made(half, half, labels[1], faces[3].size, faces[3].kern);
}

QUrl BBSLeadPanelView::linkAt(QPointF point) const
{
    if (!m_item)
        return {};
    const Buttons buttons = buttonRects();
    // Everything from the thread's start downwards leads to the comments, apart from the open
    // button, which has to be excluded by name because it sits at the foot of that same area. All
    // points above lead to the story.
    if (buttons.comments.contains(point) ||
        (point.y() >= m_threadStartY && !buttons.open.contains(point)))
        return commentsURL(*m_item);
    return m_item->link;
}

void BBSLeadPanelView::clicked(QPointF point)
{
    if (m_item)
        openLink(linkAt(point));
}

void BBSLeadPanelView::hovered(QPointF point)
{
    const Buttons buttons = buttonRects();
    const int next = buttons.open.contains(point) ? 0 : (buttons.comments.contains(point) ? 1 : -1);
    // Repaints only when the pointer enters or leaves a button, not on every mouse move. The
    // values are 0 for open, 1 for comments and -1 for neither.
    if (next != m_hoveredButton) {
        m_hoveredButton = next;
        update();
    }
}

// Places the list and age tags between the rank on the left and the counts on the right. The rank
// and count fonts measured here must match those in draw(), or the tags could run into either.
BBSLeadPanelView::LeadTags BBSLeadPanelView::leadTags() const
{
    LeadTags out;
    if (!m_item)
        return out;
    const NewsItem& item = *m_item;
    const QRectF b = box();
    const qreal padding = pad(), x0 = b.left() + padding, y0 = b.top() + 14;
    const qreal w = textWidth(QString::asprintf("#%02d", m_rank), bold(narrow() ? 30 : 34), -0.5);
    const qreal tx = x0 + w + 12;
    // The tags give way to the counts where the panel is narrow: a count is never covered.
    out.countsLeft =
        b.right() - padding -
        std::max(textWidth(count(item.points) + QStringLiteral(" PTS"), bold(13.6), 0.3),
                 textWidth(count(item.commentCount) + QLatin1Char(' ') + commentWord(item),
                           bold(9.2), 0.3));
    // Keeps 6 points clear before the wider of the two count lines. With countsLeft at 200 and tx
    // at 90 the room is 104, which then overrides the tags' own limits of 140 and 120.
    const qreal tagRoom = std::max(out.countsLeft - 6 - tx, 0.0);
    const QString age = ageText(item.date, shownAt());
    // "now" needs its own wording, since the general form would read "NOW AGO".
    const QString ageTag = age == QLatin1String("now")
                               ? QStringLiteral("[ JUST NOW ]")
                               : QStringLiteral("[ ") + age.toUpper() + QStringLiteral(" AGO ]");
    for (const auto& tag :
         {placedPieces({BBSText::leadTag(m_tab)}, {},
                       QRectF(tx, y0 + 9, std::min(140.0, tagRoom), 11),
                       styled(bold(8.4), bbsAmber(), 0.7)),
          placedPieces({ageTag}, {}, QRectF(tx, y0 + 23, std::min(120.0, tagRoom), 11),
                       styled(regular(8.2), alpha(bbsCream(), 0.46), 0.5))})
        if (tag)
            out.tags.push_back(*tag);
    return out;
}

// Returns the style together with the box, so that the text is painted with the same font and
// wrapping it was measured with. byline() starts from this box's bottom edge, so the title's
// height moves everything below it.
std::pair<QRectF, TextStyle> BBSLeadPanelView::titleBox() const
{
    const QRectF b = box();
    const qreal padding = pad(), x0 = b.left() + padding, cw = b.width() - 2 * padding;
    const qreal s = narrow() ? 16.5 : (width() < 470 ? 18.5 : 19.5);
    // Caps the title at three lines in a narrow panel and two otherwise. At size 16.5 a line
    // counts as 21 + 2 = 23 points, giving 69; at 19.5 it counts as 25 + 2 = 27, giving 54.
    const qreal limit = (std::ceil(s * 1.25) + 2) * (narrow() ? 3 : 2);
    const TextStyle style =
        styled(bold(s), bbsCream(), -0.25, Qt::AlignLeft, LineBreak::wordWrap, 2.5);
    const QString title = m_item ? m_item->title : QString();
    const qreal height = std::min(std::ceil(textHeight(title, cw, style)) + 6, limit);
    return {QRectF(x0, b.top() + 66, cw, height), style};
}

// Puts author, separator and host on one line at the largest size that fits, or else on two lines.
// bottom tells draw() where to go on: 12 points below the start for one line, 24 for two.
BBSLeadPanelView::Byline BBSLeadPanelView::byline() const
{
    Byline out;
    if (!m_item)
        return out;
    const QRectF title = titleBox().first;
    const qreal x0 = title.left(), right = title.right(), y = title.bottom() + 6;
    const QString by = QStringLiteral("by ") + m_item->author.value_or(QStringLiteral("hn"));
    const QString separator = QStringLiteral("  ·  ");
    const QString host = domain(*m_item);
    const auto byStyle = [](qreal size) { return styled(regular(size), alpha(bbsCream(), 0.78)); };
    const auto hostStyle = [](qreal size) {
        return styled(regular(size), alpha(bbsCyan(), 0.86), 0, Qt::AlignLeft, LineBreak::tail);
    };
    constexpr qreal sizes[] = {8.6, 8.2, 7.8, 7.6};
    for (const qreal size : sizes) {
        const QFont meta = regular(size);
        const qreal bw = textWidth(by, meta, 0), d = textWidth(separator, meta, 0);
        if (x0 + bw + d + textWidth(host, meta, 0) > right)
            continue;
        // The boxes of the first two pieces are 4 points wider than their text as slack, but each
        // next piece starts at the measured width, so the slack adds no visible gap. The host
        // takes all the room left up to the right edge.
        out.pieces = {
            {by, QRectF(x0, y, bw + 4, 12), byStyle(size)},
            {separator, QRectF(x0 + bw, y, d + 4, 12), styled(meta, alpha(bbsDim(), 0.7))},
            {host, QRectF(x0 + bw + d, y, right - (x0 + bw + d), 12), hostStyle(size)}};
        out.bottom = y + 12;
        return out;
    }
    // The host on its own line, at the largest size that holds it; a host too long for even
    // the smallest ends in "…".
    out.pieces.push_back(
        {by, QRectF(x0, y, textWidth(by, regular(sizes[0]), 0) + 4, 12), byStyle(sizes[0])});
    // Starts from the smallest size, which stays in force when no candidate in the loop holds the
    // host.
    qreal size = sizes[std::size(sizes) - 1];
    for (const qreal candidate : sizes) {
        if (x0 + textWidth(host, regular(candidate), 0) <= right) {
            size = candidate;
            break;
        }
    }
    const PlacedText shown =
        elidedLine(host, QRectF(x0, y + 12, std::max(right - x0, 0.0), 12), hostStyle(size));
    out.pieces.push_back(shown);
    out.bottom = y + 24;
    return out;
}

void BBSLeadPanelView::draw(QPainter& p)
{
    // Cleared before the early return, so a note from an earlier paint doesn't outlive its story
    // or the arrival of comments.
    m_threadNote.reset();
    if (!m_item)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const NewsItem& item = *m_item;
    const QRectF b = box();
    const qreal padding = pad(), x0 = b.left() + padding, cw = b.width() - 2 * padding;
    const qreal y0 = b.top() + 14;
    const QString pointsText = count(item.points), commentsText = count(item.commentCount);
    drawFrame(p, QStringLiteral("[ 01 // LEAD STORY ]"),
              QStringLiteral("[ ") + pointsText + QStringLiteral(" PTS / ") + commentsText +
                  QStringLiteral(" C ]"));

    const QString rank = QString::asprintf("#%02d", m_rank);
    const QFont rankFont = bold(narrow() ? 30 : 34);
    const qreal w = textWidth(rank, rankFont, -0.5);
    // The shifted cyan copy goes first, so that the orange rank covers it and it shows only as a
    // shadow.
    drawText(p, rank, QRectF(x0 + 2.5, y0 + 2.5, w + 6, 42),
             styled(rankFont, alpha(bbsCyan(), 0.3), -0.5));
    drawText(p, rank, QRectF(x0, y0, w + 6, 42), styled(rankFont, orange(), -0.5));
    for (const PlacedText& tag : leadTags().tags)
        drawText(p, tag.text, tag.box, tag.style);
    drawText(p, pointsText + QStringLiteral(" PTS"),
             QRectF(b.right() - padding - 140, y0 + 5, 140, 18),
             styled(bold(13.6), orange(), 0.3, Qt::AlignRight));
    drawText(p, commentsText + QLatin1Char(' ') + commentWord(item),
             QRectF(b.right() - padding - 140, y0 + 25, 140, 13),
             styled(bold(9.2), bbsCyan(), 0.3, Qt::AlignRight));

    const auto [titleFrame, titleStyle] = titleBox();
    drawText(p, item.title, titleFrame, titleStyle);

    const Byline line = byline();
    for (const PlacedText& piece : line.pieces)
        drawText(p, piece.text, piece.box, piece.style);

    const qreal yS = line.bottom + 8;
    drawText(p, QStringLiteral("SCORE"), QRectF(x0, yS + 2, 52, 10),
             styled(bold(7.4), alpha(bbsAmber(), 0.8), 0.9));
    // Sizes the 24 score segments: 69 is the 23 gaps of 3 points between them. A strip of 300
    // gives floor(231 / 24) = 9, and one of 400 gives 13, cut to 11.
    const qreal sw = std::clamp(
        std::floor((std::max(b.right() - padding - 28 - (x0 + 56), 60.0) - 69) / 24), 4.0, 11.0);
    // At the minimum width of 4 the segments can still need more room than there is, so the loop
    // also stops 2 points short of the "TOP" label. Dividing by 23 makes the last segment reach
    // the end colour: green runs from 0.78 to 0.50 and blue from 0.42 to 0.20.
    for (int i = 0; i < 24 && x0 + 56 + i * (sw + 3) + sw <= b.right() - padding - 30; ++i)
        p.fillRect(QRectF(x0 + 56 + i * (sw + 3), yS + 1, sw, 10),
                   QColor::fromRgbF(1.0f, float(0.78 - 0.28 * i / 23), float(0.42 - 0.22 * i / 23),
                                    0.95f));
    drawText(p, QStringLiteral("TOP"), QRectF(b.right() - padding - 28, yS + 2, 28, 10),
             styled(bold(7.4), alpha(bbsAmber(), 0.65), 0.9, Qt::AlignRight));

    const qreal yR = yS + 19;
    // The dashes are 5 points long with gaps of 4, and the min trims the last one at the right
    // padding.
    for (qreal x = x0; x < b.right() - padding; x += 9)
        p.fillRect(QRectF(x, yR, std::min(b.right() - padding - x, 5.0), 1),
                   alpha(bbsAmber(), 0.22));
    const qreal yC = yR + 8;
    const QString heading =
        QStringLiteral("[ TOP COMMENTS // ") + commentsText + QStringLiteral(" ]");
    drawText(p, heading, QRectF(x0, yC, 220, 11), styled(bold(8), orange(), 0.7));
    // The sort note is left out when fewer than 8 points would separate it from the heading, whose
    // length grows with the comment count.
    if (x0 + textWidth(heading, bold(8), 0.7) + 8 <=
        b.right() - padding - textWidth(QStringLiteral("sorted by top"), regular(7.6), 0.2))
        drawText(p, QStringLiteral("sorted by top"), QRectF(b.right() - padding - 110, yC, 110, 11),
                 styled(regular(7.6), alpha(bbsCream(), 0.36), 0.2, Qt::AlignRight));

    const Buttons buttons = buttonRects();
    const qreal yT2 = yC + 15;
    // Stored for linkAt(), because it depends on the title and byline heights worked out above.
    m_threadStartY = yT2 - 10;
    const qreal lim = buttons.open.top() - 6;
    // The thread ends 6 points above the buttons and needs more than 14 points, enough for an
    // author line and a little text; in a shorter panel this part stays blank.
    if (lim > yT2 + 14) {
        // An empty list has two meanings: a count of zero says there is nothing to show, while any
        // other or unknown count says the thread itself isn't at hand.
        if (m_comments.empty()) {
            m_threadNote = elidedLine(
                item.commentCount == 0
                    ? QStringLiteral("no comments yet — open the story to discuss")
                    : QStringLiteral("thread unavailable — click to open comments on HN"),
                QRectF(x0, yT2, cw, 13), styled(regular(8.6), bbsDim()));
            drawText(p, m_threadNote->text, m_threadNote->box, m_threadNote->style);
        } else {
            const HackerNewsComment& c = m_comments.front();
            const HackerNewsComment* r = firstReply(m_comments);
            const qreal aw = textWidth(c.author, bold(9.2), 0.1);
            drawText(p, c.author, QRectF(x0, yT2, std::min(cw - 40, aw + 4), 12),
                     styled(bold(9.2), bbsCyan(), 0.1));
            // The age mark follows the author's name, but a long name can't push it out: it starts
            // at cw - 40 at the latest, just where the author's box is cut off, and its 36 points
            // then end inside the column.
            drawText(p, QLatin1Char('[') + ageText(c.date, shownAt()) + QLatin1Char(']'),
                     QRectF(x0 + std::min(cw - 46, aw) + 6, yT2 + 1, 36, 11),
                     styled(regular(7.4), alpha(bbsAmber(), 0.55)));
            const qreal yBody = yT2 + 12;
            const qreal avail = std::max(lim - yBody, 0.0);
            const TextStyle body = styled(regular(9), alpha(bbsCream(), 0.84), 0, Qt::AlignLeft,
                                          LineBreak::wordWrap, 1.5);
            const qreal cap = std::min(28.0, std::ceil(textHeight(c.text, cw, body)) + 2);
            // With a reply waiting, the first comment gets 42% of the height, at least 13 points
            // and at most its cap. For avail = 60 and a long text that is 25.2, which leaves 29.8
            // below the gap of 5 and so room for the reply. Without a reply it may grow to the
            // full cap of 28.
            const qreal hC =
                r ? std::max(std::min(avail, std::min(std::max(0.42 * avail, 13.0), cap)), 13.0)
                  : std::max(std::min(avail, cap), 13.0);
            drawText(p, c.text, QRectF(x0, yBody, cw, hC), body);
            const qreal yRe = yBody + hC + 5;
            // A reply needs 24 points, 12 for its author line and 12 for text; with less, it is
            // left out whole instead of showing a name alone.
            if (r && lim - yRe >= 24) {
                const qreal rx = x0 + 18, rw = std::max(cw - 18, 40.0);
                const TextStyle reply = styled(regular(8.7), alpha(bbsCream(), 0.64), 0,
                                               Qt::AlignLeft, LineBreak::wordWrap, 1.5);
                const qreal hR =
                    std::min(lim - (yRe + 12), std::ceil(textHeight(r->text, rw, reply)) + 2);
                p.fillRect(QRectF(x0 + 4, yRe, 1, std::max(12 + hR + 2, 0.0)),
                           alpha(bbsCyan(), 0.28));
                drawText(p, QStringLiteral("|--"), QRectF(x0 + 2, yRe - 1, 24, 12),
                         styled(regular(7.8), alpha(bbsCyan(), 0.55)));
                const qreal ra = textWidth(r->author, bold(8.8), 0.1);
                drawText(p, r->author, QRectF(rx, yRe - 1, std::min(rw - 30, ra + 4), 12),
                         styled(bold(8.8), alpha(bbsCyan(), 0.86), 0.1));
                drawText(p, QLatin1Char('[') + ageText(r->date, shownAt()) + QLatin1Char(']'),
                         QRectF(rx + std::min(rw - 36, ra) + 6, yRe, 36, 11),
                         styled(regular(7.2), alpha(bbsAmber(), 0.55)));
                if (hR > 8)
                    drawText(p, r->text, QRectF(rx, yRe + 12, rw, hR), reply);
            }
        }
    }

    QColor openFill = orange();
    // Lightens the button by mixing in 18% white: a component of 0.5 becomes 0.59, and 1.0 stays
    // 1.0.
    if (m_hoveredButton == 0)
        openFill =
            QColor::fromRgbF(openFill.redF() * 0.82f + 0.18f, openFill.greenF() * 0.82f + 0.18f,
                             openFill.blueF() * 0.82f + 0.18f);
    fillRounded(p, buttons.open, 3, openFill);
    drawText(p, openLabel,
             QRectF(buttons.open.left(), buttons.open.top() + 4, buttons.open.width(), 12),
             styled(buttons.font, BBS::selectedInk(), buttons.kern, Qt::AlignHCenter));
    fillRounded(p, buttons.comments, 3, alpha(bbsCyan(), m_hoveredButton == 1 ? 0.18 : 0.08));
    p.setPen(QPen(alpha(bbsCyan(), m_hoveredButton == 1 ? 0.85 : 0.55), 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half a point so that the 1-point outline lies within the filled shape.
    p.drawRoundedRect(buttons.comments.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    drawText(
        p, buttons.commentsLabel,
        QRectF(buttons.comments.left(), buttons.comments.top() + 4, buttons.comments.width(), 12),
        styled(buttons.font, bbsCyan(), buttons.kern, Qt::AlignHCenter));
}

BBSBoardPanelView::BBSBoardPanelView(QWidget* parent) : BBSPanelView(parent) {}

void BBSBoardPanelView::configure(const std::vector<NewsItem>& items, HackerNewsTab tab)
{
    // Copies the first ten at most, in the order given; nothing here sorts them.
    m_items.assign(items.begin(),
                   items.begin() + std::ptrdiff_t(std::min<std::size_t>(items.size(), 10)));
    m_tab = tab;
    // New stories under a still pointer: the row it is over stays hovered.
    if (m_hoveredRow >= int(m_items.size()))
        m_hoveredRow = -1;
    setAccessibleName(BBSText::listName(tab));
}

// Shares the height left after the 34-point header and a 12-point foot among the rows. A box 266
// high gives ten rows 22 points each, while five rows would get 44 and are held to 26, leaving the
// rest blank. The 26 for an empty list avoids dividing by zero.
qreal BBSBoardPanelView::rowHeight() const
{
    const qreal n = qreal(m_items.size());
    return n > 0 ? std::min((box().height() - 34 - 12) / n, 26.0) : 26;
}

// Only the vertical position counts, so the margins beside a row belong to it as well. The header,
// the space below the last row and an empty list all give -1. Hovering and clicking both go
// through here, so the highlighted row is the one that opens.
int BBSBoardPanelView::rowIndex(QPointF point) const
{
    const qreal top = box().top() + 34;
    if (point.y() < top || m_items.empty())
        return -1;
    const int i = int(std::floor((point.y() - top) / rowHeight()));
    return i >= 0 && i < int(m_items.size()) ? i : -1;
}

// The filled part of a row's 42-point heat track, relative to the highest points among the rows
// shown. With a top of 500, 250 points fill 21; 20 points would fill 1.68 and are raised to 4 so
// the bar stays visible; 3 points fall under the 1% limit and give no bar.
std::optional<QRectF> BBSBoardPanelView::heatFill(std::size_t row) const
{
    if (row >= m_items.size())
        return std::nullopt;
    // Starting at 1 keeps the division valid when no row has any points.
    qint64 heatMax = 1;
    for (const auto& item : m_items) {
        if (item.points)
            heatMax = std::max(heatMax, *item.points);
    }
    const QRectF b = box();
    const qreal rowY = b.top() + 34 + qreal(row) * rowHeight();
    const qreal barY = rowY + (rowHeight() - 5) / 2;
    const qreal f = qreal(m_items[row].points.value_or(0)) / qreal(heatMax);
    if (f >= 1)
        return QRectF(b.right() - 146, barY, 42, 5);
    if (f > 0.01)
        return QRectF(b.right() - 146, barY, std::max(42 * f, 4.0), 5);
    return std::nullopt;
}

void BBSBoardPanelView::hovered(QPointF point)
{
    const int row = rowIndex(point);
    if (row != m_hoveredRow) {
        m_hoveredRow = row;
        update();
    }
}

void BBSBoardPanelView::clicked(QPointF point)
{
    const int row = rowIndex(point);
    if (row >= 0)
        openLink(m_items[std::size_t(row)].link);
}

// The columns sit at fixed distances from the right edge, repeated in the header and the rows, so
// a change to one must be made in both. The title column takes up the change in width.
void BBSBoardPanelView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    drawFrame(p, QStringLiteral("[ ") + BBSText::listName(m_tab) + QStringLiteral(" // TOP 10 ]"),
              m_tab == HackerNewsTab::new_ ? QStringLiteral("[ NEWEST FIRST ]")
                                           : QStringLiteral("[ SORTED BY POINTS ]"));
    const qreal yH = b.top() + 14;
    const TextStyle heading = styled(bold(6.8), alpha(bbsAmber(), 0.5), 0.8);
    drawText(p, QStringLiteral("##"), QRectF(b.left() + 16, yH, 24, 10), heading);
    drawText(p, QStringLiteral("TITLE"), QRectF(b.left() + 44, yH, 60, 10), heading);
    drawText(p, QStringLiteral("SOURCE"), QRectF(b.right() - 246, yH, 80, 10), heading);
    drawText(p, QStringLiteral("HEAT"), QRectF(b.right() - 146, yH, 44, 10), heading);
    TextStyle right = heading;
    right.alignment = Qt::AlignRight;
    drawText(p, QStringLiteral("PTS"), QRectF(b.right() - 98, yH, 48, 10), right);
    drawText(p, QStringLiteral("C"), QRectF(b.right() - 46, yH, 30, 10), right);
    for (qreal x = b.left() + 16; x < b.right() - 16; x += 7)
        p.fillRect(QRectF(x, b.top() + 26, std::min(b.right() - 16 - x, 3.0), 1),
                   alpha(bbsAmber(), 0.18));

    const qreal rowH = rowHeight();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const NewsItem& item = m_items[i];
        const qreal rowY = b.top() + 34 + qreal(i) * rowH;
        // Text and bar are centred in the row separately, so both stay in the middle when the row
        // height shrinks. The bar's offset must equal the one in heatFill(), or the fill would
        // slip off its track.
        const qreal textY = rowY + (rowH - 12) / 2 - 1;
        const qreal barY = rowY + (rowH - 5) / 2;
        const QRectF rowRect(b.left() + 10, rowY - 1, b.width() - 20, rowH - 1);
        // The first row is picked out by position alone, whatever its points. It keeps its orange
        // fill under the pointer, since the hover tint applies only to the other rows.
        const bool lead = i == 0;
        if (lead)
            p.fillRect(rowRect, orange());
        else if (m_hoveredRow == int(i))
            p.fillRect(rowRect, alpha(bbsAmber(), 0.075));
        const QColor ink = BBS::selectedInk();
        drawText(p, QString::asprintf("%02d", int(i) + 1), QRectF(b.left() + 16, textY, 24, 12),
                 styled(bold(9.2), lead ? ink : orange()));
        // Ends the title 6 points before the source column: in a box 500 wide that leaves 204.
        // Longer titles are shortened at the tail.
        const qreal tw = std::max(b.right() - 246 - 6 - (b.left() + 44), 80.0);
        drawText(p, item.title, QRectF(b.left() + 44, textY, tw, 13),
                 styled(bold(9.2), lead ? ink : alpha(bbsCream(), 0.88), -0.1, Qt::AlignLeft,
                        LineBreak::tail));
        drawText(p, domain(item), QRectF(b.right() - 246, textY + 0.5, 92, 12),
                 styled(regular(8), lead ? alpha(ink, 0.72) : alpha(bbsCyan(), 0.74), 0,
                        Qt::AlignLeft, LineBreak::tail));
        p.fillRect(QRectF(b.right() - 146, barY, 42, 5),
                   lead ? alpha(ink, 0.22) : alpha(bbsCream(), 0.1));
        if (const auto fill = heatFill(i))
            p.fillRect(*fill, lead ? ink : alpha(orange(), 0.9));
        drawText(p, count(item.points), QRectF(b.right() - 98, textY, 48, 13),
                 styled(bold(9.2), lead ? ink : orange(), 0, Qt::AlignRight));
        drawText(p, count(item.commentCount), QRectF(b.right() - 46, textY, 30, 13),
                 styled(bold(8.8), lead ? ink : alpha(bbsGreen(), 0.9), 0, Qt::AlignRight));
    }
}

BBSThreadPanelView::BBSThreadPanelView(QWidget* parent) : BBSPanelView(parent) {}

void BBSThreadPanelView::configure(const std::optional<NewsItem>& item,
                                   std::vector<HackerNewsComment> comments)
{
    m_item = item;
    m_comments = std::move(comments);
    if (m_item) {
        setAccessibleName(QStringLiteral("Live thread for ") + m_item->title +
                          QStringLiteral(". ") + QString::number(m_comments.size()) +
                          QStringLiteral(" top comments shown."));
        setToolTip(QStringLiteral("Click to open the full thread on Hacker News"));
    }
}

// Texts of up to 92 characters stay whole. Longer ones keep 91 and gain an ellipsis, so the result
// is at most 92 long; trimming avoids a space before the ellipsis.
QString BBSThreadPanelView::shownText(const QString& text)
{
    if (text.size() < 93)
        return text;
    return text.left(91).trimmed() + QChar(0x2026);
}

// The whole panel is one link, so the point doesn't matter.
void BBSThreadPanelView::clicked(QPointF)
{
    if (m_item)
        openLink(commentsURL(*m_item));
}

// Stacks as many comments as fit between the header line and the footer. The item is optional
// here, so the count, story number and footer path each have a form without it.
void BBSThreadPanelView::draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    const qreal x0 = b.left() + 16, cw = b.width() - 32, y0 = b.top() + 14;
    drawFrame(p, QStringLiteral("[ THREAD // LIVE ]"),
              QStringLiteral("[ ") + count(m_item ? m_item->commentCount : std::nullopt) +
                  QStringLiteral(" C ]"));
    drawText(p,
             QStringLiteral("story ") +
                 (m_item && m_item->hnID ? QLatin1Char('#') + *m_item->hnID : QStringLiteral("—")),
             QRectF(x0, y0, 180, 11), styled(bold(8.2), alpha(bbsCyan(), 0.84), 0.3));
    const QString live = QStringLiteral("● live");
    const qreal lw = textWidth(live, bold(8), 0.3);
    drawText(p, live, QRectF(b.right() - 16 - lw, y0, lw + 2, 11),
             styled(bold(8), bbsGreen(), 0.3));

    qreal y = y0 + 22;
    // Leaves 8 points between the last comment and the dashed rule above the footer.
    const qreal bottom = b.bottom() - 38;
    // Counted afresh in each paint, since the number that fits changes with the panel's size and
    // the texts.
    m_drawn = 0;
    if (!m_comments.empty()) {
        for (std::size_t i = 0; i < std::min<std::size_t>(m_comments.size(), 6); ++i) {
            const HackerNewsComment& c = m_comments[i];
            const qreal bodyY = y + 12;
            // A comment needs 12 points for its author and at least 12 for text. Both height tests
            // come before any of its painting, so the list ends cleanly instead of leaving a name
            // without words.
            if (bottom < bodyY + 12)
                break;
            // Every depth above 0 gets the same 18-point indent, so deeper replies line up with
            // direct ones and the text column stays readable.
            const qreal indent = c.depth > 0 ? 18 : 0;
            const qreal x = x0 + indent, bw = cw - indent;
            const QString text = shownText(c.text);
            const TextStyle body =
                styled(regular(8.8), alpha(bbsCream(), c.depth > 0 ? 0.68 : 0.82), 0, Qt::AlignLeft,
                       LineBreak::wordWrap, 1.4);
            // The last comment may be cut to the height that remains. Measuring at a width of at
            // least 10 avoids wrapping text into a column of no width.
            const qreal h =
                std::min(bottom - bodyY, std::ceil(textHeight(text, std::max(bw, 10.0), body)) + 2);
            if (h < 12)
                break;
            qreal authorAlpha = 0.96;
            if (c.depth > 0) {
                p.fillRect(QRectF(x0 + 4, y, 1, h + 12 + 1), alpha(bbsCyan(), 0.25));
                drawText(p, QStringLiteral("|--"), QRectF(x0 + 1, y - 1, 22, 12),
                         styled(regular(7.6), alpha(bbsCyan(), 0.5)));
                authorAlpha = 0.76;
            }
            const qreal aw = textWidth(c.author, bold(9), 0.1);
            drawText(p, c.author, QRectF(x, y, std::min(bw - 34, aw + 4), 12),
                     styled(bold(9), alpha(bbsCyan(), authorAlpha), 0.1));
            drawText(p, QLatin1Char('[') + ageText(c.date, shownAt()) + QLatin1Char(']'),
                     QRectF(x + std::min(bw - 40, aw) + 6, y + 1, 36, 11),
                     styled(regular(7.2), alpha(bbsAmber(), 0.55)));
            drawText(p, text, QRectF(x, bodyY, bw, h), body);
            ++m_drawn;
            // Moves past the body, the 12-point author line and a gap of 5: a body of 26 points
            // puts the next comment 43 lower.
            y += h + 12 + 5;
        }
    } else {
        drawText(p,
                 m_item && m_item->commentCount == 0
                     ? QStringLiteral("No comments yet.")
                     : QStringLiteral("Thread preview unavailable."),
                 QRectF(x0, y, cw, 12), styled(regular(8.6), bbsDim()));
    }
    const qreal yF = b.bottom() - 30;
    for (qreal x = x0; x < b.right() - 16; x += 8)
        p.fillRect(QRectF(x, yF, std::min(b.right() - 16 - x, 4.0), 1), alpha(bbsAmber(), 0.2));
    const qreal yP = b.bottom() - 24;
    drawText(p, QStringLiteral(">"), QRectF(x0, yP, 10, 12), styled(bold(8.2), orange()));
    // The path is added only when the item has an id; otherwise the host stands alone. The width
    // stops 10 points short of the block at the right edge, and a longer path is shortened at the
    // tail.
    drawText(p,
             siteHost() +
                 (m_item && m_item->hnID ? QStringLiteral("/item?id=") + *m_item->hnID : QString()),
             QRectF(x0 + 12, yP, std::max(cw - 28, 0.0), 12),
             styled(regular(7.8), alpha(bbsCyan(), 0.78), 0, Qt::AlignLeft, LineBreak::tail));
    p.fillRect(QRectF(b.right() - 22, yP, 6, 11), alpha(orange(), 0.82));
}
