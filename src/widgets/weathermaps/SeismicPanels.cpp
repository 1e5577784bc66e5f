/*
 * Paints the earthquake widget's summary strip, its row of event cards and the hover card, and
 * limits the redrawing of the strip and the row to what changed. Both describe themselves as named
 * pieces, a rectangle plus a string that stands for the look. New data is stored first, then the
 * due pieces are compared with the record of what the screen shows, and the differing area is
 * passed to update(). Each of their paint events first brings that record up to date for the
 * region being painted, then draws. Ages are worked out from an injectable clock, so they take
 * part in the comparison as text.
 */
#include "SeismicPanels.h"

#include "SeismicMapView.h"
#include "look/ShortTime.h"
#include "look/Typography.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor rgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Letter spacing is set only for a non-zero kern; otherwise the font keeps whatever spacing
// Typography gave it.
QFont panelFont(qreal size, QFont::Weight weight, qreal kern = 0)
{
    QFont f = Typography::body(size, weight);
    if (kern != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    return f;
}

QFont digits(qreal size, QFont::Weight weight)
{
    return Typography::digits(size, weight);
}

// This is the advance width, in fractions of a pixel. Callers that size a box from it round up
// before adding padding, so the text is not squeezed by a lost fraction.
double textWidth(const QFont& f, const QString& text)
{
    return QFontMetricsF(f).horizontalAdvance(text);
}

// One line, cut at the tail, in the rectangle.
void drawLine(QPainter& painter, const QRectF& rect, const QFont& f, const QColor& color,
              const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    painter.setFont(f);
    painter.setPen(color);
    // The text is cut with the metrics of the font it is drawn in, so the ellipsis lands inside
    // the rectangle. A negative width from a narrow layout counts as zero.
    const QString shown =
        QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(0.0, rect.width()));
    painter.drawText(rect, int(align | Qt::AlignTop) | Qt::TextSingleLine, shown);
}

// Fill and stroke are opacities of the one colour, not widths. The one-pixel outline is centred on
// the edge of the rectangle, so half of it lies outside; the margin used for redrawing has to
// cover that.
void pill(QPainter& painter, const QRectF& r, double radius, const QColor& c, double fill,
          double stroke)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    painter.fillPath(path, withAlpha(c, fill));
    painter.strokePath(path, QPen(withAlpha(c, stroke), 1));
}

QDateTime nowOf(const std::function<QDateTime()>& clock)
{
    return clock ? clock() : QDateTime::currentDateTime();
}

// Both the piece's look and the painted text come from here, so a line whose age has moved on is
// seen as changed.
QString detail(const SeismicEvent& e, const QDateTime& now)
{
    return SeismicStyle::relativeTime(e.time, now) + QStringLiteral(" · ") +
           SeismicText::kilometres(e.depthKm) + QStringLiteral(" km deep");
}

QString colorKey(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

// Grows the rectangle by two pixels for outlines and antialiasing, then rounds outwards to whole
// pixels. A rectangle at 10.4, 5 of size 20 by 10 becomes 8 to 33 across and 3 to 17 down.
QRect withMargin(const QRectF& rect)
{
    return rect.adjusted(-2, -2, 2, 2).toAlignedRect();
}

} // namespace

// ---------------------------------------------------------------- drawn pieces

namespace {

// Every name among the pieces shown and the pieces due.
QStringList pieceNames(const std::map<QString, SeismicDrawnPieces::Piece>& due,
                       const QStringList& shown)
{
    // Names that are shown but no longer due must stay in the list: their old area still has to be
    // cleared.
    QStringList names = shown;
    for (const auto& entry : due)
        if (!names.contains(entry.first))
            names << entry.first;
    return names;
}

} // namespace

// Brings the record in line with a paint of the given region. Each piece is either untouched,
// painted whole, painted in part without a difference, or painted in part with one; only the last
// leaves the screen in a mixed state.
void SeismicDrawnPieces::painted(const Pieces& pieces, const QRegion& region,
                                 const QRect& bounds)
{
    QStringList shownNames;
    for (const auto& entry : m_shown)
        shownNames << entry.first;
    std::map<QString, Shown> shown;
    for (const QString& name : pieceNames(pieces, shownNames)) {
        const auto was = m_shown.find(name);
        const auto now = pieces.find(name);
        const std::optional<Shown> before =
            was != m_shown.end() ? std::optional<Shown>(was->second) : std::nullopt;
        const std::optional<Piece> after =
            now != pieces.end() ? std::optional<Piece>(now->second) : std::nullopt;
        // The area joins the old and the new place of the piece, since a piece that moved is only
        // up to date once its old place has been repainted as well.
        QRegion area;
        if (before)
            area += withMargin(before->piece.rect);
        if (after)
            area += withMargin(after->rect);
        // Nothing shows outside the view: a margin beyond its edges is never painted.
        area &= bounds;
        if (!region.intersects(area)) {
            // Untouched: the screen shows what it showed, or nothing yet.
            if (before)
                shown[name] = *before;
            else if (after)
                shown[name] = {*after, false};
        } else if (region.intersected(area) == area) {
            // The whole area was painted, so the record takes the new state. A piece that is no
            // longer due drops out here, its old place having been painted over.
            if (after)
                shown[name] = {*after, true};
        } else if (before && after && before->known && before->piece.rect == after->rect &&
                   before->piece.look == after->look) {
            shown[name] = *before; // drawn in part, the same as before
        } else {
            // Part of the area shows the new look and the rest the old one. The record keeps the
            // union of both rectangles as not known, so the next comparison asks for all of it: a
            // piece growing from 0–40 to 0–60 is remembered as 0–60.
            const QRectF rect = (before ? before->piece.rect : QRectF()) |
                                (after ? after->rect : QRectF());
            shown[name] = {{rect, QString()}, false};
        }
    }
    m_shown = std::move(shown);
}

// Only compares and leaves the record alone, so repeated calls before a paint give the same area
// again. The record moves on in painted().
QRegion SeismicDrawnPieces::changed(const Pieces& due) const
{
    QStringList shownNames;
    for (const auto& entry : m_shown)
        shownNames << entry.first;
    QRegion area;
    for (const QString& name : pieceNames(due, shownNames)) {
        const auto was = m_shown.find(name);
        const auto now = due.find(name);
        // A piece is skipped only if its state on the screen is known and both place and look
        // agree; a match with a half-painted piece proves nothing.
        if (was != m_shown.end() && now != due.end() && was->second.known &&
            was->second.piece.rect == now->second.rect &&
            was->second.piece.look == now->second.look)
            continue;
        // The old place is needed to erase the piece and the new one to draw it. A piece that came
        // or went contributes just the one it has.
        if (was != m_shown.end())
            area += withMargin(was->second.piece.rect);
        if (now != due.end())
            area += withMargin(now->second.rect);
    }
    return area;
}

// The value has one decimal even when whole: 5 gives "M 5.0" spaced and "M5.0" otherwise.
QString SeismicText::magnitude(double value, bool spaced)
{
    return (spaced ? QStringLiteral("M ") : QStringLiteral("M")) + QString::number(value, 'f', 1);
}

QString SeismicText::kilometres(double value)
{
    // The result of llround is not defined for values that do not fit its type, nor for infinity
    // or NaN, so these become a dash before rounding. A depth of 10.6 gives "11".
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return QStringLiteral("–");
    return QString::number(std::llround(value));
}

// The sign turns into the letter and the number is shown without it; zero counts as north and
// east. For -33.456 and -70.5 the text is "33.46°S, 70.50°W".
QString SeismicText::coordinates(double latitude, double longitude)
{
    return QString::number(std::abs(latitude), 'f', 2) + QStringLiteral("°") +
           (latitude >= 0 ? QLatin1Char('N') : QLatin1Char('S')) + QStringLiteral(", ") +
           QString::number(std::abs(longitude), 'f', 2) + QStringLiteral("°") +
           (longitude >= 0 ? QLatin1Char('E') : QLatin1Char('W'));
}

// These are the same three conditions under which the hover card draws its badges. Its height and
// its painting both ask here, so a condition added for a badge must be added in both places. A
// missing tsunami flag or felt count means no badge.
bool SeismicText::hasBadges(const SeismicEvent& e)
{
    return SeismicPalette::alertColor(e.alert).has_value() || e.tsunami.value_or(false) ||
           e.felt.value_or(0) > 0;
}

// ---------------------------------------------------------------- summary

SeismicSummaryView::SeismicSummaryView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The order carries meaning: arrange() drops counters from the end when room is short, so the
// closest event goes first and the total last.
std::vector<std::pair<QString, QString>> SeismicSummaryView::counters(double width) const
{
    std::vector<std::pair<QString, QString>> out;
    if (!snapshot)
        return out;
    const auto strong = std::count_if(snapshot->events.begin(), snapshot->events.end(),
                                      [](const SeismicEvent& e) { return e.magnitude >= 5; });
    out.emplace_back(QStringLiteral("EVENTS"), QString::number(snapshot->totalCount));
    out.emplace_back(QStringLiteral("M5+"), QString::number(strong));
    if (width >= 560) {
        if (const auto closest = snapshot->closestEvent())
            out.emplace_back(QStringLiteral("CLOSEST · M") +
                                 QString::number(closest->event.magnitude, 'f', 1),
                             SeismicText::kilometres(closest->distanceKm) + QStringLiteral(" km"));
    }
    return out;
}

// Has to mirror paintEvent(): the same size limit, the same arrangement and the same texts.
// Something painted but not described here would not be redrawn when it alone changes.
SeismicDrawnPieces::Pieces SeismicSummaryView::pieces(const QDateTime& now) const
{
    SeismicDrawnPieces::Pieces out;
    const QRectF b = rect();
    if (b.width() <= 20 || b.height() <= 10)
        return out;
    out[QStringLiteral("card")] = {b, QString()};
    const std::optional<SeismicEvent> strongest =
        snapshot ? snapshot->strongestEvent() : std::nullopt;
    if (!strongest) {
        out[QStringLiteral("quiet")] = {quietRect(b.size()), quietText()};
        return out;
    }
    const SeismicEvent& s = *strongest;
    const Arrangement a = arrange(b.size());
    // The colour is part of the look because it follows the exact magnitude, while the text is
    // rounded: 4.96 and 5.04 both read "M 5.0".
    out[QStringLiteral("pill")] = {a.pill, SeismicText::magnitude(s.magnitude, true) + u' ' +
                                               colorKey(SeismicPalette::color(s.magnitude))};
    // Counters are named by position. Since arrange() keeps their order and drops from the end, an
    // index stands for the same counter for as long as that counter is shown.
    for (std::size_t i = 0; i < a.counters.size(); ++i) {
        const Counter& counter = a.counters[i];
        out[QStringLiteral("label%1").arg(i)] = {counter.label, counter.labelText};
        out[QStringLiteral("value%1").arg(i)] = {counter.value, counter.valueText};
    }
    if (!a.text.isEmpty()) {
        // The rectangles of these two lines repeat those in paintEvent(); change them together.
        out[QStringLiteral("caption")] = {
            QRectF(a.text.left(), a.text.top(), a.text.width(), 12),
            QStringLiteral("STRONGEST · ") + detail(s, now)};
        out[QStringLiteral("place")] = {
            QRectF(a.text.left(), a.text.top() + 11, a.text.width(), 16), s.place};
    }
    return out;
}

void SeismicSummaryView::showSnapshot(const SeismicSnapshot& next)
{
    // The snapshot must be in place before pieces() is called, as that reads the member.
    snapshot = next;
    const QRegion area = m_drawn.changed(pieces(nowOf(clock)));
    if (!area.isEmpty())
        update(area);
}

void SeismicSummaryView::paintEvent(QPaintEvent* event)
{
    // The time is read once for both the record and the drawing. With two readings an age could
    // tick over in between, and the record would claim a text that is not on the screen.
    const QDateTime now = nowOf(clock);
    // Runs before the size check, so a view too small to draw anything also has its record
    // updated.
    m_drawn.painted(pieces(now), event->region(), rect());
    const QRectF b = rect();
    if (b.width() <= 20 || b.height() <= 10)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF card = b.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 11, 11);
    painter.fillPath(path, SeismicPalette::cardFill());
    painter.strokePath(path, QPen(SeismicPalette::cardStroke(), 1));
    const std::optional<SeismicEvent> strongest =
        snapshot ? snapshot->strongestEvent() : std::nullopt;
    if (!strongest) {
        const QFont f = quietFont();
        const QString text = quietText();
        painter.setFont(f);
        painter.setPen(SeismicPalette::textSecondary());
        // Wrapped within the card's margins when the card is narrow.
        painter.drawText(quietRect(b.size()), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const SeismicEvent& s = *strongest;
    const QColor c = SeismicPalette::color(s.magnitude);
    const Arrangement a = arrange(b.size());
    pill(painter, a.pill, 8, c, 0.22, 0.5);
    painter.setFont(pillFont());
    painter.setPen(c);
    painter.drawText(a.pill, Qt::AlignCenter, SeismicText::magnitude(s.magnitude, true));
    for (const Counter& counter : a.counters) {
        painter.setFont(counterLabelFont());
        painter.setPen(SeismicPalette::textTertiary());
        painter.drawText(counter.label, Qt::AlignRight | Qt::AlignTop, counter.labelText);
        painter.setFont(counterValueFont());
        painter.setPen(SeismicPalette::textPrimary());
        painter.drawText(counter.value, Qt::AlignRight | Qt::AlignTop, counter.valueText);
    }
    if (a.text.isEmpty())
        return; // no room for the place between the pill and the counters
    drawLine(painter, QRectF(a.text.left(), a.text.top(), a.text.width(), 12),
             panelFont(8.5, QFont::DemiBold), SeismicPalette::textTertiary(),
             QStringLiteral("STRONGEST · ") + detail(s, now));
    drawLine(painter, QRectF(a.text.left(), a.text.top() + 11, a.text.width(), 16),
             panelFont(11.5, QFont::Medium), SeismicPalette::textPrimary(), s.place);
}

QFont SeismicSummaryView::quietFont()
{
    return panelFont(11, QFont::Medium);
}

QString SeismicSummaryView::quietText()
{
    return QStringLiteral("No earthquakes in this window");
}

QRectF SeismicSummaryView::quietRect(const QSizeF& size)
{
    // Half a pixel for the card's inset plus 12 at the sides and 2 above and below.
    return QRectF(QPointF(0, 0), size).adjusted(12.5, 2.5, -12.5, -2.5);
}

QFont SeismicSummaryView::pillFont()
{
    return digits(14, QFont::Bold);
}

QFont SeismicSummaryView::counterLabelFont()
{
    return panelFont(8, QFont::DemiBold, 0.8);
}

QFont SeismicSummaryView::counterValueFont()
{
    return digits(14, QFont::DemiBold);
}

// Lays out the strip from both ends: the pill at the left, the counters from the right edge
// inwards, and the text in what remains between them. Without a strongest event everything stays
// empty, and callers show the quiet text instead.
SeismicSummaryView::Arrangement SeismicSummaryView::arrange(const QSizeF& size) const
{
    Arrangement a;
    const QRectF card = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    const std::optional<SeismicEvent> strongest =
        snapshot ? snapshot->strongestEvent() : std::nullopt;
    if (!strongest)
        return a;
    const QString mag = SeismicText::magnitude(strongest->magnitude, true);
    // The pill has 9 pixels on each side of its text and is at least 58 wide: a text of 45.2 gives
    // 46 + 18 = 64, one of 36 gives 54 and is raised to 58.
    a.pill = QRectF(card.left() + 12, card.center().y() - 13,
                    std::max(std::ceil(textWidth(pillFont(), mag)) + 18, 58.0), 26);
    const QFont labelFont = counterLabelFont();
    const QFont valueFont = counterValueFont();
    // Counters that would run into the magnitude pill give way, the last first.
    auto list = counters(size.width());
    const auto widthOf = [&](const std::pair<QString, QString>& counter) {
        return std::ceil(
            std::max(textWidth(labelFont, counter.first), textWidth(valueFont, counter.second)));
    };
    const auto total = [&] {
        // Starts at minus one gap because there is one gap fewer than counters: widths of 40, 30
        // and 50 give 120 + 54 - 18 = 156.
        double w = -18;
        for (const auto& counter : list)
            w += widthOf(counter) + 18;
        return w;
    };
    // The check for an empty list must come first, as total() is negative then and pop_back() on
    // an empty list is undefined.
    while (!list.empty() && card.right() - 12 - total() < a.pill.right() + 10)
        list.pop_back();
    const QFontMetricsF labelMetrics(labelFont), valueMetrics(valueFont);
    double x = card.right() - 12;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const double w = widthOf(*it);
        // The loop runs from the rightmost counter to the left, so each goes in at the front to
        // keep the list in reading order.
        a.counters.insert(a.counters.begin(),
                          Counter{it->first, it->second,
                                  QRectF(x - w, card.top() + 6, w, labelMetrics.height()),
                                  QRectF(x - w, card.top() + 16, w, valueMetrics.height())});
        x -= w + 18;
    }
    const double left = a.pill.right() + 10;
    // After the loop x lies one gap left of the leftmost counter. Adding 18 returns to that
    // counter's edge, and 10 are kept free before it: a single counter 40 wide ending at 387.5
    // leaves x at 329.5, so the text ends at 337.5.
    const double width = x + 18 - 10 - left;
    // Under a few letters' room the lines would say nothing: they go.
    if (width >= 56)
        a.text = QRectF(left, card.top() + 5, width, 27);
    return a;
}

// ---------------------------------------------------------------- ticker

SeismicTickerView::SeismicTickerView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Recent earthquakes"));
}

// A number of cards needs one gap fewer than cards, hence the gap added to the width: if cards
// needed 150 and the gap were 8, a width of 466 would give 474 / 158 = 3. One card is shown
// however narrow the view, but none without events.
int SeismicTickerView::shownCount() const
{
    // As many cards as leave each room for its place beside the magnitude.
    const int fitting = int(std::floor((width() + gap) / (minCardWidth + gap)));
    return std::min({int(events.size()), maxCards, std::max(fitting, 1)});
}

QRectF SeismicTickerView::cardRect(int i) const
{
    // At least one column, so that an empty list does not lead to a division by zero.
    const int columns = std::max(shownCount(), 1);
    const double w = (width() - (columns - 1) * gap) / columns;
    return {(w + gap) * i, 0, std::max(w, 0.0), double(height())};
}

// A point in the gap between two cards belongs to neither and gives nothing, which ends a hover
// there.
std::optional<int> SeismicTickerView::index(const QPointF& p) const
{
    if (!QRectF(rect()).contains(p))
        return std::nullopt;
    const int shown = shownCount();
    for (int i = 0; i < shown; ++i)
        if (cardRect(i).contains(p))
            return i;
    return std::nullopt;
}

// Expects an index within events and does not check it. The badge is at least 38 wide, and the
// texts get at least 10 even in a card too narrow for them, so their rectangles never turn
// negative.
SeismicTickerView::CardParts SeismicTickerView::cardParts(int i) const
{
    const QRectF r = cardRect(i);
    const SeismicEvent& e = events[std::size_t(i)];
    const QString mag = SeismicText::magnitude(e.magnitude, false);
    const QRectF badge(r.left() + 8, r.center().y() - 11,
                       std::max(std::ceil(textWidth(digits(11, QFont::Bold), mag)) + 14, 38.0),
                       22);
    const double left = badge.right() + 8;
    const double w = std::max(r.right() - 8 - left, 10.0);
    return {badge, QRectF(left, r.top() + 8, w, 14), QRectF(left, r.top() + 24, w, 12)};
}

SeismicDrawnPieces::Pieces SeismicTickerView::pieces(const QDateTime& now) const
{
    SeismicDrawnPieces::Pieces out;
    if (events.empty() || width() <= 20 || height() <= 10)
        return out;
    const int shown = shownCount();
    for (int i = 0; i < shown; ++i) {
        const SeismicEvent& e = events[std::size_t(i)];
        const QRectF r = cardRect(i);
        // The same cards are passed over in paintEvent(); the two tests must stay alike.
        if (r.width() <= 20)
            continue;
        const CardParts parts = cardParts(i);
        const QString color = colorKey(SeismicPalette::color(e.magnitude));
        // Pieces are named by the card's position, not by its event. When a new event pushes the
        // others along, each card is compared with what that place showed before.
        const QString card = QString::number(i);
        // The hovered card's border takes the magnitude's colour.
        out[card + QStringLiteral(".card")] = {
            r, hoverIndex == i ? QStringLiteral("hovered ") + color : QString()};
        out[card + QStringLiteral(".badge")] = {
            parts.badge, SeismicText::magnitude(e.magnitude, false) + u' ' + color};
        out[card + QStringLiteral(".place")] = {parts.place, e.place};
        out[card + QStringLiteral(".detail")] = {parts.detail, detail(e, now)};
    }
    return out;
}

// A hover belongs to a place in the row, since the pointer has not moved. The event at that place
// may be another one now, or the place may be gone, and the listener is told in either case.
void SeismicTickerView::showEvents(std::vector<SeismicEvent> next)
{
    const std::vector<SeismicEvent> before = std::move(events);
    events = std::move(next);
    std::optional<SeismicEvent> report;
    bool ended = false;
    if (hoverIndex) {
        // shownCount() already reflects the new list: hovering card 2 when only two cards remain
        // means 2 >= 2, so the hover ends.
        if (*hoverIndex >= shownCount()) {
            hoverIndex.reset();
            ended = true;
        } else if (std::size_t(*hoverIndex) >= before.size() ||
                   !(before[std::size_t(*hoverIndex)] == events[std::size_t(*hoverIndex)])) {
            report = events[std::size_t(*hoverIndex)];
        }
    }
    // Comes after the hover index is settled, because the hovered card's border is part of its
    // look.
    const QRegion area = m_drawn.changed(pieces(nowOf(clock)));
    if (!area.isEmpty())
        update(area);
    // The listener is called last, when the events, the hover index and the redraw request already
    // agree with each other.
    if (!onHoverEvent)
        return;
    if (ended)
        onHoverEvent(std::nullopt, std::nullopt);
    else if (report)
        onHoverEvent(report, QPointF(cardRect(*hoverIndex).center().x(), cardRect(*hoverIndex).top()));
}

void SeismicTickerView::paintEvent(QPaintEvent* event)
{
    const QDateTime now = nowOf(clock);
    m_drawn.painted(pieces(now), event->region(), rect());
    if (events.empty() || width() <= 20 || height() <= 10)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int shown = shownCount();
    for (int i = 0; i < shown; ++i) {
        const SeismicEvent& e = events[std::size_t(i)];
        const QRectF r = cardRect(i);
        if (r.width() <= 20)
            continue;
        const QColor c = SeismicPalette::color(e.magnitude);
        QPainterPath card;
        card.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (hoverIndex == i) {
            painter.fillPath(card, rgb(0.065, 0.105, 0.19, 0.78));
            painter.strokePath(card, QPen(withAlpha(c, 0.55), 1.4));
        } else {
            painter.fillPath(card, SeismicPalette::cardFill());
            painter.strokePath(card, QPen(SeismicPalette::cardStroke(), 1));
        }
        const CardParts parts = cardParts(i);
        pill(painter, parts.badge, 7, c, 0.2, 0.44);
        painter.setFont(digits(11, QFont::Bold));
        painter.setPen(c);
        painter.drawText(parts.badge, Qt::AlignCenter, SeismicText::magnitude(e.magnitude, false));
        drawLine(painter, parts.place, panelFont(10.5, QFont::Medium),
                 SeismicPalette::textPrimary(), e.place);
        drawLine(painter, parts.detail, panelFont(9, QFont::Medium),
                 SeismicPalette::textTertiary(), detail(e, now));
    }
}

void SeismicTickerView::pointerMoved(const QPointF& point)
{
    const std::optional<int> i = index(point);
    // Moves within one card or within a gap stop here, so the listener hears of a change of card
    // and not of every pixel.
    if (i == hoverIndex)
        return;
    hoverIndex = i;
    update();
    if (!onHoverEvent)
        return;
    if (i && std::size_t(*i) < events.size()) {
        const QRectF r = cardRect(*i);
        // The anchor is the middle of the card's top edge, in this view's coordinates.
        onHoverEvent(events[std::size_t(*i)], QPointF(r.center().x(), r.top()));
    } else {
        onHoverEvent(std::nullopt, std::nullopt);
    }
}

void SeismicTickerView::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved(event->position());
}

void SeismicTickerView::leaveEvent(QEvent*)
{
    if (!hoverIndex)
        return;
    hoverIndex.reset();
    update();
    if (onHoverEvent)
        onHoverEvent(std::nullopt, std::nullopt);
}

void SeismicTickerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<int> i = index(event->position());
    // Opening depends on the card under the pointer at release. An event without a URL, or a view
    // without a handler, ignores the click.
    if (i && std::size_t(*i) < events.size() && events[std::size_t(*i)].url && onOpen)
        onOpen(*events[std::size_t(*i)].url);
}

// ---------------------------------------------------------------- hover card

SeismicHoverCardView::SeismicHoverCardView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont SeismicHoverCardView::placeFont()
{
    return panelFont(11.5, QFont::DemiBold);
}

// Measures the place wrapped between margins of 12 and caps it at two lines: with lines of 14, a
// text of three lines gives min(42, 28) = 28. cardHeight() and paintEvent() both rely on this
// value.
double SeismicHoverCardView::placeHeight(const QString& place, double width)
{
    const QFont f = placeFont();
    const QFontMetricsF metrics(f);
    const double line = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - 24), 200), Qt::TextWordWrap, place);
    return std::min(std::ceil(bounds.height()), 2 * line);
}

QFont SeismicHoverCardView::lineFont()
{
    return panelFont(10.5, QFont::Medium);
}

QString SeismicHoverCardView::timeLine(const SeismicEvent& e, const QDateTime& now, double width)
{
    // The age is also in the card's corner: it goes when both do not fit.
    const QDateTime local = e.time.toLocalTime();
    const QString when = QLocale().toString(local.date(), QLocale::ShortFormat) + u' ' +
                         ShortTime::text(local.time());
    const QString full = SeismicStyle::relativeTime(e.time, now) + QStringLiteral("  ·  ") + when;
    // The width is tested against the room between the side margins, the same that paintEvent()
    // gives the line.
    return textWidth(lineFont(), full) <= width - 24 ? full : when;
}

// Adds up the vertical steps of paintEvent(), so a change to one needs the other. 45 stands for
// three lines of 15, and 27 for the badge row with its gap of 7. A place 14 high gives 143, or 170
// with badges.
double SeismicHoverCardView::cardHeight(const SeismicEvent& e, double width)
{
    return placeHeight(e.place, width) + 41 + 7 + 45 + (SeismicText::hasBadges(e) ? 27 : 0) + 29 +
           7;
}

void SeismicHoverCardView::paintEvent(QPaintEvent*)
{
    const double W = width(), H = height();
    // The parameter has no name, so "event" here is the member with the earthquake to show. Naming
    // the parameter the same would hide it.
    if (!event || W <= 20 || H <= 20)
        return;
    const SeismicEvent& e = *event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the arrow below, the body starts at the top edge; with the arrow above, it moves down
    // by the arrow's height.
    const double top = arrowDown ? 0 : arrowHeight;
    const QColor fill = rgb(0.045, 0.065, 0.12, 0.97);
    const QColor stroke = rgb(0.65, 0.80, 1.0, 0.32);
    // Keeps the arrow's base, 7 to each side, clear of the rounded corners of radius 10. The inner
    // max matters for narrow cards: at a width of 30 the upper bound would be 12, below the lower
    // bound of 18, which std::clamp does not allow.
    const double a = std::clamp(arrowX, 18.0, std::max(18.0, W - 18));
    QPainterPath arrow;
    if (arrowDown) {
        arrow.moveTo(a - 7, H - 8);
        arrow.lineTo(a, H - 1);
        arrow.lineTo(a + 7, H - 8);
    } else {
        arrow.moveTo(a - 7, 8);
        arrow.lineTo(a, 1);
        arrow.lineTo(a + 7, 8);
    }
    arrow.closeSubpath();
    painter.fillPath(arrow, fill);
    painter.strokePath(arrow, QPen(stroke, 1));
    QPainterPath body;
    // The body is drawn after the arrow and so covers any part of the arrow's base that it
    // overlaps.
    body.addRoundedRect(QRectF(0, top, W, H - arrowHeight).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(body, fill);
    painter.strokePath(body, QPen(stroke, 1));

    const QColor c = SeismicPalette::color(e.magnitude);
    const QFont badgeFont = digits(12.5, QFont::Bold);
    const QString mag = SeismicText::magnitude(e.magnitude, true);
    const QRectF badge(12, top + 12, std::ceil(textWidth(badgeFont, mag)) + 16, 22);
    pill(painter, badge, 6, c, 0.22, 0.5);
    painter.setFont(badgeFont);
    painter.setPen(c);
    painter.drawText(badge, Qt::AlignCenter, mag);

    const QDateTime now = nowOf(clock);
    const QString age = SeismicStyle::relativeTime(e.time, now);
    const QFont ageFont = panelFont(10.5, QFont::DemiBold);
    painter.setFont(ageFont);
    painter.setPen(SeismicPalette::textSecondary());
    // This drawText() takes the baseline, not the top, hence the added ascent. The start is set
    // back by the text's width so that the age ends 12 from the right edge.
    painter.drawText(
        QPointF(W - 12 - textWidth(ageFont, age), top + 16 + QFontMetricsF(ageFont).ascent()), age);

    double y = top + 41;
    const double p = placeHeight(e.place, W);
    painter.setFont(placeFont());
    painter.setPen(SeismicPalette::textPrimary());
    painter.save();
    // The text is laid out in a box 200 high but clipped to the measured height, which hides any
    // third line. The saved state is restored so the clip does not cut off what follows.
    painter.setClipRect(QRectF(12, y, W - 24, p));
    painter.drawText(QRectF(12, y, W - 24, 200), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                     e.place);
    painter.restore();
    y += p + 7;

    // The local font has the same name as the method, which is why the call is qualified.
    const QFont lineFont = SeismicHoverCardView::lineFont();
    QString second = SeismicText::kilometres(e.depthKm) + QStringLiteral(" km deep");
    if (e.magnitudeType && !e.magnitudeType->isEmpty())
        second += QStringLiteral("  ·  ") + *e.magnitudeType;
    const QString lines[] = {timeLine(e, now, W), second,
                             SeismicText::coordinates(e.latitude, e.longitude)};
    for (const QString& line : lines) {
        drawLine(painter, QRectF(12, y, W - 24, 14), lineFont, SeismicPalette::textSecondary(),
                 line);
        y += 15;
    }
    if (SeismicText::hasBadges(e)) {
        const double rowTop = y + 7;
        double x = 12;
        const QFont f = panelFont(8.5, QFont::Bold);
        // The x position advances only for a badge that was drawn. At a card width of 200 the
        // limit is 188.5: after a badge of 90, x is 107, so one of 100 is skipped while a
        // following one of 60 still fits.
        const auto drawBadge = [&](const QString& text, const QColor& color) {
            const double w = std::ceil(textWidth(f, text)) + 14;
            if (x + w > W - 11.5)
                return; // skipped: a later, shorter badge may still fit
            const QRectF r(x, rowTop, w, 20);
            pill(painter, r, 6, color, 0.2, 0.5);
            painter.setFont(f);
            painter.setPen(color);
            painter.drawText(r, Qt::AlignCenter, text);
            x += w + 5;
        };
        if (const auto alert = SeismicPalette::alertColor(e.alert))
            drawBadge(QStringLiteral("PAGER ") + e.alert->toUpper(), *alert);
        if (e.tsunami.value_or(false))
            drawBadge(QStringLiteral("TSUNAMI"), rgb(0.30, 0.82, 0.95));
        if (e.felt.value_or(0) > 0)
            drawBadge(QStringLiteral("FELT ") + QString::number(*e.felt), rgb(0.65, 0.72, 0.95));
        // The row takes its full height even if a badge was skipped for lack of room, as
        // cardHeight() has counted it.
        y = rowTop + 20;
    }
    y += 7;
    drawLine(painter, QRectF(12, y, W - 24, 12), panelFont(8.5, QFont::DemiBold),
             SeismicPalette::textTertiary(), QStringLiteral("Click to open USGS event ↗"));
}
