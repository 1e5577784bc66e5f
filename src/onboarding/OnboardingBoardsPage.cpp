/*
 * Lets the user pick starter boards on a page of hand-painted cards with a live preview of the
 * resulting tabs. The page's selection is the one source of truth: a click on a card calls toggle,
 * which edits the selection, lets syncUI push it into the cards and the preview, and then passes a
 * copy to onChange. A card never flips itself; it shows what setState last gave it. Painting works
 * in fixed pixel coordinates, and rows of chips and tabs are measured first so that what doesn't
 * fit is left out whole.
 */
#include "OnboardingBoardsPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

using namespace OnboardingStyle;

// The switch has no default, so a compiler that warns about unhandled enum values points out a
// starter that was added without a look.
StarterBoardLook StarterBoardLook::of(StarterBoard starter)
{
    switch (StarterBoard::Case(starter)) {
    case StarterBoard::today:
        return {rgb(0.3, 0.62, 0.99),
                QStringLiteral("square.grid.2x2.fill"),
                QStringLiteral("Weather, temp map, calendar, clock, tasks, and system."),
                {QStringLiteral("Weather"), QStringLiteral("Temp Map"), QStringLiteral("Calendar"),
                 QStringLiteral("Tasks")}};
    case StarterBoard::markets:
        return {rgb(1.0, 0.72, 0.34),
                QStringLiteral("chart.line.uptrend.xyaxis"),
                QStringLiteral("Markets, crypto, and currency at a glance."),
                {QStringLiteral("Markets"), QStringLiteral("Crypto"), QStringLiteral("Currency")}};
    case StarterBoard::newsDesk:
        return {rgb(0.4, 0.88, 0.78),
                QStringLiteral("newspaper.fill"),
                QStringLiteral("A photo-led front page beside live Hacker News."),
                {QStringLiteral("News Wire"), QStringLiteral("Hacker News"),
                 QStringLiteral("Headlines")}};
    case StarterBoard::kiosk:
        return {rgb(0.67, 0.56, 1.0),
                QStringLiteral("play.rectangle.fill"),
                QStringLiteral("A self-playing board for a spare screen or quiet corner."),
                {QStringLiteral("Weather"), QStringLiteral("Seismic Pulse"),
                 QStringLiteral("Currency"), QStringLiteral("Clock")}};
    case StarterBoard::curiosities:
        return {rgb(1.0, 0.56, 0.72),
                QStringLiteral("sparkles"),
                QStringLiteral("Tarot, horoscope, words, and a little wonder."),
                {QStringLiteral("Tarot"), QStringLiteral("Horoscope"),
                 QStringLiteral("Word of the Day"), QStringLiteral("Magic 8-Ball")}};
    }
    // Reached only by a value without a case above; the look then has an invalid colour, empty
    // texts and no chips.
    return {};
}

namespace {

// Shared by fittingChips, which measures with it, and paintEvent, which draws with it. If the two
// used different fonts, the counted chips would no longer match the space they take.
QFont chipFont()
{
    return uiFont(8.4, QFont::Medium);
}
QFont badgeFont()
{
    return uiFont(8.2, QFont::DemiBold);
}
// Used for measuring in fittingTabs and for drawing in the preview's paintEvent, which have to
// agree on the width of a tab.
QFont tabFont()
{
    return uiFont(10, QFont::DemiBold);
}

} // namespace

OnboardingBoardCard::OnboardingBoardCard(StarterBoard starter, QWidget* parent)
    : OnboardingControl(parent), m_starter(starter)
{
    // The title is painted rather than held in a label, so assistive tools get it from here.
    setAccessibleName(starter.name());
}

// Replaces the whole visible state at once. A badge takes the place of the check box, so a call
// without one brings the box back.
void OnboardingBoardCard::setState(bool on, bool locked, std::optional<QString> badge)
{
    m_isOn = on;
    m_isLocked = locked;
    m_badge = std::move(badge);
    // The check mark exists only as pixels; this gives assistive tools the on state as text.
    setAccessibleDescription(on ? QStringLiteral("1") : QStringLiteral("0"));
    // Comes after m_isLocked is stored, so that isActive() already answers for the new lock.
    refreshCursor();
    update();
}

// Passes the click on without touching m_isOn; the card changes when the page answers with
// setState. A locked card, or one without a handler, ignores the click.
void OnboardingBoardCard::clicked(QPointF)
{
    if (!m_isLocked && onToggle)
        onToggle();
}

// Walks the row with the same start, widths and gaps as paintEvent. At a card width of 404 the
// limit is 392: chips whose text is 80 wide take 96 each and span 60 to 156, 161 to 257 and 262 to
// 358; a fourth would end at 459, so the result is 3.
int OnboardingBoardCard::fittingChips(const QStringList& chips, qreal cardWidth)
{
    qreal x = 60;
    int count = 0;
    for (const QString& chip : chips) {
        // The text plus 8 pixels of padding on either side.
        const qreal w = TextKit::textWidth(chip, chipFont(), 0) + 16;
        // Keeps 12 pixels free at the right edge; a chip that ends exactly there still counts.
        if (x + w > cardWidth - 12)
            break;
        ++count;
        x += w + 5;
    }
    return count;
}

// Paints from the state set by setState and from hovering. An off card keeps its layout and is
// drawn in weaker colours, so toggling doesn't move anything.
void OnboardingBoardCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    // A locked card doesn't light up under the pointer, since a click on it does nothing.
    const bool lit = hovering() && !m_isLocked;
    const StarterBoardLook look = StarterBoardLook::of(m_starter);
    const QColor& tint = look.accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    // The outline is up to 1.4 wide and centred on this edge, so an inset of 0.75 keeps its outer
    // half from being cut off by the widget's border.
    const QRectF body = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_isOn) {
        fillRounded(painter, body, 14, white(dark ? (lit ? 0.085 : 0.06) : (lit ? 0.92 : 0.8)));
        strokeRounded(painter, body, 14, withAlpha(tint, 0.55), 1.4);
    } else {
        fillRounded(painter, body, 14, white(dark ? (lit ? 0.065 : 0.03) : (lit ? 0.74 : 0.52)));
        strokeRounded(painter, body, 14, dark ? white(0.1) : black(0.09), 1);
    }
    const QRectF tile(14, 16, 34, 34);
    fillRounded(painter, tile, 10, withAlpha(tint, m_isOn ? 0.2 : 0.062));
    strokeRounded(painter, tile.adjusted(0.5, 0.5, -0.5, -0.5), 10,
                  withAlpha(tint, m_isOn ? 0.5 : 0.26 * 0.62), 1);
    symbol(painter, look.symbol, 14, QFont::DemiBold, withAlpha(tint, m_isOn ? 1 : 0.62),
           tile.center());
    const QColor label = labelColor(dark), secondary = secondaryLabel(dark);
    // Ends at W - 118, which leaves the right side to the badge; a longer name is cut at its tail.
    drawText(painter, m_starter.name(), QRectF(60, 12, W - 178, 18), uiFont(13.5, QFont::DemiBold),
             withAlpha(label, label.alphaF() * (m_isOn ? 0.96 : 0.55)), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
    // Ends at W - 52, short of the check box, whose left edge is at W - 37.
    drawText(painter, look.description, QRectF(60, 31, W - 112, 15), uiFont(10.2),
             withAlpha(secondary, secondary.alphaF() * (m_isOn ? 1 : 0.68)), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
    const int chips = fittingChips(look.chips, W);
    qreal x = 60;
    for (int i = 0; i < chips; ++i) {
        const QString& chip = look.chips[i];
        // This width and the step at the end of the loop must stay equal to those in fittingChips,
        // or the counted chips would run past the margin.
        const qreal w = TextKit::textWidth(chip, chipFont(), 0) + 16;
        const QRectF r(x, 55, w, 21);
        fillRounded(painter, r, 7,
                    dark ? white(m_isOn ? 0.06 : 0.035) : black(m_isOn ? 0.045 : 0.025));
        strokeRounded(painter, r, 7,
                      dark ? white(m_isOn ? 0.1 : 0.06) : black(m_isOn ? 0.06 : 0.035), 1);
        // The rectangle is 4 pixels wider than the measured text, which takes w - 16, so rounding
        // doesn't cut the last letter.
        drawText(painter, chip, QRectF(x + 8, 60, w - 12, 12), chipFont(),
                 withAlpha(secondary, secondary.alphaF() * (m_isOn ? 1 : 0.55)));
        x += w + 5;
    }
    if (m_badge) {
        // Measured with the same letter spacing of 1 that the text is drawn with, plus 10 pixels
        // on either side. The badge grows to the left, as its right edge stays at W - 14.
        const qreal bw = TextKit::textWidth(*m_badge, badgeFont(), 1) + 20;
        const QRectF r(W - 14 - bw, 12, bw, 20);
        fillRounded(painter, r, 10, dark ? white(0.06) : black(0.045));
        strokeRounded(painter, r, 10, dark ? white(0.13) : black(0.08), 1);
        drawText(painter, *m_badge, QRectF(W - 14 - bw, 16, bw, 12), badgeFont(), secondary, 1,
                 Qt::AlignHCenter);
    } else {
        // A circle of 18 pixels centred on (W - 28, 28); the check mark and the hover dot below
        // are placed around the same point.
        const QRectF box(W - 28 - 9, 28 - 9, 18, 18);
        if (m_isOn) {
            fillEllipse(painter, box, accent());
            QPainterPath check;
            check.moveTo(W - 32, 28);
            check.lineTo(W - 29.2, 31);
            check.lineTo(W - 23.8, 25);
            // Saving and restoring keeps the thick round pen from reaching whatever is painted
            // afterwards.
            painter.save();
            painter.setPen(QPen(white(1), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(check);
            painter.restore();
        } else {
            painter.save();
            painter.setPen(QPen(dark ? white(0.22) : black(0.2), 1.4));
            painter.drawEllipse(box);
            painter.restore();
            if (lit)
                fillEllipse(painter, QRectF(W - 28 - 3, 28 - 3, 6, 6), withAlpha(secondary, 0.35));
        }
    }
    // Painted last so that the card's own fill can't cover it.
    paintFocus(painter, rect(), 14);
}

// Uses the tile position, text column and corner radius of a starter card, so that it lines up
// with them in the grid. It has no click handling of its own.
void OnboardingMoreBoardsCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    const auto tone = [dark](qreal a) { return dark ? white(a) : black(a); };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    QPen dashed(tone(0.2), 1.2);
    // Qt counts dash lengths in pen widths, so dividing by the width of 1.2 gives dashes of 6
    // pixels and gaps of 5. A change of pen width has to be made in the divisors too.
    dashed.setDashPattern({6 / 1.2, 5 / 1.2});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    const QRectF tile(14, 16, 34, 34);
    fillRounded(painter, tile, 10, tone(dark ? 0.05 : 0.04));
    strokeRounded(painter, tile.adjusted(0.5, 0.5, -0.5, -0.5), 10, tone(0.1), 1);
    symbol(painter, QStringLiteral("plus"), 14, QFont::DemiBold, secondaryLabel(dark),
           tile.center());
    drawText(painter, QStringLiteral("More boards anytime"), QRectF(60, 21, W - 76, 18),
             uiFont(13.5, QFont::DemiBold), secondaryLabel(dark), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
    drawText(painter, QStringLiteral("Add boards, Kiosk playlists, or duplicate later."),
             QRectF(60, 40, W - 76, 15), uiFont(10.2), tertiaryLabel(dark), 0, Qt::AlignLeft,
             TextKit::LineBreak::tail);
}

// Starts at 112, just past the caption, and stops before W - 164, where the hint text begins. At a
// width of 820 the limit is 656: names 60 wide make tabs of 94 with a step of 101, so the fifth
// spans 516 to 610 and fits, while a sixth would end at 711.
int OnboardingBoardTabsPreview::fittingTabs(const std::vector<StarterBoard>& boards, qreal width)
{
    qreal x = 112;
    int count = 0;
    for (const StarterBoard board : boards) {
        // The name plus 22 pixels before it, which hold the coloured dot, and 12 after it.
        const qreal w = TextKit::textWidth(board.name(), tabFont(), 0) + 34;
        // Unlike a chip, a tab that would end exactly at the limit is refused.
        if (!(x + w < width - 164))
            break;
        ++count;
        x += w + 7;
    }
    return count;
}

void OnboardingBoardTabsPreview::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal W = width(), H = height();
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, body, 12, white(dark ? 0.045 : 0.58));
    strokeRounded(painter, body, 12, dark ? white(0.1) : black(0.08), 1);
    drawText(painter, QStringLiteral("BOARD TABS"), QRectF(14, (H - 12) / 2, 96, 12),
             uiFont(8.2, QFont::DemiBold), secondaryLabel(dark), 1.2);
    const int tabs = fittingTabs(boards, W);
    qreal x = 112;
    for (int i = 0; i < tabs; ++i) {
        const StarterBoard board = boards[std::size_t(i)];
        // Has to match the width and the step in fittingTabs, as that count decides how many tabs
        // are drawn here.
        const qreal w = TextKit::textWidth(board.name(), tabFont(), 0) + 34;
        const QRectF tab(x, (H - 26) / 2, w, 26);
        fillRounded(painter, tab, 13, white(dark ? 0.1 : 0.74));
        strokeRounded(painter, tab, 13, dark ? white(0.16) : black(0.1), 1);
        const qreal middle = tab.center().y();
        fillEllipse(painter, QRectF(x + 14 - 3, middle - 3, 6, 6),
                    StarterBoardLook::of(board).accent);
        // Ends 4 pixels before the tab's edge, which gives the name 8 pixels more than its
        // measured width.
        drawText(painter, board.name(), QRectF(x + 22, middle - 6, w - 26, 13), tabFont(),
                 labelColor(dark));
        x += w + 7;
    }
    drawText(painter, QStringLiteral("updates as you pick"), QRectF(W - 164, (H - 12) / 2, 150, 12),
             uiFont(9, QFont::Medium), tertiaryLabel(dark), 0, Qt::AlignRight);
}

// Takes a copy of the selection, so edits reach the caller through onChange alone. The labels,
// preview and cards are children of the page and are deleted with it.
OnboardingBoardsPage::OnboardingBoardsPage(const OnboardingSelection& s, QWidget* parent)
    : QWidget(parent), selection(s),
      m_eyebrow(new OnboardingLabel(QStringLiteral("YOUR STARTER BOARDS"),
                                    uiFont(10, QFont::DemiBold), OnboardingLabel::Role::accent,
                                    this)),
      m_title(new OnboardingLabel(QStringLiteral("Which boards should we start with?"),
                                  roundedBold(27), OnboardingLabel::Role::label, this)),
      m_subtitle(new OnboardingLabel(
          QStringLiteral("Pick a starting set — you can add, rename, or remove boards anytime."),
          uiFont(12.5), OnboardingLabel::Role::secondary, this)),
      m_preview(new OnboardingBoardTabsPreview(this)),
      m_moreCard(new OnboardingMoreBoardsCard(this))
{
    m_eyebrow->setKern(1.5);
    // The callbacks capture a guarded pointer, which turns null when the page is destroyed; a late
    // call then does nothing.
    QPointer<OnboardingBoardsPage> self = this;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        auto* card = new OnboardingBoardCard(starter, this);
        card->onToggle = [self, starter] {
            if (self)
                self->toggle(starter);
        };
        m_cards.insert(starter, card);
    }
    // Needs the finished m_cards, because syncUI looks up a card for every starter and uses it
    // without a null check. onChange isn't called for this first sync.
    syncUI();
}

// Leaves today and the boards that already exist as they are, even if a call gets past the lock on
// their cards.
void OnboardingBoardsPage::toggle(StarterBoard starter)
{
    if (starter == StarterBoard::today || selection.existingStarterBoards.contains(starter))
        return;
    if (selection.starterBoards.contains(starter))
        selection.starterBoards.remove(starter);
    else
        selection.starterBoards.insert(starter);
    // Restores today if the selection passed in lacked it, so that what onChange receives contains
    // it.
    selection.starterBoards.insert(StarterBoard::today);
    syncUI();
    // Called after syncUI, so the cards and the preview already show the selection the listener
    // gets.
    if (onChange)
        onChange(selection);
}

// Derives the tabs and card states from the selection alone, so it can be run again after
// selection has been assigned from outside.
void OnboardingBoardsPage::syncUI()
{
    std::vector<StarterBoard> tabs;
    // Walking the cases rather than the set gives the tabs a fixed order, whatever order the
    // boards were picked in.
    for (const StarterBoard starter : StarterBoard::allCases()) {
        if (starter == StarterBoard::today || selection.starterBoards.contains(starter) ||
            selection.existingStarterBoards.contains(starter))
            tabs.push_back(starter);
    }
    // The preview is repainted only when its list of tabs differs.
    if (tabs != m_preview->boards) {
        m_preview->boards = tabs;
        m_preview->update();
    }
    for (const StarterBoard starter : StarterBoard::allCases()) {
        OnboardingBoardCard* card = m_cards.value(starter);
        // Tested before the existing boards, so today keeps its own badge even when it already
        // exists.
        if (starter == StarterBoard::today)
            card->setState(true, true, QStringLiteral("ALWAYS INCLUDED"));
        else if (selection.existingStarterBoards.contains(starter))
            card->setState(true, true, QStringLiteral("IN YOUR VANTOBEL"));
        else
            card->setState(selection.starterBoards.contains(starter), false, std::nullopt);
    }
}

// Follows the order in which resizeEvent places the cards, so moving through them goes left to
// right and then down.
std::vector<QWidget*> OnboardingBoardsPage::focusOrder() const
{
    std::vector<QWidget*> order;
    for (const StarterBoard starter : StarterBoard::allCases())
        order.push_back(m_cards.value(starter));
    return order;
}

void OnboardingBoardsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(0, 0, 400, 14);
    m_title->setGeometry(0, 17, 800, 36);
    m_subtitle->setGeometry(0, 53, 760, 18);
    m_preview->setGeometry(0, 80, 820, 44);
    int i = 0;
    for (const StarterBoard starter : StarterBoard::allCases()) {
        // Even indices go left and odd ones right; columns are 404 + 12 apart and rows 92 + 12.
        // Index 3 gives row 1 on the right, at (416, 242), and index 4 gives row 2 on the left, at
        // (0, 346).
        m_cards.value(starter)->setGeometry(i % 2 == 0 ? 0 : 416, 138 + 104 * (i / 2), 404, 92);
        ++i;
    }
    // This is the slot of index 5, free as long as there are five starters; a sixth would land on
    // the same spot.
    m_moreCard->setGeometry(416, 346, 404, 92);
}
