/*
 * Builds and lays out two pages of the assistant: a welcome page with a row of chips beside the
 * showcase, and a tour page with a grid of feature cards. The constructors create the children
 * from fixed texts, and resizeEvent gives them their places, mostly at fixed coordinates. Chips
 * and cards are plain painted widgets that ask for the light or dark look in each paintEvent. A
 * chip's width follows from its text, a card's from the width of the page.
 */
#include "OnboardingWelcomePage.h"

#include "OnboardingShowcaseView.h"
#include "OnboardingStyle.h"

#include <QPainter>

using namespace OnboardingStyle;

namespace OnboardingAccents {
// The accents take no mode: the same colour serves light and dark, and the feature card varies
// only the alpha of the tint behind its symbol.
QColor blue()
{
    return rgb(0.30, 0.62, 0.99);
}
QColor green()
{
    return rgb(0.31, 0.83, 0.56);
}
QColor orange()
{
    return rgb(1.00, 0.60, 0.30);
}
QColor violet()
{
    return rgb(0.67, 0.56, 1.00);
}
} // namespace OnboardingAccents

OnboardingChipView::OnboardingChipView(const QString& symbol, const QString& text,
                                       const QColor& accent, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_text(text), m_accent(accent)
{
}

// The font and kern must match those in paintEvent, or the text no longer fits. The 37 covers the
// 26 points before the text, 8 after it and 3 to spare: a text 60 wide gives a chip of 97, whose
// text box is 97 - 34 = 63.
qreal OnboardingChipView::preferredWidth() const
{
    return TextKit::textWidth(m_text, uiFont(10, QFont::DemiBold), 0.1) + 37;
}

void OnboardingChipView::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the centre of the 1-point outline in the middle of the outermost
    // pixels, so the line is neither cut off by the widget's edge nor smeared over two pixels.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = height() / 2.0;
    fillRounded(painter, shape, radius, white(dark ? 0.075 : 0.62));
    strokeRounded(painter, shape, radius, dark ? white(0.12) : black(0.07), 1);
    symbol(painter, m_symbol, 9, QFont::DemiBold, m_accent, QPointF(16, height() / 2.0));
    // For a chip 26 high the box runs from 6 to 20, which centres its 14 points.
    drawText(painter, m_text, QRectF(26, (height() - 13) / 2.0 - 0.5, width() - 34, 14),
             uiFont(10, QFont::DemiBold), labelColor(dark), 0.1);
}

OnboardingFeatureCard::OnboardingFeatureCard(const QString& symbol, const QString& heading,
                                             const QString& detail, const QColor& accent,
                                             QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_heading(heading), m_detail(detail), m_accent(accent)
{
}

void OnboardingFeatureCard::paintEvent(QPaintEvent*)
{
    const bool dark = isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, body, 16, white(dark ? 0.055 : 0.62));
    strokeRounded(painter, body, 16, dark ? white(0.11) : black(0.07), 1);
    // The tile spans 18 to 56 both ways, so its centre is the 37, 37 that the symbol is drawn on.
    // Moving or resizing the tile means changing that point too.
    const QRectF tile(18, 18, 38, 38);
    fillRounded(painter, tile, 10, withAlpha(m_accent, dark ? 0.22 : 0.16));
    strokeRounded(painter, tile, 10, withAlpha(m_accent, 0.55), 1);
    symbol(painter, m_symbol, 16, QFont::DemiBold, m_accent, QPointF(37, 37));
    // The text column starts at 70, 14 points right of the tile, and its width of width() - 88
    // leaves 18 at the right, the same margin as left of the tile.
    drawText(painter, m_heading, QRectF(70, 22, width() - 88, 20), uiFont(14, QFont::DemiBold),
             labelColor(dark));
    // The box ends 12 points above the card's bottom: in a card 128 high it runs from 46 to 116.
    // The detail has to fit in those 70 points at the card's width, so longer texts need a check
    // against the narrowest page.
    drawText(painter, m_detail, QRectF(70, 46, width() - 88, height() - 58), uiFont(11.5),
             secondaryLabel(dark), 0, Qt::AlignLeft, TextKit::LineBreak::wordWrap, 2);
}

namespace {

OnboardingLabel* eyebrowLabel(const QString& text, QWidget* parent)
{
    auto* label = new OnboardingLabel(text, uiFont(10, QFont::DemiBold),
                                      OnboardingLabel::Role::accent, parent);
    label->setKern(1.5);
    return label;
}

} // namespace

// The QWidget base is built before the members, so the page can already be passed as parent in the
// initialisers. As their parent it also deletes the children.
OnboardingWelcomePage::OnboardingWelcomePage(const OnboardingSelection& s, QWidget* parent)
    : QWidget(parent), selection(s),
      m_eyebrow(eyebrowLabel(QStringLiteral("WELCOME TO VANTOBEL"), this)),
      m_title(new OnboardingLabel(QStringLiteral("Your day,\nstitched together."), roundedBold(40),
                                  OnboardingLabel::Role::label, this)),
      m_body(new OnboardingLabel(
          QStringLiteral("A calm, native dashboard for your weather, markets, feeds, and the "
                         "computer you're on — all in one quiet, local-first place."),
          uiFont(13.5), OnboardingLabel::Role::secondary, this)),
      m_showcase(new OnboardingShowcaseView(this))
{
    // Labels start out as one line. Only a wrapping label splits its text at the line break, which
    // the title needs for its two lines.
    m_title->setWrapping(true);
    m_body->setWrapping(true);
    // The showcase keeps a selection of its own, so a later change to the page's has to be
    // assigned to it again before the miniature can show it.
    m_showcase->selection = selection;
    // The order here is the order from left to right, since resizeEvent walks m_chips as filled.
    const struct {
        const char* symbol;
        const char* text;
        QColor accent;
    } chips[] = {
        {"sparkles", "Native Qt", OnboardingAccents::blue()},
        {"lock.fill", "Local-first", OnboardingAccents::green()},
        {"square.grid.2x2.fill", "Yours to arrange", OnboardingAccents::orange()},
    };
    for (const auto& chip : chips)
        m_chips.push_back(new OnboardingChipView(QString::fromUtf8(chip.symbol),
                                                 QString::fromUtf8(chip.text), chip.accent, this));
}

// The new size is not used: the children reach to 814 across and 450 down, and a smaller page cuts
// them off.
void OnboardingWelcomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(10, 62, 320, 14);
    m_title->setGeometry(8, 84, 400, 108);
    m_body->setGeometry(10, 208, 386, 78);
    m_showcase->setGeometry(430, 20, 384, 430);
    // x keeps its fractions and only the finished rectangle is rounded, so rounding errors do not
    // add up along the row. With first widths of 90.4 and 100.4, the chips start at 10, 109.4 and
    // 218.8, placed at 10, 109 and 219. The row has to end before 430, where the showcase begins.
    qreal x = 10;
    for (OnboardingChipView* chip : m_chips) {
        const qreal w = chip->preferredWidth();
        chip->setGeometry(QRectF(x, 318, w, 26).toRect());
        x += w + 9;
    }
}

OnboardingFeaturesPage::OnboardingFeaturesPage(QWidget* parent)
    : QWidget(parent), m_eyebrow(eyebrowLabel(QStringLiteral("A QUICK TOUR"), this)),
      m_title(new OnboardingLabel(QStringLiteral("Everything in one calm place."), roundedBold(28),
                                  OnboardingLabel::Role::label, this)),
      m_subtitle(new OnboardingLabel(
          QStringLiteral("A few things to know before we set up your dashboard."), uiFont(12.5),
          OnboardingLabel::Role::secondary, this)),
      m_tip(new OnboardingLabel(QStringLiteral("Tip: hover a tile for its gear and resize grip "
                                               "— press Space to enlarge it."),
                                uiFont(10.5), OnboardingLabel::Role::secondary, this))
{
    // The cards fill the grid row by row in this order, two to a row.
    const struct {
        const char* symbol;
        const char* heading;
        const char* detail;
        QColor accent;
    } cards[] = {
        {"square.grid.2x2.fill", "Live widgets",
         "Weather, markets, news, Hacker News, clocks, focus timers, and more — all updating "
         "quietly in place.",
         OnboardingAccents::blue()},
        {"rectangle.stack.fill", "Boards & Kiosk",
         "Switch between boards like Today, Markets, News Desk, and Kiosk. Play any board "
         "full-screen or right in the board area as a slideshow.",
         OnboardingAccents::orange()},
        {"slider.horizontal.3", "Make it yours",
         "Drag to arrange, resize to fit, and open any tile's gear to choose its city, feeds, "
         "style, or links.",
         OnboardingAccents::green()},
        {"lock.shield.fill", "Private by design",
         "Your layout and settings stay on this computer. Vantobel only refreshes what you can "
         "see and pauses in the background.",
         OnboardingAccents::violet()},
    };
    for (const auto& card : cards)
        m_cards.push_back(new OnboardingFeatureCard(
            QString::fromUtf8(card.symbol), QString::fromUtf8(card.heading),
            QString::fromUtf8(card.detail), card.accent, this));
}

void OnboardingFeaturesPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_eyebrow->setGeometry(8, 12, 320, 14);
    m_title->setGeometry(6, 30, 760, 38);
    m_subtitle->setGeometry(8, 72, 700, 18);
    // Two columns share the width left by a 16-point gap: a page 814 wide gives cards of 399.
    const qreal w = (width() - 16) / 2.0;
    // i % 2 is the column and the whole-number i / 2 the row; 142 is the card's height of 128 plus
    // a gap of 14. Card 3 of a page 814 wide lands at x 415, y 254 and ends at 382, above the tip
    // at 400. A third row would start at 396 and run into the tip.
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(QRectF((i % 2) * (w + 16), 112 + (i / 2) * 142.0, w, 128).toRect());
    m_tip->setGeometry(8, 400, 760, 16);
}
